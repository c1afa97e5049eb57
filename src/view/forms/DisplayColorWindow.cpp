// Display Color Setting window; see DisplayColorWindow.h.
#include "view/forms/DisplayColorWindow.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kavrel {

TForm35::TForm35(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("Form35");
    setWindowTitle("Display Color Setting");
    setFixedSize(537, 389);
    QFont f("Tahoma");
    f.setPointSize(8);
    setFont(f);

    auto* graphic = new QGroupBox("Graphic", this);
    graphic->setGeometry(12, 12, 240, 320);
    const struct {
        const char* label;
        const char* value;
    } edits[] = {{"Global Axis Size", "20"}, {"Local Axis Size", "20"},    {"Text Font Size", "8"},
                 {"Fixed Support Size", "8"}, {"Node Point Size", "8"}, {"Frame Line Width", "8"}};
    for (int i = 0; i < 6; ++i) {
        auto* l = new QLabel(edits[i].label, graphic);
        l->setGeometry(12, 30 + 44 * i, 120, 22);
        auto* e = new QLineEdit(edits[i].value, graphic);
        e->setObjectName(QString("Edit%1").arg(i + 1));
        e->setGeometry(140, 30 + 44 * i, 80, 22);
    }

    auto* scheme = new QGroupBox("Color Scheme", this);
    scheme->setGeometry(268, 12, 257, 320);
    auto* l = new QLabel("Scheme", scheme);
    l->setGeometry(12, 28, 110, 22);
    auto* combo = new QComboBox(scheme);
    combo->setObjectName("ComboBox1");
    combo->addItems({"Black BK", "White Bk"});
    combo->setCurrentIndex(0);
    combo->setGeometry(130, 28, 110, 22);
    const struct {
        const char* label;
        QColor color;
    } swatches[] = {{"Background Color", Qt::black},         {"Frame Label Color", QColor(0, 255, 0)},
                    {"Node Color", QColor(0, 255, 255)},     {"Selection Color", QColor(255, 255, 0)},
                    {"Local Axis Color M1", Qt::white},      {"Local Axis Color M2", QColor(0, 255, 255)},
                    {"Global Axis Color", QColor(255, 255, 0)}};
    for (int i = 0; i < 7; ++i) {
        auto* sl = new QLabel(swatches[i].label, scheme);
        sl->setGeometry(12, 64 + 36 * i, 120, 22);
        auto* shape = new QFrame(scheme);
        shape->setObjectName(QString("Shape%1").arg(i + 1));
        shape->setFrameStyle(QFrame::Box | QFrame::Plain);
        shape->setAutoFillBackground(true);
        QPalette pal = shape->palette();
        pal.setColor(QPalette::Window, swatches[i].color);
        shape->setPalette(pal);
        shape->setGeometry(130, 64 + 36 * i, 60, 22);
    }
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("Button1");
    ok->setGeometry(346, 346, 85, 28);
    auto* close = new QPushButton("Close", this);
    close->setObjectName("Button2");
    close->setGeometry(440, 346, 85, 28);
}

}  // namespace kavrel
