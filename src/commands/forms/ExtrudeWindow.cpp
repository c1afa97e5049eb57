// Extrude Points to Lines window; see ExtrudeWindow.h.
#include "commands/forms/ExtrudeWindow.h"

#include "commands/Geometry.h"
#include "kit/FormKit.h"
#include "workspace/UndoStep.h"

namespace kavrel {

TForm28::TForm28(Workspace& ws, QWidget* parent) : QWidget(parent, Qt::Window), ws_(ws) {
    using namespace formkit;
    setObjectName("Form28");
    setWindowTitle("Extrude Points to Lines");
    setFixedSize(366, 279);

    QGroupBox* box = group(this, "Increment Data", 12, 10, 342, 156);
    const char* labels[5] = {"", "dx (mm)", "dy (mm)", "dz (mm)", "Number"};
    const char* initial[5] = {"", "0", "0", "0", "1"};
    for (int k = 1; k <= 4; ++k)
        edit_[k] = labelledEdit(box, labels[k], k, initial[k], 16, 24 + 30 * (k - 1), 90, 200);

    QPushButton* ok = button(this, 1, "OK", 164, 234);
    QPushButton* cancel = button(this, 2, "Cancel", 262, 234);
    connect(ok, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
}

void TForm28::Button1Click() {
    UndoStep step(ws_, "Extrude");
    using namespace formkit;
    const Offset d{real(edit_[1]), real(edit_[2]), real(edit_[3])};
    const int n = integer(edit_[4]);
    EXTRUDE(ws_, d, n);
    close();
}

}  // namespace kavrel
