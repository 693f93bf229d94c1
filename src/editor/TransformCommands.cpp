// Moving, turning, scaling, flipping, aligning, mirroring, reordering and resizing the
// selected shapes.
#include "editor/TransformCommands.h"
#include "editor/Mandala.h"
#include "editor/TextCommands.h"

#include "editor/ClipboardCommands.h"
#include "infra/ExpressionParser.h"
#include "infra/NumberText.h"
#include "stitching/HoleShapes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <unordered_set>

namespace {

using TShapes = std::vector<TSV_Path*>;

bool isHole(const TSV_Path* s) {
    return s->isType(TSV_Path::kHole);
}

// A shape without path data reports its start and end as they are, possibly swapped.
TRectF boundsOf(TSV_Path& s) {
    return s.getBoundary(false).normalized();
}

TRectF boundsOf(const TShapes& list) {
    TRectF r = boundsOf(*list.front());
    for (TSV_Path* s : list) {
        TRectF b = boundsOf(*s);
        r = TRectF(std::min(r.Left, b.Left), std::min(r.Top, b.Top), std::max(r.Right, b.Right),
                   std::max(r.Bottom, b.Bottom));
    }
    return r;
}

// Every entry is mapped, close entries too: their point is the subpath's start.
template <class F> void mapPathData(TSV_Path& s, F map) {
    for (size_t i = 0; i < s.FData.count(); ++i)
        s.FData[i].Point = map(s.FData[i].Point);
    s.resetBoundary();
}

// A TEXT or OTHER outline that was turned or scaled as a whole takes its start and end
// from the corners of its new bounds and its centre from their midpoint.
void takeCornersFromBounds(TSV_Path& s) {
    s.resetBoundary();
    TRectF b = s.getBoundary(false);
    s.FStartPt = b.TopLeft();
    s.FEndPt = b.BottomRight();
    s.FCenter = b.CenterPoint();
}

// An OTHER outline keeps its own rule: start and end are the bounds' corners, the centre
// the mean of its points.
void refreshOtherBounds(TSV_Path& s) {
    s.resetBoundary();
    s.getBoundary(true);
}

// Hole rotations are kept within [0, 360).
double wrap360(double deg) {
    double r = std::fmod(deg, 360.0);
    if (r < 0)
        r += 360;
    return r >= 360 ? 0 : r;
}

TPointF scaledAbout(TPointF p, TPointF c, double sx, double sy) {
    return TPointF::fromDouble(c.X + sx * (double(p.X) - c.X), c.Y + sy * (double(p.Y) - c.Y));
}

std::string trimmed(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos)
        return {};
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// One number box of a dialog, asked through the input box. The box shows the current
// value in its unit, rounded to its decimal places. OK on the untouched text keeps the
// current value exactly, as a number box keeps its value until the user types: the
// commands compare the answer with the old value, and a rounded echo must not count as
// a change. Typed text is evaluated as an expression (number boxes do so on Enter) and
// clamped to the box's range, as number boxes clamp. An emptied box reads 0 where the
// dialog says so, and is ignored elsewhere. nullopt: cancelled or unreadable.
struct TNumberBox {
    std::string Caption;
    std::string Label;
    double Min;
    double Max;
    int Decimals;
    double UnitMm = 1; // the box shows millimetres divided by this
    bool EmptyReadsZero = false;
};

std::optional<double> askNumberBox(TSV_Editor& ed, const TNumberBox& box, double currentMm) {
    std::string initial = sv::formatGeneral(roundHalfAway(currentMm / box.UnitMm, box.Decimals));
    std::optional<std::string> typed = ed.prompts().inputBox(box.Caption, box.Label, initial);
    if (!typed)
        return std::nullopt;
    if (*typed == initial)
        return currentMm;
    std::string t = trimmed(*typed);
    double v = 0;
    if (t.empty()) {
        if (!box.EmptyReadsZero)
            return std::nullopt;
    } else {
        try {
            v = TExpressionParser('.').ParseExpressionToFloat(t);
        } catch (const EExpressionError&) {
            return std::nullopt;
        }
    }
    return std::clamp(v, box.Min, box.Max) * box.UnitMm;
}

// The plain input boxes of the rotation and ratio prompts read one number; anything
// else is ignored without a message.
std::optional<double> askPlainNumber(TSV_Editor& ed, const std::string& captionKey,
                                     const std::string& caption, const std::string& promptKey,
                                     const std::string& prompt) {
    std::optional<std::string> typed =
        ed.prompts().inputBox(ed.text(captionKey, caption), ed.text(promptKey, prompt), "");
    double v = 0;
    if (!typed || !sv::parseRealText(*typed, v))
        return std::nullopt;
    return v;
}

// Two selected lines joined at an end, seen from the joint J: each line's far end and
// its direction away from J.
struct TJointLines {
    TSV_Path* Line[2];
    TPointF Joint;
    TPointF Far[2];
    TPointF Dir[2];
    double Angle; // between the two directions, 0..180
};

bool shareAnEnd(const TSV_Path& a, const TSV_Path& b) {
    for (TPointF p : {a.FStartPt, a.FEndPt})
        for (TPointF q : {b.FStartPt, b.FEndPt})
            if (isSamePoint(p, q, 0))
                return true;
    return false;
}

} // namespace

TTransformCommands::TTransformCommands(TSV_Editor& ed) : FEd(ed) {}

bool TTransformCommands::canRotate(const TSV_Path& s) {
    for (const char* t : {TSV_Path::kLine, TSV_Path::kBezier, TSV_Path::kArc, TSV_Path::kEllipse,
                          TSV_Path::kDot, TSV_Path::kHole, TSV_Path::kOther, TSV_Path::kText})
        if (s.FShapeType == t)
            return true;
    return false;
}

bool TTransformCommands::canFlip(const TSV_Path& s) {
    // Mirrored glyphs would read backwards, so a flip leaves texts where they are.
    return canRotate(s) && !s.isType(TSV_Path::kText);
}

float TTransformCommands::dotRadiusOf(const TSV_Path& dot) const {
    return dot.FWidth > 0 ? dot.FWidth / 2 : FDotRadius;
}

int TTransformCommands::crossingsAt(const TSV_Path& shape, TPointF pt) const {
    // Meeting points at an end are computed from the same end, so they sit within float
    // noise of it; a hundredth of a millimetre is the drawing's own resolution.
    constexpr float kAtEndMm = 0.01f;
    int n = 0;
    for (const TIntersection& ict : FEd.FCrossings.intersections().items())
        if ((ict.FPath1 == &shape || ict.FPath2 == &shape) && distance(ict.FPoint, pt) < kAtEndMm)
            ++n;
    return n;
}

