// Builds the large drawing the timing script opens, paints and exports: a workshop's sheet
// of N identical pieces in a grid. Each piece is a 60 x 40 mm rectangle whose corners the
// corner tool rounds (4 lines and 4 Bezier curves), a 10 mm circle in its middle and a
// ring of 38 diamond stitching holes 3 mm inside the edge, pricked by the stitch tool on
// an offset of the outline that is deleted afterwards: 47 shapes a piece. The first piece
// is made by the editing session's own commands, so the file is what a user would save;
// the others are copies of it moved by the move command's own code (new ids and GUIDs,
// each ring's thread links kept within the ring), as a user would paste them: making
// thousands of pieces command by command costs minutes.
//
//   make_large_drawing PIECES OUT_BASE
//
// writes OUT_BASE.svk (the project) and OUT_BASE.svg (the same shapes through the
// program's SVG export, holes written as their outlines so both carry the same geometry).

#include "ScriptedDrawing.h"
#include "editor/OffsetCommands.h"
#include "editor/Prompts.h"
#include "editor/SV_Editor.h"
#include "editor/StitchCommands.h"
#include "editor/TransformCommands.h"
#include "files/ProjectFile.h"
#include "output/ExportDrawing.h"

#include <charconv>
#include <cmath>
#include <iostream>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr float kWidth = 60;       // mm, one piece
constexpr float kHeight = 40;      // mm
constexpr float kGap = 10;         // mm between neighbouring pieces
constexpr float kCornerRadius = 6; // mm
constexpr float kCircle = 10;      // mm, diameter of the hole in the middle
constexpr float kStitchInset = 3;  // mm from the edge to the stitching line
constexpr int kHolesPerRing = 38;
// mm, diamond iron: the stitching line is 170.85 mm round, so automatic pitch closes the
// ring evenly with 38 holes.
constexpr float kIronPitch = 4.5f;

// The shapes whose id is above `lastId` (ids only grow): what the last commands made.
// Scans from the end, where new shapes are, so a piece costs the same at any size.
std::vector<TSV_Path*> shapesAfter(TSV_Editor& ed, int lastId, bool holes) {
    std::vector<TSV_Path*> out;
    const auto& shapes = ed.PathList.shapes();
    for (auto it = shapes.rbegin(); it != shapes.rend() && (*it)->FID > lastId; ++it)
        if (((*it)->FShapeType == TSV_Path::kHole) == holes)
            out.insert(out.begin(), it->get());
    return out;
}

void piece(TSV_Editor& ed, TScriptedPrompts& prompts, TPointF topLeft) {
    // The outline: four lines as the line tool draws them, rounded by the corner tool.
    int before = ed.PathList.FLastID;
    selectOnly(ed, drawRectangle(ed, topLeft, kWidth, kHeight));
    ed.offsets().FBevelRadius = kCornerRadius;
    checkStep(ed.offsets().roundCorners(), "rounding the corners", prompts);
    std::vector<TSV_Path*> outline = shapesAfter(ed, before, false);
    checkStep(outline.size() == 8, "a rounded rectangle of four lines and four corners", prompts);

    const TPointF middle(topLeft.X + kWidth / 2, topLeft.Y + kHeight / 2);
    auto circle = ed.newShape();
    circle->drawEllipsePath(middle, kCircle, kCircle);
    ed.addShape(circle, ed.FActiveLayer);
    ed.takeUndoSnapshot();

    // The stitching line, pricked with one click, then deleted: the holes stay.
    int beforeOffset = ed.PathList.FLastID;
    selectOnly(ed, outline);
    ed.offsets().FOffsetDist = kStitchInset;
    checkStep(ed.offsets().offsetShapes(middle), "offsetting the outline", prompts);
    std::vector<TSV_Path*> stitchLine = shapesAfter(ed, beforeOffset, false);
    checkStep(stitchLine.size() == 8, "a closed stitching line", prompts);
    int beforeHoles = ed.PathList.FLastID;
    checkStep(ed.stitches().clickOutline({middle.X, topLeft.Y + kStitchInset}),
              "pricking the stitching line", prompts);
    const size_t holes = shapesAfter(ed, beforeHoles, true).size();
    checkStep(holes == size_t(kHolesPerRing),
              "a ring of " + std::to_string(kHolesPerRing) + " holes, not " + std::to_string(holes),
              prompts);
    selectOnly(ed, stitchLine);
    ed.actDeleteSelectedShapesExecute();
    ed.deselectAll();
}

