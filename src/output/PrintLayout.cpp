/*
 * Turns the print settings and the document's print lists into page geometry: the checked settings
 * give a calibration ratio and a printable size, refreshBoundary gives the widened drawing extent,
 * and each page's origin is that boundary's top-left plus its stored offset. From those origins
 * come sheet rectangles, device views, scale and tile marks. The editing and tiling calls change
 * the document's three print lists (offset, print flag, scale position) together, so one index
 * names one page in all three. Every call that reads or places offsets first requires them in
 * millimetres, so an older file's pixel offsets must go through adoptPixelOffsets before them.
 */
#include "output/PrintLayout.h"

#include "infra/LengthUnits.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

namespace {

// Below a micrometre a printable size is no size at all.
constexpr double kMinPrintable = 0.001;

bool finite(float v) {
    return std::isfinite(v);
}

// Rounds to two decimals and leaves the stream's default format to drop trailing zeros, so 150
// prints as "150" and 0.1 as "0.1".
std::string mmText(double v) {
    std::ostringstream s;
    s << std::round(v * 100) / 100;
    return s.str();
}

// Example: A4 landscape 297 x 210 with calibration (100, 100) gives ratio (1, 1) and, less 15 mm
// margins each side, (267, 180); with CalY 102 on that landscape sheet rx becomes 100/102, so the
// width is 297 / 0.980 - 30, about 273.
TPointF printableSizeOf(const TPrintSettings& st) {
    const TPointF r = calibrationRatio(st.Calibration, st.Paper.landscape());
    const TPageMargins& m = st.Paper.Margins;
    return TPointF::fromDouble(double(st.Paper.Width) / r.X - m.Left - m.Right,
                               double(st.Paper.Height) / r.Y - m.Top - m.Bottom);
}

// Positions 0 to 3 are corners; 4 and any other value a file may hold mean no scales.
bool keepsScale(int pos) {
    return pos >= 0 && pos < kScaleNone;
}

} // namespace

// Returns the first problem found in a fixed order (paper, margins, calibration, thickness,
// printable area, then the tile values only while tiling); every check also rejects NaN and
// infinities.
std::string printSettingsProblem(const TPrintSettings& st) {
    const TPaperSetup& p = st.Paper;
    const TPageMargins& m = p.Margins;
    if (!finite(p.Width) || !finite(p.Height) || p.Width <= 0 || p.Height <= 0)
        return "The paper needs a width and a height of more than 0 mm.";
    for (float v : {m.Left, m.Top, m.Right, m.Bottom})
        if (!finite(v) || v < 0)
            return "Margins cannot be negative.";
    for (float c : {st.Calibration.X, st.Calibration.Y})
        if (!finite(c) || c < TPrintSettings::kMinCalibration ||
            c > TPrintSettings::kMaxCalibration)
            return "The print calibration must be from " + mmText(TPrintSettings::kMinCalibration) +
                   " to " + mmText(TPrintSettings::kMaxCalibration) + " mm.";
    if (!finite(st.ThicknessFactor) || st.ThicknessFactor < TPrintSettings::kMinThickness ||
        st.ThicknessFactor > TPrintSettings::kMaxThickness)
        return "The line thickness factor must be from " + mmText(TPrintSettings::kMinThickness) +
               " to " + mmText(TPrintSettings::kMaxThickness) + ".";
    const TPointF s = printableSizeOf(st);
    // Written as !(s >= min) so that a NaN size also counts as no printable area.
    if (!(s.X >= kMinPrintable) || !(s.Y >= kMinPrintable))
        return "The margins leave no printable area on a " + mmText(p.Width) + " x " +
               mmText(p.Height) + " mm sheet.";
    if (st.Tile) {
        if (st.TileColumns < 1 || st.TileColumns > TPrintSettings::kMaxTileColumns)
            return "The number of tile columns must be from 1 to " +
                   std::to_string(TPrintSettings::kMaxTileColumns) + ".";
        if (!finite(st.TileOverlap) || st.TileOverlap < 0 ||
            st.TileOverlap > TPrintSettings::kMaxTileOverlap)
            return "The tile overlap must be from 0 to " + mmText(TPrintSettings::kMaxTileOverlap) +
                   " mm.";
        // Pages an overlap apart must still move on, or every tile prints the same part.
        if (st.TileOverlap >= s.X || st.TileOverlap >= s.Y)
            return "The tile overlap must be shorter than the printable area (" + mmText(s.X) +
                   " x " + mmText(s.Y) + " mm).";
    }
    return {};
}

