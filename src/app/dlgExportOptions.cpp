/*
 * Builds and runs the export options dialog on a private copy of TExportOptions. setModel stores
 * the copy and the format, sets the caption, and shows the DXF release row and the unit note only
 * where the format calls for them; loadFromModel then fills every control. applyToModel reads the
 * controls back into the copy, and run hands the copy to the caller only when exec returns
 * Accepted. The diameter box is committed on its own through commitDiameter, either from its
 * number-box keys or when the controls are read back.
 */
#include "app/dlgExportOptions.h"

#include "app/DialogControls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <utility>

TfrmExportOptions::TfrmExportOptions(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSVGExportOptions"));
    auto* main = new QVBoxLayout(this);

    auto* gbHole = new QGroupBox(QStringLiteral("Stitching Holes Shape"));
    gbHole->setObjectName(QStringLiteral("gbSVG_StitchingHole"));
    auto* holeForm = new QFormLayout(gbHole);
    rbHole_AsIs = makeRadio("rbHole_AsIs", "Export as is");
    rbHole_AsDot = makeRadio("rbHole_AsDot", "Export as dots");
    // The two hole radios share a button group owned by the dialog, so checking one unchecks the
    // other.
    auto* holeGroup = new QButtonGroup(this);
    holeGroup->addButton(rbHole_AsIs);
    holeGroup->addButton(rbHole_AsDot);
    auto* holeRow = new QHBoxLayout;
    holeRow->addWidget(rbHole_AsIs);
    holeRow->addWidget(rbHole_AsDot);
    holeRow->addStretch();
    auto* lblShape = new QLabel(QStringLiteral("Stitching hole shape:"));
    lblShape->setObjectName(QStringLiteral("lblSVG_HoleShape"));
    holeForm->addRow(lblShape, holeRow);

    nbSVGDotRadius = new QLineEdit;
    nbSVGDotRadius->setObjectName(QStringLiteral("nbSVGDotRadius"));
    // The box commits through commitDiameter, which rewrites the model value and the shown text
    // together.
    new TNumberBoxKeys(nbSVGDotRadius, [this] { commitDiameter(); });
    auto* diameterRow = new QHBoxLayout;
    diameterRow->addWidget(nbSVGDotRadius);
    diameterRow->addWidget(new QLabel(QStringLiteral("mm")));
    diameterRow->addStretch();
    auto* lblDiameter = new QLabel(QStringLiteral("Diameter:"));
    lblDiameter->setObjectName(QStringLiteral("lblSVG_Diameter"));
    holeForm->addRow(lblDiameter, diameterRow);

    auto* lblBlade = new QLabel(QStringLiteral(
        "If you want to export a stitching hole not a dot but as a line, please set the "
        "width of the blade to 0(zero)mm in the pricking iron toolbox then each stitching "
        "hole will be exported as a single line. "));
    lblBlade->setObjectName(QStringLiteral("lblSVG_BladeAsLine"));
    lblBlade->setWordWrap(true);
    holeForm->addRow(lblBlade);
    main->addWidget(gbHole);

    auto* gbOptions = new QGroupBox(QStringLiteral("Options"));
    gbOptions->setObjectName(QStringLiteral("gbSVG_Options"));
    auto* optionsBox = new QVBoxLayout(gbOptions);
    chkSVG_Out_Text = addCheck(optionsBox, "chkSVG_Out_Text", "Include text shapes to SVG/DXF");
    chkSVG_Out_Template =
        addCheck(optionsBox, "chkSVG_Out_Template", "Include repository templates to SVG/DXF");
    chkSVGOPT_ExportOnlySelected = addCheck(optionsBox, "chkSVGOPT_ExportOnlySelected",
                                            "Export only the selected shapes to SVG/DXF.");
    chkSVGOPT_DoNotExportHiddenLineType =
        addCheck(optionsBox, "chkSVGOPT_DoNotExportHiddenLineType",
                 "Do not export the shapes with hidden line type(s).");
    chkSVGOPT_DoNotOutputStrokeDash =
        addCheck(optionsBox, "chkSVGOPT_DoNotOutputStrokeDash",
                 "Do not include stroke dash information in SVG export");
    chkDXFExportFlipY =
        addCheck(optionsBox, "chkDXFExportFlipY", "Invert Y-Axis when exporting as DXF");

    // The release pair sits in its own widget so it can be hidden as one for SVG.
    FDxfRelease = new QWidget;
    auto* releaseRow = new QHBoxLayout(FDxfRelease);
    releaseRow->setContentsMargins(0, 0, 0, 0);
    rbDxfR12 = makeRadio("rbDxfR12", "DXF R12");
    rbDxfR14 = makeRadio("rbDxfR14", "DXF R14");
    auto* releaseGroup = new QButtonGroup(this);
    releaseGroup->addButton(rbDxfR12);
    releaseGroup->addButton(rbDxfR14);
    releaseRow->addWidget(rbDxfR12);
    releaseRow->addWidget(rbDxfR14);
    releaseRow->addStretch();
    optionsBox->addWidget(FDxfRelease);
    // The note is converted from UTF-8; setModel hides it for SVG.
    FDxfUnits = new QLabel(QString::fromUtf8(kDxfUnitsNote));
    FDxfUnits->setObjectName(QStringLiteral("lblDxfUnits"));
    FDxfUnits->setWordWrap(true);
    optionsBox->addWidget(FDxfUnits);
    main->addWidget(gbOptions);

    main->addWidget(makeOkCancel(*this, "Export"));

    // Release 14 always flips y, so the flip choice only means something for release 12.
    QObject::connect(rbDxfR12, &QRadioButton::toggled, this, [this] { updateEnabled(); });

    // Fills the controls from the default-constructed copy with SVG as the format, so a dialog
    // that is shown without run or setModel still has consistent controls and hidden DXF parts.
    setModel(FModel, FFormat);
}

