#pragma once

#include "app/DialogControls.h"
#include "editor/TransformCommands.h"

#include <QDialog>

class QLabel;
class QTabWidget;
class QWidget;

// The shape-size dialog: one tab per kind of size, of which only the tab for the first
// selected shape shows - a line's length (LineLength), a circle's diameter (ellipse), an
// arc's angle and radius (arc), or the angle of two joined lines (LineAngle). Lengths are
// shown in the window's length unit; the values go back in millimetres and degrees, and
// only on OK. A box that was not touched hands back the exact value it was given, so OK on
// an unchanged dialog changes nothing.
class TfrmChangeShapeSize : public QDialog {
public:
    using TValues = TTransformCommands::TShapeSizeValues;

    explicit TfrmChangeShapeSize(QWidget* parent = nullptr);

    // Shows the dialog modally on `values` (its Tab decides what is asked). True on OK,
    // with the values updated; false on Cancel.
    bool run(TValues& values, double unitMm);

    void setModel(const TValues& values, double unitMm);
    const TValues& model() const { return FModel; }
    // Reads the boxes of the shown tab into the model; false, with the message shown, when
    // one holds text that gives no value inside its limits.
    bool applyToModel();
    void done(int result) override;

private:
    QWidget* addPage(const char* name, const char* caption);
    void addBox(QWidget* page, const char* labelName, const char* label, TDialogNumberBox& box,
                QLabel* unit);
    // The boxes of the tab in use, with the model value each one stands for and whether
    // it is a length (shown in the length unit).
    struct TBinding {
        TDialogNumberBox* Box;
        double* Value;
        bool Length;
    };
    std::vector<TBinding> bindings();

    TValues FModel;
    double FUnitMm = 1;
    QTabWidget* FTabs = nullptr;
    TDialogNumberBox nbLineLength;
    TDialogNumberBox nbEllipseXlen;
    TDialogNumberBox nbArcAngle;
    TDialogNumberBox nbArcRadius;
    TDialogNumberBox nbLineAngle;
    std::vector<QLabel*> FUnitLabels;
    QLabel* FError = nullptr;
};