// Example: calibration (98, 100) gives (1.0204, 1) on a portrait sheet and (1, 1.0204) on a
// landscape one, because the printer's axes are turned there.
TPointF calibrationRatio(TPointF calibration, bool landscape) {
    const double rx = 100.0 / double(calibration.X), ry = 100.0 / double(calibration.Y);
    return landscape ? TPointF::fromDouble(ry, rx) : TPointF::fromDouble(rx, ry);
}

// --- the layout ---------------------------------------------------------------------------

TPrintLayout::TPrintLayout(TShapeList& doc, const TPrintSettings& settings)
    : FDoc(&doc), FSettings(settings) {
    // The three lists are parallel; a document always has a page to show.
    const size_t n =
        std::min({doc.FPrintOffset.size(), doc.FPrintTarget.size(), doc.FPrintScalePos.size()});
    // When any list is empty all are reset through clearPrintPagesInfo; otherwise the longer lists
    // are cut to the shortest so the indices agree.
    if (n == 0) {
        doc.clearPrintPagesInfo();
    } else {
        doc.FPrintOffset.resize(n);
        doc.FPrintTarget.resize(n);
        doc.FPrintScalePos.resize(n);
    }
    refreshBoundary();
}

// Lines add only their control points; every other shape also adds its LineTo and CurveTo points.
// An empty drawing leaves FHasDrawing false and a zero boundary.
void TPrintLayout::refreshBoundary() {
    TBoundsAccumulator acc;
    for (const auto& s : FDoc->shapes()) {
        for (TPointF p : s->getControlPoints(false, false, false))
            acc.add(p);
        if (!s->isType(TSV_Path::kLine))
            for (const TPathPoint& e : s->FData)
                if (e.Kind == TPathPointKind::LineTo || e.Kind == TPathPointKind::CurveTo)
                    acc.add(e.Point);
    }
    FHasDrawing = acc.Any;
    if (!acc.Any) {
        FBoundary = TRectF();
        return;
    }
    const TRectF& r = acc.Rect;
    // Example: a drawing from (0, 0) to (100, 50) gives the boundary (-5, -5) to (110, 60).
    FBoundary = TRectF(r.Left - kBoundaryBefore, r.Top - kBoundaryBefore, r.Right + kBoundaryAfter,
                       r.Bottom + kBoundaryAfter);
}

TPointF TPrintLayout::ratio() const {
    return calibrationRatio(FSettings.Calibration, FSettings.Paper.landscape());
}

TPointF TPrintLayout::printableSize() const {
    return printableSizeOf(FSettings);
}

bool TPrintLayout::hasPrintableArea() const {
    const TPointF s = printableSize();
    return s.X >= kMinPrintable && s.Y >= kMinPrintable;
}

// pageOrigin, addPage, setPageOffset, resetTile and coverWithTiles call this, so pageRect,
// sheetRect and the marks throw too while offsets are pixels.
void TPrintLayout::requireMillimetres() const {
    if (FDoc->FPrintOffsetInPixels)
        throw std::logic_error("The print pages' offsets are still preview pixels; convert them "
                               "with adoptPixelOffsets first.");
}

void TPrintLayout::changed() {
    FDoc->setChanged(true);
}

// at() throws std::out_of_range for a page beyond the list.
TPointF TPrintLayout::pageOrigin(size_t page) const {
    requireMillimetres();
    return FBoundary.TopLeft() + FDoc->FPrintOffset.at(page);
}

TRectF TPrintLayout::pageRect(size_t page) const {
    const TPointF p = pageOrigin(page);
    return TRectF(p, p + printableSize());
}

std::vector<TRectF> TPrintLayout::pageRects() const {
    std::vector<TRectF> out;
    for (size_t i = 0; i < pageCount(); ++i)
        out.push_back(pageRect(i));
    return out;
}

// Example: ratio (1, 1), 15 mm margins, A4 landscape and P = (10, 10) give the sheet (-5, -5) to
// (292, 205).
TRectF TPrintLayout::sheetRect(size_t page) const {
    const TPageMargins& m = FSettings.Paper.Margins;
    const TPointF r = ratio();
    const TPointF corner = pageOrigin(page) - TPointF(m.Left, m.Top);
    return TRectF(corner, corner + TPointF::fromDouble(double(FSettings.Paper.Width) / r.X,
                                                       double(FSettings.Paper.Height) / r.Y));
}

