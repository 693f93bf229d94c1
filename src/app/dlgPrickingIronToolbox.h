#pragma once

#include "stitching/IronToolbox.h"

#include <QDialog>
#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPainter;
class QPushButton;
class QWidget;

// The pricking-iron toolbox: the user's iron groups with their properties and three
// previews of the edited iron. The rules are TPrickingIronToolbox's, which works on the
// session's groups themselves: additions, deletions, moves and applied changes stay even
// when the dialog is cancelled. The caller reads the model's result() after the dialog
// closed and lets the session rebuild the holes.
class TfrmChangeStitchingHoleType : public QDialog {
public:
    TfrmChangeStitchingHoleType(TPrickingIronToolbox& model, TToolboxPrompts prompts,
                                QWidget* parent = nullptr);

    TPrickingIronToolbox& model() { return FModel; }
    // Fills the list from the groups and selects `index` (-1: none).
    void fillList(int index);

    // OK runs the model's close rules (pending edits are offered first); Cancel always
    // closes.
    void done(int result) override;

    // The three previews, as the widgets paint them; public so a test can paint them
    // onto an image of any size.
    enum class TPreview { Magnified, Horizontal, Vertical };
    void paintPreview(QPainter& painter, TPreview which, int width, int height) const;

private:
    void selectionChanged();
    void loadFromModel();
    void updateEnabled();
    void repaintPreviews();
    // Reads a number box into the model: false, with the reason shown, when its text
    // does not evaluate. A box whose text was not touched is left alone.
    bool commitNumberBox(QLineEdit* edit);
    bool commitNumberBoxes();
    void applyChanges();

    TPrickingIronToolbox& FModel;
    TToolboxPrompts FPrompts;
    bool FLoading = false;

    QListWidget* lbPrickingIronGroups = nullptr;
    QPushButton* btnCreateNewGroup = nullptr;
    QPushButton* btnDeletePrickingIronGroup = nullptr;
    QPushButton* btnUp = nullptr;
    QPushButton* btnDown = nullptr;
    QWidget* FPanel = nullptr;
    QLineEdit* edPrickingIronName = nullptr;
    QComboBox* cmbStitchingHoleType = nullptr;
    QLineEdit* nbWidth1 = nullptr;
    QLineEdit* nbHeight1 = nullptr;
    QLineEdit* nbAngle = nullptr;
    QLineEdit* nbPitch1 = nullptr;
    QLineEdit* edNumOfBlades = nullptr;
    QCheckBox* chkShow5mm = nullptr;
    QCheckBox* chkPTB_Invert = nullptr;
    QPushButton* btnPTB_ApplyChange = nullptr;
    QWidget* pbMag = nullptr;
    QWidget* pbHorizontal = nullptr;
    QWidget* pbVertical = nullptr;
    QLabel* FError = nullptr;
};
