#include "AppFixture.h"
#include "app/QtPrompts.h"
#include "app/dlgExportOptions.h"
#include "app/dlgOptions.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTimer>

namespace {

// The program's one application: a second QApplication would replace the first one's
// globals and leave them leaked.
void ensureApp() {
    testApp();
}

template <class T> T* child(QWidget& w, const char* name) {
    T* found = w.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

void pressEnter(QWidget* w) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
}

TExportOptions changedExportOptions() {
    TExportOptions o;
    o.rbHole_AsDot = false;
    o.nbSVGDotRadius = 1.234f; // more decimals than the box shows
    o.chkSVG_Out_Text = true;
    o.chkSVG_Out_Template = true;
    o.chkSVGOPT_ExportOnlySelected = true;
    o.chkSVGOPT_DoNotExportHiddenLineType = false;
    o.chkSVGOPT_DoNotOutputStrokeDash = false;
    o.chkDXFExportFlipY = false;
    o.rbDxfR14 = false;
    return o;
}

TSV_Options changedOptions(TUnitMode unit) {
    TSV_Options o;
    o.SetUnitMode(unit);
    o.FIsFixedPitchDefault = true;
    o.FForceFitLastPrick = false;
    o.FAutoPitchPrecision = 0.0123f; // more decimals than the box shows
    o.FAutoPitchSteps = 17;
    o.FAutoPitchStopGap = 0.257f;
    o.FUseAutoSave = true;
    o.FIncrementalSelectionMode = true;
    o.FMentoriWithoutCtrl = false;
    o.FPrintCalibration = TPointF(98.4375f, 101.5f);
    o.FBoxStitchDistance = 254.0f;
    o.FReverseMouseWheelZoomDirection = true;
    o.FReverseCursorKeyGridAreaMove = false;
    return o;
}

} // namespace

TEST(ExportOptionsDialog, CaptionAndReleaseChoiceFollowTheFormat) {
    ensureApp();
    TfrmExportOptions dlg;
    dlg.setModel(TExportOptions(), TExportFormat::Svg);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("SVG Export Options"));
    EXPECT_FALSE(child<QRadioButton>(dlg, "rbDxfR14")->isVisibleTo(&dlg));
    EXPECT_FALSE(child<QRadioButton>(dlg, "rbDxfR12")->isVisibleTo(&dlg));

    dlg.setModel(TExportOptions(), TExportFormat::DxfR12);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("DXF Export Options"));
    EXPECT_TRUE(child<QRadioButton>(dlg, "rbDxfR14")->isVisibleTo(&dlg));
    EXPECT_TRUE(child<QRadioButton>(dlg, "rbDxfR12")->isVisibleTo(&dlg));
}

TEST(ExportOptionsDialog, ControlsShowTheModel) {
    ensureApp();
    TfrmExportOptions dlg;
    dlg.setModel(changedExportOptions(), TExportFormat::DxfR14);
    EXPECT_TRUE(child<QRadioButton>(dlg, "rbHole_AsIs")->isChecked());
    EXPECT_FALSE(child<QRadioButton>(dlg, "rbHole_AsDot")->isChecked());
    EXPECT_EQ(child<QLineEdit>(dlg, "nbSVGDotRadius")->text(), QStringLiteral("1.23"));
    EXPECT_TRUE(child<QCheckBox>(dlg, "chkSVG_Out_Text")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(dlg, "chkSVGOPT_DoNotOutputStrokeDash")->isChecked());
    EXPECT_TRUE(child<QRadioButton>(dlg, "rbDxfR12")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(dlg, "chkDXFExportFlipY")->isEnabled());
}

TEST(ExportOptionsDialog, OkWithoutChangesKeepsTheModel) {
    ensureApp();
    for (const TExportOptions& opt : {TExportOptions(), changedExportOptions()}) {
        TfrmExportOptions dlg;
        dlg.setModel(opt, TExportFormat::DxfR12);
        dlg.applyToModel();
        EXPECT_EQ(dlg.model(), opt);
    }
}

