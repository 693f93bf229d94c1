#include "editor/Painting.h"

#include "document/ConnectedPaths.h"
#include "document/LinePalette.h"
#include "editor/StitchOrderCommands.h"
#include "editor/TracingCommands.h"
#include "infra/LengthUnits.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr TAlphaColor kBlack = 0xFF000000;
constexpr TAlphaColor kWhite = 0xFFFFFFFF;
constexpr TAlphaColor kRed = 0xFFFF0000;
constexpr TAlphaColor kBlue = 0xFF0000FF;
constexpr TAlphaColor kYellow = 0xFFFFFF00;
constexpr TAlphaColor kOrange = 0xFFFFA500;
constexpr TAlphaColor kGreen = 0xFF008000;
constexpr const char* kUiFont = "sans-serif";

constexpr float kHalfOpacity = 0.5f;
constexpr float kHandleHalf = 3;          // square handles are 6 by 6 pixels
constexpr float kHandleOpacity = 0.7f;    // Bezier arms, ellipse and text frames
constexpr float kArcHandleOpacity = 0.8f; // arc radii
constexpr float kGridOpacity = 0.4f;
constexpr float kCrossingRadius = 3; // meeting points, pixels
constexpr float kStickyRadius = 4;
constexpr float kStickyOpacity = 0.8f;
constexpr float kClickedPointRadius = 1;
constexpr float kArrowHeadPx = 10; // path direction arrows
constexpr double kArrowAngleDeg = 30;
constexpr float kOnPathMarkMm = 5; // the cross line of a hole lying on a path
constexpr float kBannerFontSize = 15;
constexpr float kSymmetryFontSize = 16;
constexpr float kLegendFontSize = 15;
constexpr float kMeasureFontSize = 10;
// The measured route's length stands this far right of and above the far end.
constexpr float kRouteLabelGapPx = 6;
// A shape is drawn when its bounds come within this many pixels of the canvas, so strokes
// and handles of a shape just outside still show at the edge.
constexpr float kOnScreenSlackPx = 8;

TAlphaColor lineTypeColor(const TDrawPallet& lt, bool black) {
    return black ? lt.FColor_BlackMode : lt.FColor_WhiteMode;
}

bool overlaps(const TRectF& a, const TRectF& b) {
    return !(a.Left > b.Right || a.Right < b.Left || a.Top > b.Bottom || a.Bottom < b.Top);
}

TRectF around(TPointF c, float r) {
    return {c.X - r, c.Y - r, c.X + r, c.Y + r};
}

class TPainter {
public:
    explicit TPainter(TPaintContext& c) : C(c) {}

    void run();

private:
    TPaintContext& C;
    TPathData FScratch; // one mapped outline at a time, reused for every shape
    bool FSimulatorShown = false;
    bool FChoosingNextHole = false;

    TPaintHooks& hooks() {
        static TPaintHooks none;
        return C.Options.Hooks ? *C.Options.Hooks : none;
    }
    TPointF toScreen(TPointF p) const { return C.View.realToScreen(p); }
    float scale() const { return C.View.FScale.X; }
    const TPathData& mapped(const TSV_Path& s) {
        FScratch.clear();
        for (const TPathPoint& e : s.FData)
            FScratch.append(e.Kind, toScreen(e.Point));
        return FScratch;
    }
    void handle(TPointF screenPt, float opacity) {
        C.Canvas.strokeRect(around(screenPt, kHandleHalf), opacity);
    }
    void arrowLines(TPointF tip, TPointF towards, float lengthPx, float opacity) {
        strokeArrowHead(C.Canvas, tip, towards, lengthPx, opacity);
    }

    void background();
    void grid();
    void printAreas();
    void shapes(bool holes);
    bool shapeStroke(const TSV_Path& s);
    void drawShape(TSV_Path& s);
    void drawDot(TSV_Path& s, float opacity);
    void drawTemplate(TSV_Path& s, float opacity);
    void fillWithLeather(TSV_Path& s, const TLeatherTexture& leather);
    void groupFrames();
    void crossings();
    void stickyPoint();
    void clickedPoints();
    void rangeSelection();
    void measuringScale();
    void measuringRoute(TPointF farEnd);
    void symmetryBanner();
    void stitchSimulator();
    void banners();
    void scaleLegend();
};

void TPainter::background() {
    C.Canvas.clear(C.Printing() ? kWhite : C.Colors.CanvasColor);
}

