#pragma once

#include "document/ShapeList.h"
#include "files/OptionsFile.h"
#include "library/Backdrop.h"
#include "model/Geometry.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The view of the drawing: which millimetre lies under which canvas pixel, every way the
// user changes that (wheel, keys, dragging, View All), the tick step shared by grid,
// rulers and measuring scale, and the texts and marks derived from it. Nothing here is
// stored in the project file, and nothing here touches a widget: the window feeds in
// events and canvas sizes and paints what these functions compute.

// --- length units as the view shows them ---

enum class TViewUnit { Millimetre, Inch };
enum class TInchDisplay { Decimal, Fraction, Hybrid };

// What the view needs of the length format settings of the options.
struct TViewUnits {
    TViewUnit Unit = TViewUnit::Millimetre;
    TInchDisplay InchDisplay = TInchDisplay::Hybrid;
    int InchDecimalDigits = 6;
    int InchFractionDenom = 64;
    int MmDecimalDigits = 2;
    int LargeTickInterval = 10; // ticks per major grid line / labelled ruler tick
    int SmallTickInterval = 5;  // the middle tick

    static TViewUnits millimetres() { return {}; }
    static TViewUnits inches() {
        TViewUnits u;
        u.Unit = TViewUnit::Inch;
        u.LargeTickInterval = 8;
        u.SmallTickInterval = 4;
        return u;
    }
};

// The options' length format as the view uses it.
TViewUnits viewUnitsOf(const TLengthFormatSettings& format);

// A length for the status bar and labels: millimetres with MmDecimalDigits ("12.50 mm"),
// inches as decimals, fractions ("1 3/8 in") or both ("1 in (1.000000)").
std::string formatViewLength(const TViewUnits& units, double mm, bool withSuffix,
                             bool fractionOnly = false);
// A ruler label: one decimal in millimetres, the fraction alone in inches, and the first
// ".0" removed ("10.0" -> "10").
std::string rulerLabel(const TViewUnits& units, double mm);

// The tick steps of a unit in millimetres, smallest first.
const std::vector<float>& tickSteps(TViewUnit unit);
// The first step at least kMinTickPixels wide on screen at `scale` px/mm; the largest
// when none is.
float chooseTickStep(TViewUnit unit, float scale);
inline constexpr float kMinTickPixels = 10;

// --- input ---

struct TModifiers {
    bool Shift = false;
    bool Ctrl = false;
    bool Alt = false;
};

enum class TArrowKey { Left, Right, Up, Down };

// What one wheel event asks for; the view kinds are applied by TViewState::applyWheel,
// the others by the commands named.
enum class TWheelEffect {
    LeatherPictureScale, // FCatalogScale of the one selected shape += Amount
    ScaleSelection,      // scale the selection by Factor; FRequireSnapshotScale += Step
    RotateSelection,     // rotate the selection by Degrees; FRequireSnapshotRotate += Step
    PanVertical,         // FOffset.y += Pixels
    PanHorizontal,       // FOffset.x += Pixels
    ArcBoxStep,          // the arc tool's radius or ratio box moves Step increments
    LineThickness,       // selected shapes' thickness: Step > 0 up by 0.5 below 20, else down
    Zoom                 // zoom about the mouse by Delta (already reversed when asked)
};

struct TWheelAction {
    TWheelEffect Effect = TWheelEffect::Zoom;
    TPointF Amount;    // LeatherPictureScale: growth in x and y
    float Factor = 1;  // ScaleSelection
    float Degrees = 0; // RotateSelection
    int Step = 0;      // +1 / -1 for the stepped effects
    float Pixels = 0;  // pans
    int Delta = 0;     // Zoom
    // Everything but the leather picture refreshes the read-out, canvas and rulers.
    bool RefreshView = true;
};

struct TWheelContext {
    // Exactly one shape is selected and it carries a leather catalog item.
    bool SingleLeatherShapeSelected = false;
    bool ArcToolActive = false;
    bool ReverseZoom = false; // option ReverseMouseWheelZoomDirection
};

// The wheel event dispatched by its modifiers, in the order of the tests the user relies
// on (leather picture, Ctrl+Shift, Ctrl, Shift+Alt, Shift, Alt with the arc tool, Alt,
// none). `delta` is 120 per notch on the usual mouse.
TWheelAction dispatchWheel(const TModifiers& mods, int delta, const TWheelContext& ctx);

// --- rulers and the measuring scale as data ---

struct TRulerTick {
    float Pos = 0;    // along the ruler, pixels
    float Length = 0; // from the canvas side, pixels
    int Q = 0;        // index within its large interval
};
struct TRulerLabel {
    float Pos = 0; // centre, along the ruler, pixels
    std::string Text;
};
struct TRulerData {
    float Origin = 0; // mm
    std::vector<TRulerTick> Ticks;
    std::vector<TRulerLabel> Labels;
    // The selection's extent on this ruler, pixels along it; only with a selection and no
    // clicked point.
    std::optional<std::pair<float, float>> SelectionBar;
    float MarkerPos = 0; // the mouse marker, pixels along the ruler
};
struct TRulerInput {
    bool Horizontal = true;
    float Thickness = 25;                     // the ruler's width across, pixels
    std::optional<TPointF> FirstClickedPoint; // mm, of the shape being drawn
    std::optional<TRectF> SelectionBounds;    // mm
    TPointF MousePos;                         // canvas pixels
};

struct TScaleLegend {
    TPointF A, B; // canvas pixels
    float LengthMm = 0;
    std::string Text;
};

