// Small pieces the section and material windows share: a panel that reports clicks (the colour
// swatches and the section picture), colour conversions, and numbers in edit boxes in the
// user's locale.
#pragma once

#include <QColor>
#include <QFrame>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <functional>
#include <string>

#include "kit/FormKit.h"
#include "kit/LocaleText.h"
#include "base/NumberFormat.h"
#include "base/Errors.h"
#include "section/SectionTable.h"
#include "view/Canvas.h"

namespace kavrel {

// A panel that runs onClick when the left button goes down on it.
class ClickPanel : public QFrame {
public:
    using QFrame::QFrame;
    std::function<void()> onClick;

protected:
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && onClick) onClick();
        QFrame::mousePressEvent(e);
    }
};

// A colour swatch: a bordered panel filled with its colour.
class ColorSwatch : public ClickPanel {
public:
    explicit ColorSwatch(QWidget* parent) : ClickPanel(parent) {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setAutoFillBackground(true);
    }
    void setColor(Color c) {
        color_ = c;
        QPalette pal = palette();
        pal.setColor(QPalette::Window, QColor(redOf(c), greenOf(c), blueOf(c)));
        setPalette(pal);
    }
    Color color() const { return color_; }

private:
    Color color_ = 0;
};

// A picture of fixed size that keeps what was last drawn into it.
class PictureBox : public ClickPanel {
public:
    PictureBox(int width, int height, QWidget* parent)
        : ClickPanel(parent), image_(width, height, QImage::Format_RGB32) {
        setFixedSize(width, height);
        image_.fill(palette().color(QPalette::Window));
    }
    QImage& image() { return image_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawImage(0, 0, image_);
    }

private:
    QImage image_;
};

inline Color toColor(const QColor& c) { return rgb(c.red(), c.green(), c.blue()); }

// A number as an edit box shows it (see editText), with the locale's decimal separator.
inline QString numberText(double value) { return localised(editText(value)); }

// The number in an edit box, read with the locale's decimal separator. Anything else raises
// EConvertError naming the box and quoting the text.
inline double numberOf(const QLineEdit* edit) {
    const QString text = edit->text();
    const QString point = QLocale().decimalPoint();
    QString plain = text;
    bool ok = true;
    if (point != ".") {
        ok = !plain.contains('.');
        plain.replace(point, ".");
    }
    double v = 0;
    if (!ok || !tryParseDouble(plain.toStdString(), v)) throw formkit::notANumber(edit);
    return v;
}

}  // namespace kavrel
