// Laying a text out into outlines: straight, rotated, stretched, or set along a circle.
#include "model/SV_Path.h"
#include "model/TextLayout.h"

#include <cmath>
#include <numbers>

namespace {

TPointF rotated(TPointF p, double cosB, double sinB) {
    return TPointF::fromDouble(p.X * cosB - p.Y * sinB, p.X * sinB + p.Y * cosB);
}

// Applies `f` to every point of the outline.
template <class F> void mapPoints(TPathData& data, F f) {
    for (size_t i = 0; i < data.count(); ++i)
        data[i].Point = f(data[i].Point);
}

} // namespace

std::vector<std::string> splitCharacters(std::string_view text) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t len = lead < 0x80           ? 1
                     : (lead >> 5) == 0x6  ? 2
                     : (lead >> 4) == 0xE  ? 3
                     : (lead >> 3) == 0x1E ? 4
                                           : 1;
        if (i + len > text.size())
            len = 1;
        for (size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                len = 1;
        out.emplace_back(text.substr(i, len));
        i += len;
    }
    return out;
}

float normalizeTextAngle(double degrees) {
    double a = std::fmod(degrees, 360.0);
    if (a <= -180)
        a += 360;
    else if (a > 180)
        a -= 360;
    return float(a);
}

void TSV_Path::drawTextPath(const TTextLayout& layout, const std::string& tx, TPointF startPt,
                            float fontSize, float rotationDeg, const std::string& family,
                            float radius, float stretch) {
    resetBoundary();
    FData.clear();
    FText = tx;
    FFontSize = fontSize;
    FFontFamily = family;
    FShapeType = kText;
    FRotation = rotationDeg;
    FTextRadius = radius;
    FTextStretch = stretch;

    const TPointF whole = layout.measure(family, fontSize, tx);
    const bool curved = radius > 0;
    double a = stretch;
    double phi = 0; // the arc a curved text covers, radians
    if (curved && whole.X > 0) {
        phi = a * whole.X / radius;
        // A text longer than its circle is squeezed to exactly one turn.
        if (phi > 2 * std::numbers::pi) {
            phi = 2 * std::numbers::pi;
            a = 2 * std::numbers::pi * radius / whole.X;
        }
    }

    const std::vector<std::string> chars = splitCharacters(tx);
    std::vector<TPointF> boxes;
    boxes.reserve(chars.size());
    double sum = 0;
    for (const std::string& c : chars) {
        boxes.push_back(layout.measure(family, fontSize, c));
        sum += boxes.back().X;
    }

    double pos = 0;
    for (size_t i = 0; i < chars.size(); ++i) {
        const double w = boxes[i].X, h = boxes[i].Y;
        if (i > 0)
            pos += curved ? a * (boxes[i - 1].X + w) / 2 : a * boxes[i - 1].X;
        TPathData glyph = layout.outline(family, fontSize, chars[i]);
        if (glyph.isEmpty())
            continue;
        if (!curved) {
            const TPointF shift = TPointF::fromDouble(startPt.X + pos, startPt.Y - h / 2);
            mapPoints(glyph, [&](TPointF p) { return p + shift; });
        } else {
            const double at =
                rotationDeg * std::numbers::pi / 180 + (a * sum > 0 ? pos / (a * sum) * phi : 0);
            const TPointF centre(startPt.X + radius, startPt.Y);
            const double beta = at - std::numbers::pi / 2;
            const double cosB = std::cos(beta), sinB = std::sin(beta);
            const TPointF half = TPointF::fromDouble(w / 2, h / 2);
            const TPointF place =
                centre - TPointF::fromDouble(radius * std::cos(at), radius * std::sin(at));
            mapPoints(glyph, [&](TPointF p) { return rotated(p - half, cosB, sinB) + place; });
        }
        for (const TPathPoint& p : glyph)
            FData.append(p.Kind, p.Point);
    }
    cleanPathData();
    resetBoundary();

    if (!curved && rotationDeg != 0 && !FData.isEmpty()) {
        const TPointF c = getMinMaxRect().CenterPoint();
        const double t = rotationDeg * std::numbers::pi / 180;
        const double cosT = std::cos(t), sinT = std::sin(t);
        mapPoints(FData, [&](TPointF p) { return rotated(p - c, cosT, sinT) + c; });
        resetBoundary();
    }
    if (!FData.isEmpty())
        FCenter = getMinMaxRect().CenterPoint();
    FWidth = float(sum * stretch);
    FHeight = whole.Y;
}
