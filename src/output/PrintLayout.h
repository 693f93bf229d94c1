#pragma once

// The print pages of a document laid over its drawing: paper, margins, calibration,
// tiling, and the marks every printed sheet carries. Plain arithmetic on the document's
// print lists; no device, no widget. The print preview binds its controls to this, and
// the printing code (editor/PrintPainting.h, app/PrintJob.h) asks it where things go, so
// the preview, "Page +", tiling and the printed sheets all use one printable size.
//
// Units. Everything is in drawing millimetres (the drawing's own coordinates, y down)
// unless a name says otherwise. A page prints the rectangle of the drawing from its
// origin P (its top-left corner) over the printable size S onto one sheet, with P at the
// sheet's top-left margin corner.
//
// Calibration. Printers stretch a little, differently across and along the paper. The
// user prints a page, measures the two 100 mm scales on it and enters the measured
// lengths (CalX, CalY, measured on a portrait sheet). Everything is then printed smaller
// by the ratio r = (100 / CalX, 100 / CalY), which the printer's stretch cancels; on a
// landscape sheet the printer's axes are turned, so the two ratios swap. The margins are
// printed smaller with everything else (the stretch makes them what was asked). A sheet
// of paper W x H mm thus shows W / rx by H / ry mm of the drawing, and after the margins
//
//     S = (W / rx - left - right margin, H / ry - top - bottom margin).

#include "document/ShapeList.h"
#include "model/Geometry.h"
#include "model/OffsetGeometry.h"

#include <cstddef>
#include <string>
#include <vector>

struct TPageMargins {
    float Left = 15, Top = 15, Right = 15, Bottom = 15; // mm
};

// The sheet as it lies in the printer: Width across, Height down. Landscape when wider
// than high. The default is the preview's: A4 landscape with 15 mm margins.
struct TPaperSetup {
    float Width = 297;  // mm
    float Height = 210; // mm
    TPageMargins Margins;
    bool landscape() const { return Width > Height; }
};

// Everything the page setup and the preview's controls decide. The preview binds its
// controls to one of these; sorvik-cli print fills it from its options. The colour of the
// lines is not here: the painter reads it from the session's options (FPrintInColor),
// where the preview keeps its "Color Print" box.
struct TPrintSettings {
    static constexpr float kMinCalibration = 50, kMaxCalibration = 150; // mm
    static constexpr float kMinThickness = 0.1f, kMaxThickness = 10;
    static constexpr int kMaxTileColumns = 20;
    static constexpr float kMaxTileOverlap = 20; // mm

    TPaperSetup Paper;
    // The measured lengths (mm) of the printed horizontal and vertical 100 mm scales of a
    // portrait sheet: the options' FPrintCalibration.
    TPointF Calibration{100, 100};
    float ThicknessFactor = 1;        // line widths are multiplied by it
    bool HolesAsDots = false;         // stitching holes as dots of radius 0.25 mm
    bool ShowNotForPrintLines = true; // the preview shows lines marked not for printing
    bool RulerInside = false;         // scales start at the printable corner, not 5 mm out
    bool PrintOutsideArea = true;     // shapes may reach into the margins
    bool SelectedOnly = false;
    bool Tile = false;
    int TileColumns = 2;
    float TileOverlap = 10; // mm

    // The margins are blanked while tiling (the marks must line up) or on request.
    bool blankMargins() const { return Tile || !PrintOutsideArea; }
};

// What is wrong with the settings, in words for the user; empty when they can print: a
// paper of no size, negative margins, margins that leave no printable area, calibration,
// thickness, columns or overlap out of their ranges, an overlap as large as the page.
std::string printSettingsProblem(const TPrintSettings& settings);

// (rx, ry) for measured lengths `calibration` (X, Y, from a portrait sheet).
TPointF calibrationRatio(TPointF calibration, bool landscape);