// --- translation -------------------------------------------------------------------------

void TTransformCommands::moveShape(TSV_Path& s, TPointF d) {
    const std::string& t = s.FShapeType;
    if (translateCurve(s, d)) {
        // a line, curve, arc or ellipse
    } else if (t == TSV_Path::kDot) {
        s.drawDotPath(s.FStartPt + d, dotRadiusOf(s));
    } else if (t == TSV_Path::kHole) {
        rebuildHole(s, s.FStartPt + d, s.FRotation);
    } else if (t == TSV_Path::kText) {
        // The outline is moved as it is; laying the text out again needs the fonts.
        mapPathData(s, [d](TPointF p) { return p + d; });
        s.FStartPt += d;
        s.FEndPt += d;
        s.FCenter += d;
    } else if (t == TSV_Path::kOther) {
        mapPathData(s, [d](TPointF p) { return p + d; });
        refreshOtherBounds(s);
    } else {
        return;
    }
    if (s.FMandalaID > 0) {
        // The set's centre goes with the member; the edit carries the rest of the set.
        s.FMandalaCenter += d;
        FLastMandalaCenter = s.FMandalaCenter;
    }
}

// --- rotation and scaling ----------------------------------------------------------------

TPointF TTransformCommands::pivotFor(const std::vector<TSV_Path*>& list) {
    if (!FEd.FIsRotationCenterSpecified && !list.empty()) {
        if (list.size() == 1 && list[0]->isType(TSV_Path::kOther))
            FEd.FRotationCenter = list[0]->GetCenter();
        else
            FEd.FRotationCenter = boundsOf(list).CenterPoint();
        // Repeated steps on the same selection turn about the same point, even though
        // the bounds move; deselectAll releases it.
        FEd.FIsRotationCenterSpecified = true;
    }
    return FEd.FRotationCenter;
}

bool TTransformCommands::rotateShapes(const std::vector<TSV_Path*>& list, bool takeSnapshot,
                                      double angleDeg) {
    if (list.empty())
        return false;
    const TPointF c = pivotFor(list);
    // Holes alone turn each about its own centre: a row of holes is turned to follow a
    // changed seam, not swung round.
    const bool holesOnly = std::all_of(list.begin(), list.end(), isHole);
    TShapes changed;
    for (TSV_Path* s : list)
        if (canRotate(*s))
            changed.push_back(s);
    if (changed.empty()) {
        FEd.prompts().setStatusText(
            FEd.text("RotationLimitation",
                     "In the current version, only certain shapes can be rotated/scaled."));
        return false;
    }
    auto turn = [&](TPointF p) { return turnPointAboutCenter(p, c, angleDeg); };
    TEdit edit(FEd, takeSnapshot ? TEdit::TStep::New : TEdit::TStep::Pending);
    edit.changeEach(changed, [&](TSV_Path& s) {
        const std::string& t = s.FShapeType;
        if (t == TSV_Path::kLine) {
            s.drawLinePath(turn(s.FStartPt), turn(s.FEndPt));
        } else if (t == TSV_Path::kBezier) {
            s.drawBezierPath(turn(s.FStartPt), turn(s.FBezierCp1), turn(s.FBezierCp2),
                             turn(s.FEndPt));
        } else if (t == TSV_Path::kArc) {
            s.drawArcPath(turn(s.FCenter), {s.FWidth, s.FHeight}, turn(s.FStartPt), turn(s.FEndPt),
                          s.FSweepAngle);
        } else if (t == TSV_Path::kEllipse) {
            // Ellipses stay parallel to the axes: only the centre goes round.
            s.drawEllipsePath(turn(s.FCenter), s.FWidth, s.FHeight);
        } else if (t == TSV_Path::kDot) {
            s.drawDotPath(turn(s.FCenter), dotRadiusOf(s));
        } else if (t == TSV_Path::kHole) {
            rebuildHole(s, holesOnly ? s.FCenter : turn(s.FCenter), s.FRotation + float(angleDeg));
        } else if (t == TSV_Path::kText) {
            mapPathData(s, turn);
            const TPointF start = turn(s.FStartPt);
            takeCornersFromBounds(s);
            s.FStartPt = start;
            s.FRotation = normalizeTextAngle(double(s.FRotation) + angleDeg);
            FEd.texts().reanchorText(s);
        } else {
            mapPathData(s, turn);
            takeCornersFromBounds(s);
            s.FRotation += float(angleDeg);
        }
    });
    FEd.view().repaintCanvas();
    edit.commit();
    return true;
}

