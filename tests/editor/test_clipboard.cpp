/*
 * Tests the copy, cut and paste commands, run mostly by name through the editor's command table,
 * which pass shapes through a JSON clipboard file in the editor's data folder or through an
 * in-memory buffer when no folder is set. Each test builds a small drawing, often takes an undo
 * snapshot so that the undo count is a clean baseline, selects shapes and runs the commands. It
 * then checks shape counts, ids, groups, stitch links, geometry offsets, undo steps and the error
 * prompts shown. The paste offset follows FPasteCount: a copy sets it to 1 and a cut to 0, and
 * each paste lands 5 mm per count further along both axes.
 */
#include "DocumentState.h"
#include "EditorFixture.h"

#include "editor/CanvasInput.h"
#include "editor/ClipboardCommands.h"
#include "editor/TransformCommands.h"
#include "files/ShapeJson.h"
#include "infra/FileIO.h"
#include "stitching/HoleShapes.h"
#include "stitching/PrickingIron.h"

#include <set>

namespace {

// Shares one editor per test, with its clipboard writing into the test's temporary folder and
// pasting at fixed offsets instead of at the mouse.
class ClipboardTest : public EditorTest {
protected:
    TTransformCommands& tr = ed.transforms();
    // Used to read the clipboard's own state (FPasteCount, FCopyBuffer, FIsPasted) and to switch
    // its paste mode.
    TClipboardCommands& cb = ed.clipboard();

    void SetUp() override {
        // The clipboard file lands in this folder, so clipboardFile() below names the same path
        // the commands write and read.
        ed.FDataFolder = tempDir().string();
        // Fixed offsets; the mouse side of pasting has its own test.
        cb.FUseMousePasteMode = false;
    }

