// Assign Restraints window; see RestraintWindow.h.
#include "commands/forms/RestraintWindow.h"

#include <QCheckBox>
#include <QPainter>
#include <QToolBar>
#include <QToolButton>

#include "commands/JointAssign.h"
#include "kit/FormKit.h"
#include "workspace/UndoStep.h"

namespace kavrel {

namespace {

// The support symbols of the fast buttons, 32 x 32: fixed (a hatched base), pinned (a
// triangle), vertical roller (a triangle on rollers), free (a joint alone).
QIcon supportIcon(int kind) {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QPen(QColor(0, 0, 160), 2));
    p.setBrush(QColor(0, 0, 160));
    p.drawEllipse(QPoint(16, 8), 3, 3);
    p.setBrush(Qt::NoBrush);
    if (kind == 4) {
        p.drawLine(16, 11, 16, 22);
        p.drawLine(4, 22, 28, 22);
        for (int x = 6; x <= 26; x += 5) p.drawLine(x, 22, x - 4, 28);
    } else if (kind == 3 || kind == 2) {
        const QPoint tri[3] = {{16, 11}, {8, 22}, {24, 22}};
        p.drawPolygon(tri, 3);
        if (kind == 3) {
            for (int x = 6; x <= 26; x += 5) p.drawLine(x, 23, x - 4, 29);
        } else {
            p.drawEllipse(QPoint(11, 26), 3, 3);
            p.drawEllipse(QPoint(21, 26), 3, 3);
        }
    }
    return QIcon(pm);
}

}  // namespace

TForm20::TForm20(Workspace& ws, QWidget* parent) : QWidget(parent, Qt::Window), ws_(ws) {
    using namespace formkit;
    setObjectName("Form20");
    setWindowTitle("Assign Restraints");
    setFixedSize(327, 288);

    QGroupBox* dirs = group(this, "Restraints in Global Directions", 12, 10, 303, 112);
    const char* captions[7] = {"",           "Translation X",    "Translation Y",
                               "Translation Z", "Rotation about X", "Rotation about Y",
                               "Rotation about Z"};
    for (int k = 1; k <= 6; ++k) {
        auto* cb = new QCheckBox(captions[k], dirs);
        cb->setObjectName(QString("CheckBox%1").arg(k));
        cb->setGeometry(k <= 3 ? 14 : 158, 24 + 28 * ((k - 1) % 3), 140, 24);
        box_[k] = cb;
    }

    QGroupBox* fast = group(this, "Fast Restraints", 12, 132, 303, 90);
    auto* bar = new QToolBar(fast);
    bar->setObjectName("ToolBar1");
    bar->setGeometry(14, 26, 275, 50);
    bar->setIconSize(QSize(32, 32));
    // Left to right: fixed, pinned, roller, free.
    const struct {
        int n;
        Restraints (*preset)();
        const char* tip;
    } buttons[] = {{4, fixedSupport, "Fixed"},
                   {3, pinnedSupport, "Pinned"},
                   {2, verticalRoller, "Roller"},
                   {1, freeJoint, "Free"}};
    for (const auto& b : buttons) {
        auto* tb = new QToolButton(bar);
        tb->setObjectName(QString("ToolButton%1").arg(b.n));
        tb->setIcon(supportIcon(b.n));
        tb->setIconSize(QSize(32, 32));
        tb->setToolTip(b.tip);
        tb->setFixedSize(44, 44);
        bar->addWidget(tb);
        const auto preset = b.preset;
        connect(tb, &QToolButton::clicked, this, [this, preset] {
            const Restraints r = preset();
            for (int k = 1; k <= 6; ++k) box_[k]->setChecked(r[static_cast<std::size_t>(k)]);
        });
    }

    QPushButton* ok = button(this, 1, "OK", 124, 244);
    QPushButton* cancel = button(this, 2, "Cancel", 228, 244);
    connect(ok, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
}

void TForm20::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    const Restraints r = restraintsOfFirstSelected(ws_.model);
    for (int k = 1; k <= 6; ++k) box_[k]->setChecked(r[static_cast<std::size_t>(k)]);
}

void TForm20::Button1Click() {
    UndoStep step(ws_, "Joint Restraint");
    Restraints r{};
    for (int k = 1; k <= 6; ++k) r[static_cast<std::size_t>(k)] = box_[k]->isChecked();
    close();
    ASSIGN_RESTRAINTS(ws_, r);
}

}  // namespace kavrel
