/*
 * Tests cover four things: parsing blade-count text, the pricking-iron toolbox that edits a shared
 * group list, listing and rebuilding stitch holes once the toolbox closes, and choosing the stitch
 * tool's iron through a tree. The ToolboxTest fixture builds the system groups in English and
 * stubs the prompts. Errors and questions are recorded as key/text pairs, and answers come from a
 * queue that falls back to Yes. Toolbox tests select or create a group and type into the setters.
 * They then call applyChanges, deleteSelectedGroup, moveSelected or ok, and check both the toolbox
 * flags and the groups list. A TIronToolboxResult then feeds holesToRebuildAfterToolbox, and each
 * listed item goes to rebuildAfterToolbox.
 */
#include "stitching/IronToolbox.h"

#include "infra/MultiLang.h"
#include "model/SV_Path.h"
#include "stitching/HoleShapes.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace {

// --- blade counts ------------------------------------------------------------------------

TEST(BladeCounts, ParsingTable) {
    // One row per input: either the expected counts or the expected error key. Accepted results
    // start with 1, so "5 2" gives {1, 5, 2}, and "2 2 1 5 2" gives {1, 2, 5} with the repeated 2s
    // and the typed 1 dropped.
    struct Case {
        const char* text;
        std::vector<int32_t> counts; // when accepted
        const char* errorKey;        // nullptr: accepted
    };
    // Pieces are split by a single blank or a single comma. A piece may start with a tab but not
    // end with one. Text that is not a whole in-range integer gives "bladeformaterror", and
    // integers below 1 give "bladeformaterror2". Only the first bad piece counts, so "0 x" reports
    // the zero while "x 0" reports the format error.
    const Case cases[] = {
        {"", {1}, nullptr},
        {"2 5 10", {1, 2, 5, 10}, nullptr},
        {"5 2", {1, 5, 2}, nullptr}, // text order, not sorted
        {"1,2 5", {1, 2, 5}, nullptr},
        {"2 2 1 5 2", {1, 2, 5}, nullptr}, // duplicates once
        {"+4", {1, 4}, nullptr},
        {"1\t", {}, "bladeformaterror"},
        {"\t3", {1, 3}, nullptr},         // leading blank of a piece
        {"1, 5", {}, "bladeformaterror"}, // empty piece between comma and blank
        {"2  5", {}, "bladeformaterror"},
        {" 2", {}, "bladeformaterror"},
        {"2 ", {}, "bladeformaterror"},
        {"2,,3", {}, "bladeformaterror"},
        {" ", {}, "bladeformaterror"},
        {"abc", {}, "bladeformaterror"},
        {"2x", {}, "bladeformaterror"},
        {"3.5", {}, "bladeformaterror"},
        {"99999999999", {}, "bladeformaterror"},
        {"-", {}, "bladeformaterror"},
        {"0", {}, "bladeformaterror2"},
        {"0 2", {}, "bladeformaterror2"},
        {"2 -3", {}, "bladeformaterror2"},
        {"0 x", {}, "bladeformaterror2"}, // the first bad piece decides
        {"x 0", {}, "bladeformaterror"},
    };
    // The text is quoted in failure messages so that empty and blank inputs stay visible.
    for (const Case& c : cases) {
        TBladeCountParse r = parseBladeCounts(c.text);
        // ASSERT stops the case before Error is dereferenced on an accepted result, or Counts is
        // read on a rejected one.
        if (c.errorKey) {
            ASSERT_FALSE(r.ok()) << '"' << c.text << '"';
            EXPECT_EQ(r.Error->Key, c.errorKey) << '"' << c.text << '"';
        } else {
            ASSERT_TRUE(r.ok()) << '"' << c.text << '"';
            EXPECT_EQ(r.Counts, c.counts) << '"' << c.text << '"';
        }
    }
}

