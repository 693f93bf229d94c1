#include "app/frmRepository.h"

#include "AppFixture.h"
#include "editor/RepositoryCommands.h"
#include "editor/SV_Editor.h"

#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

class RepositoryWindowTest : public ::testing::Test {
protected:
    QApplication& FApp = testApp();
    QTemporaryDir FDir;
    TScriptedPrompts FPrompts;
    TfrmSorvik FWindow{privateStartup(FDir, FPrompts)};

    TfrmRepository& open() {
        runAction("btnOpenRepository");
        TfrmRepository* w = FWindow.repositoryWindow();
        EXPECT_NE(w, nullptr);
        return *w;
    }
    void runAction(const char* name) {
        QAction* a = FWindow.findChild<QAction*>(name);
        ASSERT_NE(a, nullptr) << name;
        a->trigger();
    }
    TSV_Editor& ed() { return FWindow.editor(); }
    TTemplateRepository& repo() { return ed().templates().repository(); }
    QPushButton* button(TfrmRepository& w, const char* name) {
        return w.findChild<QPushButton*>(name);
    }
    void selectOnly(TfrmRepository& w, const TRepositoryNode& node) {
        auto* tree = w.findChild<QTreeWidget*>("tvRepository");
        tree->clearSelection();
        QTreeWidgetItem* item = w.itemOf(node);
        ASSERT_NE(item, nullptr);
        item->setSelected(true);
    }
};

} // namespace

TEST_F(RepositoryWindowTest, OpensFromTheToolBarWithTheBuiltInTreeAndPlacesTheChosenTemplate) {
    TfrmRepository& w = open();
    EXPECT_TRUE(w.isVisible());
    auto* tree = w.findChild<QTreeWidget*>("tvRepository");
    ASSERT_EQ(tree->topLevelItemCount(), 4);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "Coins and Bills");

    TSV_Path* note = repo().findTemplate("10,000 Yen");
    selectOnly(w, {nullptr, note});
    EXPECT_EQ(ed().templates().FPlacingTemplate, note);
    EXPECT_TRUE(button(w, "sbAddToCanvas")->isEnabled());
    button(w, "sbAddToCanvas")->click();
    ASSERT_EQ(ed().PathList.count(), 1u);
    EXPECT_EQ(ed().PathList[0].FName, "10,000 Yen");

    // Hidden, the window no longer turns the dot tool into a template placer.
    w.hide();
    EXPECT_EQ(ed().templates().FPlacingTemplate, nullptr);
}

TEST_F(RepositoryWindowTest, UpAndDownFollowTheTemplatesOwnListAndMovesIntoSubfoldersBeep) {
    TfrmRepository& w = open();
    TRepositoryTreeItem* coins = repo().root().findTreeItemByName("Coins and Bills");
    TRepositoryTreeItem* yen = repo().root().findTreeItemByName("Japanese Yen");
    TSV_Path* first = yen->FShapes.front();
    selectOnly(w, {nullptr, first});
    EXPECT_FALSE(button(w, "sbRT_Up")->isEnabled());
    EXPECT_TRUE(button(w, "sbRT_Down")->isEnabled());

    selectOnly(w, {coins, nullptr});
    w.startMove();
    EXPECT_TRUE(w.isMoveMode());
    EXPECT_FALSE(w.chooseMoveDestination(w.itemOf({yen, nullptr})));
    EXPECT_TRUE(w.isMoveMode()); // still waiting for a destination
    EXPECT_EQ(repo().root().findParentTreeItem(*coins), &repo().root());
    w.clearMoveStatus();

    // A template moved onto another template lands in that template's folder.
    TRepositoryTreeItem* eu = repo().root().findTreeItemByName("EU");
    selectOnly(w, {nullptr, first});
    w.startMove();
    EXPECT_TRUE(w.chooseMoveDestination(w.itemOf({nullptr, eu->FShapes.front()})));
    EXPECT_EQ(repo().root().findTreeItemByShape(*first), eu);
    EXPECT_FALSE(w.isMoveMode());
}

TEST_F(RepositoryWindowTest, RenameNewFolderAndDeleteAreWrittenToTheRepositoryAtOnce) {
    TfrmRepository& w = open();
    w.newFolder();
    TRepositoryTreeItem* folder = repo().root().findTreeItemByName("New Folder1");
    ASSERT_NE(folder, nullptr);
    selectOnly(w, {folder, nullptr});
    FPrompts.Inputs.push_back("Wallets");
    w.renameSelected();
    EXPECT_EQ(folder->FName, "Wallets");
    const std::string tree = repo().folder() + "/repository_tree.json";
    std::string text;
    {
        std::ifstream in(tree);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    EXPECT_NE(text.find("\"Wallets\""), std::string::npos);

    TSV_Path* coin = repo().findTemplate("1 Yen");
    const std::string file = repo().templateFilePath(*coin);
    selectOnly(w, {nullptr, coin});
    FPrompts.Answers.push_back(TPromptAnswer::No);
    w.deleteSelected();
    EXPECT_TRUE(std::filesystem::exists(file));
    FPrompts.Answers.push_back(TPromptAnswer::Yes);
    w.deleteSelected();
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(repo().findTemplate("1 Yen"), nullptr);
}
