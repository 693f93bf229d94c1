#pragma once

#include "editor/LayerPanel.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QListWidget;
class QListWidgetItem;
class QMenu;
class TSV_Editor;

// One line-type swatch "pbPallet00" ... "pbPallet39": the entry's line on the background
// in use, a red frame when it is the current line type, a cross when it is hidden.
class TPaletteSwatch : public QWidget {
    Q_OBJECT
public:
    TPaletteSwatch(TSV_Editor& ed, int index, QWidget* parent);
    int index() const { return FIndex; }
    // Right button: the pop-up menu of the line-type commands; set by the panel.
    std::function<void(int index, QPoint globalPos)> OnContextMenu;
    std::function<void()> OnDoubleClick;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    TSV_Editor& FEd;
    int FIndex;
};

// The swatches in their two columns with the digit labels, "Edit Palette" and the two
// background buttons.
class TPalettePanel : public QWidget {
    Q_OBJECT
public:
    TPalettePanel(TSV_Editor& ed, QMenu* lineTypeMenu, QWidget* parent);
    void repaintSwatches();
    std::function<void()> OnEditPalette;
    std::function<void(bool black)> OnBackground;
    // The background radio buttons follow the window's choice.
    void setBlackBackground(bool black);

private:
    TSV_Editor& FEd;
    std::vector<TPaletteSwatch*> FSwatches;
    class QRadioButton* FBlack = nullptr;
    class QRadioButton* FWhite = nullptr;
};

// The layer list "lbLayers" with its "+" and "-" buttons and the highlight switch.
class TLayerPanel : public QWidget {
    Q_OBJECT
public:
    TLayerPanel(TSV_Editor& ed, QMenu* layerMenu, QWidget* parent);
    // Rebuilds the rows from the document.
    void refresh();
    TLayerListModel& model() { return FModel; }
    QListWidget* list() const { return FList; }
    std::function<void(const std::string& actionName)> OnAction;
    std::function<void(const TLayerCommandStates&)> OnCommandStates;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TSV_Editor& FEd;
    TLayerListModel FModel;
    QListWidget* FList = nullptr;
    QCheckBox* FHighlight = nullptr;
};
