// Moving the selection with the mouse, dragging shape ends and handles, editing Bezier
// control points and the commands on a joined curve's opposite control point.
//
// A drag changes the dragged shapes live, so the canvas shows them where they are going:
// the gesture holds one edit from the press to the release. The dragged shapes are named
// to it when the drag starts (their meeting points go) and it is committed when the drag
// ends (their points come back, one undo step). A drag that is abandoned lets the edit
// go, which puts every dragged shape back exactly as it was.
#include "editor/CanvasInput.h"
#include "editor/Mandala.h"

#include "editor/TransformCommands.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace {

constexpr float kEndReachPx = 10;    // a line's, curve's or arc's end
constexpr float kHandleReachPx = 7;  // an ellipse's centre or corner, a dot's centre
constexpr float kControlReachPx = 7; // a Bezier control point
constexpr float kMoveSnapPx = 3;     // the grab point while moving
constexpr float kTangentReachPx = 8; // a dragged circle touching a line
constexpr float kMarkRadiusPx = 4;
constexpr float kMinEllipseSize = 0.01f;

float pixelDistance(TPointF a, TPointF b) {
    return std::hypot(a.X - b.X, a.Y - b.Y);
}

std::vector<TSV_Path*> allSelected(TSV_Editor& ed) {
    std::vector<TSV_Path*> out;
    for (const auto& s : ed.PathList.shapes())
        if (s->FSelected)
            out.push_back(s.get());
    return out;
}

void forgetGroupBoundsOf(TSV_Editor& ed, const TSV_Path& s) {
    if (s.FGroupID != 0)
        ed.PathList.forgetGroupBounds(s.FGroupID);
}

// The points a moved shape is grabbed by: the points a user aims at on it.
std::vector<TPointF> grabPointsOf(TSV_Path& s) {
    if (s.isType(TSV_Path::kEllipse) || s.isType(TSV_Path::kText))
        return s.getControlPoints(false, false, false);
    if (s.isType(TSV_Path::kBezier))
        return {s.FStartPt, s.FBezierCp1, s.FBezierCp2, s.FEndPt};
    if (s.isType(TSV_Path::kArc))
        return {s.FStartPt, s.FEndPt, s.FCenter};
    TRectF b = s.getBoundary(false).normalized();
    TPointF c = b.CenterPoint();
    return {b.TopLeft(),  {b.Right, b.Top}, b.BottomRight(), {b.Left, b.Bottom},
            {c.X, b.Top}, {b.Right, c.Y},   {c.X, b.Bottom}, {b.Left, c.Y}};
}

std::optional<TPointF> nearestGridPoint(TViewState& v, TPointF p, float pixels) {
    if (!v.FShowGrid)
        return std::nullopt;
    double tick = v.gridTick();
    if (tick <= 0)
        return std::nullopt;
    TPointF g = TPointF::fromDouble(std::round(p.X / tick) * tick, std::round(p.Y / tick) * tick);
    if (distance(g, p) > pixels / v.FScale.X)
        return std::nullopt;
    return g;
}