void TPainter::grid() {
    if (!C.View.FShowGrid || C.Printing())
        return;
    std::vector<TCanvasRule> upright, level;
    for (const TGridLine& g : C.View.gridLines()) {
        TCanvasRule r{g.Pos, C.Colors.GridColor, 1.0f, TDashStyle::Solid};
        if (g.Style == TGridLineStyle::Middle) {
            r.Thickness = 0.75f;
        } else if (g.Style == TGridLineStyle::Minor) {
            r.Thickness = 0.5f;
            r.Dash = TDashStyle::Dash;
        }
        (g.Vertical ? upright : level).push_back(r);
    }
    C.Canvas.drawRules(upright, true, kGridOpacity);
    C.Canvas.drawRules(level, false, kGridOpacity);
}

void TPainter::printAreas() {
    const TPaintOptions& o = C.Options;
    if (!o.ShowPrintAreas || !o.IsPrintAreaAvailable || C.Printing())
        return;
    constexpr float kPrintAreaOpacity = 0.9f;
    C.Canvas.setStroke(kBlue, 1, TDashStyle::DashDotDot);
    for (const TRectF& r : o.PrintAreaRects)
        C.Canvas.strokeRect(C.View.realToScreen(r).normalized(), kPrintAreaOpacity);
    hooks().tileMarks(C);
}

bool TPainter::shapeStroke(const TSV_Path& s) {
    const TPaintOptions& o = C.Options;
    const TDrawPallet* lt = C.Ed.FPallet.lineTypeOf(s);
    TAlphaColor color = lt ? lineTypeColor(*lt, o.BlackBackground) : s.FColor;
    TDashStyle dash = lt ? lt->FDash : s.FDash;
    if (C.Printing()) {
        // A zero-width pen still draws a hairline on most devices: leave the shape out.
        if (lt && lt->FIgnoreInPrinting && !o.PrintNotForPrintLines)
            return false;
        TAlphaColor c = C.Ed.FOptions.FPrintInColor ? color : kBlack;
        C.Canvas.setStroke(c, o.PrintLineFactor * s.FThickness, s.FDash);
        C.Canvas.setFill(c);
        return true;
    }
    if (o.SymmetryMode && s.FIsSymmetryTarget) {
        constexpr float kSymmetryTargetPx = 2.5f;
        C.Canvas.setStroke(C.Colors.FColor_Centerline, kSymmetryTargetPx, TDashStyle::Dot);
        C.Canvas.setFill(color);
        return true;
    }
    float th = screenThickness(s.FThickness, scale());
    C.Canvas.setStroke(s.FSelected ? C.Colors.FStrokeDefs.SelectionColor : color, th, dash);
    C.Canvas.setFill(color);
    return true;
}

void TPainter::shapes(bool holes) {
    TShapeList& doc = C.Ed.PathList;
    const TPaintOptions& o = C.Options;
    // A printed stroke is as wide as the line type's thickness times the print factor,
    // in device pixels: the widest one may reach that far into the sheet from outside.
    float printedStrokePx = 0;
    if (C.Printing())
        for (const auto& s : doc.shapes())
            printedStrokePx = std::max(printedStrokePx, o.PrintLineFactor * s->FThickness);
    const float slack = (kOnScreenSlackPx + printedStrokePx) / scale();
    const TRectF view(C.VisibleRect.Left - slack, C.VisibleRect.Top - slack,
                      C.VisibleRect.Right + slack, C.VisibleRect.Bottom + slack);
    for (size_t i = 0; i < doc.count(); ++i) {
        TSV_Path& s = doc[i];
        if (s.isType(TSV_Path::kHole) != holes)
            continue;
        if (s.FID < 0)
            s.updateId(C.Ed.nextId());
        if (C.Printing() && o.PrintSelectedShapesOnly && !s.FSelected)
            continue;
        // A plain overlap of the bounds with the view: the looser row-or-column test of
        // the range selection would draw whole bands of an off-screen drawing, and its
        // corner test for holes misses a hole larger than the view. A printed sheet is a
        // view too: what lies beyond it cannot show, and written into a PDF page it would
        // only make the file as large as the whole drawing.
        if (!overlaps(s.getBoundary(false).normalized(), view))
            continue;
        bool leatherShown = !s.FCatalogGUID.isEmpty() && o.SimulatorOn && o.FillOn;
        if (!C.Ed.FPallet.isLineTypeVisible(s) && !leatherShown)
            continue;
        if (!doc.GetlayerVisible(s.FLayerID))
            continue;
        drawShape(s);
    }
}

