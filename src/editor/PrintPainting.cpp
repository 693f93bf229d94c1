#include "editor/PrintPainting.h"

#include "editor/Painting.h"
#include "editor/SV_Editor.h"

namespace {
constexpr TAlphaColor kPaper = 0xFFFFFFFF;
constexpr TAlphaColor kScaleColor = 0xFF000000;

TViewState viewOf(const TSV_Editor& ed, TPointF scale, TPointF offset, TPointF canvasPx) {
    TViewState v;
    v.FOptions = &ed.FOptions;
    v.FScale = scale;
    v.FOffset = offset;
    v.FCanvasSize = canvasPx;
    v.FShowGrid = false;
    return v;
}
} // namespace

TPaintOptions printPaintOptions(const TPaintOptions& session, const TPrintSettings& settings,
                                bool preview) {
    TPaintOptions o = session;
    o.BlackBackground = false;
    o.IsPrinting = true;
    o.IsPrintPreviewing = preview;
    o.PrintSelectedShapesOnly = settings.SelectedOnly;
    o.PrintStitchingHoleAsDot = settings.HolesAsDots;
    o.PrintNotForPrintLines = preview && settings.ShowNotForPrintLines;
    o.PrintLineFactor = settings.ThicknessFactor;
    o.ClickedPoints.clear();
    o.RangeSelection.reset();
    return o;
}

TViewState printPageView(const TSV_Editor& ed, const TPrintLayout& layout, size_t page,
                         TPointF pxPerMm, TPointF deviceSizePx) {
    const TPageView pv = layout.pageView(page, pxPerMm);
    return viewOf(ed, pv.Scale, pv.Offset, deviceSizePx);
}

TViewState previewView(const TSV_Editor& ed, const TPrintLayout& layout, TPointF canvasPx,
                       float panelsPx) {
    const double f = layout.previewPixelsPerMm(canvasPx, panelsPx);
    const TPointF corner = layout.boundary().TopLeft();
    return viewOf(ed, TPointF::fromDouble(f, f), TPointF::fromDouble(-f * corner.X, -f * corner.Y),
                  canvasPx);
}

void paintPrintPage(TSV_Editor& ed, const TPrintLayout& layout, size_t page, TSV_Canvas& canvas,
                    TPointF pxPerMm) {
    const TPrintSettings& st = layout.settings();
    const TViewState view =
        printPageView(ed, layout, page, pxPerMm, {canvas.width(), canvas.height()});
    paintCanvas(ed, view, canvas, printPaintOptions(ed.FPaintOptions, st, false));

    canvas.save();
    if (st.blankMargins()) {
        canvas.setFill(kPaper);
        for (const TRectF& strip : layout.marginStrips(page))
            canvas.fillRect(view.realToScreen(strip).normalized(), 1);
    }
    if (st.Tile) {
        canvas.setStroke(kTileMarkColor, kTileMarkWidth, TDashStyle::Solid);
        for (const TSegmentF& m : layout.tileMarks(page))
            canvas.drawLine(view.realToScreen(m.St), view.realToScreen(m.Ep), 1);
    }
    canvas.setStroke(kScaleColor, kPrintScaleWidth * st.ThicknessFactor, TDashStyle::Solid);
    for (const TSegmentF& s : layout.scaleLines(page))
        canvas.drawLine(view.realToScreen(s.St), view.realToScreen(s.Ep), 1);
    canvas.restore();
}