TEST(ExportOptionsDialog, ControlsGoBackIntoTheModel) {
    ensureApp();
    TfrmExportOptions dlg;
    dlg.setModel(TExportOptions(), TExportFormat::DxfR14);
    child<QRadioButton>(dlg, "rbHole_AsIs")->setChecked(true);
    child<QLineEdit>(dlg, "nbSVGDotRadius")->setText(QStringLiteral("3/4"));
    child<QCheckBox>(dlg, "chkSVG_Out_Text")->setChecked(true);
    child<QCheckBox>(dlg, "chkSVG_Out_Template")->setChecked(true);
    child<QCheckBox>(dlg, "chkSVGOPT_ExportOnlySelected")->setChecked(true);
    child<QCheckBox>(dlg, "chkSVGOPT_DoNotExportHiddenLineType")->setChecked(false);
    child<QCheckBox>(dlg, "chkSVGOPT_DoNotOutputStrokeDash")->setChecked(false);
    child<QCheckBox>(dlg, "chkDXFExportFlipY")->setChecked(false);
    child<QRadioButton>(dlg, "rbDxfR12")->setChecked(true);
    dlg.applyToModel();

    TExportOptions expected = changedExportOptions();
    expected.nbSVGDotRadius = 0.75f;
    EXPECT_EQ(dlg.model(), expected);
    EXPECT_EQ(dlg.model().dxfFormat(), TExportFormat::DxfR12);
}

TEST(ExportOptionsDialog, FlipChoiceOnlyForRelease12) {
    ensureApp();
    TfrmExportOptions dlg;
    dlg.setModel(TExportOptions(), TExportFormat::DxfR14);
    auto* flip = child<QCheckBox>(dlg, "chkDXFExportFlipY");
    EXPECT_FALSE(flip->isEnabled());
    child<QRadioButton>(dlg, "rbDxfR12")->setChecked(true);
    EXPECT_TRUE(flip->isEnabled());
    child<QRadioButton>(dlg, "rbDxfR14")->setChecked(true);
    EXPECT_FALSE(flip->isEnabled());
}

TEST(ExportOptionsDialog, EnterEvaluatesTheDiameter) {
    ensureApp();
    TfrmExportOptions dlg;
    dlg.setModel(TExportOptions(), TExportFormat::Svg);
    auto* box = child<QLineEdit>(dlg, "nbSVGDotRadius");
    box->setText(QStringLiteral("1+0.5"));
    pressEnter(box);
    EXPECT_EQ(box->text(), QStringLiteral("1.50"));
    EXPECT_FLOAT_EQ(dlg.model().nbSVGDotRadius, 1.5f);

    box->setText(QStringLiteral("10")); // held to the largest diameter
    pressEnter(box);
    EXPECT_EQ(box->text(), QStringLiteral("3.00"));

    box->setText(QStringLiteral("abc")); // not a number: the value stays
    dlg.applyToModel();
    EXPECT_EQ(box->text(), QStringLiteral("3.00"));
    EXPECT_FLOAT_EQ(dlg.model().nbSVGDotRadius, 3.0f);
}

TEST(ExportOptionsDialog, RunCopiesOutOnlyOnExport) {
    ensureApp();
    TfrmExportOptions dlg;
    TExportOptions opt;
    QTimer::singleShot(0, &dlg, [&dlg] {
        dlg.findChild<QCheckBox*>(QStringLiteral("chkSVG_Out_Text"))->setChecked(true);
        dlg.reject();
    });
    EXPECT_FALSE(dlg.run(opt, TExportFormat::Svg));
    EXPECT_EQ(opt, TExportOptions());

    QTimer::singleShot(0, &dlg, [&dlg] {
        dlg.findChild<QCheckBox*>(QStringLiteral("chkSVG_Out_Text"))->setChecked(true);
        dlg.accept();
    });
    EXPECT_TRUE(dlg.run(opt, TExportFormat::Svg));
    EXPECT_TRUE(opt.chkSVG_Out_Text);
}