void TPainter::drawDot(TSV_Path& s, float opacity) {
    const TPaintOptions& o = C.Options;
    const bool hole = s.isType(TSV_Path::kHole);
    const bool threadShown = hole && (FSimulatorShown || s.FAlwaysShowStitchSimulator);
    if (C.Printing() && hole && o.PrintStitchingHoleAsDot) {
        constexpr float kPrintDotMm = 0.25f;
        C.Canvas.strokeEllipse(around(toScreen(s.FCenter), kPrintDotMm * scale()), 1);
        return;
    }
    // The thread is what the user looks at while it is shown: the holes step back.
    constexpr float kUnderThreadOpacity = 0.1f;
    if (threadShown && !s.FSelected && !FChoosingNextHole)
        opacity = kUnderThreadOpacity;
    if (s.FID < 0) {
        C.Canvas.save();
        C.Canvas.setStroke(kYellow, 2, TDashStyle::Solid);
        C.Canvas.strokePath(mapped(s), 1);
        C.Canvas.restore();
    } else {
        C.Canvas.strokePath(mapped(s), opacity);
    }
    // The translucent centre mark helps on screen; on paper the outline is the hole (and
    // a translucent mark between opaque strokes makes a PDF carry every stroke as a fill).
    if (!C.Printing()) {
        const double lg = std::log10(double(scale()));
        float r = threadShown ? float((lg - 1) / 10 + 2) : float(lg + 2);
        constexpr float kCentreOpacity = 0.6f, kCentreUnderThread = 0.1f;
        C.Canvas.fillEllipse(around(toScreen(s.FCenter), r),
                             threadShown ? kCentreUnderThread : kCentreOpacity);
    }
    if (s.FSelected && s.FGroupID == 0 && !C.Printing()) {
        C.Canvas.save();
        C.Canvas.setStroke(o.BlackBackground ? kWhite : kBlack, 1, TDashStyle::Solid);
        handle(toScreen(s.FCenter), 1);
        C.Canvas.restore();
    }
    if (hole && s.FTemp_OnPath && !C.Printing()) {
        TPointF d = unitVector(TPointF(), s.FTemp_vector);
        TPointF n(-d.Y, d.X);
        constexpr float kOnPathOpacity = 0.7f;
        C.Canvas.save();
        C.Canvas.setStroke(kBlue, 1, TDashStyle::Solid);
        C.Canvas.drawLine(toScreen(s.FCenter - n * kOnPathMarkMm),
                          toScreen(s.FCenter + n * kOnPathMarkMm), kOnPathOpacity);
        C.Canvas.restore();
    }
}