// A copy of the first piece's shapes moved by d.
void stampPiece(TSV_Editor& ed, const std::vector<const TSV_Path*>& first, TPointF d) {
    std::unordered_map<int32_t, int32_t> newIds;
    std::vector<std::unique_ptr<TSV_Path>> copies;
    for (const TSV_Path* s : first) {
        auto c = s->createCopy();
        ed.transforms().moveShape(*c, d);
        c->updateId(ed.PathList.nextId());
        c->FGUID = TGuid::newGuid();
        c->FSelected = false;
        newIds[s->FID] = c->FID;
        copies.push_back(std::move(c));
    }
    for (auto& c : copies) {
        for (int32_t* link : {&c->FPrevStitchID, &c->FNextStitchID})
            if (*link >= 0) {
                auto it = newIds.find(*link);
                *link = it == newIds.end() ? -1 : it->second;
            }
        const int layer = c->FLayerID;
        ed.PathList.add(std::move(c), layer);
    }
}

int parseCount(const char* text) {
    int n = 0;
    std::string_view s(text);
    auto res = std::from_chars(s.data(), s.data() + s.size(), n);
    if (res.ec != std::errc() || res.ptr != s.data() + s.size() || n < 1 || n > 100000)
        throw TScriptedDrawingError("PIECES must be a whole number from 1 to 100000");
    return n;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_large_drawing PIECES OUT_BASE\n"
                     "  writes OUT_BASE.svk and OUT_BASE.svg\n";
        return 2;
    }
    try {
        const int pieces = parseCount(argv[1]);
        const std::string base = argv[2];
        TScriptedPrompts prompts;
        TSV_Editor ed(prompts);

        TPrickingIronGroup* diamond =
            ed.FPrickingIronGroups.findPrickingIronGroup("D", false, kIronPitch);
        if (!diamond)
            throw TScriptedDrawingError("no built-in 4.5 mm diamond iron");
        ed.selectPrickingIron(diamond->FPrickingIron.get(), 1);
        ed.stitches().FPitchMode = TPitchMode::Auto;

        // A grid about as wide as high.
        const int columns = std::max(
            1, int(std::ceil(std::sqrt(double(pieces) * (kHeight + kGap) / (kWidth + kGap)))));
        piece(ed, prompts, {0, 0});
        std::vector<const TSV_Path*> first;
        for (const auto& s : ed.PathList.shapes())
            first.push_back(s.get());
        for (int i = 1; i < pieces; ++i) {
            const TPointF d(float(i % columns) * (kWidth + kGap),
                            float(i / columns) * (kHeight + kGap));
            stampPiece(ed, first, d);
        }
        ed.PathList.FMemo = std::to_string(pieces) +
                            " pieces of 60 x 40 mm, corners rounded 6 mm, a 10 mm hole and 38 "
                            "diamond holes 3 mm inside the edge.";

        writeProjectFile(base + ".svk", ed.PathList, ed.backdropRecords());
        TExportOptions opt;
        opt.rbHole_AsDot = false;
        exportDrawing(ed.PathList, ed.FPallet.entries(), opt, TExportFormat::Svg, base + ".svg",
                      {});
        std::cout << "Wrote " << ed.PathList.count() << " shapes to " << base << ".svk and " << base
                  << ".svg\n";
    } catch (const std::exception& e) {
        std::cerr << "make_large_drawing: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