// With no translations passed, the English texts are used. With a TMultiLang holding the key for
// the requested language, that entry replaces the English text.
TEST(BladeCounts, ErrorTextsComeFromTheTranslationsWithEnglishFallback) {
    EXPECT_EQ(parseBladeCounts("x").Error->Text,
              "Error in number of blades. Please put numbers separated by space.");
    EXPECT_EQ(parseBladeCounts("0").Error->Text,
              "Please put 1 or larger number(s) in the numbers of blades field separated by "
              "space.");
    // Only the format-error key is set for "ja", so "x" picks up the translated text.
    TMultiLang ml;
    ml.setText("ja", "bladeformaterror", "JA1");
    EXPECT_EQ(parseBladeCounts("x", &ml, "ja").Error->Text, "JA1");
}

// --- the toolbox ---------------------------------------------------------------------------

class ToolboxTest : public ::testing::Test {
protected:
    // Every toolbox in a test edits this one list in place, so later checks read the groups
    // directly.
    TPrickingIronGroups groups;
    std::vector<std::pair<std::string, std::string>> errors;
    std::vector<std::pair<std::string, std::string>> questions;
    // Ask takes the front answer and removes it; once the queue is empty it answers Yes, so
    // unscripted questions are accepted.
    std::deque<TToolboxAnswer> answers;
    TToolboxPrompts prompts;

    ToolboxTest() {
        groups.createSystemPrickingIrons(false, "en");
        prompts.ShowError = [this](const std::string& k, const std::string& t) {
            errors.emplace_back(k, t);
        };
        // The third Ask argument is ignored by this stub.
        prompts.Ask = [this](const std::string& k, const std::string& t, bool) {
            questions.emplace_back(k, t);
            TToolboxAnswer a = answers.empty() ? TToolboxAnswer::Yes : answers.front();
            if (!answers.empty())
                answers.pop_front();
            return a;
        };
    }
    // Creates a user group, names it and applies it, expecting success, then returns the index the
    // toolbox selected for it.
    int userGroup(TPrickingIronToolbox& tb, const std::string& name) {
        tb.createNewGroup();
        tb.setName(name);
        EXPECT_TRUE(tb.applyChanges(prompts));
        return tb.selectedIndex();
    }
};

// The last argument 25.4 divides the stored millimetres for display, so Diamond 4mm shows a pitch
// of 4 / 25.4, about 0.1575.
TEST_F(ToolboxTest, SelectingFillsTheBoxesInTheUnitShown) {
    TPrickingIronToolbox tb(groups, nullptr, "en", 25.4);
    EXPECT_FALSE(tb.panelEnabled());
    // Index 3 of the system list is Diamond 4mm.
    tb.selectGroup(3); // Diamond 4mm
    EXPECT_TRUE(tb.panelEnabled());
    EXPECT_FALSE(tb.deleteEnabled()) << "a built-in group";
    EXPECT_EQ(tb.values().Name, "Diamond 4mm");
    EXPECT_EQ(tb.values().KindIndex, 0);
    EXPECT_NEAR(tb.values().Pitch, 4.0 / 25.4, 1e-9);
    EXPECT_EQ(tb.values().BladesText, "1 2 4 6");
    // Apply stays disabled until a box differs from the stored group.
    EXPECT_FALSE(tb.applyEnabled());
    tb.setAngle(10);
    EXPECT_TRUE(tb.applyEnabled());
    // Passing -1 clears the selection, which disables both the panel and Apply.
    tb.selectGroup(-1);
    EXPECT_FALSE(tb.panelEnabled());
    EXPECT_FALSE(tb.applyEnabled());
}

// With no unit factor the boxes are clamped to width 0..10, height at least 0.1 and at most 10,
// angle -45..45, and pitch at least 0.1; a pitch of 7.5 is inside its range and is kept.
TEST_F(ToolboxTest, BoxesClampToTheirRanges) {
    TPrickingIronToolbox tb(groups);
    tb.selectGroup(0);
    struct Case {
        // A setter pointer paired with a field pointer lets a single table drive every numeric
        // box.
        void (TPrickingIronToolbox::*set)(double);
        double in;
        double TPrickingIronToolbox::TValues::*field;
        double want;
    };
    using V = TPrickingIronToolbox::TValues;
    const Case cases[] = {
        {&TPrickingIronToolbox::setWidth, -1, &V::Width, 0},
        {&TPrickingIronToolbox::setWidth, 11, &V::Width, 10},
        {&TPrickingIronToolbox::setHeight, 0, &V::Height, 0.1},
        {&TPrickingIronToolbox::setHeight, 12, &V::Height, 10},
        {&TPrickingIronToolbox::setAngle, -60, &V::Angle, -45},
        {&TPrickingIronToolbox::setAngle, 50, &V::Angle, 45},
        {&TPrickingIronToolbox::setPitch, 0, &V::Pitch, 0.1},
        {&TPrickingIronToolbox::setPitch, 7.5, &V::Pitch, 7.5},
    };
    for (const Case& c : cases) {
        (tb.*c.set)(c.in);
        EXPECT_DOUBLE_EQ(tb.values().*c.field, c.want) << c.in;
    }
}

