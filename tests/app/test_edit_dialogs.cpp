// The dialogs the session's commands ask through: each bound to its model, and wired into
// the main window so a command opens the real dialog.
#include "AppFixture.h"
#include "app/dlgMoveOrCopy.h"
#include "app/dlgShapeSize.h"
#include "app/dlgStretchCompensation.h"
#include "app/frmSorvik.h"
#include "editor/BoxStitchCommands.h"
#include "infra/MultiLang.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

namespace {

// Finds a descendant by object name. The failure message carries the name, so a renamed widget
// shows which lookup missed. The pointer is returned whether or not it was found.
template <class T> T* child(QWidget& w, const char* name) {
    T* found = w.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// setText changes the box without key events, so signals tied to user editing such as textEdited
// do not fire. The dialog only sees the text when it reads its boxes, for example at accept.
void type(QWidget& dlg, const char* box, const char* text) {
    child<QLineEdit>(dlg, box)->setText(QString::fromUtf8(text));
}

// Sends only a key press, with no release, through sendEvent. The box has handled it before the
// call returns.
void pressEnter(QWidget* w) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
}

// The dialog refused to close and says why.
void expectRefused(QDialog& dlg) {
    // A refusal has three parts: the result is not Accepted, the error label is shown, and the
    // label has text.
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    QLabel* error = child<QLabel>(dlg, "lblInputError");
    EXPECT_FALSE(error->isHidden());
    EXPECT_FALSE(error->text().isEmpty());
}

using TMoveValues = TTransformCommands::TMoveOrCopyValues;
using TSizeValues = TTransformCommands::TShapeSizeValues;
using TTab = TSizeValues::TTab;

} // namespace

// --- move or copy --------------------------------------------------------------------------

TEST(MoveOrCopyDialog, BoxesGoBackIntoTheValues) {
    // Called first in each test, before any widget is built.
    testApp();
    TfrmMoveOrCopy dlg;
    // The second argument is the unit's length in millimetres. With 1, the boxes show the values
    // as given: X 1.5 and Y -2.
    dlg.setModel({1.5, -2, false}, 1);
    EXPECT_EQ(child<QLineEdit>(dlg, "nbDistanceX")->text(), QStringLiteral("1.5"));
    EXPECT_EQ(child<QLineEdit>(dlg, "nbDistanceY")->text(), QStringLiteral("-2"));
    EXPECT_FALSE(child<QCheckBox>(dlg, "chkCopyInsteadOfMove")->isChecked());

    // The boxes take arithmetic expressions: 10/4 evaluates to 2.5 when the dialog reads its boxes
    // on accept.
    type(dlg, "nbDistanceX", "10/4");
    type(dlg, "nbDistanceY", ""); // an emptied box reads 0
    child<QCheckBox>(dlg, "chkCopyInsteadOfMove")->setChecked(true);
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.model().X, 2.5);
    EXPECT_EQ(dlg.model().Y, 0);
    EXPECT_TRUE(dlg.model().Copy);

    // Reset puts both distances back to 0 in the boxes; the check box is not part of this check.
    child<QPushButton>(dlg, "btnMOC_reset_values")->click();
    EXPECT_EQ(child<QLineEdit>(dlg, "nbDistanceX")->text(), QStringLiteral("0"));
    EXPECT_EQ(child<QLineEdit>(dlg, "nbDistanceY")->text(), QStringLiteral("0"));
}

TEST(MoveOrCopyDialog, EnterEvaluatesAndInchLimitsFollowTheUnit) {
    testApp();
    TfrmMoveOrCopy dlg;
    // With a unit of 25.4 the boxes show inches. The values start default-constructed, so X is 0.
    dlg.setModel({}, 25.4);
    auto* x = child<QLineEdit>(dlg, "nbDistanceX");
    x->setText(QStringLiteral("3/8"));
    // Enter evaluates the expression in place: 3/8 becomes 0.375.
    pressEnter(x);
    EXPECT_EQ(x->text(), QStringLiteral("0.375"));
    // 1000 mm is about 39.4 in: 100 in lies outside the box.
    x->setText(QStringLiteral("100"));
    // 100 in is 2540 mm, beyond the box's limit, so accept refuses and the model keeps X at 0.
    dlg.accept();
    expectRefused(dlg);
    EXPECT_EQ(dlg.model().X, 0);
}