double pointSegmentFoot(TPointF p, TPointF a, TPointF b, TPointF& foot) {
    double dx = double(b.X) - a.X, dy = double(b.Y) - a.Y;
    double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((double(p.X) - a.X) * dx + (double(p.Y) - a.Y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    foot = TPointF::fromDouble(a.X + t * dx, a.Y + t * dy);
    return distance(p, foot);
}

bool isCircle(const TSV_Path& s) {
    return s.isType(TSV_Path::kEllipse) && std::abs(s.FWidth - s.FHeight) <= 0.001f;
}

double angleDeg(TPointF v) {
    return radToDeg(std::atan2(double(v.Y), double(v.X)));
}

// The sweep from `fromDeg` to `toDeg` that continues `oldSweep` without a jump, kept
// short of a full turn (the arc builder turns a full turn into nothing).
float continuedSweep(double fromDeg, double toDeg, float oldSweep) {
    double s = toDeg - fromDeg;
    s += 360.0 * std::round((double(oldSweep) - s) / 360.0);
    if (s >= 360)
        s -= 360;
    else if (s <= -360)
        s += 360;
    return float(s);
}

// The Bezier or (when allowed) line other than `s` that has an end at `joint`; a curve
// is preferred, since control points are what the commands adjust.
TSV_Path* opponentAt(TSV_Editor& ed, const TSV_Path& s, TPointF joint, bool allowLine) {
    TSV_Path* line = nullptr;
    for (const auto& p : ed.PathList.shapes()) {
        if (p.get() == &s || !ed.PathList.GetlayerVisible(p->FLayerID))
            continue;
        bool atJoint = isSamePoint(p->FStartPt, joint, 0) || isSamePoint(p->FEndPt, joint, 0);
        if (!atJoint)
            continue;
        if (p->isType(TSV_Path::kBezier))
            return p.get();
        if (allowLine && !line && p->isType(TSV_Path::kLine))
            line = p.get();
    }
    return line;
}

// The opponent's control point at the joint.
TPointF& opponentControl(TSV_Path& opp, TPointF joint) {
    return isSamePoint(opp.FStartPt, joint, 0) ? opp.FBezierCp1 : opp.FBezierCp2;
}

void rebuildBezier(TSV_Path& b) {
    b.drawBezierPath(b.FStartPt, b.FBezierCp1, b.FBezierCp2, b.FEndPt);
}

} // namespace

// --- moving the selection ---

bool TCanvasInput::tryStartMove(TPointF mousePx, const TModifiers& mods) {
    const TPointF press = realAt(FGesture.pressPos());
    std::vector<TSV_Path*> hits = hitTest(press, true, false, false, false);
    if (hits.empty())
        hits = hitTest(press, true, false, true, false);
    std::erase_if(hits, [](TSV_Path* s) { return !s->FSelected; });
    if (hits.empty())
        return false;

    FGestureEdit = std::make_unique<TEdit>(FEd);
    FGesture.start(TGesture::TKind::Move);
    FIsMentoriMode = false;
    paintOptions().ShowIntersections = true;
    FGestureEdit->change(allSelected(FEd));
    if (!FIsSnapPointManuallySet) {
        double best = std::numeric_limits<double>::infinity();
        for (TSV_Path* s : hits) {
            for (TPointF q : grabPointsOf(*s)) {
                double d = distance(q, press);
                if (d < best) {
                    best = d;
                    FEd.FRotationCenter = q;
                }
            }
        }
        FEd.FIsRotationCenterSpecified = best < std::numeric_limits<double>::infinity();
    }
    FCummulativeShiftDistance = TPointF();
    FPrevRealMouse = press;
    moveSelectionTo(mousePx, mods);
    return true;
}

void TCanvasInput::moveSelectionTo(TPointF mousePx, const TModifiers& mods) {
    if (!FGesture.isMoving())
        return;
    const TPointF mouse = realAt(mousePx);
    TPointF d = mouse - FPrevRealMouse;
    FPrevRealMouse = mouse;
    FTangentMarks.clear();
    std::vector<TSV_Path*> sel = allSelected(FEd);

    if (mods.Shift) {
        // One axis only: the one the mouse has gone farther along since the press. The
        // other axis takes back whatever the shapes have moved along it, so they come
        // back to the line they started on.
        TPointF sincePress = mouse - realAt(FGesture.pressPos());
        auto round2 = [](float v) { return float(std::round(double(v) * 100) / 100); };
        if (std::abs(sincePress.X) >= std::abs(sincePress.Y))
            d = {round2(d.X), -FCummulativeShiftDistance.Y};
        else
            d = {-FCummulativeShiftDistance.X, round2(d.Y)};
    } else {
        TViewState& v = view();
        std::optional<TPointF> correction;
        if (sel.size() == 1 && isCircle(*sel[0])) {
            // A circle is placed against a line it nearly touches.
            TSV_Path& c = *sel[0];
            const TPointF centre = c.FCenter + d;
            const double r = c.FWidth / 2;
            const double reach = kTangentReachPx / v.FScale.X;
            double bestErr = reach;
            for (const auto& l : FEd.PathList.shapes()) {
                if (!l->isType(TSV_Path::kLine) || l->FSelected ||
                    !FEd.PathList.GetlayerVisible(l->FLayerID) ||
                    !FEd.FPallet.isLineTypeVisible(*l))
                    continue;
                TRectF b = l->getBoundary(false).normalized();
                if (centre.X < b.Left - r - reach || centre.X > b.Right + r + reach ||
                    centre.Y < b.Top - r - reach || centre.Y > b.Bottom + r + reach)
                    continue;
                TPointF foot;
                double dist = pointSegmentFoot(centre, l->FStartPt, l->FEndPt, foot);
                double err = std::abs(dist - r);
                if (dist <= 0 || err >= bestErr)
                    continue;
                bestErr = err;
                TPointF placed = foot + unitVector(foot, centre) * float(r);
                correction = placed - centre;
                FTangentMarks = {foot};
            }
        }
        if (!correction && FEd.FIsRotationCenterSpecified) {
            TPointF tested = FEd.FRotationCenter + d;
            std::optional<TPointF> found = snapSearch(tested, true, false, kMoveSnapPx);
            if (!found)
                found = nearestGridPoint(v, tested, kMoveSnapPx);
            if (found)
                correction = *found - tested;
        } else if (!correction) {
            double best = std::numeric_limits<double>::infinity();
            for (TSV_Path* s : sel) {
                if (s->isType(TSV_Path::kHole))
                    continue;
                for (TPointF end : {s->FStartPt, s->FEndPt}) {
                    TPointF tested = end + d;
                    if (auto found = snapSearch(tested, true, false, kMoveSnapPx)) {
                        TPointF corr = *found - tested;
                        if (corr.length() < best) {
                            best = corr.length();
                            correction = corr;
                        }
                    }
                }
            }
        }
        if (correction)
            d += *correction;
    }
    if (d == TPointF())
        return;
    // The shapes' own displacement: the Shift rule above brings them back along it.
    FCummulativeShiftDistance += d;
    FEd.FRotationCenter += d;
    TTransformCommands& tr = FEd.transforms();
    for (TSV_Path* s : sel) {
        tr.moveShape(*s, d);
        forgetGroupBoundsOf(FEd, *s);
    }
    // The rest of each dragged set follows as the mouse moves, not only at the release.
    if (FGestureEdit)
        FEd.mandala().follow(*FGestureEdit, sel);
}

bool TCanvasInput::endMove(TPointF mousePx, const TModifiers&) {
    if (!FGesture.isMoving())
        return false;
    FGesture.finish();
    FTangentMarks.clear();
    bool backAtPress = FGesture.isClickAt(mousePx);
    if (backAtPress) {
        // No move after all: whatever snapping shifted goes back exactly, and the
        // release is a click.
        endGestureEdit(false);
        if (!FIsSnapPointManuallySet)
            FEd.FIsRotationCenterSpecified = false;
        return false;
    }
    std::vector<TSV_Path*> sel = allSelected(FEd);
    for (TSV_Path* s : sel)
        FGestureEdit->changed(*s);
    if (!sel.empty())
        showShapeStatus(*sel.back());
    updateSelectionInfo();
    endGestureEdit(true);
    if (!FIsSnapPointManuallySet)
        FEd.FIsRotationCenterSpecified = false;
    return true;
}

// --- dragging ends and handles ---

bool TCanvasInput::tryStartEdgeDrag(TPointF mousePx, const TModifiers& mods) {
    const TViewState& v = view();
    const TPointF press = realAt(FGesture.pressPos());
    const double endReach = kEndReachPx / v.FScale.X;
    const double handleReach = kHandleReachPx / v.FScale.X;
    std::vector<TSV_Path*> sel = allSelected(FEd);
    std::vector<TDraggedEnd> records;

    for (TSV_Path* s : sel) {
        if (!s->isType(TSV_Path::kLine) && !s->isType(TSV_Path::kBezier) &&
            !s->isType(TSV_Path::kArc))
            continue;
        double ds = distance(press, s->FStartPt), de = distance(press, s->FEndPt);
        TDraggedEnd rec;
        rec.FShapeId = s->FID;
        // Both ends of a short line may be in reach; the nearer one is meant, unless they
        // are the same point (a closed curve), which then moves as one.
        rec.FDraggingStartPt = ds <= endReach && ds <= de;
        rec.FDraggingEndPt = de <= endReach && de <= ds;
        if (!rec.FDraggingStartPt && !rec.FDraggingEndPt)
            continue;
        rec.FOriginal = rec.FDraggingStartPt ? s->FStartPt : s->FEndPt;
        records.push_back(rec);
    }
    if (records.empty()) {
        for (TSV_Path* s : sel) {
            if (!s->isType(TSV_Path::kEllipse))
                continue;
            if (distance(press, s->FCenter) <= handleReach) {
                // The centre is the ellipse's move handle: the move grabs it exactly.
                if (!FIsSnapPointManuallySet) {
                    FEd.FRotationCenter = s->FCenter;
                    FEd.FIsRotationCenterSpecified = true;
                }
                FGestureEdit = std::make_unique<TEdit>(FEd);
                FGesture.start(TGesture::TKind::Move);
                FIsMentoriMode = false;
                paintOptions().ShowIntersections = true;
                FGestureEdit->change(sel);
                FCummulativeShiftDistance = TPointF();
                FPrevRealMouse = press;
                moveSelectionTo(mousePx, mods);
                return true;
            }
            TPointF half(s->FWidth / 2, s->FHeight / 2);
            for (TPointF corner :
                 {s->FCenter - half, s->FCenter + half, s->FCenter + TPointF(half.X, -half.Y),
                  s->FCenter + TPointF(-half.X, half.Y)}) {
                if (distance(press, corner) <= handleReach) {
                    TDraggedEnd rec;
                    rec.FShapeId = s->FID;
                    rec.FDraggingEndPt = true;
                    rec.FIsHandle = true;
                    rec.FOriginal = corner;
                    records.push_back(rec);
                    break;
                }
            }
            if (!records.empty())
                break;
        }
    }
    if (records.empty() && sel.size() == 1 &&
        (sel[0]->isType(TSV_Path::kDot) || sel[0]->isType(TSV_Path::kHole)) &&
        distance(press, sel[0]->FCenter) <= handleReach) {
        TDraggedEnd rec;
        rec.FShapeId = sel[0]->FID;
        rec.FDraggingEndPt = true;
        rec.FIsHandle = true;
        rec.FOriginal = sel[0]->FCenter;
        records.push_back(rec);
    }
    if (records.empty())
        return false;

    FGestureEdit = std::make_unique<TEdit>(FEd);
    FDraggingEdges = std::move(records);
    FGesture.start(TGesture::TKind::EdgeDrag);
    paintOptions().ShowIntersections = true;
    for (const TDraggedEnd& rec : FDraggingEdges)
        if (TSV_Path* s = FEd.PathList.findById(rec.FShapeId))
            FGestureEdit->change(*s);
    const TDraggedEnd& first = FDraggingEdges.front();
    if (TSV_Path* s = FEd.PathList.findById(first.FShapeId); s && s->isType(TSV_Path::kLine))
        addTangentSnapPoints(first.FDraggingStartPt ? s->FEndPt : s->FStartPt);
    edgeDragTo(mousePx, mods);
    return true;
}

void TCanvasInput::edgeDragTo(TPointF mousePx, const TModifiers& mods) {
    if (!FGesture.isEdgeDragging())
        return;
    const TViewState& v = view();
    const TPointF target = v.FStickyExists && !mods.Ctrl ? v.FStickyPoint : realAt(mousePx);
    TTransformCommands& tr = FEd.transforms();
    for (const TDraggedEnd& rec : FDraggingEdges) {
        TSV_Path* s = FEd.PathList.findById(rec.FShapeId);
        if (!s)
            continue;
        if (s->isType(TSV_Path::kLine)) {
            TPointF st = s->FStartPt, ep = s->FEndPt;
            TPointF fixed = rec.FDraggingStartPt ? ep : st;
            TPointF to = target;
            TPointF dir = unitVector(fixed, rec.FOriginal);
            if (mods.Shift && !(dir == TPointF()))
                to = fixed + dir * distance(fixed, target);
            if (rec.FDraggingStartPt)
                st = to;
            if (rec.FDraggingEndPt)
                ep = to;
            s->drawLinePath(st, ep);
        } else if (s->isType(TSV_Path::kBezier)) {
            TPointF st = s->FStartPt, c1 = s->FBezierCp1, c2 = s->FBezierCp2, ep = s->FEndPt;
            if (rec.FDraggingStartPt) {
                if (!mods.Shift)
                    c1 += target - st;
                st = target;
            }
            if (rec.FDraggingEndPt) {
                if (!mods.Shift)
                    c2 += target - ep;
                ep = target;
            }
            s->drawBezierPath(st, c1, c2, ep);
        } else if (s->isType(TSV_Path::kArc)) {
            // The end stays on the circle, where the ray from the centre through the
            // mouse meets it.
            TPointF c = s->FCenter;
            TPointF dir = unitVector(c, target);
            if (dir == TPointF())
                continue;
            TPointF onCircle = c + dir * s->FWidth;
            TPointF st = s->FStartPt, ep = s->FEndPt;
            if (rec.FDraggingStartPt)
                st = onCircle;
            if (rec.FDraggingEndPt)
                ep = onCircle;
            float sweep = continuedSweep(angleDeg(st - c), angleDeg(ep - c), s->FSweepAngle);
            if (rec.FDraggingStartPt && rec.FDraggingEndPt)
                sweep = s->FSweepAngle;
            s->drawArcPath(c, {s->FWidth, s->FHeight}, st, ep, sweep);
        } else if (s->isType(TSV_Path::kEllipse)) {
            float w = std::max(kMinEllipseSize, 2 * std::abs(target.X - s->FCenter.X));
            float h = std::max(kMinEllipseSize, 2 * std::abs(target.Y - s->FCenter.Y));
            s->drawEllipsePath(s->FCenter, w, h);
        } else if (s->isType(TSV_Path::kDot) || s->isType(TSV_Path::kHole)) {
            tr.moveShape(*s, target - s->FCenter);
        }
        forgetGroupBoundsOf(FEd, *s);
        // The matching end of every member of a dragged set follows live.
        if (FGestureEdit && s->FMandalaID > 0)
            FEd.mandala().follow(*FGestureEdit, {s});
    }
}

void TCanvasInput::endEdgeDrag(TPointF mousePx, const TModifiers& mods) {
    if (!FGesture.isEdgeDragging())
        return;
    if (FGesture.isClickAt(mousePx)) {
        // Pressed near an end and let go in place: a click, not a reshape.
        cancelEdgeDrag();
        return;
    }
    edgeDragTo(mousePx, mods);
    FGesture.finish();
    std::set<int> done;
    TSV_Path* last = nullptr;
    for (const TDraggedEnd& rec : FDraggingEdges) {
        if (!done.insert(rec.FShapeId).second)
            continue;
        if (TSV_Path* s = FEd.PathList.findById(rec.FShapeId)) {
            FGestureEdit->changed(*s);
            last = s;
        }
    }
    FDraggingEdges.clear();
    FSnapPoints.clear();
    if (last)
        showShapeStatus(*last);
    updateSelectionInfo();
    // One undo step for the whole drag: the records of a shared joint changed together.
    endGestureEdit(true);
}

void TCanvasInput::cancelEdgeDrag() {
    if (!FGesture.isEdgeDragging())
        return;
    FGesture.finish();
    FDraggingEdges.clear();
    FSnapPoints.clear();
    endGestureEdit(false);
    // The button is still down; without this the next move would start another drag.
    FGesture.abandon();
    updateSelectionInfo();
    FEd.view().repaintCanvas();
}

// --- Bezier control points ---

TBezierEditingInfo TCanvasInput::bezierControlPointAt(TPointF mousePx) {
    const TViewState& v = view();
    for (const auto& s : FEd.PathList.shapes()) {
        if (!s->FSelected || !s->isType(TSV_Path::kBezier) || s->FGroupID != 0)
            continue;
        if (pixelDistance(v.realToScreen(s->FBezierCp1), mousePx) <= kControlReachPx)
            return {true, s->FID, true};
        if (pixelDistance(v.realToScreen(s->FBezierCp2), mousePx) <= kControlReachPx)
            return {true, s->FID, false};
    }
    return {};
}

void TCanvasInput::endBezierEdit(TPointF mousePx, const TModifiers& mods) {
    TSV_Path* s = FEd.PathList.findById(FBezierEditInfo.ShapeId);
    if (!s || !s->isType(TSV_Path::kBezier))
        return;
    const TPointF p = clickPoint(mousePx);
    TEdit edit(FEd);
    edit.change(*s);
    (FBezierEditInfo.IsCP1 ? s->FBezierCp1 : s->FBezierCp2) = p;
    rebuildBezier(*s);
    edit.changed(*s);
    if (mods.Shift) {
        TPointF joint = FBezierEditInfo.IsCP1 ? s->FStartPt : s->FEndPt;
        TSV_Path* opp = opponentAt(FEd, *s, joint, false);
        if (opp && !(p == joint)) {
            opponentControl(edit.change(*opp), joint) = joint + (joint - p);
            rebuildBezier(*opp);
            edit.changed(*opp);
        }
    }
    showShapeStatus(*s);
    edit.commit();
}

namespace {
enum class TOpponentRule { Flat, SameLength, Symmetric };

void adjustOpponent(TSV_Editor& ed, const TBezierEditingInfo& cp, TOpponentRule rule) {
    TSV_Path* s = ed.PathList.findById(cp.ShapeId);
    if (!cp.IsBezierEditing || !s || !s->isType(TSV_Path::kBezier))
        return;
    const TPointF joint = cp.IsCP1 ? s->FStartPt : s->FEndPt;
    const TPointF clicked = cp.IsCP1 ? s->FBezierCp1 : s->FBezierCp2;
    const TPointF away = unitVector(clicked, joint); // from the clicked point through the joint
    if (away == TPointF())
        return; // a control point on its joint gives no direction
    const float arm = distance(clicked, joint);
    TSV_Path* opp = opponentAt(ed, *s, joint, rule == TOpponentRule::Symmetric);
    if (!opp)
        return;
    TEdit edit(ed);
    edit.change(*opp);
    if (opp->isType(TSV_Path::kLine)) {
        // The line swings about the joint to continue the curve's tangent.
        bool startAtJoint = isSamePoint(opp->FStartPt, joint, 0);
        TPointF far = startAtJoint ? opp->FEndPt : opp->FStartPt;
        TPointF turned = joint + away * distance(joint, far);
        if (startAtJoint)
            opp->drawLinePath(opp->FStartPt, turned);
        else
            opp->drawLinePath(turned, opp->FEndPt);
    } else {
        TPointF& oc = opponentControl(*opp, joint);
        const float oppArm = distance(oc, joint);
        TPointF oppDir = unitVector(joint, oc);
        switch (rule) {
        case TOpponentRule::Flat:
            oc = joint + away * oppArm;
            break;
        case TOpponentRule::SameLength:
            oc = joint + (oppDir == TPointF() ? away : oppDir) * arm;
            break;
        case TOpponentRule::Symmetric:
            oc = joint + (joint - clicked);
            break;
        }
        rebuildBezier(*opp);
    }
    edit.changed(*opp);
    ed.view().repaintCanvas();
    edit.commit();
}
} // namespace

void TCanvasInput::makeOpponentFlat() {
    adjustOpponent(FEd, FRightClickControlPoint, TOpponentRule::Flat);
}

void TCanvasInput::makeOpponentSameLength() {
    adjustOpponent(FEd, FRightClickControlPoint, TOpponentRule::SameLength);
}

void TCanvasInput::makeOpponentSymmetric() {
    adjustOpponent(FEd, FRightClickControlPoint, TOpponentRule::Symmetric);
}

void TCanvasInput::endGestureEdit(bool keep) {
    std::unique_ptr<TEdit> edit = std::move(FGestureEdit);
    if (!edit)
        return;
    if (keep)
        edit->commit();
    else
        edit->cancel();
}

// --- the user's snap point ---

void TCanvasInput::setManualSnapPoint() {
    FEd.FRotationCenter = FLastRightClickPos;
    FEd.FIsRotationCenterSpecified = true;
    FIsSnapPointManuallySet = true;
    FEd.view().repaintCanvas();
}

// --- painting ---

void TCanvasInput::paintDragging(TPaintContext& c) {
    const TViewState& v = c.View;
    c.Canvas.setStroke(c.Colors.FHandleColor, 1, TDashStyle::Solid);
    if (FGesture.isDown() && FBezierEditInfo.IsBezierEditing) {
        if (const TSV_Path* s = FEd.PathList.findById(FBezierEditInfo.ShapeId)) {
            TPointF p = clickPoint(FMousePosPx);
            TPointF c1 = FBezierEditInfo.IsCP1 ? p : s->FBezierCp1;
            TPointF c2 = FBezierEditInfo.IsCP1 ? s->FBezierCp2 : p;
            TPathData curve;
            curve.moveTo(v.realToScreen(s->FStartPt));
            curve.curveTo(v.realToScreen(c1), v.realToScreen(c2), v.realToScreen(s->FEndPt));
            c.Canvas.strokePath(curve, 1);
            TPointF joint = FBezierEditInfo.IsCP1 ? s->FStartPt : s->FEndPt;
            c.Canvas.drawLine(v.realToScreen(joint), v.realToScreen(p), 1);
        }
    }
    const float r = kMarkRadiusPx;
    for (TPointF m : FTangentMarks) {
        TPointF q = v.realToScreen(m);
        c.Canvas.strokeEllipse(TRectF(q.X - r, q.Y - r, q.X + r, q.Y + r), 1);
    }
}