// Stored values are shown values times 25.4: width 0.01 becomes 0.254, height 0.1 becomes 2.54 and
// pitch 0.125 becomes 3.175. The angle of 5 is not scaled, kind index 2 becomes "L", and "6 2"
// becomes {1, 6, 2}.
TEST_F(ToolboxTest, ApplyStoresTheValuesInMillimetres) {
    TPrickingIronToolbox tb(groups, nullptr, "en", 25.4);
    tb.createNewGroup();
    EXPECT_TRUE(tb.groupsUpdated()) << "the tree must show the new group";
    int i = tb.selectedIndex();
    // A new group is appended at the end of the list and is not a system group.
    EXPECT_EQ(size_t(i), groups.count() - 1);
    EXPECT_FALSE(groups[size_t(i)].FIsSystemGroup);
    EXPECT_TRUE(tb.deleteEnabled());
    tb.setName("Mine 1/8");
    tb.setKindIndex(2);
    tb.setWidth(0.01);
    tb.setHeight(0.1);
    tb.setAngle(5);
    tb.setPitch(0.125);
    tb.setBladesText("6 2");
    ASSERT_TRUE(tb.applyChanges(prompts));
    const TPrickingIron& iron = *groups[size_t(i)].FPrickingIron;
    EXPECT_EQ(iron.FName, "Mine 1/8");
    EXPECT_EQ(iron.FBladeType, "L");
    EXPECT_FLOAT_EQ(iron.FWidth, 0.254f);
    EXPECT_FLOAT_EQ(iron.FHeight, 2.54f);
    EXPECT_FLOAT_EQ(iron.FPitch, 3.175f);
    EXPECT_FLOAT_EQ(iron.FAngle, 5);
    EXPECT_EQ(groups[size_t(i)].FAvailableBlades, (std::vector<int32_t>{1, 6, 2}));
    EXPECT_FALSE(tb.applyEnabled());
    EXPECT_EQ(tb.listTexts()[size_t(i)], "Mine 1/8");
}

// A rejected blade text blocks the whole apply, so even the valid name change is not stored. One
// error is shown and Apply stays enabled.
TEST_F(ToolboxTest, BadBladeTextStoresNothing) {
    TPrickingIronToolbox tb(groups);
    tb.selectGroup(0);
    // Keeps a copy of the iron so its name can be compared after the failed apply.
    const TPrickingIron before = *groups[0].FPrickingIron->Clone();
    const std::vector<int32_t> blades = groups[0].FAvailableBlades;
    tb.setName("Changed");
    tb.setBladesText("1, 2");
    EXPECT_FALSE(tb.applyChanges(prompts));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].first, "bladeformaterror");
    EXPECT_EQ(groups[0].FPrickingIron->FName, before.FName);
    EXPECT_EQ(groups[0].FAvailableBlades, blades);
    EXPECT_TRUE(tb.applyEnabled()) << "the edit is still pending";
    EXPECT_FALSE(tb.groupsUpdated());
}

// Deleting a system group is refused with an error before any question is asked, and the list is
// left as it was.
TEST_F(ToolboxTest, BuiltInGroupsCannotBeDeleted) {
    TPrickingIronToolbox tb(groups);
    size_t n = groups.count();
    tb.selectGroup(0);
    EXPECT_FALSE(tb.deleteSelectedGroup(prompts));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].first, "CannotDeleteSystePrickingIrons");
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(groups.count(), n);
    // A toolbox with nothing selected refuses to delete.
    TPrickingIronToolbox none(groups);
    EXPECT_FALSE(none.deleteSelectedGroup(prompts)) << "no selection: nothing happens";
}

