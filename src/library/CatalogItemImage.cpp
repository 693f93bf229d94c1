#include "library/CatalogItemImage.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kMmPerInch = 25.4;

float clampf(float v, float lo, float hi) {
    return std::max(lo, std::min(v, hi));
}

double distanceToSegment(TPointF p, const TRulerLine& l) {
    const double dx = double(l.B.X) - double(l.A.X);
    const double dy = double(l.B.Y) - double(l.A.Y);
    const double len2 = dx * dx + dy * dy;
    double t = 0;
    if (len2 > 0)
        t = std::clamp(((double(p.X) - double(l.A.X)) * dx + (double(p.Y) - double(l.A.Y)) * dy) /
                           len2,
                       0.0, 1.0);
    return std::hypot(double(p.X) - (double(l.A.X) + t * dx),
                      double(p.Y) - (double(l.A.Y) + t * dy));
}

} // namespace

void TCatalogItemImage::setPicture(int width, int height) {
    FWidth = std::max(width, 0);
    FHeight = std::max(height, 0);
    if (FWidth == 0 || FHeight == 0)
        FWidth = FHeight = 0;
    setRotation(FRotation);
    FSelection = TRectF(0, 0, float(FRotatedWidth), float(FRotatedHeight));
}

void TCatalogItemImage::setRotation(double degrees) {
    FRotation = std::clamp(degrees, kMinRotation, kMaxRotation);
    const double a = FRotation * std::numbers::pi / 180;
    const double c = std::abs(std::cos(a));
    const double s = std::abs(std::sin(a));
    // Rounded, not raised: cos(90°) is not quite 0, and a turn by a right angle must give
    // exactly the picture's other side.
    FRotatedWidth = int(std::lround(FWidth * c + FHeight * s));
    FRotatedHeight = int(std::lround(FWidth * s + FHeight * c));
    setSelection(FSelection);
}

void TCatalogItemImage::setRulerLength(double mm) {
    FRulerMm = std::clamp(mm, kMinRulerMm, kMaxRulerMm);
}

void TCatalogItemImage::setDpi(double dpi) {
    FDpi = std::clamp(dpi, kMinDpi, kMaxDpi);
}

void TCatalogItemImage::setScale(double scale) {
    FScale = std::clamp(scale, kMinScale, kMaxScale);
}

void TCatalogItemImage::setSelection(TRectF r) {
    if (!hasPicture()) {
        FSelection = TRectF();
        return;
    }
    // A rectangle that already fits is kept exactly as given; only what sticks out moves.
    r = r.normalized();
    const float w = float(FRotatedWidth);
    const float h = float(FRotatedHeight);
    if (r.Width() < 1)
        r.Right = r.Left + 1;
    if (r.Height() < 1)
        r.Bottom = r.Top + 1;
    if (r.Width() > w) {
        r.Left = 0;
        r.Right = w;
    }
    if (r.Height() > h) {
        r.Top = 0;
        r.Bottom = h;
    }
    const float dx = r.Left < 0 ? -r.Left : r.Right > w ? w - r.Right : 0;
    const float dy = r.Top < 0 ? -r.Top : r.Bottom > h ? h - r.Bottom : 0;
    FSelection = TRectF(r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy);
}

void TCatalogItemImage::square() {
    const float side = std::min(FSelection.Width(), FSelection.Height());
    setSelection(
        TRectF(FSelection.Left, FSelection.Top, FSelection.Left + side, FSelection.Top + side));
}

void TCatalogItemImage::maximize() {
    const float w = float(FRotatedWidth);
    const float h = float(FRotatedHeight);
    setSelection(h > w ? TRectF(0, 0, w, w) : TRectF(0, 0, w, h));
}

void TCatalogItemImage::reset(TRectF visible) {
    setSelection(TRectF(0, 0, std::min(float(FRotatedWidth), kResetSide),
                        std::min(float(FRotatedHeight), kResetSide)));
    bringToView(visible);
}

void TCatalogItemImage::bringToView(TRectF visible) {
    const TRectF v = visible.normalized();
    setSelection(TRectF(v.Left, v.Top, v.Left + FSelection.Width(), v.Top + FSelection.Height()));
}

double TCatalogItemImage::rulerPixels() const {
    return FRulerMm / kMmPerInch * FDpi;
}

TRulerLine TCatalogItemImage::horizontalRuler() const {
    const TPointF c = FSelection.CenterPoint();
    const float half = float(rulerPixels() / 2);
    return {{c.X - half, c.Y}, {c.X + half, c.Y}};
}

TRulerLine TCatalogItemImage::verticalRuler() const {
    const TPointF c = FSelection.CenterPoint();
    const float half = float(rulerPixels() / 2);
    return {{c.X, c.Y - half}, {c.X, c.Y + half}};
}

