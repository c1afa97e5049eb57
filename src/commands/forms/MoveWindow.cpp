// Move Point/Line window; see MoveWindow.h.
#include "commands/forms/MoveWindow.h"

#include "commands/Geometry.h"
#include "kit/FormKit.h"
#include "workspace/UndoStep.h"

namespace kavrel {

TForm25::TForm25(Workspace& ws, QWidget* parent) : QWidget(parent, Qt::Window), ws_(ws) {
    using namespace formkit;
    setObjectName("Form25");
    setWindowTitle("Move Point/Line");
    setFixedSize(330, 205);

    QGroupBox* box = group(this, "Change Coordinate By", 12, 10, 306, 124);
    const char* labels[4] = {"", "Delta X (mm)", "Delta Y (mm)", "Delta Z (mm)"};
    for (int k = 1; k <= 3; ++k)
        edit_[k] = labelledEdit(box, labels[k], k, "0", 16, 24 + 30 * (k - 1), 90, 170);

    QPushButton* ok = button(this, 1, "OK", 128, 160);
    QPushButton* cancel = button(this, 2, "Cancel", 226, 160);
    connect(ok, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
}

void TForm25::Button1Click() {
    UndoStep step(ws_, "Move");
    using namespace formkit;
    const Offset d{real(edit_[1]), real(edit_[2]), real(edit_[3])};
    // With nothing selected the window stays open.
    if (MOVE_SELECTION(ws_, d)) close();
}

}  // namespace kavrel