bool TTransformCommands::scaleShapes(const std::vector<TSV_Path*>& list, bool takeSnapshot,
                                     double sx, double sy) {
    if (list.empty() || !(sx > 0) || !(sy > 0))
        return false;
    const TPointF c = pivotFor(list);
    // Holes are the size of the iron's blades: scaling a row of holes alone changes
    // nothing, and holes among other shapes only move.
    const bool holesOnly = std::all_of(list.begin(), list.end(), isHole);
    TShapes changed;
    for (TSV_Path* s : list)
        if (canRotate(*s) && !(holesOnly && isHole(s)))
            changed.push_back(s);
    if (changed.empty()) {
        FEd.prompts().setStatusText(
            FEd.text("RotationLimitation",
                     "In the current version, only certain shapes can be rotated/scaled."));
        return false;
    }
    // The other members of a scaled mandala set that are outlines or texts are scaled by
    // the same factors about their own centres.
    std::set<int32_t> sets;
    for (TSV_Path* s : changed)
        if (s->FMandalaID > 0)
            sets.insert(s->FMandalaID);
    std::unordered_set<const TSV_Path*> listed(changed.begin(), changed.end());
    TShapes members;
    for (const auto& s : FEd.PathList.shapes())
        if (s->FMandalaID > 0 && sets.count(s->FMandalaID) && !listed.count(s.get()) &&
            (s->isType(TSV_Path::kOther) || s->isType(TSV_Path::kText)))
            members.push_back(s.get());
    std::map<const TSV_Path*, TPointF> ownCenter;
    for (TSV_Path* s : members)
        ownCenter[s] = s->GetCenter();
    for (TSV_Path* s : changed)
        if (s->FMandalaID > 0 && s->isType(TSV_Path::kOther))
            ownCenter[s] = s->GetCenter();

    auto scaleOne = [&](TSV_Path& s, TPointF pivot) {
        auto m = [&](TPointF p) { return scaledAbout(p, pivot, sx, sy); };
        const std::string& t = s.FShapeType;
        if (t == TSV_Path::kLine) {
            s.drawLinePath(m(s.FStartPt), m(s.FEndPt));
        } else if (t == TSV_Path::kBezier) {
            s.drawBezierPath(m(s.FStartPt), m(s.FBezierCp1), m(s.FBezierCp2), m(s.FEndPt));
        } else if (t == TSV_Path::kEllipse) {
            s.drawEllipsePath(m(s.FCenter), float(s.FWidth * sx), float(s.FHeight * sy));
        } else if (t == TSV_Path::kDot) {
            s.drawDotPath(m(s.FCenter), dotRadiusOf(s));
        } else if (t == TSV_Path::kArc) {
            // Unequal factors give an axis-parallel elliptic arc through the mapped ends.
            s.drawArcPath(m(s.FCenter), TPointF::fromDouble(s.FWidth * sx, s.FHeight * sy),
                          m(s.FStartPt), m(s.FEndPt), s.FSweepAngle);
        } else if (t == TSV_Path::kHole) {
            rebuildHole(s, m(s.FCenter), s.FRotation);
        } else {
            const TPointF start = m(s.FStartPt);
            mapPathData(s, m);
            takeCornersFromBounds(s);
            if (t == TSV_Path::kText) {
                s.FFontSize = float(s.FFontSize * (sx + sy) / 2);
                s.FStartPt = start;
                FEd.texts().reanchorText(s);
            }
        }
    };
    TShapes all = changed;
    all.insert(all.end(), members.begin(), members.end());
    TEdit edit(FEd, takeSnapshot ? TEdit::TStep::New : TEdit::TStep::Pending);
    edit.changeEach(all, [&](TSV_Path& s) {
        auto own = ownCenter.find(&s);
        scaleOne(s, own != ownCenter.end() ? own->second : c);
    });
    FEd.view().repaintCanvas();
    edit.commit();
    return true;
}

void TTransformCommands::rotateSelection(double angleDeg) {
    rotateShapes(FEd.selectedShapes(), true, angleDeg);
}

void TTransformCommands::scaleSelection(double sx, double sy) {
    scaleShapes(FEd.selectedShapes(), true, sx, sy);
}

void TTransformCommands::actSpecifyRotationAngleExecute() {
    std::optional<double> x =
        askPlainNumber(FEd, "askRotationAngle", "Specify rotation angle", "askRotationAngleBody",
                       "Please specify the rotation angle:");
    if (!x || !(*x > -360 && *x < 360) || *x == 0)
        return;
    rotateSelection(*x);
}

void TTransformCommands::askAndScale(bool horizontally, bool vertically) {
    std::optional<double> r =
        askPlainNumber(FEd, "askScalingRatio", "Scaling Ratio", "askScalingRatioBody",
                       "Please specify the ratio for scaling (0.1x - 10x):");
    if (!r || !(*r >= 0.1 && *r <= 10))
        return;
    scaleSelection(horizontally ? *r : 1.0, vertically ? *r : 1.0);
}

// --- flip ----------------------------------------------------------------------------------

bool TTransformCommands::flipShape(TSV_Path& s, TPointF pivot, bool horizontally) {
    if (!canFlip(s))
        return false;
    auto m = [&](TPointF p) {
        return horizontally ? TPointF::fromDouble(2.0 * pivot.X - p.X, p.Y)
                            : TPointF::fromDouble(p.X, 2.0 * pivot.Y - p.Y);
    };
    const std::string& t = s.FShapeType;
    if (t == TSV_Path::kLine) {
        s.drawLinePath(m(s.FStartPt), m(s.FEndPt));
    } else if (t == TSV_Path::kBezier) {
        s.drawBezierPath(m(s.FStartPt), m(s.FBezierCp1), m(s.FBezierCp2), m(s.FEndPt));
    } else if (t == TSV_Path::kEllipse) {
        s.drawEllipsePath(m(s.FCenter), s.FWidth, s.FHeight);
    } else if (t == TSV_Path::kDot) {
        s.drawDotPath(m(s.FCenter), dotRadiusOf(s));
    } else if (t == TSV_Path::kArc) {
        s.drawArcPath(m(s.FCenter), {s.FWidth, s.FHeight}, m(s.FStartPt), m(s.FEndPt),
                      -s.FSweepAngle);
    } else if (t == TSV_Path::kHole) {
        // The cut's direction is mirrored; its slant stays the iron's, since the flipped
        // piece is pricked with the same iron from the same side.
        double r = wrap360(s.FRotation);
        double flipped = wrap360(horizontally ? 180 - r : 360 - r);
        rebuildHole(s, m(s.FCenter), float(flipped));
    } else {
        mapPathData(s, m);
        refreshOtherBounds(s);
    }
    return true;
}

void TTransformCommands::flipSelection(bool horizontally) {
    TShapes list = FEd.selectedShapes();
    if (list.empty())
        return;
    const TPointF c = boundsOf(list).CenterPoint();
    TEdit edit(FEd);
    for (TSV_Path* s : list) {
        if (!canFlip(*s))
            continue;
        flipShape(edit.change(*s), c, horizontally);
        edit.changed(*s);
    }
    if (!edit.isTouched())
        return;
    FEd.view().repaintCanvas();
    edit.commit();
}

// --- alignment -----------------------------------------------------------------------------

void TTransformCommands::alignSelection(TAlign how) {
    TShapes list = FEd.selectedShapes();
    if (list.size() < 2)
        return;
    const TRectF B = boundsOf(list);
    // A group moves as one: its members share the offset of the group's bounds, all
    // taken before anything moves.
    std::map<int32_t, TRectF> groups;
    for (TSV_Path* s : list)
        if (s->FGroupID >= 1 && !groups.count(s->FGroupID))
            groups[s->FGroupID] = FEd.PathList.groupBounds(s->FGroupID);
    std::vector<std::pair<TSV_Path*, TPointF>> moves;
    for (TSV_Path* s : list) {
        TRectF r = s->FGroupID >= 1 ? groups[s->FGroupID] : boundsOf(*s);
        TPointF d;
        switch (how) {
        case TAlign::Left:
            d = {B.Left - r.Left, 0};
            break;
        case TAlign::Right:
            d = {B.Right - r.Right, 0};
            break;
        case TAlign::MiddleH:
            d = {(B.Left + B.Right) / 2 - (r.Left + r.Right) / 2, 0};
            break;
        case TAlign::MiddleV:
            d = {0, (B.Top + B.Bottom) / 2 - (r.Top + r.Bottom) / 2};
            break;
        case TAlign::Top:
            d = {0, B.Top - r.Top};
            break;
        case TAlign::Bottom:
            d = {0, B.Bottom - r.Bottom};
            break;
        }
        if (d != TPointF() && canRotate(*s))
            moves.emplace_back(s, d);
    }
    if (moves.empty())
        return;
    TEdit edit(FEd);
    {
        TBusyScope busy(FEd.prompts());
        for (auto& [s, d] : moves) {
            moveShape(edit.change(*s), d);
            edit.changed(*s);
        }
    }
    FEd.view().repaintCanvas();
    edit.commit();
}

