#pragma once

#include "infra/Guid.h"
#include "infra/Picture.h"
#include "model/Geometry.h"
#include "model/SV_Path.h"

#include <functional>
#include <optional>
#include <vector>

class TPaintHooks;

// The photograph of a leather as the painter fills a shape with it: the picture and its
// resolution (pixels per inch; 0 or less: no true size known, the picture is stretched
// over the shape).
struct TLeatherTexture {
    TEncodedPicture Picture;
    double Dpi = 0;
};

inline constexpr TAlphaColor kDefaultWhiteBackground = 0xFFF8F8F8;

// The display switches and painting state the painter reads. The user's options that
// change the look (the white background's colour, printing in colour) are read from the
// session's options instead.
struct TPaintOptions {
    bool BlackBackground = true;
    bool ShowPrintAreas = true;
    bool IsPrintAreaAvailable = false;
    // The page rectangles of the print areas in mm, as the print part lays them out.
    std::vector<TRectF> PrintAreaRects;
    bool ShowDimensionShapes = true;
    bool ShowPathDirec = false;
    bool ShowIntersections = false;
    bool SimulatorOn = false; // "Show leather simulation"
    bool FillOn = false;      // "Show filled shapes"
    // The leather of a shape's catalog id, nullptr when the catalog has none (or it has
    // no picture). Unset: no leather is known and shapes are filled plainly.
    std::function<const TLeatherTexture*(const TGuid&)> LeatherTexture;
    bool HighlightSnapTargets = false;
    bool IsPrinting = false;
    bool IsPrintPreviewing = false;
    bool PrintSelectedShapesOnly = false;
    bool PrintStitchingHoleAsDot = false;
    bool PrintNotForPrintLines = false; // the preview shows lines marked not for printing
    float PrintLineFactor = 1;
    bool CtrlHeld = false;
    bool SelectToolActive = true;
    bool SymmetryMode = false;
    bool DblClickLineTypeChangeDisabled = false;
    std::vector<TPointF> ClickedPoints;   // mm, of the current tool
    std::optional<TRectF> RangeSelection; // canvas pixels, while dragging one
    TPaintHooks* Hooks = nullptr;

    // The look of `--print` and of printing: white paper, no grid, handles or banners.
    static TPaintOptions printLook() {
        TPaintOptions o;
        o.BlackBackground = false;
        o.IsPrinting = true;
        return o;
    }
};
