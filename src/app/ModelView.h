// The drawing surface of the main window: a picture the core renders into (full or fast
// redraw, and a full one when the size changes) and that the paint event only shows. Pointer,
// wheel and key events go to the owner.
#pragma once

#include <QImage>
#include <QWidget>

class QRubberBand;
#include <functional>

#include "workspace/Workspace.h"

namespace kavrel {

class ModelView : public QWidget {
    Q_OBJECT
public:
    ModelView(Workspace& ws, QWidget* parent = nullptr);

    // Renders now (so the screen points in the model are those of this redraw) and shows the
    // picture at the next paint.
    void render(bool full);
    const QImage& picture() const { return picture_; }

    // Called before rendering, to bring the window size in the view state up to date.
    std::function<void()> beforeRender;

    // A left click (press and release at one place) at a screen point, after the pointer
    // state machine had it.
    std::function<void(int x, int y)> onClick;

    // The rubber-band box of a selection drag.
    void showRubberBand(bool visible, int x1, int y1, int x2, int y2);
    bool rubberBandVisible() const;

private:
    QPoint pressAt_;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    Workspace& ws_;
    QRubberBand* band_ = nullptr;
    int wheelRest_ = 0;   // wheel movement short of a whole notch
    QImage picture_;
};

}  // namespace kavrel