TEST(OptionsDialog, OkWithoutChangesKeepsTheOptions) {
    ensureApp();
    TSV_Options defaults;
    defaults.SetUnitMode(TUnitMode::umMM);
    for (const TSV_Options& original :
         {defaults, changedOptions(TUnitMode::umMM), changedOptions(TUnitMode::umIN)}) {
        TfrmOptions dlg;
        dlg.setOptions(original);
        dlg.applyToModel();
        TSV_Options after = original;
        EXPECT_FALSE(dlg.model().storeTo(after));
        EXPECT_EQ(after, original);
    }
}

TEST(OptionsDialog, ControlsShowTheOptions) {
    ensureApp();
    TfrmOptions dlg;
    dlg.setOptions(changedOptions(TUnitMode::umIN));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Options"));
    EXPECT_TRUE(child<QRadioButton>(dlg, "rbAutoPitchFixed")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(dlg, "chkForceFitLastPrick")->isChecked());
    EXPECT_EQ(child<QLineEdit>(dlg, "nbOP_AutoPitchPrecision")->text(), QStringLiteral("0.012"));
    EXPECT_EQ(child<QLineEdit>(dlg, "nbOP_AutoPitchSteps")->text(), QStringLiteral("17"));
    EXPECT_EQ(child<QLineEdit>(dlg, "nbOP_AutoPitchGapAllowance")->text(), QStringLiteral("0.26"));
    EXPECT_EQ(child<QLineEdit>(dlg, "nbPrintCalibrationX")->text(), QStringLiteral("98.44"));
    // The box-stitch distance is kept in mm and shown in the unit in use.
    EXPECT_EQ(child<QLineEdit>(dlg, "nbBoxStitchDistance")->text(), QStringLiteral("10.000"));
    EXPECT_TRUE(child<QCheckBox>(dlg, "chkOP_ReverseZoomDirection")->isChecked());
    EXPECT_TRUE(child<QRadioButton>(dlg, "rbUnitModeImperial")->isChecked());
}

TEST(OptionsDialog, ControlsGoBackIntoTheOptions) {
    ensureApp();
    TSV_Options options;
    options.SetUnitMode(TUnitMode::umMM);
    TfrmOptions dlg;
    dlg.setOptions(options);
    child<QRadioButton>(dlg, "rbAutoPitchFixed")->setChecked(true);
    child<QCheckBox>(dlg, "chkForceFitLastPrick")->setChecked(false);
    child<QLineEdit>(dlg, "nbOP_AutoPitchPrecision")->setText(QStringLiteral("0.05"));
    child<QLineEdit>(dlg, "nbOP_AutoPitchSteps")->setText(QStringLiteral("12.6"));
    child<QLineEdit>(dlg, "nbOP_AutoPitchGapAllowance")->setText(QStringLiteral("5"));
    child<QCheckBox>(dlg, "chkUseAutoSave")->setChecked(true);
    child<QCheckBox>(dlg, "chkIncrementalSelection")->setChecked(true);
    child<QCheckBox>(dlg, "chkMentoriWithoutCtrl")->setChecked(false);
    child<QLineEdit>(dlg, "nbPrintCalibrationX")->setText(QStringLiteral("100*0.98"));
    child<QLineEdit>(dlg, "nbPrintCalibrationY")->setText(QStringLiteral("101.5"));
    child<QLineEdit>(dlg, "nbBoxStitchDistance")->setText(QStringLiteral("250"));
    child<QCheckBox>(dlg, "chkOP_ReverseZoomDirection")->setChecked(true);
    child<QCheckBox>(dlg, "chkOP_ReverseKeyboardPanDirection")->setChecked(false);
    child<QRadioButton>(dlg, "rbUnitModeImperial")->setChecked(true);
    dlg.applyToModel();

    EXPECT_TRUE(dlg.model().storeTo(options));
    EXPECT_TRUE(options.FIsFixedPitchDefault);
    EXPECT_FALSE(options.FForceFitLastPrick);
    EXPECT_FLOAT_EQ(options.FAutoPitchPrecision, 0.05f);
    EXPECT_EQ(options.FAutoPitchSteps, 13);
    EXPECT_FLOAT_EQ(options.FAutoPitchStopGap, 1.0f); // held to the range
    EXPECT_TRUE(options.FUseAutoSave);
    EXPECT_TRUE(options.FIncrementalSelectionMode);
    EXPECT_FALSE(options.FMentoriWithoutCtrl);
    EXPECT_FLOAT_EQ(options.FPrintCalibration.X, 98.0f);
    EXPECT_FLOAT_EQ(options.FPrintCalibration.Y, 101.5f);
    // Entered in mm, the unit the dialog opened with, although inches were chosen.
    EXPECT_FLOAT_EQ(options.FBoxStitchDistance, 250.0f);
    EXPECT_TRUE(options.FReverseMouseWheelZoomDirection);
    EXPECT_FALSE(options.FReverseCursorKeyGridAreaMove);
    EXPECT_EQ(options.FUnitMode, TUnitMode::umIN);
}