TEST(ShapeSizeDialog, ShowsOnlyTheTabOfTheShapeAndHandsBackMillimetres) {
    testApp();
    // Each case gives the starting values, the object name of the page that must be current, the
    // boxes to type into, and a check of the values handed back.
    struct Case {
        TSizeValues in;
        const char* page;
        std::vector<std::pair<const char*, const char*>> typed;
        std::function<void(const TSizeValues&)> check;
    } cases[] = {
        {{.Tab = TTab::LineLength, .LengthMm = 25.4},
         "LineLength",
         {{"nbLineLength", "2"}},
         [](const TSizeValues& v) { EXPECT_DOUBLE_EQ(v.LengthMm, 50.8); }},
        {{.Tab = TTab::Ellipse, .DiameterMm = 12.7},
         "ellipse",
         {{"nbEllipseXlen", "1"}},
         [](const TSizeValues& v) { EXPECT_DOUBLE_EQ(v.DiameterMm, 25.4); }},
        {{.Tab = TTab::Arc, .SweepDeg = 90, .RadiusMm = 25.4},
         "arc",
         {{"nbArcAngle", "-45.5"}},
         [](const TSizeValues& v) {
             // The sweep is in degrees, not a length, so the inch unit does not scale it: -45.5
             // comes back as -45.5.
             EXPECT_DOUBLE_EQ(v.SweepDeg, -45.5);
             // The radius was never typed. It is 25.4 mm, shown as 1 in, and must come back bit
             // for bit, not rebuilt from the box.
             EXPECT_DOUBLE_EQ(v.RadiusMm, 25.4); // untouched: exactly as given
         }},
        {{.Tab = TTab::LineAngle, .AngleDeg = 33.3333333},
         "LineAngle",
         {},
         [](const TSizeValues& v) { EXPECT_DOUBLE_EQ(v.AngleDeg, 33.3333333); }},
    };
    // A fresh dialog for each case, so no case sees another's tab or text.
    for (const Case& k : cases) {
        TfrmChangeShapeSize dlg;
        dlg.setModel(k.in, 25.4);
        auto* tabs = child<QTabWidget>(dlg, "pcShapeSize");
        EXPECT_EQ(tabs->currentWidget()->objectName(), QString::fromLatin1(k.page));
        // Only the shape's own page may be visible; every other tab is hidden.
        for (int i = 0; i < tabs->count(); ++i)
            EXPECT_EQ(tabs->isTabVisible(i), tabs->widget(i) == tabs->currentWidget()) << k.page;
        for (const auto& [box, text] : k.typed)
            type(dlg, box, text);
        dlg.accept();
        EXPECT_EQ(dlg.result(), QDialog::Accepted) << k.page;
        // The tab passes through accept unchanged. The other fields are checked per case, because
        // the lengths come back in millimetres: 2 in becomes 50.8, and 1 in as a diameter becomes
        // 25.4.
        EXPECT_EQ(dlg.model().Tab, k.in.Tab);
        k.check(dlg.model());
    }
}

TEST(EditDialogs, BadNumbersKeepTheDialogOpenAndTheValues) {
    testApp();
    // The three strings are not a number, an unfinished expression, and a number below the
    // radius's lower limit.
    for (const char* bad : {"abc", "2*(", "0"}) {
        TfrmChangeShapeSize size;
        size.setModel({.Tab = TTab::Arc, .SweepDeg = 90, .RadiusMm = 10}, 1);
        // The angle box is valid. Because the whole accept is refused, its 45 is not written back
        // either: the boxes are read all or nothing.
        type(size, "nbArcAngle", "45"); // a good box before the bad one changes nothing
        type(size, "nbArcRadius", bad); // 0 lies below the radius's limit
        size.accept();
        expectRefused(size);
        EXPECT_EQ(size.model().SweepDeg, 90) << bad;
        EXPECT_EQ(size.model().RadiusMm, 10) << bad;
    }

    TfrmMoveOrCopy move;
    move.setModel({1, 2, false}, 1);
    // 1..2 does not parse, so Y keeps 2.
    type(move, "nbDistanceY", "1..2");
    move.accept();
    expectRefused(move);
    EXPECT_EQ(move.model().Y, 2);

    TStretchCompensation m;
    // The ratio choice is set so that the rate box is the one in use and gets read.
    m.setChoice(TStretchCompensation::TChoice::UseRatio);
    TfrmLengthAdjustDialog stretch;
    stretch.setModel(m);
    type(stretch, "nbAdjustRate", "minus one");
    stretch.accept();
    expectRefused(stretch);
    // The refused rate leaves the model's default rate untouched.
    EXPECT_EQ(stretch.model().adjustRate(), TStretchCompensation::kDefaultRate);
}

