// The pattern generators' dialogs: each edits the session's kept input, lengths in the
// window's unit, and the window opens them from its Tools menu.
#include "AppFixture.h"
#include "app/dlgBoxJoint.h"
#include "app/dlgDiceCup.h"
#include "app/dlgJigsaw.h"
#include "app/dlgWatchWizard.h"
#include "editor/GeneratorCommands.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <cmath>
#include <functional>
#include <set>

namespace {

// Finds a descendant by object name. The failure message carries the name, and the pointer is
// returned either way.
template <class T> T* child(QWidget& w, const char* name) {
    T* found = w.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

QLineEdit* box(QWidget& dlg, const char* name) {
    return child<QLineEdit>(dlg, name);
}

// Types `text` over the box's contents key by key, as a user does (the live preview
// follows typing, not only Enter).
void typeKeys(QWidget& dlg, const char* name, const char* text) {
    // Selecting all first makes the first key replace the old contents. Each character is sent as
    // a key press whose text is that character, so the box inserts it and emits its editing
    // signals, which setText would not. Only Latin-1 characters can be typed this way.
    QLineEdit* edit = box(dlg, name);
    edit->selectAll();
    for (const char* c = text; *c; ++c) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QLatin1Char(*c)));
        QCoreApplication::sendEvent(edit, &press);
    }
}

void pressEnter(QWidget& dlg, const char* name) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(box(dlg, name), &press);
}

// The colours the preview painted.
std::set<QRgb> previewColours(TfrmBoxJoint& dlg) {
    // Grabs the preview as rendered. The alpha byte is forced to opaque, so pixels compare by
    // colour alone, and the set keeps each distinct colour once.
    QImage img = child<QWidget>(dlg, "pbBJ_Preview")->grab().toImage();
    std::set<QRgb> colours;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            colours.insert(img.pixel(x, y) | 0xFF000000u);
    return colours;
}

// Millimetres per inch; passed as the unit, it makes every length box show inches.
constexpr double kInch = 25.4;

} // namespace

TEST(BoxJointDialog, BoxesInInchesGoBackInMillimetresAndUntouchedValuesStayExact) {
    testApp();
    TfrmBoxJoint dlg;
    TBoxJointInput in;
    // Kerf, pin width and bottom offset are set to values that no inch box shows exactly. They are
    // not typed, so they must come back unchanged.
    in.Kerf = 0.15f;
    // At the generator's limits, which fall between the inch fractions.
    in.PinWidth = 1.2f;
    in.BottomOffset = 10;
    dlg.setModel(in, kInch);
    EXPECT_EQ(child<QLabel>(dlg, "lblBJ_BoxWidth")->text(), QStringLiteral("Width:"));
    // The inner dimension text is written in the window's unit, here in.
    EXPECT_TRUE(dlg.innerDimensionText().startsWith("Inner Dimension: Width="));
    EXPECT_TRUE(dlg.innerDimensionText().contains(" in / Height="))
        << dlg.innerDimensionText().toStdString();

    typeKeys(dlg, "nbBJ_BoxWidth", "2.5");
    // 1/8 in is 3.175 mm. With same thickness checked by default, every board takes it.
    typeKeys(dlg, "nbBJ_Thickness_1", "1/8");
    // Open box comes first, because the lid choices are only enabled for an open box.
    child<QRadioButton>(dlg, "rbBJ_OpenBox")->click();
    child<QRadioButton>(dlg, "rbBJ_WithSlidingLid")->click();
    // The groove boxes are in use only for an open box with a sliding lid.
    typeKeys(dlg, "nbBJ_GrooveDepth", "0.05");
    child<QPushButton>(dlg, "btnBJ_MakePattern")->click();
    ASSERT_EQ(dlg.result(), QDialog::Accepted) << dlg.problem();

    const TBoxJointInput& out = dlg.model();
    // 2.5 in goes back as 63.5 mm, compared as float.
    EXPECT_FLOAT_EQ(out.BoxWidth, float(2.5 * kInch));
    EXPECT_FLOAT_EQ(out.GrooveDepth, float(0.05 * kInch));
    for (float t : out.PanelThickness)
        EXPECT_FLOAT_EQ(t, float(kInch / 8));
    EXPECT_FALSE(out.ClosedBox);
    EXPECT_EQ(out.Lid, TBoxLid::Sliding);
    // Never typed: not rounded through the inch boxes.
    EXPECT_EQ(out.BoxHeight, in.BoxHeight);
    EXPECT_EQ(out.Kerf, in.Kerf);
    EXPECT_EQ(out.PinWidth, in.PinWidth);
    EXPECT_EQ(out.BottomOffset, in.BottomOffset);
    EXPECT_EQ(out.GrooveOffset, in.GrooveOffset);
}