// --- mirror --------------------------------------------------------------------------------

int TTransformCommands::mirrorShapes(const std::vector<TSV_Path*>& list, const TSV_Path& line) {
    const TPointF A = line.FStartPt;
    double ux = double(line.FEndPt.X) - A.X, uy = double(line.FEndPt.Y) - A.Y;
    const double len = std::hypot(ux, uy);
    if (!(len > 0))
        return 0; // a line of no length has no direction to mirror across
    ux /= len;
    uy /= len;
    // A line drawn as vertical is rarely exactly so; taking it as exact keeps mirrored
    // points on the same height as their sources.
    constexpr double kVerticalX = 1e-5;
    constexpr double kVerticalY = 0.99999;
    if (std::abs(ux) < kVerticalX && std::abs(uy) > kVerticalY) {
        ux = 0;
        uy = 1;
    }
    // The mirror image of P is 2F - P, F being the foot of P on the line.
    auto m = [&](TPointF p) {
        double t = (double(p.X) - A.X) * ux + (double(p.Y) - A.Y) * uy;
        double fx = A.X + t * ux, fy = A.Y + t * uy;
        return TPointF::fromDouble(2 * fx - p.X, 2 * fy - p.Y);
    };
    // A direction at angle a is mirrored to 2·(line angle) - a.
    const double lineDeg = radToDeg(std::atan2(uy, ux));

    int added = 0;
    TEdit edit(FEd);
    for (TSV_Path* s : list) {
        s->FSelected = false;
        s->FIsSymmetryTarget = false;
        if (s == &line || !canRotate(*s))
            continue;
        std::shared_ptr<TSV_Path> n(s->createCopy());
        n->updateId(FEd.nextId());
        const std::string& t = n->FShapeType;
        if (t == TSV_Path::kLine) {
            n->drawLinePath(m(n->FStartPt), m(n->FEndPt));
        } else if (t == TSV_Path::kBezier) {
            n->drawBezierPath(m(n->FStartPt), m(n->FBezierCp1), m(n->FBezierCp2), m(n->FEndPt));
        } else if (t == TSV_Path::kEllipse) {
            n->drawEllipsePath(m(n->FCenter), n->FWidth, n->FHeight);
        } else if (t == TSV_Path::kArc) {
            n->drawArcPath(m(n->FCenter), {n->FWidth, n->FHeight}, m(n->FStartPt), m(n->FEndPt),
                           -n->FSweepAngle);
        } else if (t == TSV_Path::kDot) {
            n->drawDotPath(m(n->FCenter), dotRadiusOf(*n));
        } else if (t == TSV_Path::kHole) {
            rebuildHole(*n, m(n->FCenter), float(wrap360(2 * lineDeg - n->FRotation)));
        } else if (t == TSV_Path::kText) {
            // Placed at the mirrored start and turned half round, so it stays readable.
            // Without the fonts the outline is turned as it is, about its own centre.
            const TPointF to = m(n->FStartPt);
            const TPointF shift = to - n->FStartPt;
            const TPointF mid = boundsOf(*n).CenterPoint();
            auto place = [&](TPointF p) {
                return TPointF::fromDouble(2.0 * mid.X - p.X + shift.X,
                                           2.0 * mid.Y - p.Y + shift.Y);
            };
            mapPathData(*n, place);
            n->FEndPt = place(n->FEndPt);
            n->FStartPt = to;
            n->FRotation -= 180;
            n->FCenter = boundsOf(*n).CenterPoint();
        } else {
            // A template outline is mirrored like the flip mirrors it; an unchanged copy
            // would only lie on top of its source.
            mapPathData(*n, m);
            refreshOtherBounds(*n);
        }
        n->FSelected = true;
        // The copy does not join its source's thread.
        n->FNextStitchID = -1;
        n->FPrevStitchID = -1;
        TSV_Path& copy = edit.add(n, FEd.FActiveLayer);
        // The mirror image of a set member is a set of its own.
        if (copy.FMandalaID != 0)
            FEd.mandala().adoptAsNewSet(edit, copy);
        ++added;
    }
    if (added > 0)
        edit.commit();
    return added;
}

void TTransformCommands::actLineSymmetryExecute() {
    TShapes list = FEd.selectedShapes();
    if (list.empty())
        return;
    // Marks left from an earlier session of the mode must not join this one.
    for (const auto& s : FEd.PathList.shapes())
        s->FIsSymmetryTarget = false;
    for (TSV_Path* s : list) {
        s->FIsSymmetryTarget = true;
        s->FSelected = false;
    }
    FInLineSymmetryMode = true;
    FEd.view().repaintCanvas();
    FEd.commandStatesChanged();
}

bool TTransformCommands::lineSymmetryClick(TSV_Path& line) {
    if (!FInLineSymmetryMode || !line.isType(TSV_Path::kLine))
        return false;
    TShapes targets;
    for (const auto& s : FEd.PathList.shapes())
        if (s->FIsSymmetryTarget)
            targets.push_back(s.get());
    // The mirrored copies are one undo step of their own (mirrorShapes commits them).
    mirrorShapes(targets, line);
    FInLineSymmetryMode = false;
    FEd.view().repaintCanvas();
    FEd.commandStatesChanged();
    return true;
}

void TTransformCommands::cancelLineSymmetry() {
    if (!FInLineSymmetryMode)
        return;
    for (const auto& s : FEd.PathList.shapes()) {
        s->FSelected = s->FIsSymmetryTarget;
        s->FIsSymmetryTarget = false;
    }
    FInLineSymmetryMode = false;
    FEd.view().repaintCanvas();
    FEd.commandStatesChanged();
}

// --- horizontal and vertical lines ---------------------------------------------------------