// --- stretch compensation ------------------------------------------------------------------

TEST(StretchCompensationDialog, ChoiceEnablesItsBoxAndValuesGoBack) {
    testApp();
    TStretchCompensation m;
    // Unit 25.4 with a length of 254 mm: the length box must show 254 / 25.4 = 10.
    m.setUnitMm(25.4);
    m.setLengthFromMm(254);
    TfrmLengthAdjustDialog dlg;
    dlg.setModel(m);
    // A fresh model's choice is no adjustment, which leaves both boxes disabled.
    EXPECT_TRUE(child<QRadioButton>(dlg, "rbNoAdjustment")->isChecked());
    auto* length = child<QLineEdit>(dlg, "nbLength");
    auto* rate = child<QLineEdit>(dlg, "nbAdjustRate");
    EXPECT_EQ(length->text(), QStringLiteral("10"));
    EXPECT_EQ(rate->text(), QStringLiteral("-1.5"));
    EXPECT_FALSE(length->isEnabled());
    EXPECT_FALSE(rate->isEnabled());

    // Choosing a radio button enables only the box that choice uses.
    child<QRadioButton>(dlg, "rbUseLength")->setChecked(true);
    EXPECT_TRUE(length->isEnabled());
    EXPECT_FALSE(rate->isEnabled());
    // 9+0.5 evaluates to 9.5 in, which goes back as 9.5 × 25.4 = 241.3 mm.
    length->setText(QStringLiteral("9+0.5"));
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.model().choice(), TStretchCompensation::TChoice::UseLength);
    EXPECT_DOUBLE_EQ(dlg.model().lengthInMm(), 9.5 * 25.4);

    // Out of range is pulled inside, as the box does: at most 10 %.
    child<QRadioButton>(dlg, "rbUseRatio")->setChecked(true);
    // 12 is above the 10 % limit. It is clamped to 10 rather than refused.
    rate->setText(QStringLiteral("12"));
    dlg.accept();
    EXPECT_EQ(dlg.model().choice(), TStretchCompensation::TChoice::UseRatio);
    EXPECT_EQ(dlg.model().adjustRate(), 10);
}

// --- the window ----------------------------------------------------------------------------

namespace {

// Builds the main window on a temporary directory and scripted prompts. dir and prompts are
// declared before w, so they are built before the window and destroyed after it.
struct WindowFixture {
    QTemporaryDir dir;
    TScriptedPrompts prompts;
    std::unique_ptr<TfrmSorvik> w;
    WindowFixture() {
        testApp();
        w = std::make_unique<TfrmSorvik>(privateStartup(dir, prompts));
    }
    TSV_Editor& ed() { return w->editor(); }
    // Adds a selected line from a to b on the active layer. It then takes an undo snapshot, so
    // later commands count from here, and refreshes the window's command states for the new
    // selection.
    TSV_Path& line(TPointF a, TPointF b) {
        auto s = ed().newShape();
        s->drawLinePath(a, b);
        TSV_Path& added = ed().addShape(s, ed().FActiveLayer);
        added.FSelected = true;
        ed().takeUndoSnapshot();
        w->updateCommandStates();
        return added;
    }
    // Triggers the window's action; `answer` gets the modal dialog it opens, of type D.
    template <class D> void runWithDialog(const char* action, std::function<void(D&)> answer) {
        // trigger() blocks in the modal dialog's own event loop. The answer is therefore queued on
        // a zero timer, which runs inside that loop. Any other modal dialog is rejected so the
        // test cannot hang, and opened stays false.
        bool opened = false;
        QTimer::singleShot(0, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* dlg = dynamic_cast<D*>(modal)) {
                opened = true;
                answer(*dlg);
            } else if (auto* other = qobject_cast<QDialog*>(modal)) {
                other->reject();
            }
        });
        w->action(action)->trigger();
        EXPECT_TRUE(opened) << action;
    }
};

} // namespace