    // Makes one stitch hole at c with the iron of the first pricking iron group, adds it to the
    // active layer and returns the stored shape, so tests can link holes by FID.
    TSV_Path& hole(TPointF c) {
        auto s = ed.newShape();
        createStichPath(*s, c, false, 0, -90, ed.FPrickingIronGroups[0].FPrickingIron.get());
        s->FPalletIndex = 36;
        return ed.addShape(s, ed.FActiveLayer);
    }
    // The action name is streamed into the failure message, so a command that refuses to run is
    // reported by name.
    void run(const std::string& action) { ASSERT_TRUE(ed.actions().execute(action)) << action; }
    // The undo count measures whether an action recorded a change: unchanged for a copy, plus one
    // for a cut or a paste.
    size_t steps() const { return ed.FHistory.undoCount(); }
    std::string clipboardFile() { return (tempDir() / "copied_shapes.json").string(); }
};

// Every path point of `copy` is the same point of `source` moved by d.
void expectSameGeometryAt(const TSV_Path& copy, const TSV_Path& source, TPointF d) {
    EXPECT_EQ(copy.FShapeType, source.FShapeType);
    // A fatal check, so the loop below never indexes past the shorter point list.
    ASSERT_EQ(copy.FData.count(), source.FData.count());
    for (size_t i = 0; i < copy.FData.count(); ++i) {
        EXPECT_EQ(copy.FData[i].Kind, source.FData[i].Kind);
        // The 1e-4 tolerance absorbs float rounding from adding the offset to each point.
        EXPECT_NEAR(copy.FData[i].Point.X, source.FData[i].Point.X + d.X, 1e-4) << i;
        EXPECT_NEAR(copy.FData[i].Point.Y, source.FData[i].Point.Y + d.Y, 1e-4) << i;
    }
}

// a and c share group 7 and b is ungrouped. The copy sets FPasteCount to 1, so paste 1 lands at
// (5, 5) and paste 2 at (10, 10). Each paste appends three copies after what is already there and
// leaves FPasteCount one higher, ending at 3.
TEST_F(ClipboardTest, CopyThenPasteAddsCopiesWithNewIdsAtTheNextOffset) {
    TSV_Path& a = line({0, 0}, {10, 0});
    TSV_Path& c = circle({20, 20}, 10);
    TSV_Path& b = line({0, 30}, {5, 30});
    a.FGroupID = c.FGroupID = 7;
    ed.takeUndoSnapshot();
    ed.actSelectAllExecute();
    size_t before = steps();
    run("actCopyToClipboard");
    EXPECT_EQ(steps(), before); // copying changes no drawing
    EXPECT_TRUE(std::filesystem::exists(clipboardFile()));
    EXPECT_EQ(cb.FPasteCount, 1);

    // Seeded with 0 and the original group, so the insert below fails if a paste reuses either or
    // the group of an earlier paste.
    std::set<int> groups{0, 7};
    for (int paste = 1; paste <= 2; ++paste) {
        SCOPED_TRACE(paste);
        const int lastId = ed.PathList.FLastID;
        run("actPasteFromClipboard");
        EXPECT_EQ(steps(), before + size_t(paste));
        // Three originals plus three per paste: 6 after the first paste, 9 after the second.
        ASSERT_EQ(ed.PathList.count(), 3u + 3u * size_t(paste));
        const float d = 5.0f * float(paste);
        const TSV_Path* copies[3];
        for (size_t i = 0; i < 3; ++i) {
            // Copies are appended in source order: paste 1 fills indices 3 to 5, paste 2 fills 6
            // to 8.
            copies[i] = &ed.PathList[3 * size_t(paste) + i];
            EXPECT_GT(copies[i]->FID, lastId);
            EXPECT_TRUE(copies[i]->FSelected);
        }
        expectSameGeometryAt(*copies[0], a, {d, d});
        expectSameGeometryAt(*copies[1], c, {d, d});
        expectSameGeometryAt(*copies[2], b, {d, d});
        // The two shapes of group 7 share one new group; the ungrouped one stays so.
        EXPECT_EQ(copies[0]->FGroupID, copies[1]->FGroupID);
        EXPECT_TRUE(groups.insert(copies[0]->FGroupID).second);
        EXPECT_EQ(copies[2]->FGroupID, 0);
        // The id is new but the GUID is carried over from the source shape.
        EXPECT_EQ(copies[0]->FGUID, a.FGUID);
        // The paste replaces the selection with the copies, so the original is no longer selected.
        EXPECT_FALSE(a.FSelected);
    }
    EXPECT_EQ(cb.FPasteCount, 3);
}

// Fixes the exact leading bytes of the file, meta object first and shapes list second, and that it
// ends with the list, the closing brace and a CR LF.
TEST_F(ClipboardTest, ClipboardFileHasMetaBeforeShapes) {
    line({0, 0}, {10, 0}).FSelected = true;
    run("actCopyToClipboard");
    std::string bytes = sv::readFileBytes(clipboardFile());
    EXPECT_TRUE(bytes.starts_with("\xEF\xBB\xBF{\"meta\":{\"file_type\":\"Sorvik_Copied_Shapes\","
                                  "\"version\":\"3.0.2\"},\"shapes\":[{"));
    EXPECT_TRUE(bytes.ends_with("]}\r\n"));
}

// The two lines cross, which gives one meeting point. Cutting one line removes that point and
// takes one undo step, and it leaves FPasteCount at 0. Because of that, the next paste lands at
// offset 0, back where the line was, and its meeting point is restored.
TEST_F(ClipboardTest, CutRemovesShapesWithTheirMeetingPoints) {
    TSV_Path& a = line({0, 0}, {10, 10});
    line({0, 10}, {10, 0});
    ed.takeUndoSnapshot();
    ASSERT_EQ(meetingPoints(), 1u);
    const std::string original = documentState(ed);
    a.FSelected = true;
    size_t before = steps();
    run("actCutToClipboard");
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(ed.PathList.count(), 1u);
    EXPECT_EQ(meetingPoints(), 0u);
    EXPECT_EQ(cb.FPasteCount, 0);
    const std::string afterCut = documentState(ed);

    // The first paste after a cut lands where the shapes were, meeting points included.
    run("actPasteFromClipboard");
    EXPECT_EQ(ed.PathList.count(), 2u);
    EXPECT_EQ(ed.PathList[1].FStartPt, TPointF(0, 0));
    EXPECT_EQ(meetingPoints(), 1u);
    // The paste and the cut are one undo step each, so two undos restore the state saved before
    // the cut.
    ed.undo();
    EXPECT_EQ(documentState(ed), afterCut);
    ed.undo();
    EXPECT_EQ(documentState(ed), original);
}

// Six lines share mandala 50 in sections 0 to 5. Selecting section 2 plus p1 and p2 cuts all six
// members as well, so 8 shapes are buffered and only keep remains. The paste brings back 8 shapes
// (9 with keep), all with FMandalaID 0.
TEST_F(ClipboardTest, CutTakesWholeMandalaSetsIntoTheClipboard) {
    TSV_Path& p1 = line({0, 0}, {10, 0});
    TSV_Path& p2 = line({0, 5}, {10, 5});
    std::vector<TSV_Path*> set;
    for (int i = 0; i < 6; ++i) {
        set.push_back(&line({20, float(i)}, {30, float(i)}));
        set.back()->FMandalaID = 50;
        set.back()->FMandalaSectionID = i;
    }
    TSV_Path& keep = line({0, 50}, {10, 50});
    ed.takeUndoSnapshot();
    p1.FSelected = p2.FSelected = set[2]->FSelected = true;
    size_t before = steps();
    run("actCutToClipboard");
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(ids(), std::vector<int>{keep.FID});
    // Every member, so that a paste outside mandala mode loses none of them.
    EXPECT_EQ(cb.FCopyBuffer.size(), 8u);
    run("actPasteFromClipboard");
    ASSERT_EQ(ed.PathList.count(), 9u);
    for (size_t i = 1; i < 9; ++i)
        EXPECT_EQ(ed.PathList[i].FMandalaID, 0);
}

// The holes form the chain h1, h2, h3 through their prev and next ids. Copying h1, h2 and the line
// gives copies at indices 4 to 6, after the four originals. These copies link only to each other,
// so c2's next becomes -1 because h3 was not copied. The first paste after a copy is offset by (5,
// 5), and the stitch entry point moves by the same amount.
TEST_F(ClipboardTest, PastedHolesKeepLinksOnlyToPastedNeighbours) {
    TSV_Path& h1 = hole({0, 0});
    TSV_Path& h2 = hole({4, 0});
    TSV_Path& h3 = hole({8, 0});
    TSV_Path& l = line({0, 10}, {10, 10});
    h1.FNextStitchID = h2.FID;
    h2.FPrevStitchID = h1.FID;
    h2.FNextStitchID = h3.FID;
    h3.FPrevStitchID = h2.FID;
    ed.takeUndoSnapshot();
    h1.FSelected = h2.FSelected = l.FSelected = true;
    run("actCopyToClipboard");
    run("actPasteFromClipboard");
    ASSERT_EQ(ed.PathList.count(), 7u);
    const TSV_Path& c1 = ed.PathList[4];
    const TSV_Path& c2 = ed.PathList[5];
    const TSV_Path& cl = ed.PathList[6];
    EXPECT_EQ(c1.FPrevStitchID, -1);
    EXPECT_EQ(c1.FNextStitchID, c2.FID);
    EXPECT_EQ(c2.FPrevStitchID, c1.FID);
    EXPECT_EQ(c2.FNextStitchID, -1); // its neighbour was not copied
    // The iron read back from the file is the one that cut the holes; lines get none.
    EXPECT_EQ(c1.FPrickingIron, h1.FPrickingIron);
    EXPECT_EQ(cl.FPrickingIron, nullptr);
    expectSameGeometryAt(c1, h1, {5, 5});
    EXPECT_EQ(c1.FStitchIn - h1.FStitchIn, TPointF(5, 5));
}

// A second editor on the same data folder reads the file the first one wrote. It never copied, so
// its FPasteCount gives offset 0 and its paste can be compared point for point with the originals.
TEST_F(ClipboardTest, AnotherWindowPastesWhatThisOneCopied) {
    auto bz = ed.newShape();
    bz->drawBezierPath({0, 0}, {5, 10}, {15, -10}, {20, 0});
    TSV_Path& curve = ed.addShape(bz, 0);
    TSV_Path& c = circle({50, 50}, 7.5f);
    curve.FSelected = c.FSelected = true;
    run("actCopyToClipboard");

    TScriptedPrompts otherPrompts;
    TSV_Editor other(otherPrompts);
    other.FDataFolder = ed.FDataFolder;
    TClipboardCommands& otherCb = other.clipboard();
    otherCb.FUseMousePasteMode = false;
    otherCb.actPasteFromClipboardExecute(); // no copy there yet: offset 0
    ASSERT_EQ(other.PathList.count(), 2u);
    EXPECT_EQ(other.PathList[0].FData.toText(), curve.FData.toText());
    EXPECT_EQ(other.PathList[0].FBezierCp2, curve.FBezierCp2);
    EXPECT_EQ(other.PathList[1].FData.toText(), c.FData.toText());
    EXPECT_TRUE(otherPrompts.shownOf("error").empty());
}

// Each case overwrites the clipboard file with bad bytes and pastes. The paste must add no undo
// step, leave the document as it was and leave the copy buffer empty. It must show exactly one
// error, keyed clipboardFileDamaged and starting with the given text. Once the file is removed,
// the same paste reports clipboardEmpty instead.
TEST_F(ClipboardTest, PasteOfADamagedClipboardChangesNothing) {
    TSV_Path& l = line({0, 0}, {10, 0});
    ed.takeUndoSnapshot();
    const std::string original = documentState(ed);
    const std::string goodShape = toJson(l);
    l.FSelected = true;
    run("actCopyToClipboard");
    const std::string good = sv::readFileBytes(clipboardFile());
    ed.deselectAll();

    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty file", ""},
        {"no JSON", "copied shapes"},
        {"cut off", good.substr(0, good.size() / 2)},
        {"no shapes", "\xEF\xBB\xBF{\"meta\":{}}"},
        {"shapes not a list", "{\"shapes\":5}"},
        {"a list at the root", "[1,2]"},
        {"a shape without its keys", "{\"shapes\":[{\"type\":\"LINE\"}]}"},
        {"a good shape then a bad one", "{\"shapes\":[" + goodShape + ",7]}"},
        {"a hole with a broken iron", "{\"shapes\":[{\"type\":\"S_HOLE\",\"pr\":{\"bt\":3}}]}"},
        {"nested too deep", std::string(100000, '[') + std::string(100000, ']')},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        sv::writeFileAtomically(clipboardFile(), k.bytes);
        // Cleared per case so that the single-error check counts only this paste's prompts.
        prompts.Shown.clear();
        size_t before = steps();
        run("actPasteFromClipboard");
        EXPECT_EQ(steps(), before);
        EXPECT_EQ(documentState(ed), original);
        EXPECT_TRUE(cb.FCopyBuffer.empty());
        auto errors = prompts.shownOf("error");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].Key, "clipboardFileDamaged");
        EXPECT_TRUE(errors[0].Text.starts_with("The clipboard cannot be read: ")) << errors[0].Text;
    }

    std::filesystem::remove(clipboardFile());
    prompts.Shown.clear();
    run("actPasteFromClipboard");
    EXPECT_EQ(documentState(ed), original);
    ASSERT_EQ(prompts.shownOf("error").size(), 1u);
    EXPECT_EQ(prompts.shownOf("error")[0].Key, "clipboardEmpty");
}