void TPainter::drawShape(TSV_Path& s) {
    const TPaintOptions& o = C.Options;
    if (s.FIsDimensionLine && !o.ShowDimensionShapes)
        return;
    if (!shapeStroke(s))
        return;
    const float op = layerOpacity(C.Ed, o, s);
    const bool handles = s.FSelected && s.FGroupID == 0 && !C.Printing();
    const TAlphaColor hc = C.Colors.FHandleColor;

    if (s.isType(TSV_Path::kDot) || s.isType(TSV_Path::kHole)) {
        drawDot(s, op);
        hooks().shapeExtras(C, s);
        return;
    }
    if (s.isType(TSV_Path::kLine)) {
        TPointF a = toScreen(s.FStartPt), b = toScreen(s.FEndPt);
        C.Canvas.drawLine(a, b, op);
        if (s.FIsDimensionLine) {
            float len = s.FArrowLen * scale();
            if (s.FShowArrowSt)
                arrowLines(a, b, len, op);
            if (s.FShowArrowEd)
                arrowLines(b, a, len, op);
        }
        if (handles) {
            C.Canvas.save();
            C.Canvas.setStroke(hc, 1, TDashStyle::Solid);
            handle(a, 1);
            handle(b, 1);
            C.Canvas.restore();
        }
    } else if (s.isType(TSV_Path::kOther)) {
        drawTemplate(s, op);
    } else {
        C.Canvas.strokePath(mapped(s), op);
    }

    if (handles) {
        C.Canvas.save();
        if (s.isType(TSV_Path::kBezier)) {
            TPointF p0 = toScreen(s.FStartPt), p1 = toScreen(s.FBezierCp1),
                    p2 = toScreen(s.FBezierCp2), p3 = toScreen(s.FEndPt);
            C.Canvas.setStroke(hc, 1, TDashStyle::Solid);
            C.Canvas.drawLine(p0, p1, kHandleOpacity);
            C.Canvas.drawLine(p2, p3, kHandleOpacity);
            for (TPointF p : {p0, p1, p2, p3})
                handle(p, kHandleOpacity);
        } else if (s.isType(TSV_Path::kEllipse)) {
            TRectF r = C.View.realToScreen(
                TRectF(s.FCenter.X - s.FWidth / 2, s.FCenter.Y - s.FHeight / 2,
                       s.FCenter.X + s.FWidth / 2, s.FCenter.Y + s.FHeight / 2));
            C.Canvas.setStroke(hc, 1, TDashStyle::Solid);
            handle(toScreen(s.FCenter), 1);
            for (TPointF p :
                 {r.TopLeft(), TPointF(r.Right, r.Top), r.BottomRight(), TPointF(r.Left, r.Bottom)})
                handle(p, 1);
            C.Canvas.setStroke(hc, 1, TDashStyle::Dot);
            C.Canvas.strokeRect(r, kHandleOpacity);
        } else if (s.isType(TSV_Path::kArc)) {
            TPointF c = toScreen(s.FCenter);
            C.Canvas.setStroke(hc, 1, TDashStyle::Dot);
            for (TPointF p : {c, toScreen(s.FStartPt), toScreen(s.FEndPt)})
                handle(p, 1);
            C.Canvas.drawLine(toScreen(s.FStartPt), c, kArcHandleOpacity);
            C.Canvas.drawLine(toScreen(s.FEndPt), c, kArcHandleOpacity);
        } else if (s.isType(TSV_Path::kText)) {
            TRectF r = C.View.realToScreen(s.getBoundary(false)).normalized();
            C.Canvas.setStroke(hc, 1, TDashStyle::Solid);
            for (TPointF p :
                 {r.TopLeft(), TPointF(r.Right, r.Top), r.BottomRight(), TPointF(r.Left, r.Bottom)})
                handle(p, 1);
            if (s.FTextRadius != 0)
                handle(toScreen(s.FStartPt + TPointF(s.FTextRadius, 0)), 1);
            C.Canvas.setStroke(hc, 1, TDashStyle::Dot);
            C.Canvas.strokeRect(r, kHandleOpacity);
        } else if (s.isType(TSV_Path::kOther)) {
            C.Canvas.setStroke(hc, 1, TDashStyle::Dot);
            C.Canvas.strokeRect(TRectF(toScreen(s.FStartPt).X, toScreen(s.FStartPt).Y,
                                       toScreen(s.FEndPt).X, toScreen(s.FEndPt).Y)
                                    .normalized(),
                                kHandleOpacity);
        }
        C.Canvas.restore();
    }

    const bool directed = s.isType(TSV_Path::kLine) || s.isType(TSV_Path::kBezier) ||
                          s.isType(TSV_Path::kEllipse) || s.isType(TSV_Path::kArc);
    if (directed && o.ShowPathDirec && s.FData.count() >= 2) {
        // The last point and the path point before it; a close entry repeats the start.
        size_t n = s.FData.count();
        size_t last = s.FData[n - 1].Kind == TPathPointKind::Close && n >= 3 ? n - 2 : n - 1;
        arrowLines(toScreen(s.FData[last].Point), toScreen(s.FData[last - 1].Point), kArrowHeadPx,
                   op);
    }
    hooks().shapeExtras(C, s);
}

// A template: filled when closed and fills are shown, plainly at the shape's opacity or
// with its leather; outlined only where the outline tells something (open, selected, or
// fills off), so a filled piece looks like the piece cut out.
//
// On paper the outline is the line to cut along, so a printed template always keeps it;
// only a leather is printed under it (a translucent plain fill would add nothing to cut
// by and makes the PDF writer draw every later line as a filled shape).
void TPainter::drawTemplate(TSV_Path& s, float opacity) {
    const TPaintOptions& o = C.Options;
    const bool filled = s.fillPath() && o.FillOn;
    if (filled) {
        const TLeatherTexture* leather = nullptr;
        if (!s.FCatalogGUID.isEmpty() && o.SimulatorOn && o.LeatherTexture)
            leather = o.LeatherTexture(s.FCatalogGUID);
        if (leather && !leather->Picture.isEmpty())
            fillWithLeather(s, *leather);
        else if (!C.Printing())
            C.Canvas.fillPath(mapped(s), s.FOpacity);
    }
    if (filled && !s.FSelected && !C.Printing())
        return;
    if (s.FSelected && !C.Printing()) {
        const TDrawPallet* lt = C.Ed.FPallet.lineTypeOf(s);
        constexpr float kSelectedWidening = 1.5f;
        C.Canvas.save();
        C.Canvas.setStroke(C.Colors.FStrokeDefs.SelectionColor,
                           screenThickness(s.FThickness, scale()) * kSelectedWidening,
                           lt ? lt->FDash : s.FDash);
        C.Canvas.strokePath(mapped(s), opacity);
        C.Canvas.restore();
        return;
    }
    C.Canvas.strokePath(mapped(s), opacity);
}

