// What Enter in the option boxes of the line and ellipse tools does to the selection: the
// box's value is not only the size of the next shape but also a quick way to size the
// shapes already drawn.
#include "editor/CanvasInput.h"

#include "model/Geometry.h"

#include <cmath>
#include <vector>

namespace {

// Sizes closer than this to the wanted one count as already right: a line or circle typed
// to its own size must not cost an undo step.
constexpr double kSameSizeMm = 0.0005;

} // namespace

bool TCanvasInput::applyLineLengthToSelection() {
    const double length = FToolOptions.LineLength;
    if (!(length > 0))
        return false;
    std::vector<TSV_Path*> lines;
    for (TSV_Path* s : FEd.selectedShapes(true, true)) {
        // A line without length has no direction to keep.
        if (!s->isType(TSV_Path::kLine) || s->FStartPt == s->FEndPt)
            continue;
        if (std::abs(double(distance(s->FStartPt, s->FEndPt)) - length) > kSameSizeMm)
            lines.push_back(s);
    }
    if (lines.empty())
        return false;
    TEdit edit(FEd);
    edit.changeEach(lines, [length](TSV_Path& s) {
        s.drawLinePath(s.FStartPt, s.FStartPt + unitVector(s.FStartPt, s.FEndPt) * float(length));
    });
    FEd.view().repaintCanvas();
    edit.commit();
    return true;
}

bool TCanvasInput::applyEllipseSizeToSelection() {
    const TToolOptions& o = FToolOptions;
    if (!o.EllipseXlenOn && !o.EllipseYlenOn)
        return false;
    const double w = o.EllipseXlenOn ? o.EllipseXlen : o.EllipseYlen;
    const double h = o.EllipseYlenOn ? o.EllipseYlen : o.EllipseXlen;
    if (!(w > 0) || !(h > 0))
        return false;
    std::vector<TSV_Path*> ellipses;
    for (TSV_Path* s : FEd.selectedShapes(true, true))
        if (s->isType(TSV_Path::kEllipse) &&
            (std::abs(s->FWidth - w) > kSameSizeMm || std::abs(s->FHeight - h) > kSameSizeMm))
            ellipses.push_back(s);
    if (ellipses.empty())
        return false;
    TEdit edit(FEd);
    edit.changeEach(ellipses,
                    [w, h](TSV_Path& s) { s.drawEllipsePath(s.FCenter, float(w), float(h)); });
    FEd.view().repaintCanvas();
    edit.commit();
    return true;
}
