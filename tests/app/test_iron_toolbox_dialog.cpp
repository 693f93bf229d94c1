// The pricking-iron toolbox dialog over its model, and the window's use of it.
#include "AppFixture.h"
#include "app/IronTree.h"
#include "app/dlgPrickingIronToolbox.h"
#include "app/frmSorvik.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <string>
#include <vector>

namespace {

// Looks up a named child of the given type and records a non-fatal failure naming it when it is
// missing. The callers use the result at once, so a wrong name shows up as a named failure first.
template <class T> T* child(QWidget& w, const char* name) {
    T* found = w.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

QString text(QWidget& w, const char* box) {
    return child<QLineEdit>(w, box)->text();
}

// Acts like a user who types and then confirms. It sets the text, marks it modified as typing
// would, and sends Return so that the box's confirm handling runs. For example, "1/2" in the width
// box turns into "0.5".
void typeAndEnter(QWidget& w, const char* box, const char* typed) {
    QLineEdit* edit = child<QLineEdit>(w, box);
    edit->setText(QString::fromUtf8(typed));
    edit->setModified(true);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &press);
}

// Acts like a user who types but does not confirm. textEdited is emitted by hand because setText
// alone never emits it in Qt, so handlers that watch for edits would otherwise see nothing.
void typeOnly(QWidget& w, const char* box, const char* typed) {
    QLineEdit* edit = child<QLineEdit>(w, box);
    edit->setText(QString::fromUtf8(typed));
    edit->setModified(true);
    Q_EMIT edit->textEdited(edit->text());
}

// Each test gets the built-in irons in English and an error prompt that keeps only the message
// key. Tests can then compare keys such as "bladeformaterror" instead of wording.
struct ToolboxFixture {
    TPrickingIronGroups groups;
    std::vector<std::string> errors;
    TToolboxPrompts prompts;
    ToolboxFixture() {
        testApp();
        groups.createSystemPrickingIrons(false, "en");
        prompts.ShowError = [this](const std::string& key, const std::string&) {
            errors.push_back(key);
        };
    }
};

// Row of the built-in group that the first test expects to be named "Diamond 4mm", with blade
// counts 1 2 4 6.
constexpr int kDiamond4mm = 3;

} // namespace

TEST(IronToolboxDialog, SelectingAGroupFillsTheBoxesAndAppliedEditsReachTheIron) {
    ToolboxFixture f;
    TPrickingIronToolbox model(f.groups);
    TfrmChangeStitchingHoleType dlg(model, f.prompts);
    auto* list = child<QListWidget>(dlg, "lbPrickingIronGroups");
    ASSERT_EQ(size_t(list->count()), f.groups.count());
    list->setCurrentRow(kDiamond4mm);
    EXPECT_EQ(text(dlg, "edPrickingIronName"), QStringLiteral("Diamond 4mm"));
    EXPECT_EQ(child<QComboBox>(dlg, "cmbStitchingHoleType")->currentIndex(), 0);
    EXPECT_EQ(text(dlg, "nbWidth1"), QStringLiteral("0.8"));
    EXPECT_EQ(text(dlg, "nbHeight1"), QStringLiteral("2.2"));
    EXPECT_EQ(text(dlg, "nbAngle"), QStringLiteral("32"));
    EXPECT_EQ(text(dlg, "nbPitch1"), QStringLiteral("4"));
    EXPECT_EQ(text(dlg, "edNumOfBlades"), QStringLiteral("1 2 4 6"));
    auto* apply = child<QPushButton>(dlg, "btnPTB_ApplyChange");
    // Right after selection nothing is pending, so Apply is off. Delete is also off for this
    // built-in group, while a group added by the user has it on.
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_FALSE(child<QPushButton>(dlg, "btnDeletePrickingIronGroup")->isEnabled());

    typeAndEnter(dlg, "nbWidth1", "1/2");
    EXPECT_EQ(text(dlg, "nbWidth1"), QStringLiteral("0.5"));
    EXPECT_TRUE(apply->isEnabled());
    // Apply reads the current text of every box, confirmed or not, so the 3.5 typed here reaches
    // the iron in the second apply.
    typeOnly(dlg, "nbPitch1", "3.5"); // not confirmed: Apply still reads it
    typeOnly(dlg, "edNumOfBlades", "2 x");
    apply->click();
    // A malformed blade list makes Apply report one error and store nothing at all, not even the
    // width 0.5 that was already confirmed.
    EXPECT_EQ(f.errors, std::vector<std::string>{"bladeformaterror"});
    const TPrickingIron& iron = *f.groups[kDiamond4mm].FPrickingIron;
    EXPECT_FLOAT_EQ(iron.FWidth, 0.8f); // nothing stored

    typeOnly(dlg, "edNumOfBlades", "5 3");
    typeOnly(dlg, "edPrickingIronName", "Mine");
    apply->click();
    EXPECT_FLOAT_EQ(iron.FWidth, 0.5f);
    EXPECT_FLOAT_EQ(iron.FPitch, 3.5f);
    EXPECT_EQ(iron.FName, "Mine");
    // The stored list is 1 followed by the typed counts in typed order, so "5 3" gives {1, 5, 3}.
    // The row text and the Apply button follow the stored state.
    EXPECT_EQ(f.groups[kDiamond4mm].FAvailableBlades, (std::vector<int32_t>{1, 5, 3}));
    EXPECT_EQ(list->item(kDiamond4mm)->text(), QStringLiteral("Mine"));
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_TRUE(model.groupsUpdated());
}