// The data folder points to a folder that does not exist, so storing the clipboard fails. The cut
// must then delete nothing, record no undo step and show one clipboardWriteError.
TEST_F(ClipboardTest, ACutThatCannotBeStoredDeletesNothing) {
    TSV_Path& l = line({0, 0}, {10, 0});
    ed.takeUndoSnapshot();
    const std::string original = documentState(ed);
    ed.FDataFolder = (tempDir() / "no such folder").string();
    l.FSelected = true;
    size_t before = steps();
    run("actCutToClipboard");
    EXPECT_EQ(steps(), before);
    EXPECT_EQ(documentState(ed), original);
    ASSERT_EQ(prompts.shownOf("error").size(), 1u);
    EXPECT_EQ(prompts.shownOf("error")[0].Key, "clipboardWriteError");
}

// With no data folder, the cut and the paste go through memory alone: the shape comes back, no
// file appears in the temporary folder and no error is shown.
TEST_F(ClipboardTest, WithoutADataFolderTheClipboardStaysInMemory) {
    ed.FDataFolder.clear();
    TSV_Path& l = line({0, 0}, {10, 0});
    l.FSelected = true;
    run("actCutToClipboard");
    ASSERT_EQ(ed.PathList.count(), 0u);
    run("actPasteFromClipboard");
    ASSERT_EQ(ed.PathList.count(), 1u);
    EXPECT_EQ(ed.PathList[0].FEndPt, TPointF(10, 0));
    EXPECT_TRUE(std::filesystem::is_empty(tempDir()));
    EXPECT_TRUE(prompts.shownOf("error").empty());
}