// A hole built with the user group's iron still reaches that iron after the group is deleted. The
// iron's name is still readable, the hole can be moved, and rebuilding it with the same iron
// reports no change.
TEST_F(ToolboxTest, DeletingAUserGroupAsksAndKeepsItsIronAliveForHoles) {
    TPrickingIronToolbox tb(groups);
    int i = userGroup(tb, "Mine");
    const TPrickingIronGroup* group = &groups[size_t(i)];
    const TPrickingIron* iron = group->FPrickingIron.get();
    TSV_Path hole(36, 0xFFFFFFFF, 1, TDashStyle::Solid, 1);
    createStichPath(hole, {10, 10}, false, 0, -90, iron);
    size_t n = groups.count();

    // Cancel and No both leave the group in place; the third call gets the default Yes and deletes
    // it.
    answers = {TToolboxAnswer::Cancel, TToolboxAnswer::No};
    EXPECT_FALSE(tb.deleteSelectedGroup(prompts));
    EXPECT_FALSE(tb.deleteSelectedGroup(prompts)) << "only Yes deletes";
    EXPECT_EQ(groups.count(), n);
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[0].first, "OK2DeletePrickingIron");
    // The English question puts the group name into a fixed sentence.
    EXPECT_EQ(questions[0].second, "Are you sure to delete Mine?");

    EXPECT_TRUE(tb.deleteSelectedGroup(prompts));
    EXPECT_EQ(groups.count(), n - 1);
    // indexOf gives -1 once the group is no longer in the list.
    EXPECT_EQ(groups.indexOf(group), -1) << "gone from the list";
    EXPECT_FALSE(tb.panelEnabled());
    EXPECT_TRUE(tb.groupsUpdated());
    // The hole still has a valid iron and can be rebuilt and moved.
    EXPECT_EQ(hole.FPrickingIron, iron);
    EXPECT_EQ(iron->FName, "Mine");
    rebuildHole(hole, {20, 10}, -90);
    EXPECT_EQ(hole.FCenter, (TPointF{20, 10}));
    EXPECT_FALSE(rebuildHoleWithIron(hole, iron, false)) << "rebuilt as it is";
}

// The Japanese template is appended after the name. The "en" toolbox finds no "en" entry and falls
// back to the English sentence.
TEST_F(ToolboxTest, JapaneseDeleteQuestionPutsTheNameFirst) {
    TMultiLang ml;
    ml.setText("ja", "OK2DeletePrickingIron", "を削除しますか？");
    TPrickingIronToolbox ja(groups, &ml, "ja");
    EXPECT_EQ(ja.deleteQuestion("菱目 3mm"), "菱目 3mmを削除しますか？");
    TPrickingIronToolbox en(groups, &ml, "en");
    EXPECT_EQ(en.deleteQuestion("X"), "Are you sure to delete X?");
}

// groups[0] afterwards yields the very object second pointed to, so moving reorders the groups
// without relocating them.
TEST_F(ToolboxTest, MovingUpAndDown) {
    TPrickingIronToolbox tb(groups);
    TPrickingIronGroup* first = &groups[0];
    TPrickingIronGroup* second = &groups[1];
    tb.selectGroup(0);
    EXPECT_FALSE(tb.moveSelected(true)) << "already at the top";
    EXPECT_FALSE(tb.groupsUpdated());
    // The unapplied name survives the move, and the selection follows the moved group to index 1.
    tb.setName("typed");
    EXPECT_TRUE(tb.moveSelected(false));
    EXPECT_EQ(&groups[0], second);
    EXPECT_EQ(&groups[1], first);
    EXPECT_EQ(tb.selectedIndex(), 1);
    EXPECT_EQ(tb.values().Name, "typed") << "the boxes keep what was typed";
    EXPECT_TRUE(tb.groupsUpdated());
    tb.selectGroup(int(groups.count()) - 1);
    EXPECT_FALSE(tb.moveSelected(false)) << "already at the bottom";
}