bool TTransformCommands::makeLineHorizontalOrVertical(const TSV_Path& line, bool horizontal) {
    if (!line.isType(TSV_Path::kLine))
        return false;
    const TPointF v = line.FEndPt - line.FStartPt;
    double a = angleBetweenVectors(v, horizontal ? TPointF(100, 0) : TPointF(0, 100));
    if (a > 90)
        a -= 180;
    else if (a < -90)
        a += 180;
    // The angle between two vectors has no sign: try both turns and keep the one that
    // leaves the smaller residue across the wanted axis.
    const TPointF u = unitVector(line.FStartPt, line.FEndPt);
    auto residue = [&](double turn) {
        TPointF w = turnPointAboutCenter(u, TPointF(), turn);
        return std::abs(horizontal ? w.Y : w.X);
    };
    const double turn = residue(a) < residue(-a) ? a : -a;
    if (turn == 0)
        return false;
    return rotateShapes(FEd.selectedShapes(), true, turn);
}

bool TTransformCommands::rightClickedShapeIsLine() const {
    // Shapes never keep a negative id (reading and painting give them new ones), so -1,
    // "nothing right-clicked", needs no look through the drawing.
    if (FLastRightClickShapeId < 0)
        return false;
    const TSV_Path* s = FEd.PathList.findById(FLastRightClickShapeId);
    return s && s->isType(TSV_Path::kLine);
}

bool TTransformCommands::rightClickedShapeIsArc() const {
    if (FLastRightClickShapeId < 0)
        return false;
    const TSV_Path* s = FEd.PathList.findById(FLastRightClickShapeId);
    return s && s->isType(TSV_Path::kArc);
}

void TTransformCommands::actMakeSelectedLineHorizontalExecute() {
    if (const TSV_Path* s = FEd.PathList.findById(FLastRightClickShapeId))
        makeLineHorizontalOrVertical(*s, true);
}

void TTransformCommands::actMakeSelectedLineVerticalExecute() {
    if (const TSV_Path* s = FEd.PathList.findById(FLastRightClickShapeId))
        makeLineHorizontalOrVertical(*s, false);
}

// --- angle of two lines --------------------------------------------------------------------

namespace {

std::optional<TJointLines> jointLines(TSV_Editor& ed) {
    TShapes list = ed.selectedShapes(true, true);
    bool ok = list.size() == 2 && list[0]->isType(TSV_Path::kLine) &&
              list[1]->isType(TSV_Path::kLine) && !list[0]->isIdentical(*list[1]) &&
              shareAnEnd(*list[0], *list[1]);
    if (ok) {
        TPointF u1 = unitVector(list[0]->FStartPt, list[0]->FEndPt);
        TPointF u2 = unitVector(list[1]->FStartPt, list[1]->FEndPt);
        ok = !isSamePoint(u1, u2, 0) && !isSamePoint(u1, -u2, 0);
    }
    if (!ok) {
        ed.showError("specifyAngleNeedsTwoLines",
                     "To specify angle, please select two lines jointed at an end.");
        return std::nullopt;
    }
    std::optional<TPointF> j = crossPointOf(*list[0], *list[1]);
    if (!j)
        return std::nullopt;
    TJointLines jl{};
    jl.Joint = *j;
    for (int i = 0; i < 2; ++i) {
        TSV_Path& l = *list[size_t(i)];
        bool startAtJoint = distance(l.FStartPt, *j) <= distance(l.FEndPt, *j);
        TPointF nearEnd = startAtJoint ? l.FStartPt : l.FEndPt;
        jl.Line[i] = &l;
        jl.Far[i] = startAtJoint ? l.FEndPt : l.FStartPt;
        jl.Dir[i] = unitVector(nearEnd, jl.Far[i]);
    }
    jl.Angle = angleBetweenVectors(jl.Dir[0], jl.Dir[1]);
    return jl;
}

} // namespace

std::optional<double> TTransformCommands::selectedLinesAngle() {
    std::optional<TJointLines> jl = jointLines(FEd);
    if (!jl)
        return std::nullopt;
    return jl->Angle;
}

void TTransformCommands::actEditLineAngleExecute() {
    std::optional<double> a0 = selectedLinesAngle();
    if (!a0)
        return;
    if (FShapeSizeDialog) {
        TShapeSizeValues v{.Tab = TShapeSizeValues::TTab::LineAngle, .AngleDeg = *a0};
        if (FShapeSizeDialog(v))
            changeLineAngle(v.AngleDeg);
        return;
    }
    TNumberBox box{.Caption = FEd.text("actEditLineAngle", "Change angle of two lines"),
                   .Label = FEd.text("lblLineAngle", "Angle:"),
                   .Min = -360,
                   .Max = 360,
                   .Decimals = 3};
    std::optional<double> v = askNumberBox(FEd, box, *a0);
    if (!v)
        return;
    changeLineAngle(*v);
}

bool TTransformCommands::changeLineAngle(double angleDeg) {
    std::optional<TJointLines> jl = jointLines(FEd);
    if (!jl || angleDeg == jl->Angle)
        return false;
    // The line whose far end meets fewer other shapes swings; on a tie the newer one.
    int c0 = crossingsAt(*jl->Line[0], jl->Far[0]);
    int c1 = crossingsAt(*jl->Line[1], jl->Far[1]);
    const int mv = (c1 < c0 || (c0 == c1 && jl->Line[0]->FID < jl->Line[1]->FID)) ? 1 : 0;
    const int fx = 1 - mv;
    TSV_Path& moving = *jl->Line[mv];
    const TPointF f = jl->Dir[fx];
    const float len = distance(moving.FStartPt, moving.FEndPt);
    // The side of the fixed line the moving one lies on: of the two turns by the current
    // angle, the one that lands on its far end.
    TPointF plus = jl->Joint + unitVectorAtAngle(f, jl->Angle) * len;
    TPointF minus = jl->Joint + unitVectorAtAngle(f, -jl->Angle) * len;
    const double side = distance(plus, jl->Far[mv]) <= distance(minus, jl->Far[mv]) ? 1 : -1;
    const TPointF end = jl->Joint + unitVectorAtAngle(f, side * angleDeg) * len;
    TEdit edit(FEd);
    edit.change(moving).drawLinePath(jl->Joint, end);
    edit.changed(moving);
    FEd.view().repaintCanvas();
    edit.commit();
    return true;
}

// --- sizes ---------------------------------------------------------------------------------