TEST(BoxJointDialog, SameThicknessCopiesTheFirstBoardToTheOthers) {
    testApp();
    TfrmBoxJoint dlg;
    dlg.setModel(TBoxJointInput{}, 1);
    QCheckBox* same = child<QCheckBox>(dlg, "chkBJ_IsSameThickness");
    // A default input has all boards equal, so same thickness starts checked.
    EXPECT_TRUE(same->isChecked());
    const char* others[] = {"nbBJ_Thickness_2", "nbBJ_Thickness_3", "nbBJ_Thickness_4",
                            "nbBJ_Thickness_5", "nbBJ_Thickness_6"};
    // Typing into the first board copies its text into the five disabled others.
    typeKeys(dlg, "nbBJ_Thickness_1", "4");
    for (const char* name : others) {
        EXPECT_FALSE(box(dlg, name)->isEnabled()) << name;
        EXPECT_EQ(box(dlg, name)->text(), QStringLiteral("4")) << name;
    }

    same->setChecked(false);
    for (const char* name : others)
        EXPECT_TRUE(box(dlg, name)->isEnabled()) << name;
    typeKeys(dlg, "nbBJ_Thickness_3", "5");
    // Index 2 is the third board. The other boards keep the 4 copied earlier.
    pressEnter(dlg, "nbBJ_Thickness_3");
    EXPECT_FLOAT_EQ(dlg.currentInput().PanelThickness[2], 5);
    EXPECT_FLOAT_EQ(dlg.currentInput().PanelThickness[1], 4);

    // Checking it again makes every board the first one's.
    same->setChecked(true);
    EXPECT_EQ(box(dlg, "nbBJ_Thickness_3")->text(), QStringLiteral("4"));
    dlg.accept();
    for (float t : dlg.model().PanelThickness)
        EXPECT_FLOAT_EQ(t, 4);

    // Boards given different thicknesses keep them: the box starts unchecked.
    TBoxJointInput uneven;
    // With one board different, same thickness starts unchecked. The boards' values round-trip
    // exactly through currentInput.
    uneven.PanelThickness[5] = 6;
    dlg.setModel(uneven, 1);
    EXPECT_FALSE(same->isChecked());
    EXPECT_EQ(box(dlg, "nbBJ_Thickness_6")->text(), QStringLiteral("6"));
    EXPECT_EQ(dlg.currentInput(), uneven);
}

TEST(BoxJointDialog, LidChoicesFollowTheBoxKind) {
    testApp();
    struct TCase {
        bool Open;
        const char* Lid;
        bool LidEnabled, GroovesEnabled;
    };
    // A closed box disables every lid choice and the grooves, whichever lid is selected. An open
    // box enables the lid choices, and the grooves only with a sliding lid.
    const TCase cases[] = {
        {false, "rbBJ_WithSlidingLid", false, false},
        {true, "rbBJ_NoLid", true, false},
        {true, "rbBJ_WithLid", true, false},
        {true, "rbBJ_WithSlidingLid", true, true},
    };
    for (const TCase& c : cases) {
        TfrmBoxJoint dlg;
        dlg.setModel(TBoxJointInput{}, 1);
        // The lid is set before the box kind, so the enabling must follow the kind change.
        child<QRadioButton>(dlg, c.Lid)->setChecked(true);
        child<QRadioButton>(dlg, c.Open ? "rbBJ_OpenBox" : "rbBJ_ClosedBox")->setChecked(true);
        SCOPED_TRACE(std::string(c.Open ? "open, " : "closed, ") + c.Lid);
        for (const char* rb : {"rbBJ_NoLid", "rbBJ_WithLid", "rbBJ_WithSlidingLid"})
            EXPECT_EQ(child<QRadioButton>(dlg, rb)->isEnabled(), c.LidEnabled) << rb;
        EXPECT_EQ(box(dlg, "nbBJ_GrooveOffset")->isEnabled(), c.GroovesEnabled);
        EXPECT_EQ(box(dlg, "nbBJ_GrooveDepth")->isEnabled(), c.GroovesEnabled);
    }
}

