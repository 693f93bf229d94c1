#pragma once

#include "model/Geometry.h"

// The photograph a leather's texture is cut from, without the widgets: a maker photographs
// the leather with a ruler lying on it, turns the photo until the grain runs as wanted,
// chooses the part to keep and lays the dialog's ruler over the photographed one. Knowing
// the ruler's true length, the length it covers in pixels tells the photo's resolution,
// and the texture then fills a drawing at true size.
//
// Every position is in pixels of the turned picture, whose size is the bounding box of
// the picture as loaded turned by the rotation.

// The whole pixels of the texture: the part of the turned picture that is copied.
struct TPixelRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    friend constexpr bool operator==(const TPixelRect&, const TPixelRect&) = default;
};

// A straight line from A to B.
struct TRulerLine {
    TPointF A;
    TPointF B;
};

// What the pointer is over, in the order it is looked for: the ruler's lines (drawn on top),
// the selection's corners and edges, its inside; anything else pans the view.
enum class TCatalogImagePart {
    None,
    RulerHorizontal,
    RulerVertical,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
    Left,
    Top,
    Right,
    Bottom,
    Inside
};

class TCatalogItemImage {
public:
    static constexpr double kMinRotation = -180;
    static constexpr double kMaxRotation = 180;
    static constexpr double kMinRulerMm = 0.1;
    static constexpr double kMaxRulerMm = 1000;
    static constexpr double kDefaultRulerMm = 10;
    static constexpr double kMinDpi = 1;
    static constexpr double kMaxDpi = 10000;
    static constexpr double kDefaultDpi = 300;
    static constexpr double kMinScale = 0.1;
    static constexpr double kMaxScale = 1;
    // A new picture's selection is at most this many pixels each way.
    static constexpr float kResetSide = 400;

    // The picture as loaded, in pixels; the selection becomes the whole (turned) picture.
    // A size below one pixel means no picture.
    void setPicture(int width, int height);
    bool hasPicture() const { return FWidth > 0 && FHeight > 0; }
    int pictureWidth() const { return FWidth; }
    int pictureHeight() const { return FHeight; }

    // Degrees, clockwise on screen, pulled into -180..180. The selection keeps its place
    // and is pulled inside the turned picture.
    void setRotation(double degrees);
    double rotation() const { return FRotation; }
    // The turned picture's size: the bounding box of the loaded picture turned, rounded.
    int rotatedWidth() const { return FRotatedWidth; }
    int rotatedHeight() const { return FRotatedHeight; }

    // Each pulled into its limits.
    void setRulerLength(double mm);
    double rulerLength() const { return FRulerMm; }
    void setDpi(double dpi);
    double dpi() const { return FDpi; }
    void setScale(double scale);
    double scale() const { return FScale; }

    const TRectF& selection() const { return FSelection; }
    // Normalised, at least a pixel each way, no larger than the turned picture and moved
    // inside it.
    void setSelection(TRectF r);

    // The selection becomes a square of its smaller side, at the same top-left corner.
    void square();
    // A picture taller than wide gives a square of its width at the origin; any other
    // the whole picture.
    void maximize();
    // A selection of at most kResetSide each way, brought to the visible part.
    void reset(TRectF visible);
    // The selection's top-left corner goes to the visible part's, `visible` in pixels of
    // the turned picture.
    void bringToView(TRectF visible);

    // Each of the ruler's two lines covers the ruler's length at the DPI, in pixels.
    double rulerPixels() const;
    // Horizontal and vertical, crossing at the selection's centre.
    TRulerLine horizontalRuler() const;
    TRulerLine verticalRuler() const;
    // The DPI a ruler line `pixels` long tells: it covers the ruler's length.
    void setDpiFromRulerPixels(double pixels);

    // The selection's bounds rounded to whole pixels and cut to the turned picture.
    TPixelRect textureRect() const;

    // The part under `p`, with `tolerance` pixels of grace around lines and edges.
    TCatalogImagePart partAt(TPointF p, float tolerance) const;
    // A drag that starts at `p`: the part it grabs (None: the view is to be panned and the
    // model leaves it alone), then each position of the pointer until it is released.
    TCatalogImagePart beginDrag(TPointF p, float tolerance);
    void dragTo(TPointF p);
    void endDrag() { FDrag = TCatalogImagePart::None; }

private:
    int FWidth = 0;
    int FHeight = 0;
    int FRotatedWidth = 0;
    int FRotatedHeight = 0;
    double FRotation = 0;
    double FRulerMm = kDefaultRulerMm;
    double FDpi = kDefaultDpi;
    double FScale = 1;
    TRectF FSelection;

    TCatalogImagePart FDrag = TCatalogImagePart::None;
    TPointF FDragStart;
    TRectF FDragSelection;
    double FDragRulerPixels = 0;
    float FDragSide = 1; // which end of a ruler line was grabbed: -1 before the centre
};