void TTransformCommands::actEditShapeSizeExecute() {
    TShapes list = FEd.selectedShapes(true, true);
    if (list.empty())
        return;
    TSV_Path& first = *list.front();
    if (FShapeSizeDialog) {
        editShapeSizeInDialog(first);
        return;
    }
    const std::string caption =
        FEd.text("actEditShapeSize", "Specify the size of the selected shape(s) by number");
    if (first.isType(TSV_Path::kLine)) {
        TNumberBox box{.Caption = caption,
                       .Label = FEd.text("lblLineLength", "Length:"),
                       .Min = 0.01,
                       .Max = 100000,
                       .Decimals = 3,
                       .UnitMm = lengthUnitMm()};
        if (std::optional<double> l =
                askNumberBox(FEd, box, distance(first.FStartPt, first.FEndPt)))
            setLineLengths(*l);
    } else if (first.isType(TSV_Path::kEllipse)) {
        TNumberBox box{.Caption = caption,
                       .Label = FEd.text("lblEllipseXlen", "Diameter:"),
                       .Min = 0.1,
                       .Max = 1000,
                       .Decimals = 3,
                       .UnitMm = lengthUnitMm()};
        if (std::optional<double> d = askNumberBox(FEd, box, first.FWidth))
            setEllipseDiameters(*d);
    } else if (first.isType(TSV_Path::kArc)) {
        TNumberBox angle{.Caption = caption,
                         .Label = FEd.text("lblArcAngle", "Angle:"),
                         .Min = -360,
                         .Max = 360,
                         .Decimals = 3};
        std::optional<double> sweep = askNumberBox(FEd, angle, first.FSweepAngle);
        if (!sweep)
            return;
        TNumberBox radius{.Caption = caption,
                          .Label = FEd.text("lblArcRadius", "Radius:"),
                          .Min = 0.01,
                          .Max = 100000,
                          .Decimals = 3,
                          .UnitMm = lengthUnitMm()};
        if (std::optional<double> r = askNumberBox(FEd, radius, first.FWidth))
            setArcSizes(*sweep, *r);
    }
}

void TTransformCommands::editShapeSizeInDialog(const TSV_Path& first) {
    using TTab = TShapeSizeValues::TTab;
    TShapeSizeValues v;
    if (first.isType(TSV_Path::kLine)) {
        v.Tab = TTab::LineLength;
        v.LengthMm = distance(first.FStartPt, first.FEndPt);
    } else if (first.isType(TSV_Path::kEllipse)) {
        v.Tab = TTab::Ellipse;
        v.DiameterMm = first.FWidth;
    } else if (first.isType(TSV_Path::kArc)) {
        v.Tab = TTab::Arc;
        v.SweepDeg = first.FSweepAngle;
        v.RadiusMm = first.FWidth;
    } else {
        return;
    }
    if (!FShapeSizeDialog(v))
        return;
    switch (v.Tab) {
    case TTab::LineLength:
        setLineLengths(v.LengthMm);
        break;
    case TTab::Ellipse:
        setEllipseDiameters(v.DiameterMm);
        break;
    case TTab::Arc:
        setArcSizes(v.SweepDeg, v.RadiusMm);
        break;
    case TTab::LineAngle:
        break;
    }
}

namespace {
// The size dialog acts on the shapes of the first one's type; the others leave the
// selection. Returns them, or nothing when the first is not of `type`.
TShapes shapesOfFirstType(TSV_Editor& ed, const char* type) {
    TShapes list = ed.selectedShapes(true, true);
    if (list.empty() || !list.front()->isType(type))
        return {};
    TShapes same;
    for (TSV_Path* s : list) {
        if (s->isType(type))
            same.push_back(s);
        else
            s->FSelected = false;
    }
    return same;
}
} // namespace

bool TTransformCommands::setLineLengths(double lengthMm) {
    TShapes lines = shapesOfFirstType(FEd, TSV_Path::kLine);
    if (lines.empty())
        return false;
    // The entered length is compared with the first line's only: OK on its own length
    // leaves every line as it is.
    if (lengthMm == double(distance(lines.front()->FStartPt, lines.front()->FEndPt)))
        return false;
    TShapes changed;
    for (TSV_Path* s : lines)
        if (s->FStartPt != s->FEndPt)
            changed.push_back(s);
    if (changed.empty())
        return false;
    // The end that meets more shapes stays, so the pattern stays joined there. Counted
    // before any line lets go of its meeting points.
    std::map<const TSV_Path*, bool> keepStart;
    for (TSV_Path* s : changed)
        keepStart[s] = crossingsAt(*s, s->FStartPt) >= crossingsAt(*s, s->FEndPt);
    TEdit edit(FEd);
    edit.changeEach(changed, [&](TSV_Path& s) {
        TPointF u = unitVector(s.FStartPt, s.FEndPt) * float(lengthMm);
        if (keepStart[&s])
            s.drawLinePath(s.FStartPt, s.FStartPt + u);
        else
            s.drawLinePath(s.FEndPt - u, s.FEndPt);
    });
    FEd.view().repaintCanvas();
    edit.commit();
    return true;
}

// Sizes closer than this to the entered one count as unchanged.
static constexpr double kSizeToleranceMm = 0.001;

bool TTransformCommands::setEllipseDiameters(double diameterMm) {
    TShapes changed;
    for (TSV_Path* s : shapesOfFirstType(FEd, TSV_Path::kEllipse))
        if (std::abs(s->FWidth - diameterMm) > kSizeToleranceMm)
            changed.push_back(s);
    if (changed.empty())
        return false;
    TEdit edit(FEd);
    edit.changeEach(changed, [&](TSV_Path& s) {
        s.drawEllipsePath(s.FCenter, float(diameterMm), float(diameterMm));
    });
    FEd.view().repaintCanvas();
    edit.commit();
    return true;
}

bool TTransformCommands::setArcSizes(double sweepDeg, double radiusMm) {
    // An arc sweeps strictly between -360 and 360 and not 0: the builder would fold a full
    // turn to nothing.
    if (!(sweepDeg != 0 && std::abs(sweepDeg) < 360) || !(radiusMm > 0))
        return false;
    TShapes changed;
    for (TSV_Path* s : shapesOfFirstType(FEd, TSV_Path::kArc))
        if ((std::abs(s->FSweepAngle - sweepDeg) > kSizeToleranceMm ||
             std::abs(s->FWidth - radiusMm) > kSizeToleranceMm) &&
            s->FStartPt != s->FCenter)
            changed.push_back(s);
    if (changed.empty())
        return false;
    TEdit edit(FEd);
    edit.changeEach(changed, [&](TSV_Path& s) {
        TPointF st = s.FCenter + unitVector(s.FCenter, s.FStartPt) * float(radiusMm);
        TPointF ep = turnPointAboutCenter(st, s.FCenter, sweepDeg);
        float r = float(radiusMm);
        s.drawArcPath(s.FCenter, {r, r}, st, ep, float(sweepDeg));
    });
    FEd.view().repaintCanvas();
    edit.commit();
    return true;
}