// The leather at its true size: one tile is the photograph's pixels at its DPI, times the
// shape's own leather scale, in the view's pixels, with the tiles starting at the corner
// of the shape's bounds. The canvas stretches the picture to the tile however large the
// tile is, so no step halves it, and zooming shows the same leather larger, never more of
// it.
void TPainter::fillWithLeather(TSV_Path& s, const TLeatherTexture& leather) {
    const TEncodedPicture& pic = leather.Picture;
    const TRectF bounds = C.View.realToScreen(s.getBoundary(false)).normalized();
    const TPointF anchor = bounds.TopLeft();
    const double sx = C.View.FScale.X, sy = C.View.FScale.Y;
    if (leather.Dpi > 0) {
        const double tileW = pic.Width / leather.Dpi * kMmPerInch * double(s.FCatalogScale.X) * sx;
        const double tileH = pic.Height / leather.Dpi * kMmPerInch * double(s.FCatalogScale.Y) * sy;
        int turns = 0;
        switch (std::lround(double(s.FCatalogRotation))) {
        case 90:
            turns = 1;
            break;
        case 180:
            turns = 2;
            break;
        case 270:
            turns = 3;
            break;
        default:
            break;
        }
        C.Canvas.fillPathWithPicture(mapped(s), pic, TPointF::fromDouble(tileW, tileH), anchor,
                                     turns, 1);
        return;
    }
    // No true size: the top-left part of the photograph with the shape's proportions is
    // stretched over the bounds.
    const double bw = double(bounds.Right) - bounds.Left, bh = double(bounds.Bottom) - bounds.Top;
    const double ratio = bw > 0 ? bh / bw : 1;
    double srcW = pic.Width, srcH = pic.Height;
    if (ratio > 1)
        srcW = pic.Width / ratio;
    else
        srcH = pic.Height * ratio;
    if (srcW <= 0 || srcH <= 0)
        return;
    const TPointF tile = TPointF::fromDouble(pic.Width * bw / srcW, pic.Height * bh / srcH);
    C.Canvas.fillPathWithPicture(mapped(s), pic, tile, anchor, 0, 1);
}

void TPainter::groupFrames() {
    if (C.Printing())
        return;
    TShapeList& doc = C.Ed.PathList;
    std::vector<int> done; // groups with a selected member: few, whatever the document
    // White vanishes on the white background; there the handle colour frames the group.
    C.Canvas.setStroke(C.Options.BlackBackground ? kWhite : C.Colors.FHandleColor, 1,
                       TDashStyle::Dot);
    constexpr float kGroupFramePx = 2;
    for (size_t i = 0; i < doc.count(); ++i) {
        const TSV_Path& s = doc[i];
        if (!s.FSelected || s.FGroupID == 0 ||
            std::find(done.begin(), done.end(), s.FGroupID) != done.end())
            continue;
        done.push_back(s.FGroupID);
        TRectF r = C.View.realToScreen(doc.groupBounds(s.FGroupID)).normalized();
        C.Canvas.strokeRect({r.Left - kGroupFramePx, r.Top - kGroupFramePx, r.Right + kGroupFramePx,
                             r.Bottom + kGroupFramePx},
                            1);
    }
}

void TPainter::crossings() {
    // Meeting points are an editing aid; they never go on paper.
    if (!C.Options.ShowIntersections || C.Printing())
        return;
    const TShapeList& doc = C.Ed.PathList;
    const TLinePalette& pal = C.Ed.FPallet;
    const TRectF& vr = C.VisibleRect;
    for (const TIntersection& x : C.Ed.FCrossings.intersections().items()) {
        if (!vr.contains(x.FPoint) || !x.FPath1 || !x.FPath2)
            continue;
        if (!doc.GetlayerVisible(x.FPath1->FLayerID) || !doc.GetlayerVisible(x.FPath2->FLayerID))
            continue;
        if (!pal.isLineTypeVisible(*x.FPath1) || !pal.isLineTypeVisible(*x.FPath2))
            continue;
        C.Canvas.setFill(x.FIsCrossing ? kRed : kBlue);
        C.Canvas.fillEllipse(around(toScreen(x.FPoint), kCrossingRadius), 1);
    }
}

void TPainter::stickyPoint() {
    if (C.Printing() || !C.View.FStickyExists || C.Options.CtrlHeld)
        return;
    C.Canvas.setFill(C.Colors.FHandleColor);
    C.Canvas.fillEllipse(around(toScreen(C.View.FStickyPoint), kStickyRadius), kStickyOpacity);
}