// ok asks "applychanges" only when an edit is pending. Yes applies and closes with ClosedWithOk.
// No closes without applying. Cancel stays open. Yes with bad blades fails the apply and keeps the
// dialog open.
TEST_F(ToolboxTest, OkWithPendingEdits) {
    struct Case {
        TToolboxAnswer answer;
        const char* blades;
        bool closes;
        bool withOk;
        bool applied;
    };
    const Case cases[] = {
        {TToolboxAnswer::Yes, "1 3", true, true, true},
        {TToolboxAnswer::No, "1 3", true, false, false},
        {TToolboxAnswer::Cancel, "1 3", false, false, false},
        {TToolboxAnswer::Yes, "1 x", false, false, false}, // stays open to be corrected
    };
    // Each case gets a new toolbox on the shared groups and its own new user group at index i.
    for (const Case& c : cases) {
        TPrickingIronToolbox tb(groups);
        int i = userGroup(tb, "Before");
        tb.setName("After");
        tb.setBladesText(c.blades);
        answers = {c.answer};
        // Cleared so that only the question raised by ok is counted.
        questions.clear();
        EXPECT_EQ(tb.ok(prompts), c.closes);
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_EQ(questions[0].first, "applychanges");
        EXPECT_EQ(tb.result().ClosedWithOk, c.withOk);
        EXPECT_EQ(groups[size_t(i)].FPrickingIron->FName, c.applied ? "After" : "Before");
    }
    // With nothing pending, ok closes at once, and the result reports no updates and no selected
    // iron.
    TPrickingIronToolbox plain(groups);
    questions.clear();
    EXPECT_TRUE(plain.ok(prompts));
    EXPECT_TRUE(questions.empty()) << "nothing pending: no question";
    EXPECT_TRUE(plain.result().ClosedWithOk);
    EXPECT_FALSE(plain.result().GroupsUpdated);
    EXPECT_EQ(plain.result().SelectedIron, nullptr);
}

// There is no preview without a selection. With one, the preview is built from the boxes, kind 3
// giving "R", while the group's own iron keeps "D".
TEST_F(ToolboxTest, PreviewIronTakesTheBoxValues) {
    TPrickingIronToolbox tb(groups);
    EXPECT_FALSE(tb.previewIron().has_value());
    tb.selectGroup(0);
    tb.setKindIndex(3);
    tb.setWidth(2);
    std::optional<TPrickingIron> p = tb.previewIron();
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->FBladeType, "R");
    EXPECT_FLOAT_EQ(p->FWidth, 2);
    EXPECT_EQ(groups[0].FPrickingIron->FBladeType, "D") << "the group is untouched";
}

// --- holes after the toolbox -----------------------------------------------------------------

TEST_F(ToolboxTest, HolesToRebuildAfterTheToolbox) {
    // Two holes share the Diamond 4mm iron, and a selected line path sits between them in the
    // document order.
    TSV_Path a(36, 0xFFFFFFFF, 1, TDashStyle::Solid, 1);
    TSV_Path b(36, 0xFFFFFFFF, 1, TDashStyle::Solid, 2);
    TSV_Path line(0, 0xFFFFFFFF, 1, TDashStyle::Solid, 3);
    line.drawLinePath({0, 0}, {1, 1});
    line.FSelected = true;
    const TPrickingIron* d4 = groups.findPrickingIronGroup("D", false, 4.0f)->FPrickingIron.get();
    const TPrickingIron* f3 = groups.findPrickingIronGroup("F", false, 3.0f)->FPrickingIron.get();
    createStichPath(a, {0, 0}, false, 0, -90, d4);
    createStichPath(b, {4, 0}, false, 0, -90, d4);
    a.FSelected = true;
    std::vector<TSV_Path*> doc{&a, &line, &b};

    TIronToolboxResult r;
    EXPECT_TRUE(holesToRebuildAfterToolbox(doc, r).empty()) << "Cancel, nothing edited";

    // After OK with an iron chosen, only selected holes are listed, so the selected line is
    // skipped. The rebuild swaps in the chosen iron and its type and applies the inversion, while
    // the centre and rotation stay as they were.
    r.ClosedWithOk = true;
    r.SelectedIron = f3;
    r.Inversed = true;
    auto list = holesToRebuildAfterToolbox(doc, r);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Hole, &a);
    EXPECT_TRUE(rebuildAfterToolbox(list[0]));
    EXPECT_EQ(a.FPrickingIron, f3);
    EXPECT_EQ(a.FStitchType, "F");
    EXPECT_TRUE(a.FStitchInversed);
    EXPECT_EQ(a.FCenter, (TPointF{0, 0}));
    EXPECT_FLOAT_EQ(a.FRotation, -90);

    // With no iron chosen, the listed item carries the hole's current iron, which is f3 after the
    // rebuild above.
    r.SelectedIron = nullptr; // no group selected: the hole keeps its own iron
    r.Inversed = false;
    list = holesToRebuildAfterToolbox(doc, r);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Iron, f3);

    // Without OK but with changed groups, every hole is listed with its own iron; rebuilding a
    // hole with nothing edited reports no change.
    r.ClosedWithOk = false;
    r.GroupsUpdated = true;
    list = holesToRebuildAfterToolbox(doc, r);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_TRUE(list[0].OwnIron && list[1].OwnIron);
    EXPECT_FALSE(rebuildAfterToolbox(list[0])) << "nothing edited: the same hole";
}

