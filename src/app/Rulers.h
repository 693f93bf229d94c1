#pragma once

#include <QWidget>

class TSV_Editor;

// One of the two rulers beside the canvas ("pbRulerX" above it, "pbRulerY" left of it):
// ticks and labels at the grid's step counted from the point being drawn or the
// selection's edge, the selection's extent as a bar and the mouse as a marker. The
// figures come from the view; this widget only paints them, on every mouse move.
class TRulerWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kThickness = 25;
    TRulerWidget(TSV_Editor& ed, bool horizontal, QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    TSV_Editor& FEd;
    bool FHorizontal;
};