TEST(BoxJointDialog, AnInputThatMakesNoBoxShowsWhyAndHoldsMakePattern) {
    testApp();
    TfrmBoxJoint dlg;
    dlg.resize(900, 700);
    dlg.setModel(TBoxJointInput{}, 1);
    QPushButton* make = child<QPushButton>(dlg, "btnBJ_MakePattern");
    EXPECT_TRUE(make->isEnabled());
    EXPECT_EQ(dlg.problem(), "");
    // The preview paints its cut lines in white and its panel names in sky blue.
    const std::set<QRgb> good = previewColours(dlg);
    EXPECT_TRUE(good.count(0xFFFFFFFF)) << "cut lines";
    EXPECT_TRUE(good.count(0xFF87CEEB)) << "panel names";

    // A finger wider than the inner width, typed: the preview says so at once.
    typeKeys(dlg, "nbBJ_PinWidth", "50");
    EXPECT_FALSE(make->isEnabled());
    EXPECT_NE(dlg.problem().find("shorter than one finger"), std::string::npos) << dlg.problem();
    const std::set<QRgb> bad = previewColours(dlg);
    // Instead of the net, the preview writes the reason in yellow.
    EXPECT_FALSE(bad.count(0xFFFFFFFF)) << "no net is drawn";
    EXPECT_TRUE(bad.count(0xFFFFFF00)) << "the reason is written";
    // Calling accept directly is refused as well, not just the button.
    dlg.accept();
    EXPECT_NE(dlg.result(), QDialog::Accepted);

    // Text that is no number holds it too, with the box's own reason.
    typeKeys(dlg, "nbBJ_PinWidth", "5*");
    EXPECT_FALSE(make->isEnabled());
    EXPECT_NE(dlg.problem(), "");

    typeKeys(dlg, "nbBJ_PinWidth", "6");
    EXPECT_TRUE(make->isEnabled());
    make->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.model().PinWidth, 6);
}

TEST(JigsawDialog, BoxesGoBackInMillimetresAndTheSeedIsRandomOfEitherSign) {
    testApp();
    TfrmJigsaw dlg;
    dlg.setModel(TJigsawInput{}, kInch);
    // 1.5 in goes back as 38.1 mm.
    typeKeys(dlg, "nbJIGSAW_PieceLen1", "1.5");
    typeKeys(dlg, "nbJIGSAW_NumPiecesX", "51");
    // The refusal shows the error label; the values typed so far stay in the boxes.
    dlg.accept(); // 51 columns are too many: refused with the reason
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(child<QLabel>(dlg, "lblInputError")->isHidden());
    typeKeys(dlg, "nbJIGSAW_NumPiecesX", "3");
    typeKeys(dlg, "nbJIGSAW_NumPiecesY", "7");
    typeKeys(dlg, "nbJIGSAW_RandomSeed", "-12");
    child<QCheckBox>(dlg, "chkJIGSAW_FlatEdge")->setChecked(false);
    child<QCheckBox>(dlg, "chkJIGSAW_FlattenPath")->setChecked(true);
    dlg.accept();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    TJigsawInput want;
    want.PieceLength = float(1.5 * kInch);
    want.PiecesX = 3;
    want.PiecesY = 7;
    want.Seed = -12;
    want.FlatEdge = false;
    want.FlattenPath = true;
    // Comparing the whole struct checks that every untyped field keeps its default.
    EXPECT_EQ(dlg.model(), want);

    QPushButton* random = child<QPushButton>(dlg, "btnJIGSAW_Random");
    bool negative = false, positive = false;
    // 64 clicks. Each seed must parse as an integer with magnitude below 2147483647, and both
    // signs must appear. If the two signs were equally likely, 64 draws of one sign would have a
    // chance of 2^-63.
    for (int i = 0; i < 64; ++i) {
        random->click();
        bool ok = false;
        const qlonglong seed = box(dlg, "nbJIGSAW_RandomSeed")->text().toLongLong(&ok);
        ASSERT_TRUE(ok) << box(dlg, "nbJIGSAW_RandomSeed")->text().toStdString();
        EXPECT_LT(std::llabs(seed), 2147483647LL);
        (seed < 0 ? negative : positive) = true;
    }
    EXPECT_TRUE(negative && positive);
}

