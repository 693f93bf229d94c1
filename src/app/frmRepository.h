#pragma once

#include "library/TemplateRepository.h"

#include <QWidget>

#include <map>
#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TSV_Editor;

// The template repository as a tool window that stays on top of the main window and
// leaves it usable: the folders and templates as a tree, and the buttons that place,
// rename, delete, create, reorder, sort and move them. The window holds no state of its
// own beyond the tree view: every button changes the session's repository model and
// rebuilds the view from it, and every change is written to the repository folder at
// once, so nothing is lost if the program ends badly.
//
// While a template is selected here, the dot tool and distance marks place it.
class TfrmRepository : public QWidget {
    Q_OBJECT
public:
    TfrmRepository(TSV_Editor& ed, QWidget* parent);

    // The view rebuilt from the model (after a registration or an import, too).
    void setRepositoryTree();
    // The built-in folders' names in the session's language, and the buttons' captions.
    void translate();
    // The selected nodes, in the view's order.
    std::vector<TRepositoryNode> selectedNodes() const;
    // The one selected template, or nullptr.
    TSV_Path* getSelectedTemplate() const;
    bool isMoveMode() const { return FMoveMode; }
    QTreeWidgetItem* itemOf(const TRepositoryNode& node) const;

    // The buttons' work, for the buttons and for tests.
    void addToCanvas();
    void renameSelected();
    void deleteSelected();
    void newFolder();
    void moveSelected(int step);
    void sortSelected();
    void startMove();
    // The click that ends move mode; false (with a beep) when the destination lies inside
    // a folder being moved.
    bool chooseMoveDestination(QTreeWidgetItem* item);
    void clearMoveStatus();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void updateButtonStatus();
    void fillFolder(QTreeWidgetItem* parent, TRepositoryTreeItem& folder);
    TRepositoryNode nodeOf(const QTreeWidgetItem* item) const;
    // Writes the index and the tree; a failure is shown, the model stays as it is.
    void saveRepository();
    void select(const TRepositoryNode& node);

    TSV_Editor& FEd;
    QTreeWidget* FTree;
    QLabel* FMoveStrip;
    QPushButton* FAddToCanvas;
    QPushButton* FRename;
    QPushButton* FDelete;
    QPushButton* FNewFolder;
    QPushButton* FUp;
    QPushButton* FDown;
    QPushButton* FSort;
    QPushButton* FMove;
    std::map<const QTreeWidgetItem*, TRepositoryNode> FNodes;
    bool FMoveMode = false;
    std::vector<TRepositoryNode> FMoveList;
};
