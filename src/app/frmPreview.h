#pragma once

#include "output/PrintLayout.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;
class TDialogNumberBox;
class TSV_Editor;

// The print preview: the drawing on white paper with the print pages over it. The user
// drags pages (the first one while tiling), right-clicks a page to switch its printing
// off or on, clicks it to move its two 100 mm scales to the next corner, adds and removes
// pages, tiles, and sets the look of the print. "Print" closes it with OK; the caller then
// prints the layout. The pages belong to the document: changes to them stay, whatever
// button closes the dialog.
class TfrmPreview : public QDialog {
public:
    // `settings` holds the paper and margins from the last print and the options' look;
    // the dialog edits it.
    TfrmPreview(TSV_Editor& ed, TPrintSettings& settings, QWidget* parent = nullptr);
    ~TfrmPreview() override;

    TPrintLayout& layout() { return *FLayout; }
    // The page setup dialog's choice of paper and margins (millimetres).
    void applyPaper(const TPaperSetup& paper);
    // "Page Settings": the caller's page setup dialog, which answers with applyPaper.
    std::function<void()> OnPageSetup;
    // The printer's resolution line under the controls (the caller knows the printer).
    void setPrinterStatus(const QString& text);
    // Print commits what is still typed in the number boxes first; a box whose text does
    // not evaluate keeps the dialog open with the reason shown.
    void done(int result) override;

    class TPageView;

private:
    void buildControls();
    void settingsChanged();
    void updateButtons();
    void updateStatus();
    // Evaluates a number box's typed text; false, with the reason shown, when it fails.
    bool commitBox(TDialogNumberBox& box);

    TSV_Editor& FEd;
    TPrintSettings& FSettings;
    std::unique_ptr<TPrintLayout> FLayout;
    TPageView* FView = nullptr;
    QCheckBox* FHolesAsDots = nullptr;
    std::unique_ptr<TDialogNumberBox> FThickness;
    QCheckBox* FShowNotForPrint = nullptr;
    QCheckBox* FRulerInside = nullptr;
    QCheckBox* FPrintOutside = nullptr;
    QCheckBox* FSelectedOnly = nullptr;
    QCheckBox* FTile = nullptr;
    std::unique_ptr<TDialogNumberBox> FColumns;
    std::unique_ptr<TDialogNumberBox> FOverlap;
    QCheckBox* FColor = nullptr;
    QPushButton* FRemovePage = nullptr;
    QLabel* FStatus = nullptr;
    QLabel* FActiveDpi = nullptr;
    QLabel* FError = nullptr;
};
