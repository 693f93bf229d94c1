// The tree of pricking irons: the Qt face of TPrickingIronTreeState.
#include "app/IronTree.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QString>

#include <optional>

namespace {

// Every item keeps the group it stands for and its number (0 for the group item, else
// the blade count). The group is kept by address, not by position: the toolbox can move
// groups, and an address that is no longer listed then simply chooses nothing.
constexpr int kGroupRole = Qt::UserRole;
constexpr int kNumberRole = Qt::UserRole + 1;

QTreeWidgetItem* makeItem(TPrickingIronGroup& group, int32_t number) {
    auto* item = new QTreeWidgetItem;
    item->setText(0, QString::fromStdString(ironTreeText(group, number)));
    item->setData(0, kGroupRole, QVariant::fromValue(reinterpret_cast<quintptr>(&group)));
    item->setData(0, kNumberRole, number);
    return item;
}

const TPrickingIronGroup* groupOf(const QTreeWidgetItem* item) {
    return reinterpret_cast<const TPrickingIronGroup*>(item->data(0, kGroupRole).value<quintptr>());
}

int32_t numberOf(const QTreeWidgetItem* item) {
    return item->data(0, kNumberRole).toInt();
}

} // namespace

TIronTree::TIronTree(QWidget* parent) : QTreeWidget(parent) {
    setObjectName("tvPrickingIrons");
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Opening and closing is the click rule's business alone (see the class comment).
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    connect(this, &QTreeWidget::itemClicked,
            [this](QTreeWidgetItem* item, int) { handleItemClicked(item); });
}

void TIronTree::fill(TPrickingIronGroups& groups, const TIronChoice* current) {
    clear();
    FGroups = &groups;
    FState.reset(groups);
    QList<QTreeWidgetItem*> tops;
    for (size_t i = 0; i < groups.count(); ++i) {
        TPrickingIronGroup& g = groups[i];
        QTreeWidgetItem* top = makeItem(g, 0);
        for (int32_t n : g.FAvailableBlades)
            top->addChild(makeItem(g, n));
        tops.append(top);
    }
    addTopLevelItems(tops);
    if (current && current->Group)
        FState.show(groups, current->Group, current->NumOfBlades);
    syncFromState();
}

void TIronTree::refreshTexts() {
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = topLevelItem(i);
        const TPrickingIronGroup* g = groupOf(top);
        top->setText(0, QString::fromStdString(ironTreeText(*g, 0)));
        for (int c = 0; c < top->childCount(); ++c) {
            QTreeWidgetItem* child = top->child(c);
            child->setText(0, QString::fromStdString(ironTreeText(*g, numberOf(child))));
        }
    }
}

void TIronTree::handleItemClicked(QTreeWidgetItem* item) {
    if (!item || !FGroups)
        return;
    int groupIndex = FGroups->indexOf(groupOf(item));
    std::optional<TIronChoice> choice = FState.clicked(*FGroups, groupIndex, numberOf(item));
    // Qt has already moved the selection to the clicked item; put it back where the state
    // says, so the highlight always marks the iron the stitch tool works with.
    syncFromState();
    if (choice && OnIronChosen)
        OnIronChosen(choice->Iron, choice->NumOfBlades);
}

QTreeWidgetItem* TIronTree::groupItem(int groupIndex) const {
    if (groupIndex < 0 || groupIndex >= topLevelItemCount())
        return nullptr;
    return topLevelItem(groupIndex);
}

QTreeWidgetItem* TIronTree::bladeItem(int groupIndex, int32_t numOfBlades) const {
    QTreeWidgetItem* top = groupItem(groupIndex);
    if (!top || numOfBlades <= 0)
        return top;
    for (int c = 0; c < top->childCount(); ++c)
        if (numberOf(top->child(c)) == numOfBlades)
            return top->child(c);
    return nullptr;
}

void TIronTree::keyPressEvent(QKeyEvent* event) {
    if (OnKeyPressed) {
        OnKeyPressed(event);
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void TIronTree::mousePressEvent(QMouseEvent* event) {
    // With the items not expandable by the user, Qt swallows a press on a group's arrow
    // without reporting a click. Users aim at the arrow to open a group, so it counts as
    // a click on the group.
    if (event->button() == Qt::LeftButton) {
        QPoint pos = event->position().toPoint();
        QTreeWidgetItem* item = itemAt(pos);
        if (item && pos.x() < visualItemRect(item).left()) {
            handleItemClicked(item);
            event->accept();
            return;
        }
    }
    QTreeWidget::mousePressEvent(event);
}

void TIronTree::syncFromState() {
    for (int i = 0; i < topLevelItemCount(); ++i)
        topLevelItem(i)->setExpanded(FState.isExpanded(i));
    QTreeWidgetItem* selected =
        FState.selectedGroupIndex() >= 0
            ? bladeItem(FState.selectedGroupIndex(), FState.selectedNumber())
            : nullptr;
    if (selected) {
        setCurrentItem(selected);
    } else {
        clearSelection();
        setCurrentItem(nullptr);
    }
}
