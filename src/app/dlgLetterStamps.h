#pragma once

#include "app/DialogControls.h"
#include "generators/LetterStamps.h"
#include "model/Geometry.h"

#include <QDialog>

#include <memory>
#include <optional>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QWidget;
class TMultiLang;
class TSV_Prompts;

// The letter stamp simulator: the stamp sets kept in the data folder, a text checked
// against one of them (line widths, letters the set lacks or has too few of) and the
// frame the stamped text needs. The sets are edited on a second page as a grid of
// letter, quantity and width. Every change to the sets is written to the file at once;
// nothing is written merely by opening and closing the dialog, so a file that could not
// be read stays on disk as it was until the user saves a change over it.
class TfrmLetterStampSimulator : public QDialog {
public:
    // The sets live in `dataFolder`/scrt_fontsets.svls (an empty folder keeps them for
    // this showing only); questions, messages and file names go through `prompts`.
    TfrmLetterStampSimulator(const std::string& dataFolder, TSV_Prompts& prompts,
                             QWidget* parent = nullptr);
    ~TfrmLetterStampSimulator() override;

    // Shows the dialog modally; the frame's width and height in mm on "Create Frame".
    std::optional<TPointF> run();
    // The frame of the last check that found one, while nothing it depends on changed.
    std::optional<TPointF> frame() const { return FFrame; }
    const TLetterStampFile& file() const { return FFile; }
    // Captions, grid headers and messages in `langId`.
    void translate(const TMultiLang& table, const std::string& langId);

    // Escape or the window's close button: unsaved changes on the edit page are asked
    // about first.
    void reject() override;

private:
    QWidget* makeMainPage();
    QWidget* makeEditPage();
    std::string text(const char* key, const char* english) const;

    const TLetterStampSet* selectedSet() const;
    // Fills the set list, selecting `name` when it is there.
    void fillSets(const std::string& name);
    void updateEnabled();
    void showTypeface();
    void dropFrame();

    // Commits the height and gap boxes; false, with the reason shown, when one of them
    // gives no value.
    bool commitSizes();
    // Writes `next` (with the boxes' height and gap when `withBoxes`) and keeps it; false,
    // with the reason shown and nothing kept, when it cannot be written.
    bool store(TLetterStampFile next, bool withBoxes = true);
    // A new set's name from the user: trimmed, refused names explained; nullopt when
    // cancelled, empty or refused.
    std::optional<std::string> askName(const std::string& initial, const TLetterStampSet* renaming);

    void check();
    void addSet();
    void editSet();
    void deleteSet();
    void renameSet();
    void exportFile();
    void importFile();
    void saveSet(bool asNew);
    void closeEditor();
    // True when the edit page holds no unsaved change or the user lets it go.
    bool mayLeaveEditor();

    void showGrid(const std::vector<TStampGridRow>& rows);
    std::vector<TStampGridRow> gridRows() const;
    void setHeaders();

    std::string FPath;
    TSV_Prompts& FPrompts;
    const TMultiLang* FTable = nullptr;
    std::string FLangId;
    TLetterStampFile FFile;
    std::optional<TPointF> FFrame;

    QStackedWidget* FPages = nullptr;
    QPlainTextEdit* FText = nullptr;
    std::unique_ptr<TDialogNumberBox> FHeight;
    std::unique_ptr<TDialogNumberBox> FGap;
    QComboBox* FSets = nullptr;
    QPushButton* FEdit = nullptr;
    QPushButton* FDelete = nullptr;
    QPushButton* FRename = nullptr;
    QPushButton* FCheck = nullptr;
    QPushButton* FCreateFrame = nullptr;
    QPlainTextEdit* FReport = nullptr;
    QLabel* FError = nullptr;

    QLineEdit* FFace = nullptr;
    QTableWidget* FGrid = nullptr;
    // The set the edit page shows; empty for a new one.
    std::optional<std::string> FEditing;
    bool FEdited = false;
    bool FLoading = false;
};
