#pragma once

#include "stitching/IronToolbox.h"
#include "stitching/PrickingIron.h"

#include <QTreeWidget>

#include <cstdint>
#include <functional>

class QKeyEvent;
class QMouseEvent;

// The tree of pricking irons beside the canvas ("tvPrickingIrons"): one top item per
// group showing its iron's name, under it one item per blade count the user owns
// ("Diamond 3mm(5)"). Clicking chooses the stitch tool's iron and blade count.
//
// The widget only mirrors TPrickingIronTreeState: the state decides which group is open
// and which item is selected, and the widget is re-synced from it after every click. The
// user therefore cannot open or close groups any other way (double-click, keys), which
// would leave the two disagreeing; a press on a group's arrow counts as a click on it.
class TIronTree : public QTreeWidget {
public:
    explicit TIronTree(QWidget* parent = nullptr);

    // Called with the chosen iron and blade count when a click chooses one; a click that
    // chooses nothing (an open group, an item that no longer matches the groups) does
    // not call it.
    std::function<void(const TPrickingIron*, int numOfBlades)> OnIronChosen;

    // Key presses belong to the main window (the stitch tool's keys must work while the
    // tree has the focus). When set, every key press goes here instead of the tree.
    std::function<void(QKeyEvent*)> OnKeyPressed;

    // Rebuilds the tree from `groups`, everything collapsed. With `current` (the choice the
    // stitch tool already has, e.g. the start-up default) its group is opened and its
    // blade-count item selected; the choice is not reported again through OnIronChosen.
    // The groups must outlive the tree or the next fill.
    void fill(TPrickingIronGroups& groups, const TIronChoice* current);

    // Rewrites every item's text from its iron's current name, after the names changed
    // language; the structure and selection stay.
    void refreshTexts();

    // The click on an item, as the tree's itemClicked signal delivers it. Public so the
    // window or a test can drive it without synthesising mouse events.
    void handleItemClicked(QTreeWidgetItem* item);

    // The top item of the group at `groupIndex`, nullptr outside the list.
    QTreeWidgetItem* groupItem(int groupIndex) const;
    // The item for `numOfBlades` under the group at `groupIndex` (0: the group item itself).
    QTreeWidgetItem* bladeItem(int groupIndex, int32_t numOfBlades) const;

    const TPrickingIronTreeState& state() const { return FState; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // Expands, collapses and selects the items as the state says.
    void syncFromState();

    TPrickingIronGroups* FGroups = nullptr;
    TPrickingIronTreeState FState;
};
