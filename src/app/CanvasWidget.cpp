// The drawing area: painting, wheel, drag panning and the cursor keys.
#include "app/CanvasWidget.h"

#include "app/QtCanvas.h"
#include "editor/SV_Editor.h"
#include "editor/TransformCommands.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace {
TModifiers modifiersOf(Qt::KeyboardModifiers m) {
    TModifiers r;
    r.Shift = m.testFlag(Qt::ShiftModifier);
    // Command on the Mac arrives as Ctrl, which is what the keys mean there too.
    r.Ctrl = m.testFlag(Qt::ControlModifier);
    r.Alt = m.testFlag(Qt::AltModifier);
    return r;
}

TPointF toPoint(const QPointF& p) {
    return TPointF{float(p.x()), float(p.y())};
}
} // namespace

TCanvasWidget::TCanvasWidget(TSV_Editor& ed, TViewState& view, TPaintOptions& paintOptions,
                             QWidget* parent)
    : QWidget(parent), FEd(ed), FView(view), FPaintOptions(paintOptions) {
    setObjectName("pbCanvas");
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Every pixel is painted by the painter (it clears to the background first).
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(200, 150);
}

void TCanvasWidget::syncCanvasSize() {
    FView.FCanvasSize = TPointF{float(width()), float(height())};
}

void TCanvasWidget::paintEvent(QPaintEvent*) {
    syncCanvasSize();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    TQtCanvas canvas(painter, width(), height());
    paintCanvas(FEd, FView, canvas, FPaintOptions);
}

void TCanvasWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    syncCanvasSize();
}

void TCanvasWidget::viewChanged() {
    if (OnViewChanged)
        OnViewChanged();
    update();
}

void TCanvasWidget::handleWheelAction(const TWheelAction& action, TPointF mouse) {
    if (FView.applyWheel(action, mouse))
        return;
    std::vector<TSV_Path*> selected = FEd.selectedShapes();
    switch (action.Effect) {
    case TWheelEffect::RotateSelection:
        // The wheel turns in small steps; one undo snapshot is taken when a key is
        // released, so no snapshot per step here.
        if (!selected.empty() && FEd.transforms().rotateShapes(selected, false, action.Degrees))
            FEd.FRequireSnapshotRotate += action.Step;
        break;
    case TWheelEffect::ScaleSelection:
        if (!selected.empty() &&
            FEd.transforms().scaleShapes(selected, false, action.Factor, action.Factor))
            FEd.FRequireSnapshotScale += action.Step;
        break;
    case TWheelEffect::LineThickness: {
        bool changed = false;
        for (TSV_Path* s : selected) {
            bool up = action.Step > 0 && s->FThickness < 20;
            bool down = action.Step <= 0 && s->FThickness > 1;
            if (!up && !down)
                continue;
            FEd.beginChange(*s);
            s->FThickness += up ? 0.5f : -0.5f;
            FEd.endChange(*s);
            changed = true;
        }
        if (changed)
            FEd.takeUndoSnapshot();
        break;
    }
    default:
        // The leather picture and the arc tool's boxes belong to panels this window does
        // not have yet; the event is simply used up.
        break;
    }
}

void TCanvasWidget::wheelEvent(QWheelEvent* event) {
    int delta = event->angleDelta().y();
    if (delta == 0)
        delta = event->angleDelta().x(); // Alt turns the wheel sideways on some systems
    TModifiers mods = modifiersOf(event->modifiers());
    TWheelContext ctx;
    ctx.ReverseZoom = FView.FReverseWheelZoom;
    TPointF mouse = toPoint(event->position());
    TWheelAction action = dispatchWheel(mods, delta, ctx);
    handleWheelAction(action, mouse);
    FView.FLastMousePos = mouse;
    if (action.RefreshView)
        viewChanged();
    else
        update();
    event->accept();
}

void TCanvasWidget::mousePressEvent(QMouseEvent* event) {
    TPointF p = toPoint(event->position());
    FView.FFirstMousePos = p;
    FView.FLastMousePos = p;
    FView.FLastShiftState = modifiersOf(event->modifiers());
    bool pan = event->button() == Qt::RightButton || event->button() == Qt::MiddleButton ||
               (event->button() == Qt::LeftButton && FSpaceHeld);
    if (pan) {
        FView.beginDrag(p);
        setCursor(Qt::ClosedHandCursor);
    }
    setFocus();
}

void TCanvasWidget::mouseMoveEvent(QMouseEvent* event) {
    TPointF p = toPoint(event->position());
    FView.FLastMousePos = p;
    FView.FLastShiftState = modifiersOf(event->modifiers());
    FEd.FMousePos = FView.screenToReal(p);
    if (FView.FIsScreenDragging) {
        FView.dragTo(p);
        viewChanged();
        return;
    }
    if (OnViewChanged)
        OnViewChanged();
}

void TCanvasWidget::mouseReleaseEvent(QMouseEvent*) {
    if (FView.FIsScreenDragging) {
        FView.endDrag();
        unsetCursor();
        viewChanged();
    }
}

void TCanvasWidget::keyPressEvent(QKeyEvent* event) {
    TModifiers mods = modifiersOf(event->modifiers());
    FView.FLastShiftState = mods;
    std::optional<TArrowKey> arrow;
    switch (event->key()) {
    case Qt::Key_Left:
        arrow = TArrowKey::Left;
        break;
    case Qt::Key_Right:
        arrow = TArrowKey::Right;
        break;
    case Qt::Key_Up:
        arrow = TArrowKey::Up;
        break;
    case Qt::Key_Down:
        arrow = TArrowKey::Down;
        break;
    case Qt::Key_Space:
        if (!event->isAutoRepeat())
            FSpaceHeld = true;
        return;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        if (!mods.Ctrl) {
            FEd.actions().execute("actDeleteSelectedShapes");
            update();
            return;
        }
        break;
    default:
        break;
    }
    if (!arrow) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (!mods.Ctrl) {
        FView.panByKey(*arrow);
        viewChanged();
        return;
    }
    // Ctrl moves the selection: 1 mm, 0.1 mm with Shift, 0.01 mm with Alt.
    float step = mods.Shift ? 0.1f : mods.Alt ? 0.01f : 1.0f;
    TPointF d{0, 0};
    if (*arrow == TArrowKey::Left)
        d.X = -step;
    else if (*arrow == TArrowKey::Right)
        d.X = step;
    else if (*arrow == TArrowKey::Up)
        d.Y = -step;
    else
        d.Y = step;
    std::vector<TSV_Path*> selected = FEd.selectedShapes();
    if (selected.empty())
        return;
    for (TSV_Path* s : selected) {
        FEd.beginChange(*s);
        FEd.transforms().moveShape(*s, d, true);
        FEd.endChange(*s);
    }
    FEd.takeUndoSnapshot();
    update();
}

void TCanvasWidget::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        FSpaceHeld = false;
        return;
    }
    // The wheel's rotation and scaling steps become one undo step when a key is let go.
    if (FEd.FRequireSnapshotRotate != 0 || FEd.FRequireSnapshotScale != 0) {
        FEd.flushWheelSnapshot();
        viewChanged();
    }
    QWidget::keyReleaseEvent(event);
}