// --- move or copy by a set distance --------------------------------------------------------

void TTransformCommands::actMoveOrCopyWithSetDistanceExecute() {
    if (FEd.selectedShapes().empty())
        return;
    if (FMoveOrCopyDialog) {
        // The dialog works on a copy: Cancel keeps the values of the last OK.
        TMoveOrCopyValues v = FMoveOrCopy;
        if (!FMoveOrCopyDialog(v))
            return;
        FMoveOrCopy = v;
        moveOrCopyWithSetDistance(TPointF::fromDouble(v.X * lengthUnitMm(), v.Y * lengthUnitMm()),
                                  v.Copy);
        return;
    }
    const std::string caption = FEd.text("frmMoveOrCopy", "Move or copy to a set distance");
    TNumberBox x{.Caption = caption,
                 .Label = FEd.text("lblDistanceX", "Move to (X direction): "),
                 .Min = -1000,
                 .Max = 1000,
                 .Decimals = 3,
                 .UnitMm = lengthUnitMm(),
                 .EmptyReadsZero = true};
    std::optional<double> dx = askNumberBox(FEd, x, FMoveOrCopy.X * lengthUnitMm());
    if (!dx)
        return;
    TNumberBox y = x;
    y.Label = FEd.text("lblDistanceY", "Move to (Y direction): ");
    std::optional<double> dy = askNumberBox(FEd, y, FMoveOrCopy.Y * lengthUnitMm());
    if (!dy)
        return;
    TPromptAnswer copy = FEd.prompts().ask(
        "chkCopyInsteadOfMove",
        FEd.text("chkCopyInsteadOfMove", "Keep the original shapes and create a copy."), true);
    if (copy == TPromptAnswer::Cancel)
        return;
    FMoveOrCopy = {*dx / lengthUnitMm(), *dy / lengthUnitMm(), copy == TPromptAnswer::Yes};
    moveOrCopyWithSetDistance(TPointF::fromDouble(*dx, *dy), FMoveOrCopy.Copy);
}

bool TTransformCommands::moveOrCopyWithSetDistance(TPointF dMm, bool copy) {
    TEdit edit(FEd);
    if (copy) {
        // Every selected shape, every member of a mandala set included, as Copy takes them.
        std::vector<const TSV_Path*> sources;
        for (const auto& s : FEd.PathList.shapes())
            if (s->FSelected)
                sources.push_back(s.get());
        if (sources.empty())
            return false;
        FEd.deselectAll();
        pasteShapeCopies(FEd, edit, *this, sources, dMm);
        FEd.PathList.countNumOfAlwaysShowStitchSimulator();
    } else {
        // Moved in place: the shapes keep their ids, layers, groups and thread links.
        TShapes moved;
        for (TSV_Path* s : FEd.selectedShapes())
            if (canRotate(*s))
                moved.push_back(s);
        if (moved.empty() || dMm == TPointF())
            return false;
        {
            TBusyScope busy(FEd.prompts());
            edit.changeEach(moved, [&](TSV_Path& s) { moveShape(s, dMm); });
        }
        // A latched pivot stayed where the shapes were.
        FEd.FIsRotationCenterSpecified = false;
    }
    FEd.view().repaintCanvas();
    edit.commit();
    return true;
}

// --- order, direction, arcs ----------------------------------------------------------------

void TTransformCommands::reorderSelection(bool toFront) {
    TShapes list = FEd.selectedShapes(false, true);
    if (list.empty())
        return;
    // The shapes in the order they are taken: a mandala member brings its whole set.
    std::vector<const TSV_Path*> taken;
    std::set<int32_t> sets;
    for (TSV_Path* s : list) {
        if (s->FMandalaID == 0) {
            taken.push_back(s);
            continue;
        }
        if (!sets.insert(s->FMandalaID).second)
            continue;
        for (const auto& m : FEd.PathList.shapes())
            if (m->FMandalaID == s->FMandalaID)
                taken.push_back(m.get());
    }
    std::unordered_set<const TSV_Path*> isTaken(taken.begin(), taken.end());
    std::map<const TSV_Path*, TShapeList::TShapePtr> ptr;
    std::vector<TShapeList::TShapePtr> others;
    for (const auto& s : FEd.PathList.shapes()) {
        if (isTaken.count(s.get()))
            ptr[s.get()] = s;
        else
            others.push_back(s);
    }
    // Each taken shape goes to the end in turn, or to the front in turn (so that several
    // end up at the front in reverse order).
    std::vector<TShapeList::TShapePtr> order;
    if (toFront) {
        order = others;
        for (const TSV_Path* s : taken)
            order.push_back(ptr[s]);
    } else {
        for (auto it = taken.rbegin(); it != taken.rend(); ++it)
            order.push_back(ptr[*it]);
        order.insert(order.end(), others.begin(), others.end());
    }
    if (order == FEd.PathList.shapes())
        return;
    TEdit edit(FEd);
    edit.reorder(order);
    FEd.view().repaintCanvas();
    edit.commit();
}

void TTransformCommands::actReversePathExecute() {
    TShapes changed;
    for (TSV_Path* s : FEd.selectedShapes())
        if ((s->isType(TSV_Path::kLine) || s->isType(TSV_Path::kBezier) ||
             s->isType(TSV_Path::kArc)) &&
            !s->FData.isEmpty())
            changed.push_back(s);
    if (changed.empty())
        return;
    TEdit edit(FEd);
    edit.changeEach(changed, [](TSV_Path& s) { s.reversePath(); });
    FEd.view().repaintCanvas();
    // The direction belongs to the drawing (stitching runs along it, files keep it): the
    // change is recorded like any other, which also marks the document unsaved.
    edit.commit();
}