TEST(OptionsDialog, BoxStitchDistanceInInches) {
    ensureApp();
    TSV_Options options = changedOptions(TUnitMode::umIN);
    TfrmOptions dlg;
    dlg.setOptions(options);
    EXPECT_EQ(child<QLabel>(dlg, "lblOP_BoxStitchUnit")->text(), QStringLiteral("in"));
    auto* box = child<QLineEdit>(dlg, "nbBoxStitchDistance");
    box->setText(QStringLiteral("2*10"));
    pressEnter(box);
    EXPECT_EQ(box->text(), QStringLiteral("20.000"));
    dlg.applyToModel();
    EXPECT_FALSE(dlg.model().storeTo(options));
    EXPECT_NEAR(options.FBoxStitchDistance, 508.0f, 1e-3);
}

TEST(OptionsDialog, RunChangesTheOptionsOnlyOnOk) {
    ensureApp();
    TSV_Options options;
    options.SetUnitMode(TUnitMode::umMM);
    const TSV_Options original = options;
    TfrmOptions dlg;
    QTimer::singleShot(0, &dlg, [&dlg] {
        dlg.findChild<QRadioButton*>(QStringLiteral("rbUnitModeImperial"))->setChecked(true);
        dlg.reject();
    });
    EXPECT_FALSE(dlg.run(options));
    EXPECT_EQ(options, original);

    QTimer::singleShot(0, &dlg, [&dlg] {
        dlg.findChild<QRadioButton*>(QStringLiteral("rbUnitModeImperial"))->setChecked(true);
        dlg.accept();
    });
    EXPECT_TRUE(dlg.run(options));
    EXPECT_TRUE(dlg.unitChanged());
    EXPECT_EQ(options.FUnitMode, TUnitMode::umIN);
}

// File dialogs open in the project's folder, else in the documents folder, and never in
// the program's hidden data folder (where the demo drawing lives).
TEST(FileDialogs, StartInTheProjectsFolderNeverInTheDataFolder) {
    testApp();
    TQtPrompts prompts(nullptr, {});
    prompts.FDataFolder = "/home/maker/.local/share/sorvik";
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    struct Case {
        std::string path;
        QString folder;
    } cases[] = {
        {"", documents},
        {"/home/maker/patterns/wallet.svk", "/home/maker/patterns"},
        {"/home/maker/.local/share/sorvik/demo/demo_2.0.8_en.svk", documents},
        {"/home/maker/.local/share/sorvik/bag.svk", documents},
        {"/home/maker/.local/share/sorvik-old/bag.svk", "/home/maker/.local/share/sorvik-old"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(prompts.startFolder(c.path), c.folder) << c.path;
}
