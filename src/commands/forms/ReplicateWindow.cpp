// Replicate window; see ReplicateWindow.h.
#include "commands/forms/ReplicateWindow.h"

#include <QCheckBox>

#include "commands/Geometry.h"
#include "kit/FormKit.h"
#include "workspace/UndoStep.h"

namespace kavrel {

TForm23::TForm23(Workspace& ws, QWidget* parent) : QWidget(parent, Qt::Window), ws_(ws) {
    using namespace formkit;
    setObjectName("Form23");
    setWindowTitle("Replicate");
    setFixedSize(314, 261);

    QGroupBox* box = group(this, "Increments", 12, 10, 290, 150);
    const char* labels[5] = {"", "dx (mm)", "dy (mm)", "dz (mm)", "Number"};
    const char* initial[5] = {"", "0", "0", "0", "1"};
    for (int k = 1; k <= 4; ++k)
        edit_[k] = labelledEdit(box, labels[k], k, initial[k], 16, 24 + 30 * (k - 1), 80, 170);
    deleteOriginal_ = new QCheckBox("Delete Original", this);
    deleteOriginal_->setObjectName("CheckBox1");
    deleteOriginal_->setGeometry(24, 172, 200, 24);

    QPushButton* ok = button(this, 1, "OK", 112, 216);
    QPushButton* cancel = button(this, 2, "Cancel", 210, 216);
    connect(ok, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
}

void TForm23::Button1Click() {
    UndoStep step(ws_, "Replicate");
    using namespace formkit;
    const Offset d{real(edit_[1]), real(edit_[2]), real(edit_[3])};
    const int n = integer(edit_[4]);
    // With nothing selected the window stays open.
    if (REPLICATE(ws_, d, n, deleteOriginal_->isChecked())) close();
}

}  // namespace kavrel
