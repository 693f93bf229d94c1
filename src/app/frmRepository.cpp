#include "app/frmRepository.h"

#include "app/DialogControls.h"
#include "editor/RepositoryCommands.h"
#include "editor/SV_Editor.h"
#include "infra/FileIO.h"

#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

TfrmRepository::TfrmRepository(TSV_Editor& ed, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), FEd(ed) {
    setObjectName("frmRepository");
    setWindowTitle("Template Repository");
    auto* layout = new QVBoxLayout(this);
    FMoveStrip = new QLabel(this);
    FMoveStrip->setObjectName("RT_SelectMoveDestination");
    FMoveStrip->setText("Click the destination (Press ESC to cancel)");
    FMoveStrip->setStyleSheet("QLabel { background: #C00000; color: white; padding: 4px; }");
    FMoveStrip->hide();
    layout->addWidget(FMoveStrip);

    FTree = new QTreeWidget(this);
    FTree->setObjectName("tvRepository");
    FTree->setHeaderHidden(true);
    FTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FTree->setExpandsOnDoubleClick(false);
    layout->addWidget(FTree, 1);

    auto* buttons = new QGridLayout;
    auto button = [&](const char* name, const char* caption, int row, int column) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        buttons->addWidget(b, row, column);
        return b;
    };
    FAddToCanvas = button("sbAddToCanvas", "Add to Drawing", 0, 0);
    FRename = button("sbRename", "Rename", 0, 1);
    FDelete = button("sbDelete", "Delete", 0, 2);
    FNewFolder = button("sbRT_NewFolder", "New Folder", 0, 3);
    FUp = button("sbRT_Up", "Up", 1, 0);
    FDown = button("sbRT_Down", "Down", 1, 1);
    FSort = button("btnSortTemplate", "Sort", 1, 2);
    FMove = button("sbRT_Move", "Move", 1, 3);
    layout->addLayout(buttons);

    connect(FAddToCanvas, &QPushButton::clicked, this, [this] { addToCanvas(); });
    connect(FRename, &QPushButton::clicked, this, [this] { renameSelected(); });
    connect(FDelete, &QPushButton::clicked, this, [this] { deleteSelected(); });
    connect(FNewFolder, &QPushButton::clicked, this, [this] { newFolder(); });
    connect(FUp, &QPushButton::clicked, this, [this] { moveSelected(-1); });
    connect(FDown, &QPushButton::clicked, this, [this] { moveSelected(+1); });
    connect(FSort, &QPushButton::clicked, this, [this] { sortSelected(); });
    connect(FMove, &QPushButton::clicked, this, [this] { startMove(); });
    connect(FTree, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!FMoveMode)
            updateButtonStatus();
    });
    connect(FTree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        if (FMoveMode)
            chooseMoveDestination(item);
    });
    connect(FTree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        const TRepositoryNode node = nodeOf(item);
        if (node.Template)
            addToCanvas();
        else if (node.Folder)
            item->setExpanded(!item->isExpanded());
    });
    auto remember = [this](QTreeWidgetItem* item, bool expanded) {
        if (TRepositoryTreeItem* f = nodeOf(item).Folder)
            f->FIsExpanded = expanded;
    };
    connect(FTree, &QTreeWidget::itemExpanded, this,
            [remember](QTreeWidgetItem* item) { remember(item, true); });
    connect(FTree, &QTreeWidget::itemCollapsed, this,
            [remember](QTreeWidgetItem* item) { remember(item, false); });
    resize(360, 480);
    setRepositoryTree();
}

void TfrmRepository::translate() {
    translateDialog(*this, FEd.FMultiLang, FEd.FLangID);
    FEd.templates().repository().translateFolders(FEd.FMultiLang, FEd.FLangID);
    setRepositoryTree();
}

void TfrmRepository::fillFolder(QTreeWidgetItem* parent, TRepositoryTreeItem& folder) {
    const QIcon folderIcon = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon templateIcon = style()->standardIcon(QStyle::SP_FileIcon);
    auto add = [&](const QString& text, const QIcon& icon, TRepositoryNode node) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(FTree);
        item->setText(0, text);
        item->setIcon(0, icon);
        FNodes[item] = node;
        return item;
    };
    for (auto& child : folder.FTreeItems) {
        QTreeWidgetItem* item = add(qs(child->FName), folderIcon, {child.get(), nullptr});
        fillFolder(item, *child);
        item->setExpanded(child->FIsExpanded);
    }
    for (TSV_Path* t : folder.FShapes)
        add(qs(t->FName), templateIcon, {nullptr, t});
}

void TfrmRepository::setRepositoryTree() {
    const std::vector<TRepositoryNode> selected =
        FNodes.empty() ? std::vector<TRepositoryNode>{} : selectedNodes();
    // Expanding items while filling must not write back into the model mid-walk.
    const QSignalBlocker block(FTree);
    FTree->clear();
    FNodes.clear();
    fillFolder(nullptr, FEd.templates().repository().root());
    for (const TRepositoryNode& n : selected)
        if (QTreeWidgetItem* item = itemOf(n))
            item->setSelected(true);
    updateButtonStatus();
}

TRepositoryNode TfrmRepository::nodeOf(const QTreeWidgetItem* item) const {
    auto it = FNodes.find(item);
    return it == FNodes.end() ? TRepositoryNode{} : it->second;
}

QTreeWidgetItem* TfrmRepository::itemOf(const TRepositoryNode& node) const {
    for (const auto& [item, n] : FNodes)
        if (n == node)
            return const_cast<QTreeWidgetItem*>(item);
    return nullptr;
}

std::vector<TRepositoryNode> TfrmRepository::selectedNodes() const {
    std::vector<TRepositoryNode> out;
    for (QTreeWidgetItemIterator it(FTree, QTreeWidgetItemIterator::Selected); *it; ++it)
        out.push_back(nodeOf(*it));
    return out;
}

