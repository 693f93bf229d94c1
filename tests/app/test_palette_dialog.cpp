// The line-type editor: its controls bound to the model, and opened from the window's
// action and from the side bar's button.
#include "AppFixture.h"
#include "app/dlgEditPallet.h"
#include "app/frmSorvik.h"
#include "files/OptionsFile.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

using TResult = TLineTypeEditor::TResult;

// Looks up a descendant by name and type; a miss is a non-fatal failure naming it, and nullptr is
// returned.
template <class T> T* child(QWidget& w, const char* name) {
    T* found = w.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Sends a Return key so the box's commit runs; setting text alone leaves it unformatted, as the
// colour box shows.
void pressEnter(QWidget* w) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
}

struct WindowFixture {
    QTemporaryDir dir;
    TScriptedPrompts prompts;
    std::unique_ptr<TfrmSorvik> w;
    WindowFixture() {
        // The application object must exist before the window is built.
        testApp();
        w = std::make_unique<TfrmSorvik>(privateStartup(dir, prompts));
    }
    TLinePalette& palette() { return w->editor().FPallet; }
    // Runs `open` (which must open the editor modally) and lets `answer` close it.
    void withEditor(const std::function<void()>& open,
                    const std::function<void(TfrmEditPallet&)>& answer) {
        // The timer fires once the modal loop is running; any other modal dialog is rejected so
        // open() returns, and opened then records that the editor was not shown.
        bool opened = false;
        QTimer::singleShot(0, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* dlg = dynamic_cast<TfrmEditPallet*>(modal)) {
                opened = true;
                answer(*dlg);
            } else if (auto* other = qobject_cast<QDialog*>(modal)) {
                other->reject();
            }
        });
        open();
        EXPECT_TRUE(opened);
    }
};

} // namespace

TEST(EditPalletDialog, ControlsWriteIntoTheChosenEntryOnly) {
    testApp();
    TLinePalette pal;
    // Index 4 is the current type, so the dialog opens on it.
    pal.selectLineType(4);
    TfrmEditPallet dlg;
    dlg.setPalletList(pal);
    auto* list = child<QComboBox>(dlg, "cmbLineTypeNum");
    ASSERT_EQ(list->count(), kLineTypeCount);
    EXPECT_EQ(list->currentIndex(), 4);
    // Labels count from 1, so index 39 is "#40".
    EXPECT_EQ(list->itemText(39), QStringLiteral("Line Type #40"));
    EXPECT_TRUE(child<QRadioButton>(dlg, "rbDot")->isChecked()); // entry 5 is dotted

    list->setCurrentIndex(1);
    EXPECT_EQ(dlg.model().currentIndex(), 1);
    EXPECT_EQ(child<QLineEdit>(dlg, "edColor")->text(), QStringLiteral("#00FF00"));
    EXPECT_EQ(child<QLineEdit>(dlg, "nbThickness")->text(), QStringLiteral("1.5"));

    auto* color = child<QLineEdit>(dlg, "edColor");
    // Lowercase hex with no "#" is accepted and shown normalised after Enter, and its three bytes
    // are spread over the spin boxes.
    color->setText(QStringLiteral("1a2B3c"));
    pressEnter(color);
    EXPECT_EQ(color->text(), QStringLiteral("#1A2B3C"));
    EXPECT_EQ(child<QSpinBox>(dlg, "nbPaletteR")->value(), 0x1A);
    EXPECT_EQ(child<QSpinBox>(dlg, "nbPaletteG")->value(), 0x2B);
    EXPECT_EQ(child<QSpinBox>(dlg, "nbPaletteB")->value(), 0x3C);
    child<QRadioButton>(dlg, "rbDashDot")->setChecked(true);
    child<QCheckBox>(dlg, "chkIgnoreInPrinting")->setChecked(true);

    const TDrawPallet& e = dlg.model().entries()[1];
    // The colour is stored with full alpha 0xFF in the black-mode field; the white-mode colour
    // stays as it was.
    EXPECT_EQ(e.FColor_BlackMode, 0xFF1A2B3Cu);
    EXPECT_EQ(e.FColor_WhiteMode, pal[1].FColor_WhiteMode);
    EXPECT_EQ(e.FDash, TDashStyle::DashDot);
    EXPECT_TRUE(e.FIgnoreInPrinting);
    // Choosing another entry shows it and leaves the edited one as it was left.
    list->setCurrentIndex(4);
    EXPECT_TRUE(child<QRadioButton>(dlg, "rbDot")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(dlg, "chkIgnoreInPrinting")->isChecked());
    EXPECT_EQ(dlg.model().entries()[1], e);
}

