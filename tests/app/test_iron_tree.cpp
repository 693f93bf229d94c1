/*
 * Tests the tree that lists pricking irons, with one top-level item per group and one child per
 * blade count, and an OnIronChosen callback that reports the iron and the count a click picks. A
 * fixture fills the tree with the built-in English groups and records each reported choice. Each
 * test then drives the tree through fill, handleItemClicked, the itemClicked signal or raw mouse
 * and key events. The checks cover which group is open, which item is current, when a choice is
 * reported and when it is not, and how items keep pointing at their groups after moves, removals
 * and renaming.
 */
#include "app/IronTree.h"

#include "AppFixture.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// One reported choice: the iron and its number of blades.
struct TChosen {
    const TPrickingIron* Iron;
    int NumOfBlades;
};

// A tree filled with the built-in irons, recording every choice it reports.
class IronTreeTest : public ::testing::Test {
protected:
    // SetUp runs after all members are built, so the groups exist and the callback is installed
    // before any test body fills the tree.
    void SetUp() override {
        FGroups.createSystemPrickingIrons(false, "en");
        FTree.OnIronChosen = [this](const TPrickingIron* iron, int n) {
            FChosen.push_back({iron, n});
        };
    }

    // The first group owning more than one blade count, to tell counts apart.
    int groupWithSeveralCounts() const {
        // Returns -1 when no group has two or more counts, and callers assert on that before using
        // it.
        for (size_t i = 0; i < FGroups.count(); ++i)
            if (FGroups[i].FAvailableBlades.size() > 1)
                return int(i);
        return -1;
    }

    static std::string text(const QTreeWidgetItem* item) { return item->text(0).toStdString(); }

    // Declared first: the tree is a widget and needs the application to exist.
    QApplication& FApp = testApp();
    TPrickingIronGroups FGroups;
    TIronTree FTree;
    // Every choice the tree reports, in order. Tests use its size to tell a click that chooses
    // from one that does not.
    std::vector<TChosen> FChosen;
};

TEST_F(IronTreeTest, FillShowsOneItemPerGroupAndBladeCount) {
    EXPECT_EQ(FTree.objectName(), "tvPrickingIrons");
    // The built-in set has 20 groups, and the loop below depends on that count.
    ASSERT_EQ(FGroups.count(), 20u);
    FTree.fill(FGroups, nullptr);

    ASSERT_EQ(FTree.topLevelItemCount(), 20);
    for (int i = 0; i < 20; ++i) {
        const TPrickingIronGroup& g = FGroups[size_t(i)];
        const QTreeWidgetItem* top = FTree.topLevelItem(i);
        EXPECT_EQ(text(top), g.FPrickingIron->FName);
        ASSERT_EQ(size_t(top->childCount()), g.FAvailableBlades.size());
        for (int c = 0; c < top->childCount(); ++c) {
            int32_t n = g.FAvailableBlades[size_t(c)];
            // A child's text is the iron name followed by the count in brackets. For example,
            // "Diamond 4mm" with 4 blades gives "Diamond 4mm(4)".
            EXPECT_EQ(text(top->child(c)), g.FPrickingIron->FName + "(" + std::to_string(n) + ")");
            EXPECT_EQ(top->child(c)->childCount(), 0);
        }
        // Without a current choice, fill opens no group, selects nothing and reports no choice.
        EXPECT_FALSE(top->isExpanded());
    }
    EXPECT_EQ(FTree.currentItem(), nullptr);
    EXPECT_TRUE(FTree.selectedItems().isEmpty());
    EXPECT_TRUE(FChosen.empty());
}

TEST_F(IronTreeTest, BladeTextHasNoBlankBeforeTheCount) {
    FTree.fill(FGroups, nullptr);
    std::string child = text(FTree.topLevelItem(0)->child(0));
    EXPECT_EQ(child, FGroups[0].FPrickingIron->FName + "(1)");
    EXPECT_EQ(child.find(" ("), std::string::npos);
}

TEST_F(IronTreeTest, RefillReplacesTheItems) {
    // The second fill must clear the items of the first, or the count would be 40.
    FTree.fill(FGroups, nullptr);
    FTree.fill(FGroups, nullptr);
    EXPECT_EQ(FTree.topLevelItemCount(), 20);
}