void TPainter::clickedPoints() {
    if (C.Printing())
        return;
    C.Canvas.setStroke(kYellow, 1, TDashStyle::Solid);
    for (TPointF p : C.Options.ClickedPoints)
        C.Canvas.strokeEllipse(around(toScreen(p), kClickedPointRadius), 1);
}

void TPainter::rangeSelection() {
    if (C.Printing() || !C.Options.RangeSelection)
        return;
    constexpr float kRangeThickness = 1.5f, kRangeOpacity = 0.9f;
    C.Canvas.setStroke(C.Colors.FColor_Drawing, kRangeThickness, TDashStyle::Dot);
    C.Canvas.strokeRect(C.Options.RangeSelection->normalized(), kRangeOpacity);
}

void TPainter::measuringScale() {
    const TViewState& v = C.View;
    if (C.Printing() || !v.FShowRuler || !v.FRulerFixed)
        return;
    TPointF farEnd = v.FStickyExists ? v.FStickyPoint : v.screenToReal(v.FLastMousePos);
    TMeasuringScale m = v.measuringScale(v.FRulerRealSt, farEnd, v.FLastShiftState.Shift);
    const TStrokeDefs& sd = C.Colors.FStrokeDefs;
    FScratch.clear();
    for (const TPathPoint& e : m.Path)
        FScratch.append(e.Kind, toScreen(e.Point));
    C.Canvas.setStroke(sd.RulerColor, sd.RulerThickness, TDashStyle::Solid);
    C.Canvas.strokePath(FScratch, 1);
    C.Canvas.setFont(kUiFont, kMeasureFontSize);
    C.Canvas.setFill(sd.RulerTextColor);
    for (const auto& l : m.Labels) {
        TPointF sz = C.Canvas.measureText(l.Text);
        TPointF p = toScreen(l.Pos);
        C.Canvas.fillText({p.X - sz.X / 2, p.Y - sz.Y, p.X + sz.X / 2, p.Y}, l.Text, true, 1);
    }
    measuringRoute(farEnd);
}

void TPainter::measuringRoute(TPointF farEnd) {
    // The route along the shapes is asked for only while the far end has snapped: the
    // network's vertices are ends and meeting points, which are snap targets, so a far
    // end that did not snap is no vertex and the network need not be built per move.
    const TViewState& v = C.View;
    if (!v.FStickyExists)
        return;
    TVertexNetwork net(C.Ed.PathList, C.Ed.FCrossings.intersections().items());
    if (!net.dpConnect(v.FRulerRealSt, farEnd) || !net.EndVertex())
        return;
    const TAlphaColor color = C.Ed.FPallet[kScaleLegendPalletIndex].GetColor();
    const TStrokeDefs& sd = C.Colors.FStrokeDefs;
    C.Canvas.setStroke(color, 2 * sd.RulerThickness, TDashStyle::Solid);
    for (const TJointInfo* joint : net.getRouteJoints(net.EndVertex())) {
        std::unique_ptr<TSV_Path> piece = joint->getActualPath();
        if (!piece)
            continue;
        FScratch.clear();
        for (const TPathPoint& e : piece->FData)
            FScratch.append(e.Kind, toScreen(e.Point));
        C.Canvas.strokePath(FScratch, 1);
    }
    // Its length along the shapes, beside the far end.
    const std::string text =
        formatLength(v.options().FLengthFormatSettings, true, false, net.EndVertex()->FMinDist);
    const TPointF sz = C.Canvas.measureText(text);
    const TPointF p = toScreen(farEnd) + TPointF(kRouteLabelGapPx, -kRouteLabelGapPx);
    C.Canvas.setFill(color);
    C.Canvas.fillText({p.X, p.Y - sz.Y, p.X + sz.X, p.Y}, text, false, 1);
}

void TPainter::symmetryBanner() {
    if (C.Printing() || !C.Options.SymmetryMode)
        return;
    std::string t = C.Ed.text("symmetryMode", "Symmetry Mode: Please click the symmetry line "
                                              "(Press ESC key to cancel)");
    C.Canvas.setFont(kUiFont, kSymmetryFontSize);
    C.Canvas.setFill(C.Colors.FColor_Centerline);
    TPointF sz = C.Canvas.measureText(t);
    C.Canvas.fillText({5, 5, C.Canvas.width(), sz.Y + 5}, t, true, 1);
}