TEST(WatchWizard, CreateWaitsForCalculateWhichWritesTheTotalLength) {
    testApp();
    TfrmWatchWizard dlg;
    dlg.setModel(TWatchBandInput{}, 1);
    QPushButton* create = child<QPushButton>(dlg, "btnWB_Create");
    // Create is disabled until Calculate runs, and accept is refused meanwhile.
    EXPECT_FALSE(create->isEnabled());
    dlg.accept();
    EXPECT_NE(dlg.result(), QDialog::Accepted);

    child<QPushButton>(dlg, "btnWB_Calc")->click();
    QPlainTextEdit* memo = child<QPlainTextEdit>(dlg, "Memo1");
    EXPECT_TRUE(memo->isReadOnly());
    // The default input gives 205.00 mm in a read-only memo, with two decimals and the unit.
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Total len = 205.00 mm"));
    EXPECT_TRUE(create->isEnabled());

    // The next showing asks again; in inches the boxes go back in millimetres.
    TWatchBandInput smallest;
    // 1 mm is not a multiple of 1/16 in (1.5875 mm), so untouched it must come back as exactly 1.
    smallest.BuckleLength = 1; // the least the generator takes, less than 1/16 in
    dlg.setModel(smallest, kInch);
    // Setting a model again disables Create until the next Calculate.
    EXPECT_FALSE(create->isEnabled());
    typeKeys(dlg, "nbWristLength1", "8");
    child<QPushButton>(dlg, "btnWB_Calc")->click();
    EXPECT_TRUE(memo->toPlainText().endsWith(" in")) << memo->toPlainText().toStdString();
    create->click();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    // 8 in goes back as 203.2 mm.
    EXPECT_FLOAT_EQ(dlg.model().WristLength, float(8 * kInch));
    EXPECT_EQ(dlg.model().WatchLength, smallest.WatchLength);
    EXPECT_EQ(dlg.model().BuckleLength, 1);
}

TEST(DiceCupDialog, LengthsInInchesGoBackInMillimetresAndThePercentBoxIsNoLength) {
    testApp();
    TfrmDiceCup dlg;
    TDiceCupInput in;
    // 2.3 mm falls between inch fractions; left untouched, it must come back exact.
    in.SideSeamOffset = 2.3f; // between the inch fractions
    dlg.setModel(in, kInch);
    // The percent box is not a length, so the inch unit leaves its 58 as it is.
    EXPECT_EQ(box(dlg, "nbDC_CompensationFactor")->text(), QStringLiteral("58"));
    typeKeys(dlg, "nbDC_TopD", "2.5");
    // 7/2 evaluates to 3.5 in, which is 88.9 mm.
    typeKeys(dlg, "nbDC_CupHeight", "7/2");
    typeKeys(dlg, "nbDC_CompensationFactor", "50");
    dlg.accept();
    ASSERT_EQ(dlg.result(), QDialog::Accepted) << dlg.problem();
    TDiceCupInput want = in;
    want.TopDiameter = float(2.5 * kInch);
    want.CupHeight = float(3.5 * kInch);
    want.CompensationFactor = 50;
    EXPECT_EQ(dlg.model(), want);
}