TEST(IronToolboxDialog, BadNumberIsRefusedAndOkAsksAboutPendingEdits) {
    ToolboxFixture f;
    int asked = 0;
    // Any question must be about applying changes. Answering Cancel lets the test check that the
    // dialog stays open.
    f.prompts.Ask = [&](const std::string& key, const std::string&, bool) {
        EXPECT_EQ(key, "applychanges");
        ++asked;
        return TToolboxAnswer::Cancel;
    };
    TPrickingIronToolbox model(f.groups);
    TfrmChangeStitchingHoleType dlg(model, f.prompts);
    child<QListWidget>(dlg, "lbPrickingIronGroups")->setCurrentRow(0);
    typeAndEnter(dlg, "nbHeight1", "2+");
    EXPECT_FALSE(child<QLabel>(dlg, "lblInputError")->isHidden());
    EXPECT_EQ(text(dlg, "nbHeight1"), QStringLiteral("2+")); // left for correcting
    // OK is checked against the bad entry first, so the dialog stays open and no question is
    // asked.
    dlg.accept();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(asked, 0); // the bad number stops OK before anything is asked

    typeAndEnter(dlg, "nbHeight1", "3");
    dlg.accept(); // pending edit: asked, Cancel keeps the dialog open
    EXPECT_EQ(asked, 1);
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    // Cancel keeps the dialog open and also leaves the iron at its built-in height of 2.2, so the
    // confirmed 3 is still only pending.
    EXPECT_FLOAT_EQ(f.groups[0].FPrickingIron->FHeight, 2.2f);
}

TEST(IronToolboxDialog, AddDeleteAndMoveWorkOnTheGroups) {
    ToolboxFixture f;
    // Every question is answered Yes, so any confirmation that add, move or delete asks for is
    // granted.
    f.prompts.Ask = [](const std::string&, const std::string&, bool) {
        return TToolboxAnswer::Yes;
    };
    TPrickingIronToolbox model(f.groups);
    TfrmChangeStitchingHoleType dlg(model, f.prompts);
    auto* list = child<QListWidget>(dlg, "lbPrickingIronGroups");
    const int n = list->count();
    // A new group is appended at row n, becomes the current row, is named "Unknown" and, unlike a
    // built-in group, can be deleted.
    child<QPushButton>(dlg, "btnCreateNewGroup")->click();
    ASSERT_EQ(list->count(), n + 1);
    EXPECT_EQ(list->currentRow(), n);
    EXPECT_EQ(list->item(n)->text(), QStringLiteral("Unknown"));
    EXPECT_TRUE(child<QPushButton>(dlg, "btnDeletePrickingIronGroup")->isEnabled());

    // Keeps the group's address, not its row. After Up it must be the same object at row n-1, so
    // the move reorders the groups without copying them.
    const TPrickingIronGroup* added = &f.groups[size_t(n)];
    child<QPushButton>(dlg, "btnUp")->click();
    EXPECT_EQ(list->currentRow(), n - 1);
    EXPECT_EQ(&f.groups[size_t(n - 1)], added);
    EXPECT_EQ(list->item(n - 1)->text(), QStringLiteral("Unknown"));

    // Delete removes the current row, which after the move is the new group at n-1. indexOf
    // returning -1 shows it is gone from the list.
    child<QPushButton>(dlg, "btnDeletePrickingIronGroup")->click();
    EXPECT_EQ(list->count(), n);
    EXPECT_EQ(f.groups.indexOf(added), -1);
    EXPECT_TRUE(model.groupsUpdated());
}