std::vector<TRectF> TPrintLayout::marginStrips(size_t page) const {
    const TRectF sheet = sheetRect(page);
    const TRectF area = pageRect(page);
    return {
        TRectF(sheet.Left, sheet.Top, sheet.Right, area.Top),       // top
        TRectF(sheet.Left, area.Bottom, sheet.Right, sheet.Bottom), // bottom
        TRectF(sheet.Left, sheet.Top, area.Left, sheet.Bottom),     // left
        TRectF(area.Right, sheet.Top, sheet.Right, sheet.Bottom),   // right
    };
}

std::vector<size_t> TPrintLayout::printedPages() const {
    std::vector<size_t> out;
    for (size_t i = 0; i < pageCount(); ++i)
        if (isPrinted(i))
            out.push_back(i);
    return out;
}

// Searched from the last page down, so where pages overlap the one drawn on top wins.
int TPrintLayout::pageAt(TPointF mm) const {
    for (size_t i = pageCount(); i-- > 0;)
        if (pageRect(i).contains(mm))
            return int(i);
    return -1;
}

// Example: 10 px per paper mm, ratio (1, 1) and a sheet corner at (-5, -5) give Scale (10, 10) and
// Offset (50, 50), which puts the sheet corner on the device's origin.
TPageView TPrintLayout::pageView(size_t page, TPointF pxPerMm) const {
    const TPageMargins& m = FSettings.Paper.Margins;
    const TPointF r = ratio();
    const TPointF corner = pageOrigin(page) - TPointF(m.Left, m.Top);
    const double sx = double(pxPerMm.X) * r.X, sy = double(pxPerMm.Y) * r.Y;
    TPageView v;
    v.Scale = TPointF::fromDouble(sx, sy);
    v.Offset = TPointF::fromDouble(-double(corner.X) * sx, -double(corner.Y) * sy);
    return v;
}

// --- marks ----------------------------------------------------------------------------------

std::vector<TSegmentF> TPrintLayout::scaleLines(size_t page) const {
    const int pos = scalePos(page);
    if (!keepsScale(pos))
        return {};
    const TPointF p = pageOrigin(page);
    const TPointF s = printableSize();
    // a and b are the printable area's corners moved out by 5 mm, or the corners themselves with
    // RulerInside; H and V are the signs that point from the chosen corner into the page.
    const float out = FSettings.RulerInside ? 0 : kScaleOutside;
    const TPointF a = p - TPointF(out, out);
    const TPointF b = p + s + TPointF(out, out);
    // The corner the scales start from and the directions that lead into the page.
    struct TCorner {
        float X, Y, H, V;
    };
    const TCorner corners[] = {
        {b.X, b.Y, -1, -1}, // 0 bottom right
        {a.X, b.Y, +1, -1}, // 1 bottom left
        {a.X, a.Y, +1, +1}, // 2 top left
        {b.X, a.Y, -1, +1}, // 3 top right
    };
    const TCorner& c = corners[pos];
    const TPointF o(c.X, c.Y);
    std::vector<TSegmentF> lines;
    lines.push_back({o, o + TPointF(c.H * kScaleLength, 0)});
    lines.push_back({o, o + TPointF(0, c.V * kScaleLength)});
    // 100 / 10 gives 10 steps, and the loop runs 0 to 10, so each scale gets 11 ticks and the
    // result has 2 + 22 = 24 segments.
    const int ticks = int(kScaleLength / kScaleStep);
    for (int i = 0; i <= ticks; ++i) {
        // Long ticks fall at i = 0, 5 and 10, that is at 0, 50 and 100 mm.
        const float len = i % 5 == 0 ? kLongTick : kShortTick;
        const float along = float(i) * kScaleStep;
        const TPointF h = o + TPointF(c.H * along, 0);
        lines.push_back({h, h + TPointF(0, c.V * len)});
        const TPointF v = o + TPointF(0, c.V * along);
        lines.push_back({v, v + TPointF(c.H * len, 0)});
    }
    return lines;
}

// Each mark line sits half the overlap inside an edge; with pages a printable size less the
// overlap apart, page k's right edge minus q equals page k+1's left edge plus q, so both pages
// print the same line.
std::vector<TSegmentF> TPrintLayout::tileMarks(size_t page) const {
    const TRectF r = pageRect(page);
    const float q = FSettings.TileOverlap / 2;
    // Example: overlap 10 gives arms of 10 mm, overlap 0 gives 8, overlap 20 gives 16.
    const float arm = std::clamp(FSettings.TileOverlap, kMinTileArm, kMaxTileArm);
    struct TCorner {
        float X, Y, InX, InY;
    };
    const TCorner corners[] = {
        {r.Left, r.Top, +1, +1},
        {r.Right, r.Top, -1, +1},
        {r.Right, r.Bottom, -1, -1},
        {r.Left, r.Bottom, +1, -1},
    };
    std::vector<TSegmentF> marks;
    for (const TCorner& c : corners) {
        const float y = c.Y + c.InY * q;
        marks.push_back({{c.X - arm, y}, {c.X + arm, y}});
        const float x = c.X + c.InX * q;
        marks.push_back({{x, c.Y - arm}, {x, c.Y + arm}});
    }
    return marks;
}