// Cancel returns before applyToModel, so opt is not touched. On Accepted the controls are read
// back first, then the whole copy is assigned to opt.
bool TfrmExportOptions::run(TExportOptions& opt, TExportFormat format) {
    setModel(opt, format);
    if (exec() != QDialog::Accepted)
        return false;
    applyToModel();
    opt = FModel;
    return true;
}

// The copy must be stored before loadFromModel, which reads only FModel. The release row follows
// isDxfReleaseVisible, while the unit note shows for every format except SVG.
void TfrmExportOptions::setModel(const TExportOptions& opt, TExportFormat format) {
    FModel = opt;
    FFormat = format;
    setWindowTitle(QString::fromStdString(exportOptionsCaption(format)));
    FDxfRelease->setVisible(TExportOptions::isDxfReleaseVisible(format));
    FDxfUnits->setVisible(format != TExportFormat::Svg);
    loadFromModel();
}

// Each radio pair is driven by one stored bool: rbHole_AsIs and rbDxfR12 are set from the model's
// derived accessors, not from fields of their own.
void TfrmExportOptions::loadFromModel() {
    rbHole_AsDot->setChecked(FModel.rbHole_AsDot);
    rbHole_AsIs->setChecked(FModel.rbHole_AsIs());
    // The value is shown with two decimals, e.g. 0.8 as "0.80", and that exact text is kept to
    // compare against later.
    FShownDiameter = QString::number(FModel.nbSVGDotRadius, 'f', 2);
    nbSVGDotRadius->setText(FShownDiameter);
    chkSVG_Out_Text->setChecked(FModel.chkSVG_Out_Text);
    chkSVG_Out_Template->setChecked(FModel.chkSVG_Out_Template);
    chkSVGOPT_ExportOnlySelected->setChecked(FModel.chkSVGOPT_ExportOnlySelected);
    chkSVGOPT_DoNotExportHiddenLineType->setChecked(FModel.chkSVGOPT_DoNotExportHiddenLineType);
    chkSVGOPT_DoNotOutputStrokeDash->setChecked(FModel.chkSVGOPT_DoNotOutputStrokeDash);
    chkDXFExportFlipY->setChecked(FModel.chkDXFExportFlipY);
    rbDxfR14->setChecked(FModel.rbDxfR14);
    rbDxfR12->setChecked(FModel.rbDxfR12());
    // setChecked emits toggled only when the state changes, so the flip box's enabled state is set
    // explicitly here.
    updateEnabled();
}

// Only rbHole_AsDot and rbDxfR14 are stored; the other radio of each pair follows from them. The
// diameter is committed only when its text differs from FShownDiameter, so a stored 0.123 shown as
// "0.12" stays 0.123 if the box was not touched.
void TfrmExportOptions::applyToModel() {
    FModel.rbHole_AsDot = rbHole_AsDot->isChecked();
    // Text typed but not yet confirmed with Enter still counts when the dialog closes.
    if (nbSVGDotRadius->text() != FShownDiameter)
        commitDiameter();
    FModel.chkSVG_Out_Text = chkSVG_Out_Text->isChecked();
    FModel.chkSVG_Out_Template = chkSVG_Out_Template->isChecked();
    FModel.chkSVGOPT_ExportOnlySelected = chkSVGOPT_ExportOnlySelected->isChecked();
    FModel.chkSVGOPT_DoNotExportHiddenLineType = chkSVGOPT_DoNotExportHiddenLineType->isChecked();
    FModel.chkSVGOPT_DoNotOutputStrokeDash = chkSVGOPT_DoNotOutputStrokeDash->isChecked();
    FModel.chkDXFExportFlipY = chkDXFExportFlipY->isChecked();
    FModel.rbDxfR14 = rbDxfR14->isChecked();
}

// Parsing is left to setDotDiameterText. The box is then rewritten from the stored value so it and
// FShownDiameter agree, e.g. typed "1.5" comes back as "1.50".
void TfrmExportOptions::commitDiameter() {
    // Text that does not evaluate leaves the value as it was; the box then shows it again.
    FModel.setDotDiameterText(nbSVGDotRadius->text().toStdString());
    FShownDiameter = QString::number(FModel.nbSVGDotRadius, 'f', 2);
    nbSVGDotRadius->setText(FShownDiameter);
}

// Reads the control rather than the model, so the flip box follows the user's clicks before
// anything is applied.
void TfrmExportOptions::updateEnabled() {
    chkDXFExportFlipY->setEnabled(rbDxfR12->isChecked());
}