TSV_Path* TfrmRepository::getSelectedTemplate() const {
    const std::vector<TRepositoryNode> nodes = selectedNodes();
    return nodes.size() == 1 ? nodes.front().Template : nullptr;
}

void TfrmRepository::select(const TRepositoryNode& node) {
    FTree->clearSelection();
    if (QTreeWidgetItem* item = itemOf(node)) {
        item->setSelected(true);
        FTree->setCurrentItem(item);
    }
}

void TfrmRepository::updateButtonStatus() {
    const std::vector<TRepositoryNode> nodes = selectedNodes();
    TTemplateRepository& repo = FEd.templates().repository();
    const bool one = nodes.size() == 1;
    FSort->setEnabled(one);
    FRename->setEnabled(one);
    FAddToCanvas->setEnabled(one && nodes.front().Template);
    // Up and Down move a node within its own list (a folder among the sub-folders, a
    // template among the templates), so that is where its place is counted.
    FUp->setEnabled(one && repo.canMove(nodes.front(), -1));
    FDown->setEnabled(one && repo.canMove(nodes.front(), +1));
    FDelete->setEnabled(!nodes.empty());
    FMove->setEnabled(!nodes.empty());
    FNewFolder->setEnabled(true);
    FEd.templates().FPlacingTemplate = isVisible() ? getSelectedTemplate() : nullptr;
}

void TfrmRepository::saveRepository() {
    try {
        TTemplateRepository& repo = FEd.templates().repository();
        repo.saveRepositoryIndex();
        repo.saveRepositoryTree();
    } catch (const sv::TFileError& e) {
        FEd.prompts().showError("", e.what());
    }
}

void TfrmRepository::addToCanvas() {
    if (TSV_Path* t = getSelectedTemplate())
        FEd.templates().addTemplateToCanvas(*t);
}

void TfrmRepository::renameSelected() {
    const std::vector<TRepositoryNode> nodes = selectedNodes();
    if (nodes.size() != 1)
        return;
    QTreeWidgetItem* item = itemOf(nodes.front());
    std::optional<std::string> name = FEd.prompts().inputBox(
        FEd.text("renametemplate", "Rename template"), FEd.text("renametemplatebody", "Rename as:"),
        item ? item->text(0).toStdString() : std::string());
    if (!name)
        return;
    try {
        FEd.templates().repository().rename(nodes.front(), *name);
    } catch (const sv::TFileError& e) {
        FEd.prompts().showError("", e.what());
        return;
    }
    if (item)
        item->setText(0, qs(*name));
    saveRepository();
}

void TfrmRepository::deleteSelected() {
    const std::vector<TRepositoryNode> nodes = selectedNodes();
    if (nodes.empty())
        return;
    if (FEd.prompts().ask("ok2delete?", FEd.text("ok2delete?", "Is it okay to delete?"), false) !=
        TPromptAnswer::Yes)
        return;
    FEd.templates().FPlacingTemplate = nullptr;
    FTree->clearSelection();
    FEd.templates().repository().deleteNodes(nodes);
    setRepositoryTree();
    saveRepository();
}

void TfrmRepository::newFolder() {
    TTemplateRepository& repo = FEd.templates().repository();
    const std::vector<TRepositoryNode> nodes = selectedNodes();
    TRepositoryTreeItem* parent = &repo.root();
    if (!nodes.empty())
        parent = &repo.destinationOf(nodes.front());
    if (!nodes.empty() && nodes.front().Folder)
        parent->FIsExpanded = true;
    TRepositoryTreeItem& folder = repo.newFolder(*parent);
    setRepositoryTree();
    select({&folder, nullptr});
    saveRepository();
}

void TfrmRepository::moveSelected(int step) {
    const std::vector<TRepositoryNode> nodes = selectedNodes();
    if (nodes.size() != 1 || !FEd.templates().repository().moveBy(nodes.front(), step))
        return;
    setRepositoryTree();
    select(nodes.front());
    saveRepository();
}

void TfrmRepository::sortSelected() {
    const std::vector<TRepositoryNode> nodes = selectedNodes();
    if (nodes.size() != 1)
        return;
    TTemplateRepository& repo = FEd.templates().repository();
    repo.sortTemplates(repo.folderOf(nodes.front()));
    setRepositoryTree();
    saveRepository();
}

void TfrmRepository::startMove() {
    FMoveList = selectedNodes();
    if (FMoveList.empty())
        return;
    FMoveMode = true;
    FMoveStrip->show();
}

void TfrmRepository::clearMoveStatus() {
    FMoveMode = false;
    FMoveList.clear();
    FMoveStrip->hide();
    updateButtonStatus();
}

bool TfrmRepository::chooseMoveDestination(QTreeWidgetItem* item) {
    if (!FMoveMode || !item)
        return false;
    TTemplateRepository& repo = FEd.templates().repository();
    TRepositoryTreeItem& destination = repo.destinationOf(nodeOf(item));
    if (!repo.moveNodes(FMoveList, destination)) {
        QApplication::beep();
        return false;
    }
    const std::vector<TRepositoryNode> moved = FMoveList;
    clearMoveStatus();
    setRepositoryTree();
    FTree->clearSelection();
    for (const TRepositoryNode& n : moved)
        if (QTreeWidgetItem* i = itemOf(n))
            i->setSelected(true);
    saveRepository();
    return true;
}

void TfrmRepository::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && FMoveMode) {
        clearMoveStatus();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TfrmRepository::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    updateButtonStatus();
}

void TfrmRepository::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Only a visible window's choice turns the dot tool into a template placer.
    FEd.templates().FPlacingTemplate = nullptr;
}