TEST_F(IronTreeTest, FillWithCurrentChoiceOpensItsGroupSilently) {
    std::optional<TIronChoice> def = selectDefaultPrickingIron(FGroups);
    ASSERT_TRUE(def.has_value());
    // Given the default choice, fill opens only that group and makes its one-blade item current
    // and selected, without calling OnIronChosen.
    FTree.fill(FGroups, &*def);

    int gi = FGroups.indexOf(def->Group);
    ASSERT_GE(gi, 0);
    for (int i = 0; i < FTree.topLevelItemCount(); ++i)
        EXPECT_EQ(FTree.topLevelItem(i)->isExpanded(), i == gi) << i;
    ASSERT_NE(FTree.currentItem(), nullptr);
    EXPECT_EQ(FTree.currentItem(), FTree.bladeItem(gi, 1));
    EXPECT_EQ(text(FTree.currentItem()), def->Iron->FName + "(1)");
    EXPECT_TRUE(FTree.currentItem()->isSelected());
    EXPECT_TRUE(FChosen.empty());
}

TEST_F(IronTreeTest, ClickOnClosedGroupChoosesItsFirstBladeCount) {
    FTree.fill(FGroups, nullptr);
    // The handler is called directly. A later test checks that the itemClicked signal reaches it
    // too.
    FTree.handleItemClicked(FTree.groupItem(3));

    ASSERT_EQ(FChosen.size(), 1u);
    EXPECT_EQ(FChosen[0].Iron, FGroups[3].FPrickingIron.get());
    EXPECT_EQ(FChosen[0].NumOfBlades, FGroups[3].FAvailableBlades.front());
    EXPECT_TRUE(FTree.groupItem(3)->isExpanded());
    EXPECT_EQ(FTree.currentItem(), FTree.groupItem(3)->child(0));
}

TEST_F(IronTreeTest, ClickOnAnotherGroupClosesTheOpenOne) {
    FTree.fill(FGroups, nullptr);
    FTree.handleItemClicked(FTree.groupItem(3));
    // Only one group stays open: opening group 5 closes group 3 and picks the first count of group
    // 5.
    FTree.handleItemClicked(FTree.groupItem(5));

    ASSERT_EQ(FChosen.size(), 2u);
    EXPECT_EQ(FChosen[1].Iron, FGroups[5].FPrickingIron.get());
    EXPECT_FALSE(FTree.groupItem(3)->isExpanded());
    EXPECT_TRUE(FTree.groupItem(5)->isExpanded());
    EXPECT_EQ(FTree.currentItem(), FTree.groupItem(5)->child(0));
}

TEST_F(IronTreeTest, ClickOnOpenGroupChoosesNothingAndKeepsTheSelection) {
    int gi = groupWithSeveralCounts();
    ASSERT_GE(gi, 0);
    FTree.fill(FGroups, nullptr);
    FTree.handleItemClicked(FTree.groupItem(gi));
    // Child 1 exists because the group was chosen for having more than one count.
    QTreeWidgetItem* second = FTree.groupItem(gi)->child(1);
    FTree.handleItemClicked(second);
    ASSERT_EQ(FChosen.size(), 2u);

    // Qt would leave the group item highlighted; the tree keeps marking the chosen count.
    FTree.setCurrentItem(FTree.groupItem(gi));
    FTree.handleItemClicked(FTree.groupItem(gi));
    EXPECT_EQ(FChosen.size(), 2u);
    EXPECT_TRUE(FTree.groupItem(gi)->isExpanded());
    EXPECT_EQ(FTree.currentItem(), second);
}

TEST_F(IronTreeTest, ClickOnBladeCountChoosesThatCount) {
    int gi = groupWithSeveralCounts();
    ASSERT_GE(gi, 0);
    const TPrickingIronGroup& g = FGroups[size_t(gi)];
    int32_t last = g.FAvailableBlades.back();
    ASSERT_GT(last, 1);
    FTree.fill(FGroups, nullptr);
    FTree.handleItemClicked(FTree.groupItem(gi));
    // bladeItem finds the child by its blade count, not by its row, so the last count is passed as
    // a value.
    FTree.handleItemClicked(FTree.bladeItem(gi, last));

    ASSERT_EQ(FChosen.size(), 2u);
    EXPECT_EQ(FChosen[1].Iron, g.FPrickingIron.get());
    EXPECT_EQ(FChosen[1].NumOfBlades, last);
    EXPECT_EQ(FTree.currentItem(), FTree.bladeItem(gi, last));
    EXPECT_EQ(text(FTree.currentItem()), g.FPrickingIron->FName + "(" + std::to_string(last) + ")");
}

TEST_F(IronTreeTest, ItemClickedSignalReachesTheHandler) {
    FTree.fill(FGroups, nullptr);
    // Emitting itemClicked checks the tree's own connection to the handler, not just the method.
    emit FTree.itemClicked(FTree.groupItem(0), 0);
    ASSERT_EQ(FChosen.size(), 1u);
    EXPECT_EQ(FChosen[0].Iron, FGroups[0].FPrickingIron.get());
    // The first count of group 0 is 1, so both the group click and the click on its "(1)" child
    // report one blade.
    EXPECT_EQ(FChosen[0].NumOfBlades, 1);

    emit FTree.itemClicked(FTree.bladeItem(0, 1), 0);
    ASSERT_EQ(FChosen.size(), 2u);
    EXPECT_EQ(FChosen[1].NumOfBlades, 1);
}

