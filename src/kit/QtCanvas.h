// The drawing surface of the core renderer, painted with QPainter (no antialiasing, so pixels
// are exact). Lines far outside the picture are clipped before they reach the painter, so no
// zoom, however deep, hands it coordinates it cannot handle.
#pragma once

#include <QPainter>

#include "view/Canvas.h"

namespace kavrel {

class QtCanvas : public Canvas {
public:
    explicit QtCanvas(QPainter& painter);

    void rectangle(int x1, int y1, int x2, int y2) override;
    void ellipse(int x1, int y1, int x2, int y2) override;
    void moveTo(int x, int y) override;
    void lineTo(int x, int y) override;
    void textOut(int x, int y, const std::string& text) override;
    void polygon(const std::vector<CanvasPoint>& points) override;

    static QColor toQColor(Color c) { return QColor(redOf(c), greenOf(c), blueOf(c)); }
    // Pixel height of a font of `points` points on the 96-dpi surface.
    static int pixelSize(int points) { return (points * 96 + 36) / 72; }

private:
    void applyPen();
    void applyBrush();
    QFont qfont() const;

    QPainter& p_;
    int curX_ = 0, curY_ = 0;
};

}  // namespace kavrel