// The line runs from (0, 0) to (10, 4), so its centre is (5, 2). The mouse at x 100.0004 is taken
// as (100, 50), which moves the centre by (95, 48): the start lands at (95, 48) and the end at
// (105, 52). After the paste the copies are still flagged as pasted and dragging.
TEST_F(ClipboardTest, PasteCentresTheCopiesOnTheMouseAndLetsThemFollowIt) {
    line({0, 0}, {10, 4}).FSelected = true;
    run("actCopyToClipboard");
    cb.FUseMousePasteMode = true;
    ed.FMousePos = TPointF(100.0004f, 50);
    run("actPasteFromClipboard");
    ASSERT_EQ(ed.PathList.count(), 2u);
    // Centred on the mouse taken to a thousandth of a millimetre.
    EXPECT_EQ(ed.PathList[1].FStartPt, TPointF(95, 48));
    EXPECT_EQ(ed.PathList[1].FEndPt, TPointF(105, 52));
    EXPECT_TRUE(cb.FIsPasted);
    EXPECT_TRUE(cb.FIsShapeDragging);
}

// With nothing selected, neither command writes the file or removes a shape, and the copy command
// reports itself disabled.
TEST_F(ClipboardTest, CopyAndCutWithoutASelectionDoNothing) {
    line({0, 0}, {10, 0});
    ed.takeUndoSnapshot();
    cb.actCopyToClipboardExecute();
    cb.actCutToClipboardExecute();
    EXPECT_FALSE(std::filesystem::exists(clipboardFile()));
    EXPECT_EQ(ed.PathList.count(), 1u);
    EXPECT_FALSE(ed.actions().isEnabled("actCopyToClipboard"));
}

} // namespace