// --- editing --------------------------------------------------------------------------------

bool TPrintLayout::placePage(size_t page, TPointF offsetMm) {
    // Does not mark the document changed; callers do that once after all their moves.
    TPointF& o = FDoc->FPrintOffset.at(page);
    if (o == offsetMm)
        return false;
    o = offsetMm;
    return true;
}

// A new page is printed with scales bottom right; callers mark the change and check the units.
void TPrintLayout::appendPage(TPointF offsetMm) {
    FDoc->FPrintOffset.push_back(offsetMm);
    FDoc->FPrintTarget.push_back(true);
    FDoc->FPrintScalePos.push_back(0);
}

// Example: boundary left -5 and right 310, S = (267, 180) and the last offset (0, 0) give (267,
// 0), since -5 + 267 = 262 is not beyond 310; from (267, 0) the next would start at 529, so it
// goes to (first X, 180).
size_t TPrintLayout::addPage() {
    requireMillimetres();
    const TPointF s = printableSize();
    const TPointF last = FDoc->FPrintOffset.back();
    TPointF next = last + TPointF(s.X, 0);
    if (FBoundary.Left + next.X > FBoundary.Right)
        next = TPointF(FDoc->FPrintOffset.front().X, last.Y + s.Y);
    appendPage(next);
    changed();
    resetTile();
    return pageCount() - 1;
}

// Pops all three lists together so they stay parallel.
bool TPrintLayout::removePage() {
    if (!canRemovePage())
        return false;
    FDoc->FPrintOffset.pop_back();
    FDoc->FPrintTarget.pop_back();
    FDoc->FPrintScalePos.pop_back();
    const auto& pos = FDoc->FPrintScalePos;
    // Keeps the rule that some page keeps its scales by giving them to the last page, bottom
    // right.
    if (std::none_of(pos.begin(), pos.end(), keepsScale))
        FDoc->FPrintScalePos.back() = 0;
    changed();
    return true;
}

void TPrintLayout::toggleTarget(size_t page) {
    FDoc->FPrintTarget.at(page) = !FDoc->FPrintTarget.at(page);
    changed();
}

// Example: a lone page at 3 would go to 4, but no other page keeps scales, so it wraps to 0; a
// value beyond the range or below -1 also goes to 0.
void TPrintLayout::cycleScalePos(size_t page) {
    int& pos = FDoc->FPrintScalePos.at(page);
    int next = pos + 1;
    if (next == kScaleNone) {
        bool another = false;
        for (size_t i = 0; i < pageCount(); ++i)
            another = another || (i != page && keepsScale(scalePos(i)));
        if (!another)
            next = 0;
    } else if (next > kScaleNone || next < 0) {
        next = 0;
    }
    pos = next;
    changed();
}

void TPrintLayout::setPageOffset(size_t page, TPointF offsetMm) {
    requireMillimetres();
    if (placePage(page, offsetMm))
        changed();
    // Re-tiling always runs, so while tiling an offset set on any page but the first is at once
    // replaced by its tile cell; dragTarget sends drags to page 0 for that reason.
    resetTile();
}

// --- tiling ---------------------------------------------------------------------------------

TTileCell TPrintLayout::tileColRow(size_t page) const {
    // Row-major with at least one column. Example: 3 columns, page 7 gives row 2, column 1.
    const size_t cols = size_t(std::max(1, FSettings.TileColumns));
    TTileCell c;
    c.Row = int(page / cols);
    c.Col = int(page - cols * size_t(c.Row));
    return c;
}

bool TPrintLayout::isEdgeRight(size_t page) const {
    return tileColRow(page).Col == std::max(1, FSettings.TileColumns) - 1;
}

// A page is at the bottom when it lies in the last page's row, even where that row is not full.
bool TPrintLayout::isEdgeBottom(size_t page) const {
    return tileColRow(page).Row == tileColRow(pageCount() - 1).Row;
}