TEST(IronToolboxDialog, PreviewsDrawTheSelectedIron) {
    ToolboxFixture f;
    TPrickingIronToolbox model(f.groups);
    TfrmChangeStitchingHoleType dlg(model, f.prompts);
    using TPreview = TfrmChangeStitchingHoleType::TPreview;
    // Paints one preview onto a red image and counts pixels with a grey level above 128. The black
    // corner shows that paintPreview clears its whole area first, so only its own drawing is
    // counted.
    auto whitePixels = [&](TPreview which, int w, int h) {
        QImage img(w, h, QImage::Format_ARGB32);
        img.fill(Qt::red);
        {
            QPainter p(&img);
            dlg.paintPreview(p, which, w, h);
        }
        int white = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                white += qGray(img.pixel(x, y)) > 128 ? 1 : 0;
        EXPECT_EQ(qRed(img.pixel(0, 0)), 0); // cleared to black
        return white;
    };
    // Nothing selected: the boxes stay black.
    EXPECT_EQ(whitePixels(TPreview::Magnified, 120, 120), 0);
    child<QListWidget>(dlg, "lbPrickingIronGroups")->setCurrentRow(kDiamond4mm);
    // Each preview draws something once a group is selected: the magnified view on 200 by 200, the
    // horizontal one on a 200 by 30 strip and the vertical one on a 30 by 200 strip.
    for (TPreview which : {TPreview::Magnified, TPreview::Horizontal, TPreview::Vertical})
        EXPECT_GT(whitePixels(which, which == TPreview::Vertical ? 30 : 200,
                              which == TPreview::Horizontal ? 30 : 200),
                  0);
}

TEST(IronToolboxDialog, TheWindowOpensItWithCtrlHAndRebuildsTheTree) {
    testApp();
    QTemporaryDir dir;
    TScriptedPrompts prompts;
    TfrmSorvik w(privateStartup(dir, prompts));
    QAction* open = w.action("actChangeStitchingHoleShape");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->shortcut(), QKeySequence(QStringLiteral("Ctrl+H")));
    auto* tree = w.findChild<TIronTree*>();
    ASSERT_NE(tree, nullptr);
    // Counted before the dialog opens, so the refilled tree can be checked for exactly one more
    // group.
    const int groups = tree->topLevelItemCount();
    // The toolbox is offered while the irons are in view (the stitch tool) or a hole is
    // selected.
    EXPECT_FALSE(open->isEnabled());
    // The stitch tool brings the irons into view, and that enables the toolbox command.
    w.findChild<QAction*>("sbStitch")->trigger();
    EXPECT_TRUE(open->isEnabled());

    bool opened = false;
    // trigger() runs the dialog modally and does not return until it closes, so the checks are
    // queued to run from inside its event loop. Any other modal dialog that comes up is rejected
    // so the test cannot hang.
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* dlg = dynamic_cast<TfrmChangeStitchingHoleType*>(modal);
        if (!dlg) {
            if (auto* other = qobject_cast<QDialog*>(modal))
                other->reject();
            return;
        }
        opened = true;
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Pricking Iron Toolbox"));
        child<QPushButton>(*dlg, "btnCreateNewGroup")->click();
        // The group is added as soon as the button is clicked, so rejecting the dialog does not
        // undo it, and the window refills the tree with it.
        dlg->reject(); // the new group stays all the same
    });
    open->trigger();
    EXPECT_TRUE(opened);
    EXPECT_EQ(tree->topLevelItemCount(), groups + 1);
    // The stitch tool keeps its iron, shown chosen in the refilled tree.
    EXPECT_EQ(tree->state().selectedNumber(), 1);
}
