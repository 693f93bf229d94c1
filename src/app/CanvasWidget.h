#pragma once

#include "editor/CanvasInput.h"
#include "editor/Painting.h"
#include "editor/View.h"

#include <QWidget>

#include <functional>

class TSV_Editor;

// The drawing area "pbCanvas": paints the document through TQtCanvas, turns the wheel
// into view changes and hands mouse and key events to the session's canvas input (tools,
// selection, dragging, keys). It keeps no state of its own beyond the space-bar pan.
class TCanvasWidget : public QWidget {
    Q_OBJECT
public:
    TCanvasWidget(TSV_Editor& ed, TViewState& view, TPaintOptions& paintOptions,
                  QWidget* parent = nullptr);

    // Called after every view change the widget made itself (zoom, pan, mouse move), so
    // the window can rewrite the coordinate read-out.
    std::function<void()> OnViewChanged;

    TPointF mousePos() const { return FView.FLastMousePos; }
    // The view keeps the canvas size for View All and the visible rectangle.
    void syncCanvasSize();

    // The canvas's keys for a key pressed anywhere in the window: true when the drawing
    // took it (a tool letter, Delete, a digit, F5 ...). The window sends it the keys of
    // side-bar widgets, so a click on a swatch does not leave the keys dead.
    bool handleKey(QKeyEvent* event);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void viewChanged();
    TMouseEvent eventOf(QMouseEvent* event, bool doubleClick) const;
    void handleWheelAction(const TWheelAction& action, TPointF mouse);

    TSV_Editor& FEd;
    TViewState& FView;
    TPaintOptions& FPaintOptions;
    bool FSpaceHeld = false;
    bool FSpacePanning = false;
};
