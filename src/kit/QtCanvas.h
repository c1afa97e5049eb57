// The drawing surface of the core renderer, painted with QPainter (no antialiasing, so pixels
// are exact). Lines far outside the picture are clipped before they reach the painter, so no
// zoom, however deep, hands it coordinates it cannot handle. Lines drawn in a row with one pen
// are handed to the painter together (before any other primitive, a pen change, or the end of
// the canvas), which draws them much faster than one by one.
#pragma once

#include <QPainter>
#include <vector>

#include "view/Canvas.h"

namespace kavrel {

class QtCanvas : public Canvas {
public:
    explicit QtCanvas(QPainter& painter);
    ~QtCanvas() override;
    QtCanvas(const QtCanvas&) = delete;
    QtCanvas& operator=(const QtCanvas&) = delete;

    void rectangle(int x1, int y1, int x2, int y2) override;
    void ellipse(int x1, int y1, int x2, int y2) override;
    void moveTo(int x, int y) override;
    void lineTo(int x, int y) override;
    void textOut(int x, int y, const std::string& text) override;
    void polygon(const std::vector<CanvasPoint>& points) override;
    // The picture's pixels when the painter paints a plain 32-bit image with no transform, clip
    // or blending (the model view's picture), the lines waiting painted first.
    bool pixels(PixelBuffer& out) override;

    static QColor toQColor(Color c) { return QColor(redOf(c), greenOf(c), blueOf(c)); }
    // Pixel height of a font of `points` points on the 96-dpi surface.
    static int pixelSize(int points) { return (points * 96 + 36) / 72; }

private:
    // Hands the pen to the painter (after painting the lines waiting); every primitive but a
    // line of the pen in force calls it (or applyBrush, which also paints them) first.
    void applyPen();
    bool penInForce() const;
    void applyBrush();
    QFont qfont() const;

    QPainter& p_;
    int curX_ = 0, curY_ = 0;
    void flush();

    // The pen last handed to the painter, and the lines drawn with it not yet painted.
    Pen applied_;
    bool penApplied_ = false;
    std::vector<QLine> pending_;
};

}  // namespace kavrel
