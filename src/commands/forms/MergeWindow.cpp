// Merge Selected Points window; see MergeWindow.h.
#include "commands/forms/MergeWindow.h"

#include "commands/Geometry.h"
#include "kit/FormKit.h"
#include "workspace/UndoStep.h"

namespace kavrel {

TForm26::TForm26(Workspace& ws, QWidget* parent) : QWidget(parent, Qt::Window), ws_(ws) {
    using namespace formkit;
    setObjectName("Form26");
    setWindowTitle("Merge Selected Points");
    setFixedSize(281, 141);

    edit_[1] = labelledEdit(this, "Merge Tolerance", 1, "10", 20, 24, 120, 120);

    QPushButton* ok = button(this, 1, "OK", 80, 96);
    QPushButton* cancel = button(this, 2, "Cancel", 178, 96);
    connect(ok, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
}

void TForm26::Button1Click() {
    UndoStep step(ws_, "Merge Points");
    const double t = formkit::real(edit_[1]);
    MERGE_SELECTED_NODES(ws_, t);
    close();
}

}  // namespace kavrel
