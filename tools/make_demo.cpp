// Builds the demo drawing the window opens on first start: a small card holder made the
// way a user makes it, through the editing session's own commands (lines, corner
// rounding, offset, the stitch tool with a 4 mm diamond iron in auto-pitch mode, a second
// layer and the memo), so the demo always matches what the program itself produces.
//
//   make_demo OUT_EN.svk OUT_JA.svk
//
// Both files get the same bytes; the window picks the one of its language.

#include "ScriptedDrawing.h"
#include "editor/OffsetCommands.h"
#include "editor/Prompts.h"
#include "editor/SV_Editor.h"
#include "editor/StitchCommands.h"
#include "files/ProjectFile.h"

#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr float kWidth = 100;      // mm, one piece
constexpr float kHeight = 65;      // mm
constexpr float kGap = 15;         // mm between the two pieces
constexpr float kCornerRadius = 6; // mm
constexpr float kStitchInset = 3;  // mm from the edge to the stitching line
constexpr float kIronPitch = 4;    // mm, diamond iron

// Line types (list positions): outlines in the first, stitching lines and the pocket in
// their own so they can be shown, hidden and printed separately.
constexpr int kOutlineType = 0;
constexpr int kStitchLineType = 1;
constexpr int kPocketType = 2;

// The shapes on the active layer whose id is above `lastId`: what the last commands made.
std::vector<TSV_Path*> shapesAfter(TSV_Editor& ed, int lastId, const char* type = nullptr) {
    std::vector<TSV_Path*> out;
    for (const auto& s : ed.PathList.shapes())
        if (s->FID > lastId && s->FLayerID == ed.FActiveLayer && s->FShapeType != TSV_Path::kHole &&
            (!type || s->FShapeType == type))
            out.push_back(s.get());
    return out;
}

// A rectangle with rounded corners: the user draws four lines, selects them and lets the
// corner tool round every corner.
void roundedRectangle(TSV_Editor& ed, TScriptedPrompts& prompts, TPointF topLeft, float w, float h,
                      float radius) {
    selectOnly(ed, drawRectangle(ed, topLeft, w, h));
    ed.offsets().FBevelRadius = radius;
    checkStep(ed.offsets().roundCorners(), "rounding the corners", prompts);
    ed.deselectAll();
}

// One piece: its rounded outline, the stitching line inside it and the holes along that
// line, pricked with one click of the stitch tool.
void piece(TSV_Editor& ed, TScriptedPrompts& prompts, TPointF topLeft, float w, float h,
           float radius, bool stitched) {
    ed.FPallet.selectLineType(kOutlineType);
    int before = ed.PathList.FLastID;
    roundedRectangle(ed, prompts, topLeft, w, h, radius);
    if (!stitched)
        return;
    std::vector<TSV_Path*> outline = shapesAfter(ed, before);
    checkStep(outline.size() == 8, "a rounded rectangle of four lines and four corners", prompts);

    // The offset tool puts the copy on the side of the mouse: the middle of the piece.
    ed.FPallet.selectLineType(kStitchLineType);
    int beforeOffset = ed.PathList.FLastID;
    selectOnly(ed, outline);
    ed.offsets().FOffsetDist = kStitchInset;
    checkStep(ed.offsets().offsetShapes({topLeft.X + w / 2, topLeft.Y + h / 2}),
              "offsetting the outline", prompts);
    checkStep(shapesAfter(ed, beforeOffset).size() == 8, "a closed stitching line", prompts);

    // One click on the stitching line's top edge pricks the whole closed line.
    checkStep(ed.stitches().clickOutline({topLeft.X + w / 2, topLeft.Y + kStitchInset}),
              "pricking the stitching line", prompts);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_demo OUT_EN.svk OUT_JA.svk\n";
        return 2;
    }
    try {
        TScriptedPrompts prompts;
        TSV_Editor ed(prompts);

        TPrickingIronGroup* diamond =
            ed.FPrickingIronGroups.findPrickingIronGroup("D", false, kIronPitch);
        if (!diamond)
            throw TScriptedDrawingError("no built-in 4 mm diamond iron");
        ed.selectPrickingIron(diamond->FPrickingIron.get(), 1);
        ed.stitches().FPitchMode = TPitchMode::Auto;

        // The outer piece and the inner piece side by side.
        piece(ed, prompts, {0, 0}, kWidth, kHeight, kCornerRadius, true);
        piece(ed, prompts, {kWidth + kGap, 0}, kWidth, kHeight, kCornerRadius, true);

        // The pocket on a layer of its own, over the inner piece, lower part.
        ed.actLayer_AddNewLayerExecute();
        const auto& layers = ed.PathList.Layers();
        ed.setActiveLayer(layers[1]);
        ed.PathList.SetLayerName(layers[1], "Pocket");
        ed.PathList.SetLayerName(layers[0], "Body");
        ed.FPallet.selectLineType(kPocketType);
        // The pocket sits in the lower part of the inner piece and is sewn in with the
        // piece's own stitching, so it needs no holes of its own.
        roundedRectangle(ed, prompts, {kWidth + kGap, kHeight - 35}, kWidth, 35, kCornerRadius);
        ed.setActiveLayer(layers[0]);

        ed.PathList.FMemo =
            "Card holder, 100 x 65 mm. Outer and inner piece from 1.2 mm leather; the "
            "pocket from 0.8 mm. Stitching 3 mm from the edge, 4 mm diamond iron, pitch "
            "adjusted so each ring closes evenly. Glue the pocket to the inner piece, "
            "then the pieces back to back, and saddle-stitch all round.";
        ed.takeUndoSnapshot();

        writeProjectFile(argv[1], ed.PathList, ed.backdropRecords());
        std::filesystem::copy_file(argv[1], argv[2],
                                   std::filesystem::copy_options::overwrite_existing);
        std::cout << "Wrote " << ed.PathList.count() << " shapes to " << argv[1] << " and "
                  << argv[2] << "\n";
    } catch (const std::exception& e) {
        std::cerr << "make_demo: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