// --- choosing the stitch tool's iron -------------------------------------------------------

TEST(IronChoice, DefaultIsTheFirstDiamond4mmWithOneBlade) {
    // An empty group list has no default iron.
    TPrickingIronGroups groups;
    EXPECT_FALSE(selectDefaultPrickingIron(groups).has_value());
    groups.createSystemPrickingIrons(false, "en");
    auto c = selectDefaultPrickingIron(groups);
    ASSERT_TRUE(c.has_value());
    // The default is group 3, Diamond 4mm, with one blade and a 4 mm pitch.
    EXPECT_EQ(groups.indexOf(c->Group), 3);
    EXPECT_EQ(c->Iron, groups[3].FPrickingIron.get());
    EXPECT_EQ(c->NumOfBlades, 1);
    EXPECT_FLOAT_EQ(c->PitchMm, 4.0f);
    // Showing a choice expands that group's node and selects its blade count.
    TPrickingIronTreeState tree;
    tree.reset(groups);
    tree.show(groups, c->Group, c->NumOfBlades);
    EXPECT_TRUE(tree.isExpanded(3));
    EXPECT_EQ(tree.selectedNumber(), 1);
    // A blade count adds "(n)" after the name; without one only the name is shown.
    EXPECT_EQ(ironTreeText(groups[0], 5), "Diamond 3mm(5)");
    EXPECT_EQ(ironTreeText(groups[0]), "Diamond 3mm");
}

// clicked takes a group index and a blade count, where 0 stands for the group node itself.
TEST(IronChoice, TreeClicks) {
    TPrickingIronGroups groups;
    groups.createSystemPrickingIrons(false, "en");
    TPrickingIronTreeState tree;
    tree.reset(groups);

    // A collapsed group node opens alone and chooses its first blade count.
    tree.clicked(groups, 0, 0);
    // Opening group 2 collapses group 0, which the previous click had opened.
    auto c = tree.clicked(groups, 2, 0);
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->Iron, groups[2].FPrickingIron.get());
    EXPECT_EQ(c->NumOfBlades, 1);
    EXPECT_TRUE(tree.isExpanded(2));
    EXPECT_FALSE(tree.isExpanded(0));
    EXPECT_EQ(tree.selectedGroupIndex(), 2);

    // An open group node does nothing.
    EXPECT_FALSE(tree.clicked(groups, 2, 0).has_value());

    // A blade-count node chooses its count, pitch from the iron.
    c = tree.clicked(groups, 2, 9);
    // 9 is one of group 2's blade counts, and the chosen pitch is the iron's own.
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->NumOfBlades, 9);
    EXPECT_FLOAT_EQ(c->PitchMm, groups[2].FPrickingIron->FPitch);
    EXPECT_EQ(tree.selectedNumber(), 9);

    // 7 is not among group 2's counts, and index 99 is past the end of the list, so both clicks
    // choose nothing.
    EXPECT_FALSE(tree.clicked(groups, 2, 7).has_value()) << "no such child";
    EXPECT_FALSE(tree.clicked(groups, 99, 1).has_value()) << "no such group";
}

} // namespace
