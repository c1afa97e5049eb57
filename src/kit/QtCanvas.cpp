// QPainter drawing surface; see QtCanvas.h.
#include "kit/QtCanvas.h"

#include <QFontMetrics>
#include <QImage>
#include <algorithm>

namespace kavrel {

namespace {

// Liang-Barsky clipping of a segment to a rectangle, in doubles. False when nothing is left.
bool clipSegment(double& x1, double& y1, double& x2, double& y2, double xmin, double ymin,
                 double xmax, double ymax) {
    // The part of the segment still inside runs from parameter t0 to t1, where 0 is the first end
    // and 1 the second.
    double t0 = 0, t1 = 1;
    const double dx = x2 - x1, dy = y2 - y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - xmin, xmax - x1, y1 - ymin, ymax - y1};
    for (int i = 0; i < 4; ++i) {
        // The segment is parallel to this edge: it lies wholly outside, or the edge cuts nothing.
        // Testing here also avoids a division by zero.
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        // A negative p means the segment enters across this edge, a positive one that it leaves.
        // From x = 0 to 4 * kSafe against xmax = kSafe, t is 0.25, so t1 drops to 0.25 and the new
        // end is at kSafe.
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    // Both ends are worked out from the old x1 and y1 before any of them is overwritten.
    const double nx1 = x1 + t0 * dx, ny1 = y1 + t0 * dy;
    const double nx2 = x1 + t1 * dx, ny2 = y1 + t1 * dy;
    x1 = nx1, y1 = ny1, x2 = nx2, y2 = ny2;
    return true;
}

// Coordinates beyond this many pixels are clipped in doubles before drawing.
constexpr int kSafe = 1 << 20;

// Lines handed to the painter at once at most.
constexpr std::size_t kBatch = 4096;

bool outside(int v) { return v < -kSafe || v > kSafe; }

}  // namespace

QtCanvas::QtCanvas(QPainter& painter) : p_(painter) {
    p_.setRenderHint(QPainter::Antialiasing, false);
    p_.setRenderHint(QPainter::TextAntialiasing, true);
    pending_.reserve(kBatch);
}

// The painter is held by reference and gets its last lines here, so it must still be active when
// the canvas is destroyed.
QtCanvas::~QtCanvas() { flush(); }

// The waiting lines are painted with whatever pen the painter holds now, so this has to run before
// that pen is replaced.
void QtCanvas::flush() {
    if (pending_.empty()) return;
    p_.drawLines(pending_.data(), static_cast<int>(pending_.size()));
    pending_.clear();
}

// The public pen can be changed at any time without notice, so it is compared field by field with
// the one last handed over.
bool QtCanvas::penInForce() const {
    return penApplied_ && applied_.color == pen.color && applied_.width == pen.width &&
           applied_.style == pen.style && applied_.mode == pen.mode;
}

void QtCanvas::applyPen() {
    // Whatever draws next comes after the lines waiting.
    flush();
    if (penInForce()) {
        // The primitives go back to normal composition after an inverting draw, so the mode must
        // be set again even though the pen itself is unchanged.
        if (pen.mode == PenMode::Invert) p_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        return;
    }
    applied_ = pen;
    penApplied_ = true;
    if (pen.style == PenStyle::Clear) {
        p_.setPen(Qt::NoPen);
    } else {
        QPen qp(toQColor(pen.color));
        qp.setWidth(std::max(pen.width, 1));
        qp.setStyle(pen.style == PenStyle::Dot ? Qt::DotLine : Qt::SolidLine);
        qp.setCapStyle(Qt::SquareCap);
        qp.setJoinStyle(Qt::MiterJoin);
        // XOR with white flips every colour bit, so drawing the same line a second time restores
        // the picture. The pen's own colour plays no part.
        if (pen.mode == PenMode::Invert) qp.setColor(Qt::white);
        p_.setPen(qp);
    }
    p_.setCompositionMode(pen.mode == PenMode::Invert ? QPainter::RasterOp_SourceXorDestination
                                                      : QPainter::CompositionMode_SourceOver);
}

void QtCanvas::applyBrush() {
    flush();
    if (brush.style == BrushStyle::Clear)
        p_.setBrush(Qt::NoBrush);
    else
        p_.setBrush(toQColor(brush.color));
}

QFont QtCanvas::qfont() const {
    QFont f(QString::fromStdString(font.family));
    // The 36 added before dividing by 72 rounds to the nearest pixel: 8 points give 804 / 72 = 11,
    // and 10 points give 996 / 72 = 13.
    f.setPixelSize(pixelSize(font.size));
    return f;
}

void QtCanvas::rectangle(int x1, int y1, int x2, int y2) {
    flush();
    if (x2 <= x1 || y2 <= y1) return;
    // The right and bottom edges are exclusive, while a QRect built from two corners includes
    // both. With x1 = 2 and x2 = 5 the fill covers columns 2 to 4.
    const QRect r(QPoint(std::clamp(x1, -kSafe, kSafe), std::clamp(y1, -kSafe, kSafe)),
                  QPoint(std::clamp(x2, -kSafe, kSafe) - 1, std::clamp(y2, -kSafe, kSafe) - 1));
    if (brush.style == BrushStyle::Solid) {
        p_.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p_.fillRect(r, toQColor(brush.color));
    }
    if (pen.style != PenStyle::Clear) {
        applyPen();
        p_.setBrush(Qt::NoBrush);
        // A one-pixel outline of a QRect covers one pixel more to the right and below.
        p_.drawRect(r.adjusted(0, 0, -1, -1));
        p_.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
}

void QtCanvas::ellipse(int x1, int y1, int x2, int y2) {
    flush();
    if (x2 <= x1 || y2 <= y1) return;
    // Clamping the corners would change the curve, so an ellipse reaching this far is left out
    // whole.
    if (outside(x1) || outside(y1) || outside(x2) || outside(y2)) return;
    applyPen();
    applyBrush();
    // Without an outline the fill takes the full size. With one, the box is a pixel smaller each
    // way because the outline adds that pixel back.
    if (pen.style == PenStyle::Clear)
        p_.drawEllipse(QRect(x1, y1, x2 - x1, y2 - y1));
    else
        p_.drawEllipse(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
    p_.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void QtCanvas::moveTo(int x, int y) {
    curX_ = x;
    curY_ = y;
}

void QtCanvas::polygon(const std::vector<CanvasPoint>& points) {
    if (points.size() < 3) return;
    QPolygon poly(static_cast<int>(points.size()));
    // Far corners are clamped in each coordinate separately, which keeps the integers handed to
    // the painter in range.
    for (std::size_t i = 0; i < points.size(); ++i)
        poly.setPoint(static_cast<int>(i), std::clamp(points[i].x, -kSafe, kSafe), std::clamp(points[i].y, -kSafe, kSafe));
    applyPen();
    if (brush.style == BrushStyle::Solid) p_.setBrush(toQColor(brush.color));
    else p_.setBrush(Qt::NoBrush);
    p_.drawPolygon(poly, Qt::WindingFill);
    p_.setBrush(Qt::NoBrush);
}

bool QtCanvas::pixels(PixelBuffer& out) {
    flush();
    QPaintDevice* device = p_.device();
    if (!device || device->devType() != QInternal::Image || p_.hasClipping() ||
        p_.worldTransform().type() != QTransform::TxNone || p_.opacity() != 1.0 ||
        p_.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    // The cast holds only because the device type was checked above.
    QImage& image = *static_cast<QImage*>(device);
    const QImage::Format f = image.format();
    if ((f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 && f != QImage::Format_ARGB32_Premultiplied) ||
        image.devicePixelRatio() != 1.0 || image.bytesPerLine() % 4 != 0)
        return false;
    // The buffer points straight into the image and is usable only while that image keeps its
    // memory. The stride counts pixels, not bytes: 400 bytes per line give 100.
    out.bits = reinterpret_cast<std::uint32_t*>(image.bits());
    out.width = image.width();
    out.height = image.height();
    out.stride = image.bytesPerLine() / 4;
    return true;
}

void QtCanvas::lineTo(int x, int y) {
    // The current point moves on even when nothing is drawn, so the next line starts from the
    // right place under a clear pen or after a clipped line.
    const int fromX = curX_, fromY = curY_;
    curX_ = x;
    curY_ = y;
    if (pen.style == PenStyle::Clear) return;
    const bool far = outside(fromX) || outside(fromY) || outside(x) || outside(y);
    if (!far && pen.mode == PenMode::Copy && penInForce()) {
        // Another line of the pen in force: painted with the others waiting.
        pending_.emplace_back(fromX, fromY, x, y);
        if (pending_.size() >= kBatch) flush();
        return;
    }
    // Lines waiting under the former pen are painted here before the new pen is set. A plain line
    // then starts a new batch, which later lines of the same pen join.
    applyPen();
    if (far) {
        // The difference of two far coordinates could overflow an int, so the ends become doubles
        // before clipping.
        double ax = fromX, ay = fromY, bx = x, by = y;
        if (!clipSegment(ax, ay, bx, by, -kSafe, -kSafe, kSafe, kSafe)) return;
        p_.drawLine(QLineF(ax, ay, bx, by));
    } else if (pen.mode == PenMode::Invert) {
        p_.drawLine(fromX, fromY, x, y);   // each on its own: crossings invert twice
    } else {
        pending_.emplace_back(fromX, fromY, x, y);
    }
    if (pen.mode == PenMode::Invert) p_.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void QtCanvas::textOut(int x, int y, const std::string& text) {
    flush();
    if (outside(x) || outside(y)) return;
    const QFont f = qfont();
    const QFontMetrics fm(f);
    const QString s = QString::fromStdString(text);
    if (brush.style == BrushStyle::Solid)
        p_.fillRect(QRect(x, y, fm.horizontalAdvance(s), fm.height()), toQColor(brush.color));
    p_.setFont(f);
    p_.setPen(toQColor(font.color));
    // Text is drawn with the painter's pen, so the pen set earlier is gone. Without this reset the
    // next lines would come out in the font colour.
    penApplied_ = false;
    // `y` is the top of the text, while drawText expects the baseline.
    p_.drawText(x, y + fm.ascent(), s);
}

}  // namespace kavrel
