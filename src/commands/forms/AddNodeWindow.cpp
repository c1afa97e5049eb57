// Add New Nodes window; see AddNodeWindow.h.
#include "commands/forms/AddNodeWindow.h"

#include "commands/Geometry.h"
#include "kit/FormKit.h"
#include "workspace/UndoStep.h"

namespace kavrel {

TForm32::TForm32(Workspace& ws, QWidget* parent) : QWidget(parent, Qt::Window), ws_(ws) {
    using namespace formkit;
    setObjectName("Form32");
    setWindowTitle("Add New Nodes");
    setFixedSize(406, 184);

    QGroupBox* box = group(this, "Add Single Node", 12, 10, 270, 124);
    const char* labels[4] = {"", "X Location (mm)", "Y Location (mm)", "Z Location (mm)"};
    for (int k = 1; k <= 3; ++k)
        edit_[k] = labelledEdit(box, labels[k], k, "0", 16, 24 + 30 * (k - 1), 90, 150);

    QPushButton* add = button(this, 1, "Add Node", 298, 24, 96, 28);
    QPushButton* close = button(this, 2, "Close", 298, 64, 96, 28);
    connect(add, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
}

void TForm32::Button1Click() {
    UndoStep step(ws_, "Add Point");
    using namespace formkit;
    const double x = real(edit_[1]), y = real(edit_[2]), z = real(edit_[3]);
    ADD_SINGLE_NODE(ws_, x, y, z);
    close();
}

}  // namespace kavrel