void TPainter::stitchSimulator() {
    if (!FSimulatorShown && !C.Ed.stitchOrder().simulatorShown())
        return;
    TStitchSimulation sim = C.Ed.stitchOrder().simulatorSegments();
    const TRectF& vr = C.VisibleRect;
    for (const TSimulatedThread& t : sim.Threads)
        for (const TThreadSegment& g : t.Segments) {
            TRectF b = TRectF(g.From, g.To).normalized();
            if (!overlaps(b, vr))
                continue;
            C.Canvas.setStroke(g.Color, g.Thickness, TDashStyle::Solid);
            TPointF a = toScreen(g.From), z = toScreen(g.To);
            C.Canvas.drawLine(a, z, g.Opacity);
            if (g.Arrow)
                arrowLines(z, a, kArrowHeadPx, g.Opacity);
        }
}

void TPainter::banners() {
    if (C.Printing())
        return;
    TSV_Editor& ed = C.Ed;
    const TPaintOptions& o = C.Options;
    struct TBanner {
        std::string Text;
        TAlphaColor Color;
    };
    std::vector<TBanner> list;
    if (FChoosingNextHole)
        list.push_back({ed.stitchOrder().modeBannerText(), kRed});
    const TDrawPallet* cur = ed.FPallet.currentLineType();
    if (cur && !cur->FIsVisible && !o.SelectToolActive)
        list.push_back({ed.text("palletIsNotVisible",
                                "Warning: The selected line palette is set as invisible."),
                        kRed});
    if (o.DblClickLineTypeChangeDisabled)
        list.push_back({ed.text("DblClickLineTypeChangeDisabled",
                                "Please use CTRL + Click instead of double-click to show/hide "
                                "the shapes with a specific line type"),
                        kRed});
    if (!ed.PathList.GetlayerVisible(ed.FActiveLayer))
        list.push_back({ed.text("LayerIsNotVisible",
                                "Warning: The selected layer is set as invisible. Nothing will "
                                "be shown even if you draw something."),
                        kRed});
    if (ed.FIgnoreLayer)
        list.push_back({ed.text("LayerIgnored", "Warning: Layer ignore mode") + "(" +
                            ed.text("Cancel_LayerIgnored_win", "Press Ctrl + Alt + i to cancel") +
                            ")",
                        kRed});
    if (ed.FIsLayerMoveMode)
        list.push_back({ed.text("LayerMoveModeOn",
                                "Select the shapes you want to move to other layer, then click "
                                "the destination layer in the layer list (Press ESC to cancel)"),
                        kOrange});
    if (ed.PathList.GetIsIndependentLayer(ed.FActiveLayer))
        list.push_back({"** " + ed.text("IndependentLayer", "Independent Layer") + " **", kGreen});
    if (list.empty())
        return;
    C.Canvas.setFont(kUiFont, kBannerFontSize);
    float y = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        TPointF sz = C.Canvas.measureText(list[i].Text);
        C.Canvas.setFill(list[i].Color);
        C.Canvas.fillRect({0, y, sz.X + 4, y + sz.Y + 4}, 1);
        C.Canvas.setFill(kWhite);
        C.Canvas.fillText({2, y + 2, sz.X + 2, y + sz.Y + 2}, list[i].Text, false, 1);
        // The manual-linking banner sits a pixel closer to the next one.
        y += sz.Y + ((i == 0 && FChoosingNextHole) ? 5 : 6);
    }
}

void TPainter::scaleLegend() {
    if (C.Printing())
        return;
    TSV_Canvas& cv = C.Canvas;
    cv.setFont(kUiFont, kLegendFontSize);
    TScaleLegend lg = C.View.scaleLegend([&](std::string_view t) { return cv.measureText(t).X; });
    constexpr float kLegendOpacity = 0.5f;
    cv.setFill(C.Options.BlackBackground ? kBlack : kWhite);
    cv.fillRect({lg.A.X - 3, lg.A.Y - 7, lg.B.X + 3, lg.B.Y + 17}, kLegendOpacity);
    const TDrawPallet& lt = C.Ed.FPallet[kScaleLegendPalletIndex];
    TAlphaColor c = lineTypeColor(lt, C.Options.BlackBackground);
    cv.setStroke(c, lt.FThickness, lt.FDash);
    cv.drawLine(lg.A, lg.B, 1);
    constexpr float kEndTickPx = 5;
    for (TPointF p : {lg.A, lg.B})
        cv.drawLine(p - TPointF(0, kEndTickPx), p + TPointF(0, kEndTickPx), 1);
    cv.setFill(c);
    cv.fillText({lg.A.X, lg.A.Y, lg.B.X, lg.B.Y + 15}, lg.Text, true, 1);
}

