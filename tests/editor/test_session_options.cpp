#include "EditorFixture.h"

#include "editor/BoxStitchCommands.h"
#include "editor/StitchCommands.h"
#include "editor/TransformCommands.h"

#include <cstdio>
#include <string>

// The session's options are the only place the length unit lives: switching it there is
// all it takes for every command, dialog and text to work in the new unit.
TEST_F(EditorTest, AUnitChangeReachesEveryCommand) {
    TSV_Path& moved = line({0, 0}, {10, 0});
    ed.takeUndoSnapshot();

    // What the dialogs of the commands are handed, recorded by the window's hooks.
    double compensationUnitMm = 0;
    ed.boxStitch().FCompensationDialog = [&](TStretchCompensation& model) {
        compensationUnitMm = model.unitMm();
        return false; // cancelled: nothing is created
    };
    ed.transforms().FMoveOrCopyDialog = [](TTransformCommands::TMoveOrCopyValues& v) {
        v = {1, 0, false}; // one unit to the right
        return true;
    };

    struct TCase {
        TUnitMode Unit;
        double MmPerUnit;
        TViewUnit ViewUnit;
        const char* Suffix; // of the coordinates in the status bar
    };
    const TCase cases[] = {
        {TUnitMode::umIN, 25.4, TViewUnit::Inch, " in"},
        {TUnitMode::umMM, 1, TViewUnit::Millimetre, " mm"},
        {TUnitMode::umIN, 25.4, TViewUnit::Inch, " in"},
    };
    float centreX = 50;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Suffix);
        ed.FOptions.SetUnitMode(c.Unit);

        // The stitch tool reports the pitch it found in the unit.
        TSV_Path& ring = circle({centreX, 50}, 30);
        ASSERT_TRUE(ed.stitches().clickOutline({centreX + 15, 50}));
        centreX += 100;
        char pitch[64];
        std::snprintf(pitch, sizeof pitch, "%.3f", ed.stitches().FLastPitch / c.MmPerUnit);
        EXPECT_NE(ed.stitches().FLengthText.find(pitch), std::string::npos)
            << ed.stitches().FLengthText;

        ed.deselectAll();
        ed.selectShape(moved, true);
        const float x = moved.FStartPt.X;
        ed.actions().execute("actMoveOrCopyWithSetDistance");
        EXPECT_NEAR(moved.FStartPt.X - x, c.MmPerUnit, 1e-4);

        ed.deselectAll();
        ed.selectShape(ring, true);
        compensationUnitMm = 0;
        ed.boxStitch().actExtractAsBoxStitchLineExecute();
        EXPECT_EQ(compensationUnitMm, c.MmPerUnit);

        EXPECT_EQ(ed.FViewState.units().Unit, c.ViewUnit);
        const std::string status = ed.FViewState.coordinateText({0, 0}, 0, 0);
        EXPECT_NE(status.find(c.Suffix), std::string::npos) << status;
    }
}

// The commands read the options where they use them, so a change made between two
// commands (the options dialog's OK, a test) holds for the very next one.
TEST_F(EditorTest, OptionChangesHoldForTheNextCommand) {
    TStitchCommands& st = ed.stitches();
    ed.FOptions.FIsFixedPitchDefault = true;
    st.applyDefaultPitchMode();
    EXPECT_EQ(st.FPitchMode, TPitchMode::Fixed);
    ed.FOptions.FIsFixedPitchDefault = false;
    st.applyDefaultPitchMode();
    EXPECT_EQ(st.FPitchMode, TPitchMode::Auto);

    ed.FOptions.FExport.FUseDXFR14 = false;
    EXPECT_EQ(ed.exportOptions().dxfFormat(), TExportFormat::DxfR12);
    ed.FOptions.FExport.FSVGDotRadius = 0.25f;
    EXPECT_FLOAT_EQ(ed.exportOptions().dotRadius(), 0.25f);

    ed.FOptions.FReverseCursorKeyGridAreaMove = false;
    const TPointF offset = ed.FViewState.FOffset;
    ed.FViewState.panByKey(TArrowKey::Right);
    EXPECT_EQ(ed.FViewState.FOffset.X - offset.X, TViewState::kCursorKeyStep);
    ed.FOptions.FReverseCursorKeyGridAreaMove = true;
    ed.FViewState.panByKey(TArrowKey::Right);
    EXPECT_EQ(ed.FViewState.FOffset.X - offset.X, 0);
}
