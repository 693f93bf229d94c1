#pragma once

// Drawing with the editing session's own commands, for the developers' programs that
// write drawings (the demo, the large drawing of the benchmarks).

#include "editor/SV_Editor.h"

#include <stdexcept>
#include <string>
#include <vector>

// A command of the script did not do what the drawing needs.
class TScriptedDrawingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws with `what` and the last message the session showed when `ok` is false.
inline void checkStep(bool ok, const std::string& what, TScriptedPrompts& prompts) {
    if (ok)
        return;
    auto errors = prompts.shownOf("error");
    throw TScriptedDrawingError(what +
                                (errors.empty() ? std::string() : ": " + errors.back().Text));
}

// The four lines of a rectangle, drawn as the line tool draws them, one snapshot.
inline std::vector<TSV_Path*> drawRectangle(TSV_Editor& ed, TPointF topLeft, float w, float h) {
    const TPointF corners[4] = {topLeft,
                                {topLeft.X + w, topLeft.Y},
                                {topLeft.X + w, topLeft.Y + h},
                                {topLeft.X, topLeft.Y + h}};
    std::vector<TSV_Path*> lines;
    for (int i = 0; i < 4; ++i) {
        auto line = ed.newShape();
        line->drawLinePath(corners[i], corners[(i + 1) % 4]);
        lines.push_back(&ed.addShape(line, ed.FActiveLayer));
    }
    ed.takeUndoSnapshot();
    return lines;
}

inline void selectOnly(TSV_Editor& ed, const std::vector<TSV_Path*>& shapes) {
    ed.deselectAll();
    for (TSV_Path* s : shapes)
        ed.selectShape(*s, true);
}