void TTransformCommands::actConvertArcToBezierExecute() {
    TShapes arcs;
    for (TSV_Path* s : FEd.selectedShapes(true, true))
        if (s->isType(TSV_Path::kArc))
            arcs.push_back(s);
    if (arcs.empty())
        return;
    TEdit edit(FEd);
    for (TSV_Path* arc : arcs) {
        edit.change(*arc);
        // A Bezier follows a circle closely only up to a quarter turn: longer arcs are cut
        // into pieces first; the arc itself keeps the last piece.
        std::vector<std::unique_ptr<TSV_Path>> pieces = arc->splitArc();
        arc->convertArcToBezier();
        edit.changed(*arc);
        for (std::unique_ptr<TSV_Path>& piece : pieces) {
            piece->updateId(FEd.nextId());
            piece->convertArcToBezier();
            // The pieces stay with the rest of their curve, on the arc's own layer.
            int layer = arc->FLayerID;
            edit.add(std::shared_ptr<TSV_Path>(std::move(piece)), layer);
        }
    }
    FEd.view().repaintCanvas();
    edit.commit();
}

// --- actions -------------------------------------------------------------------------------

void TTransformCommands::registerActions(TCommandTable& a) {
    auto any = [](const TCommandContext& c) { return !c.Selected.empty(); };
    auto several = [](const TCommandContext& c) { return c.Selected.size() > 1; };
    auto arc = [](const TCommandContext& c) {
        return std::any_of(c.Selected.begin(), c.Selected.end(),
                           [](const TSV_Path* s) { return s->isType(TSV_Path::kArc); });
    };
    auto twoLines = [](const TCommandContext& c) {
        return c.Selected.size() == 2 && c.Selected[0]->isType(TSV_Path::kLine) &&
               c.Selected[1]->isType(TSV_Path::kLine);
    };
    auto add = [&](const char* name, const char* caption,
                   void (TTransformCommands::*fn)()) -> TCommand& {
        return a.add(name, caption, [this, fn] { (this->*fn)(); }).enabledWhen(any);
    };
    add("actRotateCW1Deg", "Rotate 1 degree clockwise", &TTransformCommands::actRotateCW1DegExecute)
        .hotKeys({"]"});
    add("actRotateCW5Deg", "Rotate 5 degree clockwise", &TTransformCommands::actRotateCW5DegExecute)
        .hotKeys({"}"});
    add("actRotateCCW1Deg", "Rotate 1 degree counter-clockwise",
        &TTransformCommands::actRotateCCW1DegExecute)
        .hotKeys({"["});
    add("actRotateCCW5Deg", "Rotate 5 degree counter-clockwise",
        &TTransformCommands::actRotateCCW5DegExecute)
        .hotKeys({"{"});
    add("actSpecifyRotationAngle", "Specify rotation angle",
        &TTransformCommands::actSpecifyRotationAngleExecute);
    add("actScaleUp1", "Scale up by 1%", &TTransformCommands::actScaleUp1Execute)
        .hotKeys({"Ctrl+]"});
    add("actScaleUp5", "Scale up by 5%", &TTransformCommands::actScaleUp5Execute)
        .hotKeys({"Ctrl+Shift+]"});
    add("actScaleDown1", "Scale down by 1%", &TTransformCommands::actScaleDown1Execute)
        .hotKeys({"Ctrl+["});
    add("actScaleDown5", "Scale down by 5%", &TTransformCommands::actScaleDown5Execute)
        .hotKeys({"Ctrl+Shift+["});
    add("actSpecifyScaleRatio", "Scale Selected Items With Specified Ratio",
        &TTransformCommands::actSpecifyScaleRatioExecute);
    add("actSpecifyScaleRatioHorizontally", "Scale Horizontally With Specified Ratio",
        &TTransformCommands::actSpecifyScaleRatioHorizontallyExecute);
    add("actSpecifyScaleRatioVertically", "Scale Vertically With Specified Ratio",
        &TTransformCommands::actSpecifyScaleRatioVerticallyExecute);
    add("actFlipHorizontally", "Flip Horizontally", &TTransformCommands::actFlipHorizontallyExecute)
        .keys({"Ctrl+I"});
    add("actFlipVertically", "Flip Vertically", &TTransformCommands::actFlipVerticallyExecute)
        .keys({"Ctrl+J"});
    add("actAlignLeft", "Align Left", &TTransformCommands::actAlignLeftExecute)
        .keys({"Ctrl+Alt+L"})
        .offeredWhen(several);
    add("actAlignRight", "Align Right", &TTransformCommands::actAlignRightExecute)
        .keys({"Ctrl+Alt+R"})
        .offeredWhen(several);
    add("actAlignTop", "Align Top", &TTransformCommands::actAlignTopExecute)
        .keys({"Ctrl+Alt+T"})
        .offeredWhen(several);
    add("actAlignBottom", "Align Bottom", &TTransformCommands::actAlignBottomExecute)
        .keys({"Ctrl+Alt+B"})
        .offeredWhen(several);
    add("actAlignMiddleH", "Align Middle Horizontally", &TTransformCommands::actAlignMiddleHExecute)
        .keys({"Ctrl+Alt+H"})
        .offeredWhen(several);
    add("actAlignMiddleV", "Align Middle Vertically", &TTransformCommands::actAlignMiddleVExecute)
        .keys({"Ctrl+Alt+V"})
        .offeredWhen(several);
    add("actLineSymmetry", "Symmetry", &TTransformCommands::actLineSymmetryExecute)
        .keys({"Ctrl+L"});
    add("actEditLineAngle", "Change angle of two lines",
        &TTransformCommands::actEditLineAngleExecute)
        .offeredWhen(twoLines);
    add("actEditShapeSize", "Specify the size of the selected shape(s) by number",
        &TTransformCommands::actEditShapeSizeExecute);
    add("actMoveOrCopyWithSetDistance", "Move or copy to a set distance...",
        &TTransformCommands::actMoveOrCopyWithSetDistanceExecute)
        .keys({"Ctrl+Shift+C"});
    add("actOrder_BringToFront", "Bring to front",
        &TTransformCommands::actOrder_BringToFrontExecute);
    add("actOrder_SendToBack", "Send to back", &TTransformCommands::actOrder_SendToBackExecute);
    add("actReversePath", "Reverse Path Drawing Direction",
        &TTransformCommands::actReversePathExecute)
        .keys({"Ctrl+F"});
    add("actConvertArcToBezier", "Convert an arc  to a Bezier curve",
        &TTransformCommands::actConvertArcToBezierExecute)
        .offeredWhen(arc);
    a.add("actMakeSelectedLineHorizontal", "Make the specified line horizontal", [this] {
         actMakeSelectedLineHorizontalExecute();
     }).enabledWhen([this] { return rightClickedShapeIsLine(); });
    a.add("actMakeSelectedLineVertical", "Make the specified line vertical", [this] {
         actMakeSelectedLineVerticalExecute();
     }).enabledWhen([this] { return rightClickedShapeIsLine(); });
}
