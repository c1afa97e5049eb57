// The QPainter drawing surface: lines drawn in a row are painted together, yet everything
// lands in the order it was drawn, and inverting lines still invert one by one.
#include <QImage>
#include <QPainter>
#include <QtTest>

#include "kit/QtCanvas.h"

using namespace kavrel;

namespace {
constexpr Color kRed = rgb(255, 0, 0);
constexpr Color kBlue = rgb(0, 0, 255);
}  // namespace

class TestQtCanvas : public QObject {
    Q_OBJECT
private slots:
    void drawingOrderIsKept() {
        QImage img(60, 40, QImage::Format_RGB32);
        img.fill(Qt::black);
        {
            QPainter p(&img);
            QtCanvas c(p);
            c.pen.color = kRed;
            c.line(0, 10, 59, 10);               // red across
            c.line(30, 0, 30, 39);               // red down
            c.pen.color = kBlue;
            c.line(0, 20, 59, 20);               // blue across, over the red one at (30, 20)
            c.brush.color = rgb(0, 255, 0);
            c.pen.style = PenStyle::Clear;
            c.rectangle(40, 0, 50, 40);          // green over both lines
            c.pen.style = PenStyle::Solid;
            c.pen.color = kRed;
            c.line(0, 30, 59, 30);               // red over the green
            c.textOut(0, 0, "");                 // text between lines of one pen
            c.line(45, 0, 45, 39);               // and on, in red
        }   // the last lines are painted when the canvas ends
        QCOMPARE(img.pixelColor(5, 10), QColor(255, 0, 0));
        QCOMPARE(img.pixelColor(30, 20), QColor(0, 0, 255));
        QCOMPARE(img.pixelColor(45, 10), QColor(255, 0, 0));   // the last red line over green
        QCOMPARE(img.pixelColor(42, 10), QColor(0, 255, 0));   // green over the first red line
        QCOMPARE(img.pixelColor(42, 30), QColor(255, 0, 0));
        QCOMPARE(img.pixelColor(5, 5), QColor(0, 0, 0));
    }

    void invertingLinesInvertEachTime() {
        QImage img(40, 40, QImage::Format_RGB32);
        img.fill(Qt::black);
        {
            QPainter p(&img);
            QtCanvas c(p);
            c.pen.mode = PenMode::Invert;
            c.line(0, 20, 39, 20);
            c.line(0, 20, 39, 20);   // the same line again: back to black
            c.line(20, 0, 20, 39);   // once: white, also where it crosses the first two
            c.pen.mode = PenMode::Copy;
            c.pen.color = kBlue;
            c.line(0, 5, 39, 5);     // copying again afterwards
        }
        QCOMPARE(img.pixelColor(5, 20), QColor(0, 0, 0));
        QCOMPARE(img.pixelColor(20, 20), QColor(255, 255, 255));
        QCOMPARE(img.pixelColor(20, 30), QColor(255, 255, 255));
        QCOMPARE(img.pixelColor(5, 5), QColor(0, 0, 255));
        QCOMPARE(img.pixelColor(20, 5), QColor(0, 0, 255));   // copied over the inverted line
    }
};

QTEST_MAIN(TestQtCanvas)
#include "test_qt_canvas.moc"