// Page 0 stays where it is. Example: S = (267, 180), overlap 10, 2 columns, first at (0, 0): page
// 1 goes to (257, 0), page 2 to (0, 170), page 3 to (257, 170).
void TPrintLayout::resetTile() {
    if (!FSettings.Tile)
        return;
    requireMillimetres();
    const TPointF s = printableSize();
    const double stepX = double(s.X) - FSettings.TileOverlap;
    const double stepY = double(s.Y) - FSettings.TileOverlap;
    const TPointF first = FDoc->FPrintOffset.front();
    bool moved = false;
    for (size_t k = 1; k < pageCount(); ++k) {
        const TTileCell c = tileColRow(k);
        // placePage stands left of the || so it runs for every page, even after one has moved.
        moved =
            placePage(k, TPointF::fromDouble(first.X + stepX * c.Col, first.Y + stepY * c.Row)) ||
            moved;
    }
    if (moved)
        changed();
}

std::string TPrintLayout::coverWithTiles() {
    if (!FSettings.Tile)
        return "Tiling is off.";
    requireMillimetres();
    const TPointF s = printableSize();
    const double stepY = double(s.Y) - FSettings.TileOverlap;
    if (!(stepY > 0) || !(double(s.X) - FSettings.TileOverlap > 0))
        return "The tile overlap must be shorter than the printable area.";
    const size_t cols = size_t(std::max(1, FSettings.TileColumns));
    const double firstBottom = double(pageOrigin(0).Y) + s.Y;
    const double below = double(FBoundary.Bottom) - firstBottom;
    // A drawing that ends a float's rounding below a row's edge needs no row more.
    constexpr double kSlack = 1e-4; // mm
    // Example: the boundary's bottom 220 mm below the first page's bottom and a step of 170 give 1
    // + ceil(220 / 170) = 3 rows; a boundary ending above that bottom needs 1.
    const double rows = below > kSlack ? 1 + std::ceil((below - kSlack) / stepY) : 1;
    // The negated comparison also refuses a NaN or infinite row count before it is turned into a
    // size.
    if (!(rows * double(cols) <= double(kMaxTiledPages)))
        return "Tiling this drawing would take more than " + std::to_string(kMaxTiledPages) +
               " pages.";
    const size_t count = size_t(rows) * cols;
    const size_t before = pageCount();
    // removePage takes pages from the end and keeps the scale rule; new pages start at the first
    // page's offset and resetTile then puts each in its cell.
    while (pageCount() > count)
        removePage();
    while (pageCount() < count)
        appendPage(FDoc->FPrintOffset.front());
    if (pageCount() != before)
        changed();
    resetTile();
    return {};
}

// --- offsets of older files -----------------------------------------------------------------

void TPrintLayout::adoptPixelOffsets(double previewDpi) {
    // The resolution is checked before the units flag, so a bad value throws even when nothing is
    // left to convert.
    if (!std::isfinite(previewDpi) || previewDpi <= 0)
        throw std::invalid_argument("The preview's resolution must be a positive number.");
    if (!FDoc->FPrintOffsetInPixels)
        return;
    const double mmPerPixel = kMmPerInch / previewDpi;
    for (TPointF& o : FDoc->FPrintOffset)
        o = TPointF::fromDouble(o.X * mmPerPixel, o.Y * mmPerPixel);
    FDoc->FPrintOffsetInPixels = false;
}

// Fits the wider of boundary and paper into the canvas width and their height, plus the panels'
// pixels counted as millimetres, into its height, and takes the tighter fit.
double TPrintLayout::previewPixelsPerMm(TPointF canvasPx, float panelsPx) const {
    if (!(canvasPx.X > 0) || !(canvasPx.Y > 0) || !std::isfinite(panelsPx) || panelsPx < 0)
        throw std::invalid_argument("The preview's canvas must have a size.");
    const double w = std::max(double(FBoundary.Width()), double(FSettings.Paper.Width));
    const double h = std::max(double(FBoundary.Height()), double(FSettings.Paper.Height));
    const double across = w / canvasPx.X;
    const double down = (h + panelsPx) / canvasPx.Y;
    // Example: 300 x 200 mm in a 1000 x 700 canvas with no panels gives 0.3 and 0.286 mm per
    // pixel, so 1 / 0.3 = 3.33 px per mm; 100 px of panels make it 1 / (300 / 700) = 2.33.
    return 1 / std::max(across, down);
}

// Pixels per mm times millimetres per inch gives pixels per inch, the unit adoptPixelOffsets
// takes.
double TPrintLayout::nominalPreviewDpi() const {
    return previewPixelsPerMm({kNominalPreviewWidth, kNominalPreviewHeight}) * kMmPerInch;
}
