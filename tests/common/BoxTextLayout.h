#pragma once

#include "model/TextLayout.h"

#include <algorithm>
#include <cctype>

// A text layout for tests with known metrics: every character's box is 0.5 × size wide
// ("W" 0.9 × size, a blank 0.3 × size) and 1.2 × size high; its outline is one closed
// rectangle from (0.05, 0.2) × size to (width − 0.05 × size, size), standing on the
// baseline (the ascent is size). A whole text measures the sum of its characters' widths.
// The family "Tall" doubles every height.
class TBoxTextLayout final : public TTextLayout {
public:
    static float charWidth(std::string_view c, float size) {
        if (c == "W")
            return 0.9f * size;
        if (c == " ")
            return 0.3f * size;
        return 0.5f * size;
    }
    static float lineHeight(std::string_view family, float size) {
        return (family == "Tall" ? 2.4f : 1.2f) * size;
    }

    TPointF measure(std::string_view family, float size, std::string_view text) const override {
        float w = 0;
        for (const std::string& c : splitCharacters(text))
            w += charWidth(c, size);
        return {w, lineHeight(family, size)};
    }
    TPathData outline(std::string_view family, float size, std::string_view text) const override {
        TPathData d;
        float x = 0;
        const float bottom = lineHeight(family, size) / 1.2f;
        for (const std::string& c : splitCharacters(text)) {
            const float w = charWidth(c, size);
            if (c != " ") {
                d.moveTo({x + 0.05f * size, 0.2f * size});
                d.lineTo({x + w - 0.05f * size, 0.2f * size});
                d.lineTo({x + w - 0.05f * size, bottom});
                d.lineTo({x + 0.05f * size, bottom});
                d.closePath();
            }
            x += w;
        }
        return d;
    }
    float ascent(std::string_view family, float size) const override {
        return lineHeight(family, size) / 1.2f;
    }
    std::vector<std::string> families() const override { return {"Box", "Tall"}; }
};
