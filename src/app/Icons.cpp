// Tool bar and menu pictures; see Icons.h.
//
// Every picture is drawn on a 20 x 20 unit canvas; the painter is scaled for larger
// versions, so the same code gives the 40 x 40 high-density picture. Letters are drawn as
// strokes, not with a font, so the pictures look the same on every machine.
#include "app/Icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <numbers>

namespace kavrel {

namespace {

// ---- palette ------------------------------------------------------------------------------

const QColor kInk(0x2b, 0x3a, 0x4a);         // outlines, frame lines
const QColor kSoftInk(0x5d, 0x6b, 0x7a);     // secondary outlines
const QColor kGrey(0x9a, 0xa5, 0xb1);        // reference / ghost geometry
const QColor kLightGrey(0xd3, 0xda, 0xe2);   // grid lines, fills
const QColor kPaper(0xff, 0xff, 0xff);
const QColor kBlue(0x2f, 0x6f, 0xc4);        // nodes, model geometry
const QColor kDarkBlue(0x1d, 0x4f, 0x91);
const QColor kLightBlue(0x9c, 0xc2, 0xee);
const QColor kSteel(0x5f, 0x8c, 0xc8);       // section fills
const QColor kGreen(0x2e, 0x9d, 0x48);
const QColor kDarkGreen(0x1f, 0x74, 0x34);
const QColor kRed(0xd2, 0x3c, 0x32);
const QColor kOrange(0xe8, 0x8a, 0x1e);
const QColor kYellow(0xf4, 0xc4, 0x4e);
const QColor kCyan(0x19, 0x9c, 0xc9);

constexpr double kPi = std::numbers::pi;

// ---- drawing helpers ----------------------------------------------------------------------

QPen pen(const QColor& c, qreal width = 1.5, Qt::PenCapStyle cap = Qt::RoundCap) {
    return QPen(c, width, Qt::SolidLine, cap, Qt::RoundJoin);
}

QPen dashedPen(const QColor& c, qreal width, qreal dash, qreal gap) {
    QPen p(c, width, Qt::CustomDashLine, Qt::FlatCap, Qt::RoundJoin);
    p.setDashPattern({dash / width, gap / width});
    return p;
}

QPointF unit(QPointF v) {
    const qreal len = std::hypot(v.x(), v.y());
    return len > 0 ? v / len : QPointF(1, 0);
}

// A filled arrow head with its tip at `tip`, pointing along `dir`.
void arrowHead(QPainter& p, QPointF tip, QPointF dir, const QColor& c, qreal length = 4.5,
               qreal halfWidth = 3.0) {
    const QPointF d = unit(dir);
    const QPointF n(-d.y(), d.x());
    const QPointF base = tip - d * length;
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(QPolygonF({tip, base + n * halfWidth, base - n * halfWidth}));
}

// A straight arrow from `from` to `to`, the head at `to`.
void arrow(QPainter& p, QPointF from, QPointF to, const QColor& c, qreal width = 1.6,
           qreal headLength = 4.5, qreal headHalfWidth = 3.0) {
    const QPointF d = unit(to - from);
    p.setPen(pen(c, width, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    p.drawLine(from, to - d * (headLength * 0.7));
    arrowHead(p, to, d, c, headLength, headHalfWidth);
}

// Point on an ellipse at `deg` degrees, counter-clockwise on screen from the +x axis.
QPointF ellipsePoint(QPointF c, qreal rx, qreal ry, qreal deg) {
    const qreal a = deg * kPi / 180.0;
    return {c.x() + rx * std::cos(a), c.y() - ry * std::sin(a)};
}

// An elliptic arc from `startDeg` sweeping `spanDeg` (positive: counter-clockwise on screen),
// with an arrow head at its end.
void arcArrow(QPainter& p, QPointF c, qreal rx, qreal ry, qreal startDeg, qreal spanDeg,
              const QColor& col, qreal width = 1.8, qreal headLength = 4.5,
              qreal headHalfWidth = 3.0) {
    // Leave room for the head: stop the stroke a little short of the end.
    const qreal meanR = (rx + ry) / 2;
    const qreal headDeg = headLength * 0.7 / meanR * 180.0 / kPi;
    const qreal strokeSpan = spanDeg > 0 ? spanDeg - headDeg : spanDeg + headDeg;
    QPainterPath path;
    path.arcMoveTo(QRectF(c.x() - rx, c.y() - ry, 2 * rx, 2 * ry), startDeg);
    path.arcTo(QRectF(c.x() - rx, c.y() - ry, 2 * rx, 2 * ry), startDeg, strokeSpan);
    p.setPen(pen(col, width, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    // The head points along the chord of the last part of the arc.
    const qreal endDeg = startDeg + spanDeg;
    const QPointF tip = ellipsePoint(c, rx, ry, endDeg);
    const QPointF back = ellipsePoint(c, rx, ry, endDeg - (spanDeg > 0 ? headDeg : -headDeg));
    arrowHead(p, tip, tip - back, col, headLength, headHalfWidth);
}

void dot(QPainter& p, QPointF c, qreal r, const QColor& fill, const QColor& outline = QColor(),
         qreal outlineWidth = 1.0) {
    if (outline.isValid())
        p.setPen(pen(outline, outlineWidth));
    else
        p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(c, r, r);
}

// The ordinary mouse pointer with its tip at `tip`.
void cursor(QPainter& p, QPointF tip, qreal scale = 1.0) {
    static const QPointF shape[] = {{0, 0},     {0, 11.5},  {2.8, 8.9}, {4.6, 13.0},
                                    {6.6, 12.1}, {4.8, 8.2}, {8.3, 8.2}};
    QPolygonF poly;
    for (const QPointF& q : shape) poly << tip + q * scale;
    p.setPen(pen(Qt::black, 1.0));
    p.setBrush(kPaper);
    p.drawPolygon(poly);
}

// A green disc with a white plus: "add".
void plusBadge(QPainter& p, QPointF c, qreal r = 4.2) {
    dot(p, c, r + 0.8, kPaper);
    dot(p, c, r, kGreen);
    p.setPen(pen(kPaper, 2.0, Qt::FlatCap));
    const qreal a = r * 0.7;
    p.drawLine(QPointF(c.x() - a, c.y()), QPointF(c.x() + a, c.y()));
    p.drawLine(QPointF(c.x(), c.y() - a), QPointF(c.x(), c.y() + a));
}

// An I (wide flange) cross-section filling `r`.
void iSection(QPainter& p, const QRectF& r, const QColor& fill, const QColor& outline) {
    const qreal tf = r.height() * 0.22;
    const qreal tw = r.width() * 0.24;
    const qreal cx = r.center().x();
    QPolygonF poly{
        {r.left(), r.top()},
        {r.right(), r.top()},
        {r.right(), r.top() + tf},
        {cx + tw / 2, r.top() + tf},
        {cx + tw / 2, r.bottom() - tf},
        {r.right(), r.bottom() - tf},
        {r.right(), r.bottom()},
        {r.left(), r.bottom()},
        {r.left(), r.bottom() - tf},
        {cx - tw / 2, r.bottom() - tf},
        {cx - tw / 2, r.top() + tf},
        {r.left(), r.top() + tf},
    };
    p.setPen(pen(outline, 1.0));
    p.setBrush(fill);
    p.drawPolygon(poly);
}

// A sheet of paper with a folded top right corner.
void sheet(QPainter& p, const QRectF& r, qreal fold = 4.0) {
    QPolygonF page{{r.left(), r.top()},
                   {r.right() - fold, r.top()},
                   {r.right(), r.top() + fold},
                   {r.right(), r.bottom()},
                   {r.left(), r.bottom()}};
    p.setPen(pen(kSoftInk, 1.0));
    p.setBrush(kPaper);
    p.drawPolygon(page);
    QPolygonF corner{{r.right() - fold, r.top()},
                     {r.right() - fold, r.top() + fold},
                     {r.right(), r.top() + fold}};
    p.setBrush(kLightGrey);
    p.drawPolygon(corner);
}

// ---- stroke letters -----------------------------------------------------------------------

// The outline of one letter in the unit square (y down; 0 top, 1 base line).
QPainterPath glyph(char ch) {
    QPainterPath g;
    auto line = [&g](qreal x1, qreal y1, qreal x2, qreal y2) {
        g.moveTo(x1, y1);
        g.lineTo(x2, y2);
    };
    switch (ch) {
        case 'X':
            line(0, 0, 1, 1);
            line(1, 0, 0, 1);
            break;
        case 'Y':
            line(0, 0, 0.5, 0.52);
            line(1, 0, 0.5, 0.52);
            line(0.5, 0.52, 0.5, 1);
            break;
        case 'Z':
            g.moveTo(0.02, 0);
            g.lineTo(1, 0);
            g.lineTo(0, 1);
            g.lineTo(1, 1);
            break;
        case 'L':
            g.moveTo(0.1, 0);
            g.lineTo(0.1, 1);
            g.lineTo(0.95, 1);
            break;
        case 'D':
            g.moveTo(0, 0);
            g.lineTo(0, 1);
            g.lineTo(0.35, 1);
            g.cubicTo(1.1, 1, 1.1, 0, 0.35, 0);
            g.closeSubpath();
            break;
        case 'F':
            g.moveTo(1, 0);
            g.lineTo(0, 0);
            g.lineTo(0, 1);
            line(0, 0.5, 0.8, 0.5);
            break;
        case 'k':
            line(0.05, -0.15, 0.05, 1);
            line(0.95, 0.3, 0.05, 0.72);
            line(0.38, 0.57, 0.98, 1);
            break;
        case 'g':
            g.addEllipse(QRectF(0.02, 0.3, 0.86, 0.62));
            g.moveTo(0.88, 0.3);
            g.lineTo(0.88, 1.08);
            g.cubicTo(0.88, 1.42, 0.2, 1.42, 0.08, 1.18);
            break;
        case '2':
            g.moveTo(0.05, 0.25);
            g.cubicTo(0.15, -0.1, 0.95, -0.1, 0.92, 0.3);
            g.cubicTo(0.9, 0.55, 0.3, 0.75, 0.02, 1);
            g.lineTo(1, 1);
            break;
        case '3':
            g.moveTo(0.05, 0.12);
            g.cubicTo(0.3, -0.08, 0.95, -0.05, 0.92, 0.25);
            g.cubicTo(0.9, 0.47, 0.55, 0.47, 0.38, 0.47);
            g.cubicTo(0.75, 0.47, 1.02, 0.55, 0.98, 0.78);
            g.cubicTo(0.92, 1.1, 0.2, 1.08, 0.0, 0.88);
            break;
        default:
            break;
    }
    return g;
}

// Letters drawn as strokes, each `w` wide and `h` high, `gap` apart, starting at `origin`
// (top left). `colours` gives one colour per letter (the last one repeats).
void strokeText(QPainter& p, QPointF origin, const char* text, qreal w, qreal h, qreal gap,
                std::initializer_list<QColor> colours, qreal width = 1.6) {
    qreal x = origin.x();
    const QColor* cs = colours.begin();
    const std::size_t n = colours.size();
    p.setBrush(Qt::NoBrush);
    for (std::size_t i = 0; text[i] != '\0'; ++i) {
        QTransform t;
        t.translate(x, origin.y());
        t.scale(w, h);
        p.setPen(pen(cs[std::min(i, n - 1)], width));
        p.drawPath(t.map(glyph(text[i])));
        x += w + gap;
    }
}

// ---- the pictures ---------------------------------------------------------------------------

void drawSave(QPainter& p) {
    QPolygonF body{{2.5, 2.5}, {15, 2.5}, {17.5, 5}, {17.5, 17.5}, {2.5, 17.5}};
    p.setPen(pen(kDarkBlue, 1.0));
    p.setBrush(kBlue);
    p.drawPolygon(body);
    // Metal shutter with its slot.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xdf, 0xe5, 0xec));
    p.drawRect(QRectF(6, 2.5, 7.5, 5.5));
    p.setBrush(kDarkBlue);
    p.drawRect(QRectF(10.8, 3.5, 1.8, 3.5));
    // Label.
    p.setPen(pen(kDarkBlue, 0.8));
    p.setBrush(kPaper);
    p.drawRect(QRectF(5, 10.5, 10, 7));
    p.setPen(pen(kLightGrey, 1.0, Qt::FlatCap));
    p.drawLine(QPointF(6.5, 13), QPointF(13.5, 13));
    p.drawLine(QPointF(6.5, 15.3), QPointF(13.5, 15.3));
}

void drawZoomAll(QPainter& p) {
    // Extent corners.
    p.setPen(pen(kBlue, 1.6));
    p.setBrush(Qt::NoBrush);
    const qreal a = 1.5, b = 18.5, l = 4.5;
    p.drawPolyline(QPolygonF({{a, a + l}, {a, a}, {a + l, a}}));
    p.drawPolyline(QPolygonF({{b - l, a}, {b, a}, {b, a + l}}));
    p.drawPolyline(QPolygonF({{a, b - l}, {a, b}, {a + l, b}}));
    p.drawPolyline(QPolygonF({{b - l, b}, {b, b}, {b, b - l}}));
    // Magnifier.
    p.setPen(pen(kInk, 2.8));
    p.drawLine(QPointF(12.2, 12.2), QPointF(15.6, 15.6));
    p.setPen(pen(kInk, 1.6));
    p.setBrush(QColor(0xd8, 0xe8, 0xfa));
    p.drawEllipse(QPointF(9, 9), 4.4, 4.4);
}

void drawNew(QPainter& p) {
    sheet(p, QRectF(4, 1.5, 12.5, 17));
    // A small spark: something new.
    p.setPen(pen(kOrange, 1.3));
    const QPointF c(8.5, 9.5);
    for (int i = 0; i < 4; ++i) {
        const qreal ang = i * kPi / 4;
        const QPointF d(std::cos(ang) * 2.6, std::sin(ang) * 2.6);
        p.drawLine(c - d, c + d);
    }
}

void drawOpen(QPainter& p) {
    QPolygonF back{{1.5, 4}, {7, 4}, {8.5, 5.8}, {16, 5.8}, {16, 16.5}, {1.5, 16.5}};
    p.setPen(pen(QColor(0xa8, 0x74, 0x10), 1.0));
    p.setBrush(QColor(0xe0, 0xa4, 0x2c));
    p.drawPolygon(back);
    QPolygonF front{{1.5, 16.5}, {4.8, 9}, {19, 9}, {16, 16.5}};
    p.setBrush(QColor(0xf8, 0xcd, 0x5e));
    p.drawPolygon(front);
}

void drawPan(QPainter& p) {
    const QPointF c(10, 10);
    const QColor col = kInk;
    p.setPen(pen(col, 1.8, Qt::FlatCap));
    p.drawLine(QPointF(10, 5), QPointF(10, 15));
    p.drawLine(QPointF(5, 10), QPointF(15, 10));
    arrowHead(p, {10, 1}, {0, -1}, col, 4.6, 3.4);
    arrowHead(p, {10, 19}, {0, 1}, col, 4.6, 3.4);
    arrowHead(p, {1, 10}, {-1, 0}, col, 4.6, 3.4);
    arrowHead(p, {19, 10}, {1, 0}, col, 4.6, 3.4);
    dot(p, c, 1.8, kBlue);
}

void drawPointer(QPainter& p) { cursor(p, {6, 2.5}, 1.2); }

void drawMaterial(QPainter& p) {
    // Two stacked blocks, seen from above at an angle.
    auto block = [&p](qreal y, qreal h, const QColor& top, const QColor& left,
                      const QColor& right) {
        const QPointF t(10, y), r(17.5, y + 3.6), b(10, y + 7.2), l(2.5, y + 3.6);
        p.setPen(pen(kInk, 0.9));
        p.setBrush(left);
        p.drawPolygon(QPolygonF({l, b, b + QPointF(0, h), l + QPointF(0, h)}));
        p.setBrush(right);
        p.drawPolygon(QPolygonF({b, r, r + QPointF(0, h), b + QPointF(0, h)}));
        p.setBrush(top);
        p.drawPolygon(QPolygonF({t, r, b, l}));
    };
    block(8.2, 3.6, QColor(0xd9, 0xdd, 0xe2), QColor(0xa9, 0xb0, 0xb8),
          QColor(0x84, 0x8d, 0x98));  // concrete
    block(2.0, 3.6, QColor(0xb9, 0xd2, 0xf0), QColor(0x6f, 0x9b, 0xd4),
          QColor(0x3f, 0x6f, 0xb0));  // steel
}

void drawFrameSection(QPainter& p) { iSection(p, QRectF(3, 2.5, 14, 15), kSteel, kDarkBlue); }

void drawRefresh(QPainter& p) {
    const QPointF c(10, 10);
    arcArrow(p, c, 6.8, 6.8, 20, 150, kGreen, 2.0, 4.6, 3.2);
    arcArrow(p, c, 6.8, 6.8, 200, 150, kGreen, 2.0, 4.6, 3.2);
}

void drawAssignSection(QPainter& p) {
    iSection(p, QRectF(1.5, 1.5, 12, 13), kSteel, kDarkBlue);
    // A tick: assigned.
    p.setPen(pen(kPaper, 4.2));
    QPolygonF tick{{9.8, 13.8}, {12.6, 16.8}, {18.3, 9.8}};
    p.drawPolyline(tick);
    p.setPen(pen(kGreen, 2.3));
    p.drawPolyline(tick);
}

// A pencil whose tip is at `tip`, pointing along `angleDeg` (screen degrees, from +x,
// counter-clockwise), `length` long.
void pencil(QPainter& p, QPointF tip, qreal angleDeg, qreal length = 11) {
    p.save();
    p.translate(tip);
    p.rotate(-(angleDeg + 180));  // +x now runs from the tip towards the eraser
    const qreal hw = 1.9;
    const qreal cone = 3.2;
    p.setPen(pen(kInk, 0.9));
    // Body.
    p.setBrush(kYellow);
    p.drawPolygon(QPolygonF({{cone, -hw}, {length - 2, -hw}, {length - 2, hw}, {cone, hw}}));
    // Eraser.
    p.setBrush(QColor(0xe9, 0x8f, 0x9a));
    p.drawPolygon(QPolygonF({{length - 2, -hw}, {length, -hw}, {length, hw}, {length - 2, hw}}));
    // Sharpened wood and lead.
    p.setBrush(QColor(0xf3, 0xdc, 0xb0));
    p.drawPolygon(QPolygonF({{0, 0}, {cone, -hw}, {cone, hw}}));
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawPolygon(QPolygonF({{0, 0}, {1.3, -hw * 1.3 / cone}, {1.3, hw * 1.3 / cone}}));
    p.restore();
}

void drawDrawFrame(QPainter& p) {
    const QPointF a(3, 17), b(10.5, 9.5);
    p.setPen(pen(kInk, 1.6));
    p.drawLine(a, b);
    dot(p, a, 2.1, kBlue);
    dot(p, b, 2.1, kBlue);
    pencil(p, {11.2, 8.8}, 225, 11.5);
}

void drawSelectFrame(QPainter& p) {
    const QPointF a(2.5, 15.5), b(15.5, 2.5);
    p.setPen(pen(QColor(0x9c, 0xc2, 0xee, 200), 5.0));
    p.drawLine(a, b);
    p.setPen(dashedPen(kDarkBlue, 1.6, 2.6, 1.6));
    p.drawLine(a, b);
    dot(p, a, 1.8, kBlue);
    dot(p, b, 1.8, kBlue);
    cursor(p, {9.2, 9.2}, 0.85);
}

void drawDocument(QPainter& p) {
    sheet(p, QRectF(3.5, 1.5, 13, 17));
    p.setPen(pen(kBlue, 1.2, Qt::FlatCap));
    p.drawLine(QPointF(6, 7.5), QPointF(14, 7.5));
    p.drawLine(QPointF(6, 10), QPointF(14, 10));
    p.drawLine(QPointF(6, 12.5), QPointF(14, 12.5));
    p.drawLine(QPointF(6, 15), QPointF(11, 15));
    p.setPen(pen(kSoftInk, 1.2, Qt::FlatCap));
    p.drawLine(QPointF(6, 5), QPointF(10.5, 5));
}

void drawJointMass(QPainter& p) {
    // A frame with a node under the weight.
    p.setPen(pen(kInk, 1.5));
    p.drawLine(QPointF(1, 17.5), QPointF(19, 17.5));
    dot(p, {10, 17.5}, 2.0, kBlue);
    // Handle and weight.
    p.setPen(pen(QColor(0x3c, 0x46, 0x53), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(10, 3.2), 2.2, 1.8);
    QPolygonF weight{{5.2, 5}, {14.8, 5}, {17.8, 15.5}, {2.2, 15.5}};
    p.setPen(pen(QColor(0x2a, 0x31, 0x3b), 1.0));
    p.setBrush(QColor(0x4d, 0x58, 0x66));
    p.drawPolygon(weight);
    // "kg", placed on whole pixels so that it stays sharp at 20 x 20.
    p.setPen(pen(kPaper, 1.1, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(5.5, 7), QPointF(5.5, 13.5));
    p.drawLine(QPointF(8.8, 8.9), QPointF(5.8, 11.1));
    p.drawLine(QPointF(6.8, 10.4), QPointF(9.3, 13.5));
    p.drawEllipse(QPointF(12.2, 10.6), 1.9, 1.9);
    QPainterPath hook;
    hook.moveTo(14.1, 8.6);
    hook.lineTo(14.1, 13.2);
    hook.cubicTo(14.1, 14.9, 11.2, 14.9, 10.6, 14.1);
    p.drawPath(hook);
}

void drawRotate(QPainter& p) {
    // Axis.
    p.setPen(pen(kInk, 1.5));
    p.drawLine(QPointF(10, 1), QPointF(10, 19));
    arrowHead(p, {10, 0.8}, {0, -1}, kInk, 3.6, 2.4);
    // Rotation arrow around it.
    arcArrow(p, {10, 11}, 8, 3.6, 200, 300, kBlue, 1.9, 4.6, 3.1);
}

void drawViewOptions(QPainter& p) {
    QPainterPath eye;
    eye.moveTo(1.2, 10);
    eye.quadTo(10, 1.2, 18.8, 10);
    eye.quadTo(10, 18.8, 1.2, 10);
    p.setPen(pen(kInk, 1.5));
    p.setBrush(kPaper);
    p.drawPath(eye);
    dot(p, {10, 10}, 3.7, kBlue);
    dot(p, {10, 10}, 1.7, kInk);
    dot(p, {11.2, 8.8}, 0.8, kPaper);
}

void gridSquare(QPainter& p) {
    p.setPen(pen(kLightGrey, 1.0, Qt::FlatCap));
    for (qreal v : {7.0, 13.0}) {
        p.drawLine(QPointF(v, 1.5), QPointF(v, 18.5));
        p.drawLine(QPointF(1.5, v), QPointF(18.5, v));
    }
    p.setPen(pen(kGrey, 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(1.5, 1.5, 17, 17));
}

QColor axisColour(char axis) {
    switch (axis) {
        case 'X': return kRed;
        case 'Y': return kGreen;
        default: return kBlue;
    }
}

void drawPlaneView(QPainter& p, const char* axes) {
    gridSquare(p);
    // Paper behind the letters keeps them clear of the grid.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 225));
    p.drawRect(QRectF(3.2, 5.2, 13.6, 9.6));
    strokeText(p, {4.2, 6.5}, axes, 5.0, 7.0, 1.6, {axisColour(axes[0]), axisColour(axes[1])},
               1.8);
}

void drawJointLoad(QPainter& p) {
    p.setPen(pen(kInk, 1.5));
    p.drawLine(QPointF(1, 17), QPointF(19, 17));
    arrow(p, {10, 1}, {10, 14.2}, kRed, 2.2, 5.2, 3.6);
    dot(p, {10, 17}, 2.2, kBlue);
}

void drawColours(QPainter& p) {
    QPainterPath palette;
    palette.addEllipse(QRectF(1.2, 2.5, 17.6, 15));
    QPainterPath hole;
    hole.addEllipse(QPointF(12.8, 13.2), 1.9, 1.9);
    QPainterPath notch;
    notch.addEllipse(QPointF(17.8, 15.8), 3.2, 2.8);
    palette = palette.subtracted(hole).subtracted(notch);
    p.setPen(pen(QColor(0x9b, 0x7b, 0x4c), 1.0));
    p.setBrush(QColor(0xf2, 0xe2, 0xc2));
    p.drawPath(palette);
    dot(p, {5.6, 8.2}, 2.1, kRed);
    dot(p, {10.2, 6.0}, 2.1, kGreen);
    dot(p, {14.8, 7.6}, 2.1, kBlue);
    dot(p, {6.0, 13.0}, 2.1, kYellow);
}

void drawDeformed(QPainter& p) {
    // Straight frame for reference.
    p.setPen(dashedPen(kGrey, 1.3, 3.0, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({{3, 18}, {3, 4}, {14, 4}, {14, 18}}));
    // Bent frame.
    QPainterPath bent;
    bent.moveTo(3, 18);
    bent.cubicTo(3, 11, 6.8, 8, 7, 4);
    bent.cubicTo(10, 2.2, 15, 5.8, 18, 4);
    bent.cubicTo(17.8, 8, 14, 11, 14, 18);
    p.setPen(pen(kRed, 1.8));
    p.drawPath(bent);
    dot(p, {3, 18}, 1.5, kInk);
    dot(p, {14, 18}, 1.5, kInk);
}

void drawRun(QPainter& p) {
    QPolygonF play{{5, 2.5}, {17.5, 10}, {5, 17.5}};
    p.setPen(pen(kDarkGreen, 1.2));
    p.setBrush(kGreen);
    p.drawPolygon(play);
}

void fixedSupport(QPainter& p, QPointF at) {
    p.setPen(pen(kInk, 1.4, Qt::FlatCap));
    p.drawLine(at + QPointF(-3, 0), at + QPointF(3, 0));
    p.setPen(pen(kInk, 0.9, Qt::FlatCap));
    for (qreal x = -2.5; x <= 3.0; x += 2.2)
        p.drawLine(at + QPointF(x, 0.6), at + QPointF(x - 1.6, 2.4));
}

void drawUndeformed(QPainter& p) {
    p.setPen(pen(kBlue, 2.0));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({{4, 16}, {4, 3.5}, {16, 3.5}, {16, 16}}));
    fixedSupport(p, {4, 16.5});
    fixedSupport(p, {16, 16.5});
    dot(p, {4, 3.5}, 1.6, kInk);
    dot(p, {16, 3.5}, 1.6, kInk);
}

void drawSelectNode(QPainter& p) {
    dot(p, {7, 7}, 5.2, QColor(0x9c, 0xc2, 0xee, 170));
    dot(p, {7, 7}, 2.8, kBlue, kDarkBlue, 0.8);
    cursor(p, {9.2, 9.2}, 0.85);
}

void drawAnimation(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3a, 0x46, 0x56));
    p.drawRoundedRect(QRectF(1, 3, 18, 14), 1.2, 1.2);
    p.setBrush(kPaper);
    for (qreal x = 2.4; x < 18; x += 3.2) {
        p.drawRect(QRectF(x, 4.0, 1.8, 1.6));
        p.drawRect(QRectF(x, 14.4, 1.8, 1.6));
    }
    p.setBrush(QColor(0xe4, 0xec, 0xf5));
    p.drawRect(QRectF(2.5, 6.6, 15, 6.8));
    QPolygonF play{{8, 7.4}, {13.2, 10}, {8, 12.6}};
    p.setPen(pen(kDarkGreen, 0.8));
    p.setBrush(kGreen);
    p.drawPolygon(play);
}

void drawRestraint(QPainter& p) {
    p.setPen(pen(kInk, 1.6));
    p.drawLine(QPointF(10, 0.8), QPointF(10, 5));
    QPolygonF tri{{10, 6.6}, {4.5, 13.6}, {15.5, 13.6}};
    p.setPen(pen(kInk, 1.2));
    p.setBrush(kLightBlue);
    p.drawPolygon(tri);
    p.setPen(pen(kInk, 1.5, Qt::FlatCap));
    p.drawLine(QPointF(2, 14.8), QPointF(18, 14.8));
    p.setPen(pen(kInk, 1.0, Qt::FlatCap));
    for (qreal x = 4.5; x <= 18.5; x += 3.0) p.drawLine(QPointF(x, 15.4), QPointF(x - 2.6, 18.6));
    dot(p, {10, 5.6}, 2.2, kBlue, kDarkBlue, 0.8);
}

void drawLoadCases(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kOrange);
    p.drawRoundedRect(QRectF(1, 1, 8.5, 9), 1.6, 1.6);
    strokeText(p, {3.2, 2.8}, "L", 4.2, 5.4, 0, {kPaper}, 1.9);
    p.setPen(pen(kInk, 1.4, Qt::FlatCap));
    p.drawLine(QPointF(11.5, 3.5), QPointF(19, 3.5));
    p.drawLine(QPointF(11.5, 7.5), QPointF(17, 7.5));
    for (qreal y : {12.5, 16.5}) {
        dot(p, {2.6, y}, 1.3, kOrange);
        p.setPen(pen(kInk, 1.4, Qt::FlatCap));
        p.drawLine(QPointF(5.5, y), QPointF(y < 14 ? 19 : 16, y));
    }
}

void drawReplicate(QPainter& p) {
    const QPolygonF frame({{0, 11}, {0, 0}, {10, 0}, {10, 11}});
    const QPointF back(7.5, 1.8), front(2, 7);
    // Offset lines between matching nodes.
    p.setPen(dashedPen(kSoftInk, 1.0, 1.5, 1.0));
    for (const QPointF& q : {frame[1], frame[2]}) p.drawLine(front + q, back + q);
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(QColor(0x86, 0xb3, 0xe8), 1.9));
    p.drawPolyline(frame.translated(back));
    p.setPen(pen(kBlue, 1.9));
    p.drawPolyline(frame.translated(front));
}

void drawLocalAxes(QPainter& p) {
    const QPointF a(1.2, 18.8), b(12.8, 9.2);
    const QPointF m = (a + b) / 2;
    p.setPen(pen(kGrey, 2.6));
    p.drawLine(a, b);
    p.setPen(pen(kRed, 1.2));
    p.drawLine(m, m + (b - m) * 0.7);
    arrow(p, m, {m.x(), 2.2}, kGreen, 1.7, 4.4, 2.9);
    arrow(p, m, {18.8, m.y()}, kCyan, 1.7, 4.4, 2.9);
    // Axis numbers only where there are pixels enough to read them.
    if (p.transform().m11() >= 1.5) {
        strokeText(p, {m.x() + 2.2, 1.6}, "2", 3.0, 4.4, 0, {kGreen}, 1.1);
        strokeText(p, {15.2, m.y() + 2.0}, "3", 3.0, 4.4, 0, {kCyan}, 1.1);
    }
}

void drawMove(QPainter& p) {
    p.setPen(dashedPen(QColor(0x7f, 0x8c, 0x99), 1.0, 2.0, 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(1.5, 11.5, 7, 7));
    p.setPen(pen(kDarkBlue, 1.0));
    p.setBrush(kBlue);
    p.drawRect(QRectF(11.5, 1.5, 7, 7));
    arrow(p, {4.2, 15.8}, {11.8, 8.2}, kOrange, 2.0, 4.8, 3.2);
}

void drawMerge(QPainter& p) {
    dot(p, {3.5, 4}, 2.2, kLightBlue, kBlue, 0.9);
    dot(p, {3.5, 16}, 2.2, kLightBlue, kBlue, 0.9);
    arrow(p, {5.6, 5.3}, {12.0, 8.8}, kOrange, 1.6, 4.0, 2.7);
    arrow(p, {5.6, 14.7}, {12.0, 11.2}, kOrange, 1.6, 4.0, 2.7);
    dot(p, {15.5, 10}, 3.2, kBlue, kDarkBlue, 0.9);
}

void drawGridPoints(QPainter& p) {
    const qreal pos[] = {3, 7.67, 12.33, 17};
    p.setPen(pen(kLightGrey, 0.9, Qt::FlatCap));
    for (qreal v : pos) {
        p.drawLine(QPointF(v, 1.5), QPointF(v, 18.5));
        p.drawLine(QPointF(1.5, v), QPointF(18.5, v));
    }
    for (qreal x : pos)
        for (qreal y : pos) dot(p, {x, y}, 1.6, kBlue);
}

void drawExtrude(QPainter& p) {
    const QPointF a(3.5, 16.5), b(12.5, 7.5);
    p.setPen(pen(kInk, 1.8));
    p.drawLine(a, b);
    dot(p, b, 1.9, kPaper, kBlue, 1.1);
    dot(p, a, 2.4, kBlue, kDarkBlue, 0.8);
    arrow(p, {9, 18}, {18.6, 8.4}, kOrange, 1.8, 4.6, 3.1);
}

void drawAddFrame(QPainter& p) {
    const QPointF a(2.8, 13.5), b(13.5, 2.8);
    p.setPen(pen(kInk, 1.6));
    p.drawLine(a, b);
    dot(p, a, 2.2, kBlue);
    dot(p, b, 2.2, kBlue);
    plusBadge(p, {15, 15});
}

void drawAddPoint(QPainter& p) {
    dot(p, {7.5, 7.5}, 3.6, kBlue, kDarkBlue, 0.9);
    plusBadge(p, {15, 15});
}

void drawImportDxf(QPainter& p) {
    sheet(p, QRectF(5.5, 1.5, 13, 17), 3.6);
    // "DXF" on whole pixels so that it stays sharp at 20 x 20.
    strokeText(p, {6.5, 10.5}, "DXF", 3.0, 6.0, 1.0, {kInk}, 1.1);
    // Arrow into the sheet.
    p.setPen(pen(kPaper, 4.4, Qt::FlatCap));
    p.drawLine(QPointF(0.8, 6), QPointF(7.5, 6));
    arrow(p, {0.8, 6}, {12, 6}, kGreen, 2.1, 4.8, 3.3);
}

// Undo: a hooked arrow turning back to the left; redo: the same turning forward.
void drawUndoRedo(QPainter& p, bool forward) {
    const QPointF c(10, 12);
    if (forward)
        arcArrow(p, c, 6.8, 6.0, 180, -190, kDarkBlue, 2.2, 5.0, 3.4);
    else
        arcArrow(p, c, 6.8, 6.0, 0, 190, kDarkBlue, 2.2, 5.0, 3.4);
}

bool draw(QPainter& p, int index) {
    switch (index) {
        case 0: drawSave(p); return true;
        case 2: drawZoomAll(p); return true;
        case 7: drawNew(p); return true;
        case 8: drawOpen(p); return true;
        case 9: drawPan(p); return true;
        case 10: drawPointer(p); return true;
        case 13: drawMaterial(p); return true;
        case 14: drawFrameSection(p); return true;
        case 15: drawRefresh(p); return true;
        case 18: drawAssignSection(p); return true;
        case 19: drawDrawFrame(p); return true;
        case 25: drawSelectFrame(p); return true;
        case 28: drawDocument(p); return true;
        case 30: drawJointMass(p); return true;
        case 34: drawRotate(p); return true;
        case 35: drawViewOptions(p); return true;
        case 36: drawPlaneView(p, "XZ"); return true;
        case 37: drawPlaneView(p, "XY"); return true;
        case 38: drawPlaneView(p, "YZ"); return true;
        case 39: drawJointLoad(p); return true;
        case 40: drawColours(p); return true;
        case 42: drawDeformed(p); return true;
        case 43: drawRun(p); return true;
        case 44: drawUndeformed(p); return true;
        case 46: drawSelectNode(p); return true;
        case 48: drawAnimation(p); return true;
        case 49: drawRestraint(p); return true;
        case 50: drawLoadCases(p); return true;
        case 51: drawReplicate(p); return true;
        case 52: drawLocalAxes(p); return true;
        case 53: drawMove(p); return true;
        case 54: drawMerge(p); return true;
        case 55: drawGridPoints(p); return true;
        case 56: drawExtrude(p); return true;
        case 57: drawAddFrame(p); return true;
        case 58: drawAddPoint(p); return true;
        case 59: drawImportDxf(p); return true;
        case 60: drawUndoRedo(p, false); return true;
        case 61: drawUndoRedo(p, true); return true;
        default: return false;
    }
}

constexpr int kSize = 20;

QPixmap render(int index, int pixels) {
    if (!hasCommandPicture(index)) return {};
    QPixmap pm(pixels, pixels);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.scale(qreal(pixels) / kSize, qreal(pixels) / kSize);
    draw(p, index);
    p.end();
    return pm;
}

}  // namespace

bool hasCommandPicture(int imageIndex) {
    switch (imageIndex) {
        case 0: case 2: case 7: case 8: case 9: case 10: case 13: case 14: case 15: case 18:
        case 19: case 25: case 28: case 30: case 34: case 35: case 36: case 37: case 38:
        case 39: case 40: case 42: case 43: case 44: case 46: case 48: case 49: case 50:
        case 51: case 52: case 53: case 54: case 55: case 56: case 57: case 58: case 59:
        case 60: case 61:
            return true;
        default:
            return false;
    }
}

QPixmap commandPixmap(int imageIndex) { return render(imageIndex, kSize); }

QIcon commandIcon(int imageIndex) {
    if (!hasCommandPicture(imageIndex)) return {};
    QIcon icon;
    icon.addPixmap(render(imageIndex, kSize));
    icon.addPixmap(render(imageIndex, 2 * kSize));
    return icon;
}

}  // namespace kavrel