void TCatalogItemImage::setDpiFromRulerPixels(double pixels) {
    setDpi(pixels / (FRulerMm / kMmPerInch));
}

TPixelRect TCatalogItemImage::textureRect() const {
    const long left = std::clamp(std::lround(FSelection.Left), 0L, long(FRotatedWidth));
    const long top = std::clamp(std::lround(FSelection.Top), 0L, long(FRotatedHeight));
    const long right = std::clamp(std::lround(FSelection.Right), left, long(FRotatedWidth));
    const long bottom = std::clamp(std::lround(FSelection.Bottom), top, long(FRotatedHeight));
    return {int(left), int(top), int(right - left), int(bottom - top)};
}

TCatalogImagePart TCatalogItemImage::partAt(TPointF p, float tolerance) const {
    using P = TCatalogImagePart;
    if (!hasPicture())
        return P::None;
    if (distanceToSegment(p, horizontalRuler()) <= tolerance)
        return P::RulerHorizontal;
    if (distanceToSegment(p, verticalRuler()) <= tolerance)
        return P::RulerVertical;
    const TRectF& s = FSelection;
    const bool withinX = p.X >= s.Left - tolerance && p.X <= s.Right + tolerance;
    const bool withinY = p.Y >= s.Top - tolerance && p.Y <= s.Bottom + tolerance;
    if (!withinX || !withinY)
        return P::None;
    const bool left = std::abs(p.X - s.Left) <= tolerance;
    const bool right = !left && std::abs(p.X - s.Right) <= tolerance;
    const bool top = std::abs(p.Y - s.Top) <= tolerance;
    const bool bottom = !top && std::abs(p.Y - s.Bottom) <= tolerance;
    if (top)
        return left ? P::TopLeft : right ? P::TopRight : P::Top;
    if (bottom)
        return left ? P::BottomLeft : right ? P::BottomRight : P::Bottom;
    if (left)
        return P::Left;
    if (right)
        return P::Right;
    return s.contains(p) ? P::Inside : P::None;
}

TCatalogImagePart TCatalogItemImage::beginDrag(TPointF p, float tolerance) {
    FDrag = partAt(p, tolerance);
    FDragStart = p;
    FDragSelection = FSelection;
    FDragRulerPixels = rulerPixels();
    const TPointF c = FSelection.CenterPoint();
    if (FDrag == TCatalogImagePart::RulerHorizontal)
        FDragSide = p.X < c.X ? -1.0f : 1.0f;
    else if (FDrag == TCatalogImagePart::RulerVertical)
        FDragSide = p.Y < c.Y ? -1.0f : 1.0f;
    return FDrag;
}

void TCatalogItemImage::dragTo(TPointF p) {
    using P = TCatalogImagePart;
    const float dx = p.X - FDragStart.X;
    const float dy = p.Y - FDragStart.Y;
    const TRectF& s0 = FDragSelection;
    const float w = float(FRotatedWidth);
    const float h = float(FRotatedHeight);
    TRectF s = s0;
    auto moveLeft = [&] { s.Left = clampf(s0.Left + dx, 0, s0.Right - 1); };
    auto moveRight = [&] { s.Right = clampf(s0.Right + dx, s0.Left + 1, w); };
    auto moveTop = [&] { s.Top = clampf(s0.Top + dy, 0, s0.Bottom - 1); };
    auto moveBottom = [&] { s.Bottom = clampf(s0.Bottom + dy, s0.Top + 1, h); };
    switch (FDrag) {
    case P::None:
        return;
    case P::RulerHorizontal:
    case P::RulerVertical: {
        // The line stays centred, so the grabbed end moving by d makes it 2d longer.
        const float along = FDrag == P::RulerHorizontal ? dx : dy;
        const double length = std::max(1.0, FDragRulerPixels + 2.0 * double(FDragSide * along));
        setDpiFromRulerPixels(length);
        return;
    }
    case P::Inside:
        setSelection(TRectF(s0.Left + dx, s0.Top + dy, s0.Right + dx, s0.Bottom + dy));
        return;
    case P::TopLeft:
        moveTop();
        moveLeft();
        break;
    case P::TopRight:
        moveTop();
        moveRight();
        break;
    case P::BottomLeft:
        moveBottom();
        moveLeft();
        break;
    case P::BottomRight:
        moveBottom();
        moveRight();
        break;
    case P::Left:
        moveLeft();
        break;
    case P::Top:
        moveTop();
        break;
    case P::Right:
        moveRight();
        break;
    case P::Bottom:
        moveBottom();
        break;
    }
    setSelection(s);
}