// The measuring scale: a baseline with ticks in millimetres starting at the anchor,
// turned by Angle about it.
struct TMeasuringScale {
    TPointF Anchor, FarEnd;
    float AngleDeg = 0;
    float Distance = 0;
    float LengthMm = 0;
    TPathData Path; // mm, already turned
    struct TLabel {
        TPointF Pos; // mm, already turned
        std::string Text;
    };
    std::vector<TLabel> Labels;
};

// --- the view state ---

enum class TGridLineStyle { Major, Middle, Minor };
struct TGridLine {
    bool Vertical = true;
    float Pos = 0; // pixels
    TGridLineStyle Style = TGridLineStyle::Minor;
};

class TViewState {
public:
    static constexpr float kInitialScale = 10;
    static constexpr float kMinScale = 0.5f;
    static constexpr float kMaxScale = 200;
    // Wheel zoom: the scale doubles every kWheelDoubling units of wheel delta.
    static constexpr float kWheelDoubling = 500;
    static constexpr float kCursorKeyStep = 50;  // pixels per arrow key press
    static constexpr float kViewAllMarginMm = 5; // around the drawing
    static constexpr float kViewAllMinSizeMm = 10;
    static constexpr float kViewAllOffsetInset = 5; // pixels
    static constexpr float kSnapReachPixels = 5;

    TPointF FScale{kInitialScale, kInitialScale}; // px per mm, both components equal
    TPointF FOffset;                              // pixel position of the real origin
    TPointF FPrevScale;                           // scale of the grid's last tick choice
    float FGridTick = 1;                          // mm
    TPointF FOriginalOffset;
    bool FIsScreenDragging = false;
    TPointF FFirstMousePos, FLastMousePos;
    TModifiers FLastShiftState;
    bool FShowGrid = true;
    bool FStickyExists = false;
    TPointF FStickyPoint; // mm
    bool FShowRuler = false, FRulerFixed = false;
    TPointF FRulerRealSt; // mm
    TPointF FCanvasSize{800, 600};
    // The options the view follows: the length unit and its format, the reversed wheel
    // zoom and the reversed arrow keys. The session points this at its own options; a
    // view without options (nullptr) uses the options' defaults.
    const TSV_Options* FOptions = nullptr;

    const TSV_Options& options() const;
    // The length unit and format of the texts, rulers and grid.
    TViewUnits units() const { return viewUnitsOf(options().FLengthFormatSettings); }

    // --- mapping ---
    TPointF realToScreen(TPointF p) const;
    TRectF realToScreen(const TRectF& r) const;
    // Pixels to mm, each coordinate rounded to 0.001 mm (ties to even).
    TPointF screenToReal(TPointF p) const;
    // The same without rounding.
    TPointF screenToRealExact(TPointF p) const;
    // With snapping: when `findSnap` finds a point (mm) within kSnapReachPixels of `p` and
    // Ctrl is not held, that point unrounded.
    using TSnapFinder = std::function<std::optional<TPointF>(TPointF screenPos, float reachPx)>;
    TPointF screenToReal(TPointF p, bool ctrlHeld, const TSnapFinder& findSnap) const;
    TRectF visibleRealRect() const;

    // --- changing it ---
    void resetView();
    // Zoom about the pixel `mouse`: the point under it stays there. The scale is held to
    // kMinScale..kMaxScale.
    void zoomAt(TPointF mouse, int delta);
    // Applies a view effect of dispatchWheel (pans and zoom); false for the others.
    bool applyWheel(const TWheelAction& action, TPointF mouse);
    // Arrow keys without Ctrl: the view moves kCursorKeyStep pixels, and the remembered
    // mouse position with it.
    void panByKey(TArrowKey key);
    // Right or middle button pressed, mouse moved, any button released.
    void beginDrag(TPointF mouse);
    void dragTo(TPointF mouse);
    void endDrag() { FIsScreenDragging = false; }
    // "View All": the whole drawing in the canvas, with the tracing images `pictures`
    // (those shown). Without shapes or pictures the view is reset.
    void viewAll(const TShapeList& doc, const std::vector<const TBackdrop*>& pictures = {});
    // The rectangle View All frames, before the margin: control points and outline
    // points of every shape, and the turned corners of every picture in `pictures`.
    // Empty optional when there is neither.
    static std::optional<TRectF> documentExtent(const TShapeList& doc,
                                                const std::vector<const TBackdrop*>& pictures = {});

    // --- ticks ---
    // The grid's choice: chosen again only when the scale or the unit changed since.
    float gridTick();
    // The rulers' and legend's choice, on every paint.
    float currentTick() const { return chooseTickStep(units().Unit, FScale.X); }
    // The grid lines across the canvas, at the tick step of the current scale and unit.
    std::vector<TGridLine> gridLines() const;

    // --- derived texts and marks ---
    // "Scale 10, Pos: (1.00 mm, 2.00 mm)" with "<Sticky>" and the pending wheel steps.
    std::string coordinateText(TPointF mouse, int pendingRotate, int pendingScale) const;
    TRulerData rulerData(const TRulerInput& in,
                         const std::function<float(std::string_view)>& labelWidth) const;
    TScaleLegend scaleLegend(const std::function<float(std::string_view)>& textWidth) const;
    // The scale from the anchor to `farEnd` (mm); with `constrain` (Shift) the far end
    // keeps to the horizontal or vertical through the anchor.
    TMeasuringScale measuringScale(TPointF anchor, TPointF farEnd, bool constrain) const;

private:
    TViewUnit FPrevUnit = TViewUnit::Millimetre;
};