// After a paste, a move of 100 pixels moves the copy 10 mm. The press and release then end the
// pasted state and add one undo step without adding or selecting another shape.
TEST_F(ClipboardTest, PastedShapesRideOnTheMouseUntilThePress) {
    TCanvasInput& in = ed.input();
    line({0, 0}, {10, 0}).FSelected = true;
    ed.clipboard().actCopyToClipboardExecute();
    ed.FMousePos = {20, 20};
    ed.clipboard().actPasteFromClipboardExecute();
    ASSERT_EQ(ed.PathList.shapes().size(), 2u);
    TPointF pastedStart = ed.PathList.shapes().back()->FStartPt;
    size_t undoBefore = ed.FHistory.undoCount();
    // The mouse moves 10 mm right (100 pixels at the first scale), then presses.
    TPointF at = ed.FViewState.realToScreen({20, 20});
    in.mouseMove(TMouseEvent{{at.X + 100, at.Y}, TMouseButton::Left, {}, false});
    in.mouseDown(TMouseEvent{{at.X + 100, at.Y}, TMouseButton::Left, {}, false});
    in.mouseUp(TMouseEvent{{at.X + 100, at.Y}, TMouseButton::Left, {}, false});
    EXPECT_FALSE(ed.clipboard().FIsPasted);
    EXPECT_NEAR(ed.PathList.shapes().back()->FStartPt.X, pastedStart.X + 10, 1e-3);
    EXPECT_EQ(ed.FHistory.undoCount(), undoBefore + 1);
    // The press only put them down: no shape was selected anew, nothing else changed.
    EXPECT_EQ(ed.PathList.shapes().size(), 2u);
}