// Where a page's two 100 mm scales go: 0 bottom right, 1 bottom left, 2 top left,
// 3 top right, 4 none. At least one page of a document keeps its scales.
inline constexpr int kScaleNone = 4;

struct TTileCell {
    int Col = 0;
    int Row = 0;
};

// The pixels per mm and origin pixel a device shows one page with (TViewState's FScale
// and FOffset): the drawing at Scale device pixels per drawing mm (the device's pixels
// per paper mm times the ratio), the page's origin at the margin corner (the margins
// times the ratio from the paper's corner).
struct TPageView {
    TPointF Scale;
    TPointF Offset;
};

class TPrintLayout {
public:
    // The boundary's widening of the drawing's extent.
    static constexpr float kBoundaryBefore = 5, kBoundaryAfter = 10; // mm
    // The printed scales: 100 mm long, ticks every 10 mm (4 mm at 0, 50 and 100, else
    // 2 mm), 5 mm out from the printable corner unless they go inside.
    static constexpr float kScaleLength = 100, kScaleStep = 10;
    static constexpr float kLongTick = 4, kShortTick = 2, kScaleOutside = 5;
    // Tile marks: arms of the overlap's length, held to this range.
    static constexpr float kMinTileArm = 8, kMaxTileArm = 16;
    // No more pages than this are laid out by coverWithTiles.
    static constexpr size_t kMaxTiledPages = 1000;
    // A preview window of the usual size, for converting an older file's pixel offsets
    // where no preview is at hand (sorvik-cli).
    static constexpr float kNominalPreviewWidth = 1000, kNominalPreviewHeight = 700; // px

    // The layout of the document's print lists. The boundary is taken from the shapes
    // now: the drawing's extent (every control point, and every outline point of shapes
    // other than lines) widened by 5 mm to the left and top and 10 mm to the right and
    // bottom. The document must outlive the layout; the layout changes only its print
    // lists and its changed flag.
    TPrintLayout(TShapeList& doc, const TPrintSettings& settings = {});

    TPrintSettings& settings() { return FSettings; }
    const TPrintSettings& settings() const { return FSettings; }
    const TShapeList& document() const { return *FDoc; }

    // --- the drawing ---
    bool hasDrawing() const { return FHasDrawing; }
    // The print boundary (zero at the origin for an empty drawing).
    const TRectF& boundary() const { return FBoundary; }
    // Takes the boundary again after the drawing changed.
    void refreshBoundary();

    // --- sizes ---
    TPointF ratio() const; // calibrationRatio of the settings' paper
    TPointF printableSize() const;
    // The printable size is at least a micrometre each way.
    bool hasPrintableArea() const;

    // --- pages ---
    size_t pageCount() const { return FDoc->FPrintOffset.size(); }
    // The page's origin P: the boundary's top-left plus its offset. The page functions
    // need offsets in millimetres: they throw std::logic_error while offsetsArePixels().
    TPointF pageOrigin(size_t page) const;
    // Its printable area, P to P + S.
    TRectF pageRect(size_t page) const;
    std::vector<TRectF> pageRects() const;
    // The part of the drawing the whole sheet shows: from P - (left, top margin), the
    // paper's size divided by the ratio.
    TRectF sheetRect(size_t page) const;
    // The four margin strips of the sheet around the printable area: top and bottom
    // across the whole sheet, left and right down the whole sheet (they overlap at the
    // corners).
    std::vector<TRectF> marginStrips(size_t page) const;
    bool isPrinted(size_t page) const { return FDoc->FPrintTarget[page]; }
    int scalePos(size_t page) const { return FDoc->FPrintScalePos[page]; }
    // The pages marked to print, in order: one sheet each.
    std::vector<size_t> printedPages() const;
    // The last page (the one drawn on top) whose printable area holds the point; -1 when
    // none does.
    int pageAt(TPointF mm) const;
    // The view that puts the page on a device of `pxPerMm` pixels per paper millimetre
    // (x, y) whose origin is the paper's top-left corner.
    TPageView pageView(size_t page, TPointF pxPerMm) const;