TEST(EditDialogs, TheWindowAsksThroughItsDialogs) {
    WindowFixture f;
    TSV_Path& l = f.line({0, 0}, {10, 0});
    // The undo count before the two dialog commands; each command must add one step.
    const size_t before = f.ed().FHistory.undoCount();
    f.runWithDialog<TfrmMoveOrCopy>("actMoveOrCopyWithSetDistance", [](TfrmMoveOrCopy& dlg) {
        type(dlg, "nbDistanceX", "5");
        dlg.accept();
    });
    // Moving by 5 mm in X takes the start from (0,0) to (5,0); Y was left at its value.
    EXPECT_EQ(l.FStartPt, TPointF(5, 0));

    f.runWithDialog<TfrmChangeShapeSize>("actEditShapeSize", [](TfrmChangeShapeSize& dlg) {
        EXPECT_EQ(child<QLineEdit>(dlg, "nbLineLength")->text(), QStringLiteral("10"));
        type(dlg, "nbLineLength", "bad");
        // The first accept is refused and the dialog stays open in the same exec(). The second
        // accept, with 4, goes through.
        dlg.accept(); // refused: the dialog stays open
        type(dlg, "nbLineLength", "4");
        dlg.accept();
    });
    // The moved line runs from (5,0) to (15,0). Setting its length to 4 keeps the start and puts
    // the end at (9,0).
    EXPECT_EQ(l.FEndPt, TPointF(9, 0));
    EXPECT_EQ(f.ed().FHistory.undoCount(), before + 2);
    // No plain input prompt was shown: both commands asked only through their dialogs.
    EXPECT_TRUE(f.prompts.shownOf("input").empty());
}

TEST(EditDialogs, TheStretchDialogIsOneForTheRunAndShowsTheWindowsUnit) {
    WindowFixture f;
    // Switches the window to inches; the stretch dialog must then show that unit.
    f.w->action("rbUnitModeImperial")->trigger();
    TBoxStitchCommands& bs = f.ed().boxStitch();
    // The window has installed the callable that shows the stretch dialog; it returns whether the
    // user accepted.
    ASSERT_TRUE(bs.FCompensationDialog);
    TfrmLengthAdjustDialog* first = nullptr;
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        first = dynamic_cast<TfrmLengthAdjustDialog*>(modal);
        if (!first) {
            ADD_FAILURE() << "no stretch dialog";
            if (auto* other = qobject_cast<QDialog*>(modal))
                other->reject();
            return;
        }
        // 50.8 mm in the inch unit shows as 2.
        EXPECT_EQ(child<QLineEdit>(*first, "nbLength")->text(), QStringLiteral("2"));
        child<QRadioButton>(*first, "rbUseRatio")->setChecked(true);
        first->accept();
    });
    TStretchCompensation& m = bs.FCompensation;
    m.setUnitMm(f.ed().FOptions.lengthUnitMm());
    m.setLengthFromMm(50.8);
    // Accept returns true and copies the chosen ratio back into the model.
    EXPECT_TRUE(bs.FCompensationDialog(m));
    EXPECT_EQ(m.choice(), TStretchCompensation::TChoice::UseRatio);

    // The second call must show the very same dialog object; one dialog serves the whole run.
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        EXPECT_EQ(modal, first);
        if (auto* dlg = qobject_cast<QDialog*>(modal))
            dlg->reject();
    });
    // A rejected dialog returns false.
    EXPECT_FALSE(bs.FCompensationDialog(m));
}

TEST(EditDialogs, CaptionsComeFromTheTranslationTableByObjectName) {
    testApp();
    TMultiLang table;
    table.setText("en", "frmMoveOrCopy", "Move or copy to a set distance");
    table.setText("de", "frmMoveOrCopy", "Verschieben oder kopieren");
    table.setText("de", "lblMC_moveto_x", "Nach X:");
    table.setText("de", "chkCopyInsteadOfMove", "Kopie anlegen");
    TfrmMoveOrCopy dlg;
    // Captions are looked up by each widget's object name. The dialog's title uses its own name,
    // frmMoveOrCopy.
    translateDialog(dlg, table, "de");
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Verschieben oder kopieren"));
    EXPECT_EQ(child<QLabel>(dlg, "lblMC_moveto_x")->text(), QStringLiteral("Nach X:"));
    EXPECT_EQ(child<QCheckBox>(dlg, "chkCopyInsteadOfMove")->text(),
              QStringLiteral("Kopie anlegen"));
    // A widget with no German text keeps its built-in English caption.
    EXPECT_EQ(child<QLabel>(dlg, "lblMC_moveto_y")->text(),
              QStringLiteral("Move to (Y direction): "));

    // Back to a language without these texts: the English captions return.
    translateDialog(dlg, table, "en");
    // The English table holds only the title, so the other widgets fall back to their built-in
    // English captions rather than keeping the German ones.
    EXPECT_EQ(child<QLabel>(dlg, "lblMC_moveto_x")->text(),
              QStringLiteral("Move to (X direction): "));
    EXPECT_EQ(child<QCheckBox>(dlg, "chkCopyInsteadOfMove")->text(),
              QStringLiteral("Keep the original shapes and create a copy."));
}
