// The drawing area: painting, wheel, drag panning and the cursor keys.
#include "app/CanvasWidget.h"

#include "app/QtCanvas.h"
#include "editor/CanvasInput.h"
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
    case TWheelEffect::LineThickness:
        FEd.wheelThickness(action.Step);
        break;
    case TWheelEffect::ArcBoxStep:
        if (TTool* t = FEd.input().tool())
            t->wheelStep(action.Step);
        break;
    default:
        // The leather picture belongs to a panel this window does not have yet; the event
        // is simply used up.
        break;
    }
}

void TCanvasWidget::wheelEvent(QWheelEvent* event) {
    int delta = event->angleDelta().y();
    if (delta == 0)
        delta = event->angleDelta().x(); // Alt turns the wheel sideways on some systems
    TModifiers mods = modifiersOf(event->modifiers());
    TWheelContext ctx;
    ctx.ReverseZoom = FView.options().FReverseMouseWheelZoomDirection;
    ctx.ArcToolActive = FEd.input().isTool(TToolKind::Arc);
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

TMouseEvent TCanvasWidget::eventOf(QMouseEvent* event, bool doubleClick) const {
    TMouseEvent ev;
    ev.Pos = toPoint(event->position());
    ev.Mods = modifiersOf(event->modifiers());
    ev.Button = event->button() == Qt::RightButton    ? TMouseButton::Right
                : event->button() == Qt::MiddleButton ? TMouseButton::Middle
                                                      : TMouseButton::Left;
    ev.DoubleClick = doubleClick;
    return ev;
}

void TCanvasWidget::mousePressEvent(QMouseEvent* event) {
    setFocus();
    TPointF p = toPoint(event->position());
    // Space and the left button pan, as in most drawing programs, without a tool seeing it.
    if (event->button() == Qt::LeftButton && FSpaceHeld) {
        FView.FFirstMousePos = p;
        FView.beginDrag(p);
        FSpacePanning = true;
        setCursor(Qt::ClosedHandCursor);
        return;
    }
    TMouseEvent ev = eventOf(event, false);
    FEd.input().mouseDown(ev);
    if (FView.FIsScreenDragging)
        setCursor(Qt::ClosedHandCursor);
    if (OnViewChanged)
        OnViewChanged();
}

void TCanvasWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    if (FSpaceHeld)
        return;
    FEd.input().mouseDown(eventOf(event, true));
    update();
}

void TCanvasWidget::mouseMoveEvent(QMouseEvent* event) {
    TPointF p = toPoint(event->position());
    if (FSpacePanning) {
        FView.dragTo(p);
        viewChanged();
        return;
    }
    TMouseEvent ev = eventOf(event, false);
    ev.Button = (event->buttons() & Qt::LeftButton) ? TMouseButton::Left : TMouseButton::Right;
    FEd.input().mouseMove(ev);
    if (OnViewChanged)
        OnViewChanged();
}

void TCanvasWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (FSpacePanning) {
        FSpacePanning = false;
        FView.endDrag();
        unsetCursor();
        viewChanged();
        return;
    }
    bool dragging = FView.FIsScreenDragging;
    FEd.input().mouseUp(eventOf(event, false));
    if (dragging)
        unsetCursor();
    viewChanged();
}

namespace {
TKey keyOf(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Escape:
        return TKey::Escape;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return TKey::Enter;
    case Qt::Key_Delete:
        return TKey::Delete;
    case Qt::Key_Backspace:
        return TKey::Backspace;
    case Qt::Key_Left:
        return TKey::Left;
    case Qt::Key_Right:
        return TKey::Right;
    case Qt::Key_Up:
        return TKey::Up;
    case Qt::Key_Down:
        return TKey::Down;
    case Qt::Key_Shift:
        return TKey::Shift;
    case Qt::Key_F5:
        return TKey::F5;
    case Qt::Key_F6:
        return TKey::F6;
    case Qt::Key_F7:
        return TKey::F7;
    case Qt::Key_F8:
        return TKey::F8;
    case Qt::Key_F9:
        return TKey::F9;
    case Qt::Key_F10:
        return TKey::F10;
    // With Shift the bracket keys arrive as braces: Ctrl+Shift+] must still be that key.
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft:
        return TKey::BracketLeft;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight:
        return TKey::BracketRight;
    default:
        return TKey::None;
    }
}
} // namespace

void TCanvasWidget::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space) {
        if (!event->isAutoRepeat())
            FSpaceHeld = true;
        return;
    }
    if (!handleKey(event))
        QWidget::keyPressEvent(event);
}

bool TCanvasWidget::handleKey(QKeyEvent* event) {
    TKeyEvent ev;
    ev.Key = keyOf(event->key());
    ev.Mods = modifiersOf(event->modifiers());
    QString text = event->text();
    // With Ctrl the text is a control character; the letters are then the menus'.
    if (text.size() == 1 && text[0].isPrint())
        ev.Char = char32_t(text[0].unicode());
    // Ctrl+digit carries no text on some systems; the digit keys still mean their swatch.
    if (ev.Char == 0 && event->key() >= Qt::Key_0 && event->key() <= Qt::Key_9)
        ev.Char = char32_t(U'0' + (event->key() - Qt::Key_0));
    if (FEd.input().keyDown(ev)) {
        viewChanged();
        return true;
    }
    return false;
}

void TCanvasWidget::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        FSpaceHeld = false;
        return;
    }
    if (event->isAutoRepeat())
        return;
    TKeyEvent ev;
    ev.Key = keyOf(event->key());
    ev.Mods = modifiersOf(event->modifiers());
    FEd.input().keyUp(ev);
    viewChanged();
    QWidget::keyReleaseEvent(event);
}
