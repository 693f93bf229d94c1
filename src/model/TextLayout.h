#pragma once

#include "model/PathData.h"

#include <string>
#include <string_view>
#include <vector>

// The text layout a drawing needs: what a text measures and what the outline of a text
// looks like, in one font family and size. Sizes and results are millimetres; the font
// size is the height of the font's em square. The window and sorvik-cli provide it through
// the platform's fonts (app/QtTextLayout.h); the core only asks, so it never depends on a
// font library. A family that is not installed is replaced by the platform's default
// family, never by nothing.
class TTextLayout {
public:
    virtual ~TTextLayout() = default;

    // The layout box of `text` set in one line from (0, 0): its advance width and the
    // font's line height.
    virtual TPointF measure(std::string_view family, float sizeMm, std::string_view text) const = 0;
    // The outline of `text` laid out as measure() lays it out, with the layout box's top-left
    // corner at (0, 0); y grows downwards. Contours are closed.
    virtual TPathData outline(std::string_view family, float sizeMm,
                              std::string_view text) const = 0;
    // How far below the layout box's top the baseline lies: the font's ascent.
    virtual float ascent(std::string_view family, float sizeMm) const = 0;
    // The installed families the user may choose from, sorted without regard to case.
    virtual std::vector<std::string> families() const = 0;
};

// The characters of a UTF-8 text, each as its own UTF-8 string. A byte that starts no
// valid sequence stands alone, so nothing typed is ever dropped.
std::vector<std::string> splitCharacters(std::string_view text);

// A text's angle as the Text tab and the text shapes keep it: (-180, 180] degrees.
float normalizeTextAngle(double degrees);