TEST(EditPalletDialog, TheSquareAndTheHueStripChooseTheColour) {
    testApp();
    TfrmEditPallet dlg;
    dlg.setPalletList(TLinePalette());
    dlg.show();
    child<QComboBox>(dlg, "cmbLineTypeNum")->setCurrentIndex(1); // green, hue 120
    auto press = [](QWidget* w, QPointF at) {
        QMouseEvent e(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    };
    QWidget* quad = child<QWidget>(dlg, "ColorQuad1");
    // The square's x is saturation and its y is value, with value 0 at the bottom, so bottom-left
    // is black whatever the hue.
    press(quad, QPointF(0, quad->height() - 1)); // no saturation, no value
    EXPECT_EQ(dlg.model().color(), 0xFF000000u);
    // Top-right is full saturation and value of hue 120, pure green.
    press(quad, QPointF(quad->width() - 1, 0)); // full saturation and value of the hue
    EXPECT_EQ(dlg.model().color(), 0xFF00FF00u);
    // The strip's top is hue 0, so the square's corner colour becomes red and the text box and
    // swatch follow.
    press(child<QWidget>(dlg, "ColorPicker1"), QPointF(5, 0)); // the strip starts at red
    EXPECT_EQ(dlg.model().color(), 0xFFFF0000u);
    EXPECT_EQ(child<QLineEdit>(dlg, "edColor")->text(), QStringLiteral("#FF0000"));
    EXPECT_EQ(child<QWidget>(dlg, "ColorBox1")->palette().color(QPalette::Window), QColor(Qt::red));
    EXPECT_EQ(dlg.model().entries()[1].FColor_WhiteMode, TLinePalette()[1].FColor_WhiteMode);
}

TEST(EditPalletDialog, UnreadableTextKeepsTheDialogOpenAndTheEntryUnchanged) {
    testApp();
    const TLinePalette pal;
    struct Case {
        const char* box;
        const char* text;
    } cases[] = {{"edColor", "#12G45Z"},
                 {"edColor", "#12345"},
                 {"nbThickness", "7"},
                 {"nbThickness", "thick"}};
    for (const Case& c : cases) {
        TfrmEditPallet dlg;
        dlg.setPalletList(pal);
        child<QLineEdit>(dlg, c.box)->setText(QString::fromUtf8(c.text));
        // accept() with unreadable text does not accept: the result stays unset, the error label
        // shows, and no entry changes.
        dlg.accept();
        EXPECT_NE(dlg.result(), QDialog::Accepted) << c.text;
        QLabel* error = child<QLabel>(dlg, "lblInputError");
        EXPECT_FALSE(error->isHidden()) << c.text;
        EXPECT_EQ(dlg.model().entries(), pal.entries()) << c.text;
    }
}

TEST(EditPalletDialog, PreviewStrokesInTheEntrysColourOnBlack) {
    testApp();
    TLinePalette pal;
    // In white mode the preview still draws on black using the white-mode colour.
    pal.setBackgroundMode(false); // the preview stays black on the white background too
    pal[0].FColor_WhiteMode = 0xFF20C040;
    pal[0].FThickness = 3;
    TfrmEditPallet dlg;
    dlg.setPalletList(pal);
    QImage img(300, 220, QImage::Format_ARGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        dlg.paintExample(p, img.width(), img.height());
    }
    // Near the top centre lies the solid sample line in the entry's colour; further down and right
    // is bare black background.
    EXPECT_EQ(img.pixel(150, 5), 0xFF20C040u); // the solid top line
    EXPECT_EQ(img.pixel(250, 100), 0xFF000000u);
}

TEST(EditPalletDialog, TheWindowsActionEditsTheSessionsPaletteAndSavesIt) {
    WindowFixture f;
    f.palette().selectLineType(2);
    // Kept to show that Cancel and the edits below touch only entry 2.
    const TLinePalette before = f.palette();
    const size_t undoSteps = f.w->editor().FHistory.undoCount();

    // Cancel changes nothing, whatever was edited.
    f.withEditor([&] { f.w->action("actEditPalette")->trigger(); },
                 [](TfrmEditPallet& dlg) {
                     child<QLineEdit>(dlg, "nbThickness")->setText(QStringLiteral("4"));
                     dlg.reject();
                 });
    EXPECT_EQ(f.palette().entries(), before.entries());

    f.withEditor([&] { f.w->action("actEditPalette")->trigger(); },
                 [](TfrmEditPallet& dlg) {
                     EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Edit Line Settings"));
                     EXPECT_EQ(dlg.model().currentIndex(), 2); // opens at the current type
                     child<QComboBox>(dlg, "cmbLineTypeNum")->setCurrentIndex(2);
                     // Choosing index 2 again is harmless; it is already the current entry.
                     child<QLineEdit>(dlg, "nbThickness")->setText(QStringLiteral("2.5"));
                     child<QRadioButton>(dlg, "rbDash")->setChecked(true);
                     dlg.accept();
                 });
    EXPECT_EQ(f.palette()[2].FThickness, 2.5f);
    EXPECT_EQ(f.palette()[2].FDash, TDashStyle::Dash);
    EXPECT_EQ(f.palette()[2].FColor_BlackMode, before[2].FColor_BlackMode);
    EXPECT_EQ(f.palette()[5], before[5]);
    // New shapes take the edited current line type at once.
    EXPECT_EQ(f.palette().currentThickness(), 2.5f);
    EXPECT_EQ(f.palette().currentDash(), TDashStyle::Dash);
    // Palette edits add no undo step.
    EXPECT_EQ(f.w->editor().FHistory.undoCount(), undoSteps);

    // The line types live in the options file.
    f.w->shutdown();
    TSV_Options options;
    TLinePalette stored;
    readOptionsFile((f.dir.path() + "/sorvik/" + kOptionsFileName).toStdString(), options, stored);
    EXPECT_EQ(stored[2].FThickness, 2.5f);
    EXPECT_EQ(stored[2].FDash, TDashStyle::Dash);
}

TEST(EditPalletDialog, TheSideBarButtonOpensItAndDefaultResetsThePalette) {
    WindowFixture f;
    f.palette()[0].FDash = TDashStyle::Dash;
    f.palette()[0].FThickness = 4;
    f.palette()[3].FDash = TDashStyle::Solid;
    f.w->show();
    auto* button = child<QPushButton>(*f.w, "btnEditPalette");
    ASSERT_NE(button, nullptr);
    f.withEditor([&] { button->click(); },
                 [](TfrmEditPallet& dlg) {
                     child<QLineEdit>(dlg, "nbThickness")->setText(QStringLiteral("3"));
                     // The answer neither accepts nor rejects; Default resets the palette,
                     // discarding the typed 3, and closes the dialog so the click returns.
                     child<QPushButton>(dlg, "btnDefault")->click();
                 });
    // Entry 0 is back to its defaults, thickness 1.5 and the dash it had before.
    EXPECT_EQ(f.palette()[0].FThickness, 1.5f);
    EXPECT_EQ(f.palette()[0].FDash, TDashStyle::Dash); // entry 1 has no pattern of its own
    EXPECT_EQ(f.palette()[3].FDash, TDashStyle::Dash);
    EXPECT_EQ(f.palette().currentThickness(), 1.5f);
}