void TPainter::run() {
    FSimulatorShown = C.Ed.stitchOrder().FShowStitchPattern;
    FChoosingNextHole = C.Ed.stitchOrder().FSelectNextStitchingHoleMode;
    TPaintHooks& h = hooks();
    background();            // 1 (2: the visible rectangle is in the context)
    C.Ed.tracing().paint(C); // 3
    grid();                  // 4
    printAreas();            // 5
    shapes(true);            // 6: holes under lines
    shapes(false);
    groupFrames(); // 7
    if (!C.Printing())
        h.mandalaGuides(C); // 8
    crossings();            // 9
    if (!C.Printing()) {
        h.manualSnapPoints(C); // 10
        h.stitchingPreview(C); // 11
    }
    stickyPoint();   // 12
    clickedPoints(); // 13
    if (!C.Printing())
        h.toolPreviews(C); // 14
    rangeSelection();      // 15
    measuringScale();      // 16
    if (!C.Printing()) {
        h.offsetPreview(C); // 17
        h.textPlacement(C); // 18
    }
    symmetryBanner();  // 19
    stitchSimulator(); // 20
    banners();         // 21
    if (!C.Printing()) {
        h.snapTargets(C);  // 22
        h.notchPreview(C); // 23
    }
    scaleLegend(); // 24
}

} // namespace

TColorSet colorSetFor(bool black, const TLinePalette& palette, TAlphaColor whiteBackground) {
    TColorSet c{};
    const TDrawPallet& hole = palette[kStitchHolePalletIndex];
    if (black) {
        c.CanvasColor = 0xFF000000;
        c.FHandleColor = 0xFFFFFFFF;
        c.FColor_Drawing = 0xFF00FFFF;
        c.FColor_Centerline = 0xFFFFC0CB;
        c.FColor_StitchingHole = hole.FColor_BlackMode;
        c.FMandalaSectionColor = 0xFFFFFFFF;
        c.FMandalaSectionColor2 = 0xFFFF0000;
        c.FStrokeDefs = {0xFFFFA500, 0xFFFFFFFF, 0xFFFF5500, 2.0f,
                         0.45f,      1.0f,       0xFF0000FF, 0xFFFF00FF};
        c.GridColor = kWhite;
        c.RulerBackground = 0xFF303030;
    } else {
        c.CanvasColor = whiteBackground;
        c.FHandleColor = 0xFF666666;
        c.FColor_Drawing = 0xFF00BBBB;
        c.FColor_Centerline = 0xFFFF4500;
        c.FColor_StitchingHole = hole.FColor_WhiteMode;
        c.FMandalaSectionColor = 0xFFA9A9A9;
        c.FMandalaSectionColor2 = 0xFFFF0000;
        c.FStrokeDefs = {0xFFFF8C00, 0xFF333333, 0xFFFF5500, 2.0f,
                         0.45f,      1.0f,       0xFF0000FF, 0xFFBB00BB};
        c.GridColor = kBlack;
        c.RulerBackground = whiteBackground;
    }
    return c;
}

float layerOpacity(const TSV_Editor& ed, const TPaintOptions& opts, const TSV_Path& shape) {
    if (opts.IsPrinting || opts.IsPrintPreviewing || ed.FLayerHighlightOff || ed.FIgnoreLayer ||
        shape.FLayerID == ed.FActiveLayer)
        return 1.0f;
    return kHalfOpacity;
}

void strokeArrowHead(TSV_Canvas& canvas, TPointF tip, TPointF towards, float lengthPx,
                     float opacity) {
    const TPointF v = unitVector(tip, towards);
    if (v == TPointF())
        return;
    for (double a : {kArrowAngleDeg, -kArrowAngleDeg})
        canvas.drawLine(tip, tip + unitVectorAtAngle(v, a) * lengthPx, opacity);
}

float screenThickness(float thickness, float scale) {
    // Below a tenth of a pixel a stroke vanishes or, worse, becomes the device's hairline;
    // thin types zoomed far out would otherwise reach zero or below.
    constexpr float kMinStrokePx = 0.1f;
    float t = float(std::log10(double(std::max(scale, 1e-6f))) / 2) + (thickness - 0.5f);
    return std::max(t, kMinStrokePx);
}

void paintCanvas(TSV_Editor& ed, const TViewState& view, TSV_Canvas& canvas,
                 const TPaintOptions& opts) {
    TViewState v = view;
    // The canvas knows its size; the view's copy may be stale after a resize.
    v.FCanvasSize = {canvas.width(), canvas.height()};
    TPaintContext ctx{ed,
                      v,
                      canvas,
                      opts,
                      colorSetFor(opts.BlackBackground, ed.FPallet, ed.FOptions.FWhiteBGColor),
                      v.visibleRealRect().normalized()};
    TPainter(ctx).run();
}
