// Display Color Setting window; see DisplayColorWindow.h.
#include "view/forms/DisplayColorWindow.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "view/Render.h"

namespace kavrel {

namespace {

// The six sizes: label, the style's field, and the values accepted.
struct SizeField {
    const char* label;
    int DisplayStyle::*field;
    int low, high;
};
constexpr SizeField kSizes[6] = {
    {"Global Axis Size", &DisplayStyle::GLOBAL_AXIS_SIZE, 1, 1000000},
    {"Local Axis Size", &DisplayStyle::LOCAL_AXIS_SIZE, 1, 1000},
    {"Text Font Size", &DisplayStyle::TEXT_FONT_SIZE, 4, 72},
    {"Fixed Support Size", &DisplayStyle::FIX_SIZE, 2, 100},
    {"Node Point Size", &DisplayStyle::NODE_SIZE, 2, 100},
    {"Frame Line Width", &DisplayStyle::FRAME_WIDTH, 1, 20},
};

// The seven swatches: label and the style's colour.
struct SwatchField {
    const char* label;
    Color DisplayStyle::*field;
};
constexpr SwatchField kSwatches[7] = {
    {"Background Color", &DisplayStyle::BACKGROUND},   {"Frame Label Color", &DisplayStyle::FRAME_LABEL},
    {"Node Color", &DisplayStyle::NODE},               {"Selection Color", &DisplayStyle::SELECTION},
    {"Local Axis Color M1", &DisplayStyle::LOCAL_AXIS_1}, {"Local Axis Color M2", &DisplayStyle::LOCAL_AXIS_2},
    {"Global Axis Color", &DisplayStyle::GLOBAL_AXIS},
};

}  // namespace

TForm35::TForm35(Workspace& ws, QWidget* parent) : QWidget(parent, Qt::Window), ws_(ws) {
    setObjectName("Form35");
    setWindowTitle("Display Color Setting");
    setFixedSize(537, 389);
    QFont f("Tahoma");
    f.setPointSize(8);
    setFont(f);

    auto* graphic = new QGroupBox("Graphic", this);
    graphic->setGeometry(12, 12, 240, 320);
    for (int i = 0; i < 6; ++i) {
        auto* l = new QLabel(kSizes[i].label, graphic);
        l->setGeometry(12, 30 + 44 * i, 120, 22);
        auto* e = new QLineEdit(graphic);
        e->setObjectName(QString("Edit%1").arg(i + 1));
        e->setGeometry(140, 30 + 44 * i, 80, 22);
        edits_[i] = e;
    }

    auto* scheme = new QGroupBox("Color Scheme", this);
    scheme->setGeometry(268, 12, 257, 320);
    auto* l = new QLabel("Scheme", scheme);
    l->setGeometry(12, 28, 110, 22);
    scheme_ = new QComboBox(scheme);
    scheme_->setObjectName("ComboBox1");
    scheme_->addItems({"Black BK", "White Bk"});
    scheme_->setGeometry(130, 28, 110, 22);
    for (int i = 0; i < 7; ++i) {
        auto* sl = new QLabel(kSwatches[i].label, scheme);
        sl->setGeometry(12, 64 + 36 * i, 120, 22);
        auto* shape = new QFrame(scheme);
        shape->setObjectName(QString("Shape%1").arg(i + 1));
        shape->setFrameStyle(QFrame::Box | QFrame::Plain);
        shape->setAutoFillBackground(true);
        shape->setGeometry(130, 64 + 36 * i, 60, 22);
        swatches_[i] = shape;
    }
    // The swatches show the colours of the scheme chosen.
    connect(scheme_, &QComboBox::currentIndexChanged, this,
            [this](int index) { showSwatches(displayScheme(index)); });

    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("Button1");
    ok->setGeometry(346, 346, 85, 28);
    auto* close = new QPushButton("Close", this);
    close->setObjectName("Button2");
    close->setGeometry(440, 346, 85, 28);
    connect(ok, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(close, &QPushButton::clicked, this, [this] { Button2Click(); });

    showStyle(ws_.display.style);
}

void TForm35::showEvent(QShowEvent* e) {
    showStyle(ws_.display.style);
    QWidget::showEvent(e);
}

void TForm35::showStyle(const DisplayStyle& style) {
    for (int i = 0; i < 6; ++i) edits_[i]->setText(QString::number(style.*kSizes[i].field));
    scheme_->setCurrentIndex(style.SCHEME);
    showSwatches(style);
}

void TForm35::showSwatches(const DisplayStyle& style) {
    for (int i = 0; i < 7; ++i) {
        const Color c = style.*kSwatches[i].field;
        QPalette pal = swatches_[i]->palette();
        pal.setColor(QPalette::Window, QColor(redOf(c), greenOf(c), blueOf(c)));
        swatches_[i]->setPalette(pal);
    }
}

void TForm35::Button1Click() {
    DisplayStyle style = displayScheme(scheme_->currentIndex());
    for (int i = 0; i < 6; ++i) {
        bool ok = false;
        const int value = edits_[i]->text().trimmed().toInt(&ok);
        if (!ok || value < kSizes[i].low || value > kSizes[i].high) {
            // Nothing is applied; the window stays open on the box to mend.
            QMessageBox::warning(this, windowTitle(),
                                 QString("%1: enter a whole number from %2 to %3.")
                                     .arg(kSizes[i].label)
                                     .arg(kSizes[i].low)
                                     .arg(kSizes[i].high));
            edits_[i]->setFocus();
            edits_[i]->selectAll();
            return;
        }
        style.*kSizes[i].field = value;
    }
    applyDisplayStyle(ws_, style);
    close();
}

void TForm35::Button2Click() { close(); }

}  // namespace kavrel