    // --- marks on the sheet ---
    // The two 100 mm scales of the page, with their ticks, at its scale position; none at
    // position 4 (or any other position a file may hold). The first segment is the
    // horizontal scale line, the second the vertical one, then the ticks.
    std::vector<TSegmentF> scaleLines(size_t page) const;
    // The tile marks of the page: at each corner of its printable area a cross of two
    // lines of twice the arm's length, half the overlap inside the edges, where the
    // neighbouring page's marks fall on the same lines.
    std::vector<TSegmentF> tileMarks(size_t page) const;

    // --- editing the pages (each marks the document changed when it changes it) ---
    // "Page +": a new page right of the last one, or at the start of a new row when its
    // left edge would lie beyond the boundary's right edge; printed, scales bottom right.
    // Re-tiles while tiling. Returns the new page's index.
    size_t addPage();
    // "Page -": removes the last page; false (and nothing changed) with only one. When no
    // page keeps a scale then, the last page gets them bottom right.
    bool removePage();
    bool canRemovePage() const { return pageCount() > 1; }
    void toggleTarget(size_t page);
    // A click on the page: the next corner; "none" only while another page still has
    // scales, so the last scales on the document never vanish.
    void cycleScalePos(size_t page);
    // The page a drag moves: the page itself, or the first page while tiling (the others
    // follow it).
    size_t dragTarget(size_t page) const { return FSettings.Tile ? 0 : page; }
    // Sets the page's offset (mm from the boundary's top-left); re-tiles while tiling.
    void setPageOffset(size_t page, TPointF offsetMm);
    TPointF pageOffset(size_t page) const { return FDoc->FPrintOffset[page]; }

    // --- tiling ---
    TTileCell tileColRow(size_t page) const;
    bool isEdgeLeft(size_t page) const { return tileColRow(page).Col == 0; }
    bool isEdgeTop(size_t page) const { return tileColRow(page).Row == 0; }
    bool isEdgeRight(size_t page) const;
    bool isEdgeBottom(size_t page) const;
    // While tiling: every page after the first is placed by its column and row from the
    // first, a printable size less the overlap apart. Does nothing when not tiling.
    void resetTile();
    // Tiling from the first page as it lies: as many rows of the settings' columns as
    // reach the boundary's bottom edge. Pages that exist keep their print and scale
    // choices, new ones come as "Page +" makes them. Returns an empty string, or the
    // reason nothing was changed (not tiling, the overlap leaves no step, more than
    // kMaxTiledPages pages).
    std::string coverWithTiles();

    // --- pages of older files ---
    // True while the offsets are an older file's preview pixels.
    bool offsetsArePixels() const { return FDoc->FPrintOffsetInPixels; }
    // Converts such offsets once, with the resolution (pixels per inch) of the preview
    // they are shown in first; the document holds millimetres from then on. Converting
    // reproduces where the pages lay in that preview, so the document is not marked
    // changed. Does nothing when the offsets are millimetres already; throws
    // std::invalid_argument for a resolution that is not a positive number.
    void adoptPixelOffsets(double previewDpi);
    // The preview's pixels per mm: the boundary, and at least the paper, fitted into a
    // canvas of `canvasPx` pixels beneath `panelsPx` pixels of panels, as the preview has
    // always laid itself out (the panels' pixels are added to the millimetres), so that
    // pixel offsets convert as the preview that wrote them showed them.
    double previewPixelsPerMm(TPointF canvasPx, float panelsPx = 0) const;
    // The resolution a preview of the nominal size would show this document at.
    double nominalPreviewDpi() const;

private:
    void requireMillimetres() const;
    void changed();
    // Sets the offset of a page; true when it differed.
    bool placePage(size_t page, TPointF offsetMm);
    void appendPage(TPointF offsetMm);

    TShapeList* FDoc;
    TPrintSettings FSettings;
    TRectF FBoundary;
    bool FHasDrawing = false;
};
