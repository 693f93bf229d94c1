#pragma once

#include "model/TextLayout.h"

// The text layout over Qt's fonts (fontconfig on Linux): a family that is not installed
// is replaced the way the platform replaces it (a metric-compatible font for "Arial" and
// "Helvetica", a CJK font for Japanese names), and the text is laid out at a large pixel
// size and scaled to millimetres, so small sizes keep their shape. Needs a
// QGuiApplication.
class TQtTextLayout final : public TTextLayout {
public:
    TPointF measure(std::string_view family, float sizeMm, std::string_view text) const override;
    TPathData outline(std::string_view family, float sizeMm, std::string_view text) const override;
    float ascent(std::string_view family, float sizeMm) const override;
    std::vector<std::string> families() const override;
};

// The installed families as the font list offers them (normalizeFontFamilies).
std::vector<std::string> systemFontFamilies();