TEST_F(IronTreeTest, ClickWithoutCallbackOrItemIsHarmless) {
    // A null item is ignored before and after fill. Without a callback, a group click still opens
    // the group.
    FTree.handleItemClicked(nullptr); // before any fill
    FTree.fill(FGroups, nullptr);
    FTree.handleItemClicked(nullptr);
    FTree.OnIronChosen = nullptr;
    FTree.handleItemClicked(FTree.groupItem(2));
    EXPECT_TRUE(FTree.groupItem(2)->isExpanded());
    EXPECT_TRUE(FChosen.empty());
}

TEST_F(IronTreeTest, ItemOfARemovedGroupChoosesNothing) {
    FTree.fill(FGroups, nullptr);
    QTreeWidgetItem* stale = FTree.groupItem(4);
    // The old item still refers to the removed group, which is no longer listed, so clicking it
    // reports nothing.
    FGroups.remove(4); // the group lives on, retired, but is no longer listed
    FTree.handleItemClicked(stale);
    EXPECT_TRUE(FChosen.empty());
}

TEST_F(IronTreeTest, ItemsFollowTheGroupsAfterAMove) {
    FTree.fill(FGroups, nullptr);
    QTreeWidgetItem* item = FTree.groupItem(0);
    // Items follow group objects, not rows. After the move, the item that was at row 0 picks the
    // iron now at row 1.
    ASSERT_TRUE(FGroups.moveGroup(0, 1));
    FTree.handleItemClicked(item);
    ASSERT_EQ(FChosen.size(), 1u);
    EXPECT_EQ(FChosen[0].Iron, FGroups[1].FPrickingIron.get());
}

TEST_F(IronTreeTest, RefreshTextsFollowsRenamedIrons) {
    FTree.fill(FGroups, nullptr);
    // After the irons are renamed for Japanese, refreshTexts rewrites item texts in place. Finding
    // no "Diamond" shows the texts changed instead of staying as they were.
    FGroups.renameIronsForLanguage("ja");
    FTree.refreshTexts();
    for (int i = 0; i < FTree.topLevelItemCount(); ++i) {
        const TPrickingIronGroup& g = FGroups[size_t(i)];
        EXPECT_EQ(text(FTree.topLevelItem(i)), g.FPrickingIron->FName);
        EXPECT_EQ(text(FTree.topLevelItem(i)->child(0)), ironTreeText(g, g.FAvailableBlades[0]));
    }
    EXPECT_NE(text(FTree.topLevelItem(0)), "");
    EXPECT_EQ(text(FTree.topLevelItem(0)).find("Diamond"), std::string::npos);
}

// A press on a group's arrow, where users aim to open it, counts as a click on the group.
TEST_F(IronTreeTest, PressOnTheArrowClicksTheGroup) {
    FTree.resize(300, 600);
    FTree.fill(FGroups, nullptr);
    QRect r = FTree.visualItemRect(FTree.groupItem(2));
    ASSERT_GT(r.left(), 4);
    // Four pixels left of the item's rectangle is in the indentation where the expand arrow is
    // drawn. The assertion above keeps that point inside the viewport.
    QPointF arrow(r.left() - 4, r.center().y());
    QMouseEvent press(QEvent::MouseButtonPress, arrow, FTree.viewport()->mapToGlobal(arrow),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // Press and release both go to the viewport, which is where the tree receives mouse events, so
    // the whole click path runs.
    QApplication::sendEvent(FTree.viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, arrow, FTree.viewport()->mapToGlobal(arrow),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(FTree.viewport(), &release);

    ASSERT_EQ(FChosen.size(), 1u);
    EXPECT_EQ(FChosen[0].Iron, FGroups[2].FPrickingIron.get());
    EXPECT_TRUE(FTree.groupItem(2)->isExpanded());
    EXPECT_EQ(FTree.currentItem(), FTree.groupItem(2)->child(0));
}

TEST_F(IronTreeTest, KeyPressesGoToTheWindow) {
    FTree.fill(FGroups, nullptr);
    int keys = 0;
    // Keys go to OnKeyPressed instead of the tree's own handling. Right would normally open the
    // current group, yet group 0 stays closed.
    FTree.OnKeyPressed = [&keys](QKeyEvent* e) {
        if (e->key() == Qt::Key_Right)
            ++keys;
    };
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(&FTree, &right);
    EXPECT_EQ(keys, 1);
    EXPECT_FALSE(FTree.groupItem(0)->isExpanded());
}

} // namespace
