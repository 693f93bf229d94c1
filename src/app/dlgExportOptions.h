#pragma once

#include "output/ExportOptions.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;

// The export options dialog shown before an SVG or DXF file is written. It edits a copy of
// TExportOptions: the controls are filled from the copy, edited in place, and the copy is
// handed back only on "Export", so Cancel leaves the caller's options as they were. Each
// control is named after the model field it shows so callers and tests can find it.
class TfrmExportOptions : public QDialog {
public:
    explicit TfrmExportOptions(QWidget* parent = nullptr);

    // Shows the dialog modally for the given file kind. True on "Export", with opt then
    // holding the choices; false on Cancel, with opt untouched.
    bool run(TExportOptions& opt, TExportFormat format);

    // The parts of run without the modal loop, for the window and for tests: take a model
    // and fill the controls, read the controls back, look at the result.
    void setModel(const TExportOptions& opt, TExportFormat format);
    const TExportOptions& model() const { return FModel; }
    TExportFormat format() const { return FFormat; }
    void loadFromModel();
    void applyToModel();

private:
    void commitDiameter();
    void updateEnabled();

    TExportOptions FModel;
    TExportFormat FFormat = TExportFormat::Svg;
    // The diameter text as last shown: an untouched box must not round the stored value.
    QString FShownDiameter;

    QRadioButton* rbHole_AsIs = nullptr;
    QRadioButton* rbHole_AsDot = nullptr;
    QLineEdit* nbSVGDotRadius = nullptr;
    QCheckBox* chkSVG_Out_Text = nullptr;
    QCheckBox* chkSVG_Out_Template = nullptr;
    QCheckBox* chkSVGOPT_ExportOnlySelected = nullptr;
    QCheckBox* chkSVGOPT_DoNotExportHiddenLineType = nullptr;
    QCheckBox* chkSVGOPT_DoNotOutputStrokeDash = nullptr;
    QCheckBox* chkDXFExportFlipY = nullptr;
    QWidget* FDxfRelease = nullptr;
    QLabel* FDxfUnits = nullptr; // the unit note, shown for DXF
    QRadioButton* rbDxfR12 = nullptr;
    QRadioButton* rbDxfR14 = nullptr;
};