TEST(DiceCupDialog, TheUpperStitchOffsetIsInUseOnlyWithStitchingAtTheTop) {
    testApp();
    TfrmDiceCup dlg;
    dlg.setModel(TDiceCupInput{}, 1);
    QCheckBox* topRim = child<QCheckBox>(dlg, "chkStitchTopRim");
    QLineEdit* st = box(dlg, "nbDC_OffsetToStitchLine_st");
    EXPECT_TRUE(topRim->isChecked());
    EXPECT_TRUE(st->isEnabled());
    // An unfinished expression is left in the box that is about to go out of use.
    typeKeys(dlg, "nbDC_OffsetToStitchLine_st", "5*");
    topRim->setChecked(false);
    EXPECT_FALSE(st->isEnabled());
    // Half-typed text in the box going out of use does not hold OK.
    EXPECT_EQ(st->text(), QStringLiteral("3"));
    dlg.accept();
    ASSERT_EQ(dlg.result(), QDialog::Accepted) << dlg.problem();
    EXPECT_FALSE(dlg.model().StitchTopRim);
    topRim->setChecked(true);
    EXPECT_TRUE(st->isEnabled());
}

TEST(DiceCupDialog, AnInputThatMakesNoCupShowsWhyAndHoldsOK) {
    testApp();
    TfrmDiceCup dlg;
    dlg.setModel(TDiceCupInput{}, 1);
    // OK is found through the button box, which has no object name of its own.
    auto* buttons = dlg.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    QLabel* why = child<QLabel>(dlg, "lblInputError");
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_TRUE(why->isHidden());
    // The bottom is 50 mm across: its stitching line 30 mm in leaves no bottom.
    typeKeys(dlg, "nbDC_OffsetToStitchLine_sb", "30");
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_FALSE(why->isHidden());
    EXPECT_NE(why->text().indexOf("BottomStitchOffset"), -1) << why->text().toStdString();
    EXPECT_EQ(why->text().toStdString(), dlg.problem());
    dlg.accept();
    EXPECT_NE(dlg.result(), QDialog::Accepted);

    // 4 makes a valid cup again: OK is enabled and the label hidden.
    typeKeys(dlg, "nbDC_OffsetToStitchLine_sb", "4");
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_TRUE(why->isHidden());
    ok->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.model().BottomStitchOffset, 4);
}

TEST(GeneratorDialogs, TheToolsMenuRunsThemThroughTheWindow) {
    testApp();
    QTemporaryDir dir;
    TScriptedPrompts prompts;
    TfrmSorvik w(privateStartup(dir, prompts));
    TSV_Editor& ed = w.editor();
    QMenu* tools = w.findChild<QMenu*>("miTools");
    ASSERT_NE(tools, nullptr);
    QStringList names;
    // Separators appear as "-", so the expected list checks both order and grouping.
    for (QAction* a : tools->actions())
        names << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    const qsizetype at = names.indexOf("actSecret_BoxJoint");
    // at must be above 0 so that the separator before it can be read.
    ASSERT_GT(at, 0);
    EXPECT_EQ(names.mid(at - 1, 9),
              QStringList({"-", "actSecret_BoxJoint", "actSecret_JigSaw", "actSecret_WatchBand",
                           "actSecret_letter_stamp_simulator", "actSecret_MakeDiceCup", "-",
                           "actDesignHelper_GoldenRatio", "actDesignHelper_WhiteSilverRatio"}));

    // act is copied into the timer lambda, because the lambda runs after answer has returned.
    auto answer = [](std::function<void(QDialog&)> act) {
        QTimer::singleShot(0, [act] {
            if (auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                act(*dlg);
        });
    };
    // Cancel adds nothing; Make Pattern adds the net with the kept input.
    answer([](QDialog& dlg) { child<QPushButton>(dlg, "btnBJ_Cancel")->click(); });
    tools->actions()[at]->trigger();
    // Cancel closes the dialog without adding any path.
    EXPECT_EQ(ed.PathList.count(), 0);
    answer([](QDialog& dlg) {
        EXPECT_EQ(dlg.objectName(), QStringLiteral("frmBoxJoint"));
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Box Joint Maker"));
        // The width comes back as 70, so the window's unit here is the millimetre.
        typeKeys(dlg, "nbBJ_BoxWidth", "70");
        child<QPushButton>(dlg, "btnBJ_MakePattern")->click();
    });
    tools->actions()[at]->trigger();
    EXPECT_GT(ed.PathList.count(), 0);
    // The generators record what they added.
    EXPECT_FALSE(ed.generators().added().empty());
    // The kept box joint input holds the typed width for the next showing.
    EXPECT_EQ(ed.generators().FBoxJoint.BoxWidth, 70);
}
