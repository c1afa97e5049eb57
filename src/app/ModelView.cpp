// Drawing surface of the main window; see ModelView.h.
#include "app/ModelView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRubberBand>
#include <QWheelEvent>
#include <QToolBar>
#include <algorithm>

#include "kit/QtCanvas.h"
#include "workspace/Pointer.h"
#include "view/Render.h"
#include "workspace/UndoStep.h"

namespace kavrel {

ModelView::ModelView(Workspace& ws, QWidget* parent) : QWidget(parent), ws_(ws) {
    setObjectName("ModelView");
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
}

void ModelView::render(bool full) {
    if (beforeRender) beforeRender();
    const QSize size = this->size().expandedTo(QSize(1, 1));
    if (picture_.size() != size) picture_ = QImage(size, QImage::Format_RGB32);
    QPainter painter(&picture_);
    QtCanvas canvas(painter);
    if (full)
        DRAW_STRU(ws_, canvas);
    else
        DRAW_STRU_FLASH(ws_, canvas);
    update();
}

void ModelView::paintEvent(QPaintEvent* e) {
    // Only shows the picture: rendering here would ask for the next paint (and write the
    // status bar), so an idle window would repaint without end. The picture is rendered when
    // the core asks for a redraw and when the size changes; an exposure shows it as it is.
    QPainter p(this);
    p.drawImage(e->rect(), picture_, e->rect());
}

void ModelView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Tool bars placed on the surface are stacked at its top, full width, in name order.
    QList<QToolBar*> bars = findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly);
    std::sort(bars.begin(), bars.end(),
              [](QToolBar* a, QToolBar* b) { return a->objectName() < b->objectName(); });
    int y = 0;
    for (QToolBar* bar : bars) {
        const int h = bar->sizeHint().height();
        bar->setGeometry(0, y, width(), h);
        y += h;
    }
    // The picture follows the new size at once (the window size in the view state with it).
    render(true);
}

}  // namespace kavrel

namespace kavrel {

namespace {
MouseButton buttonOf(Qt::MouseButton b) {
    if (b == Qt::RightButton) return MouseButton::Right;
    if (b == Qt::MiddleButton) return MouseButton::Middle;
    return MouseButton::Left;
}
}  // namespace

void ModelView::showRubberBand(bool visible, int x1, int y1, int x2, int y2) {
    if (!band_) band_ = new QRubberBand(QRubberBand::Rectangle, this);
    if (!visible) {
        band_->hide();
        return;
    }
    band_->setGeometry(QRect(QPoint(x1, y1), QPoint(x2, y2)).normalized());
    band_->show();
}

bool ModelView::rubberBandVisible() const { return band_ && band_->isVisible(); }

void ModelView::mousePressEvent(QMouseEvent* e) {
    setFocus();
    const QPoint p = e->position().toPoint();
    pressAt_ = p;
    // Only the add-frame mode changes the model on a click.
    if (ws_.OPERATION == OP_ADD_FRAME_I || ws_.OPERATION == OP_ADD_FRAME_J) {
        UndoStep step(ws_, "Add Frame");
        mouseDown(ws_, buttonOf(e->button()), e->modifiers() & Qt::ControlModifier, p.x(), p.y());
        return;
    }
    mouseDown(ws_, buttonOf(e->button()), e->modifiers() & Qt::ControlModifier, p.x(), p.y());
}

void ModelView::mouseMoveEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    mouseMove(ws_, p.x(), p.y());
}

void ModelView::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    mouseUp(ws_, buttonOf(e->button()), e->modifiers() & Qt::ControlModifier, p.x(), p.y());
    if (e->button() == Qt::LeftButton && (p - pressAt_).manhattanLength() < 4 && onClick) onClick(p.x(), p.y());
}

void ModelView::wheelEvent(QWheelEvent* e) {
    // One step per notch (120 units); a turn toward the user zooms in.
    wheelRest_ += e->angleDelta().y();
    while (wheelRest_ <= -120) {
        wheelRest_ += 120;
        wheelDown(ws_);
    }
    while (wheelRest_ >= 120) {
        wheelRest_ -= 120;
        wheelUp(ws_);
    }
    e->accept();
}

void ModelView::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Delete) {
        UndoStep step(ws_, "Delete");
        keyDown(ws_, KEY_DELETE);
    }
    else
        QWidget::keyPressEvent(e);
}

}  // namespace kavrel
