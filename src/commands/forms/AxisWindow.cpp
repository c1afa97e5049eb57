// Axis Orientation window; see AxisWindow.h.
#include "commands/forms/AxisWindow.h"

#include "commands/FrameAssign.h"
#include "kit/FormKit.h"
#include "workspace/UndoStep.h"

namespace kavrel {

TForm24::TForm24(Workspace& ws, QWidget* parent) : QWidget(parent, Qt::Window), ws_(ws) {
    using namespace formkit;
    setObjectName("Form24");
    setWindowTitle("Axis Orientation");
    setFixedSize(358, 242);

    QGroupBox* box = group(this, "Define Orientation", 12, 10, 334, 170);
    box->setObjectName("GroupBox1");
    mode_ = radioGroup(box, "RadioGroup1", "", {"Angle", "Rotate by Angle"}, 12, 24, 160, 84);
    // Each edit box stands beside its item.
    angle_ = new QLineEdit("0", box);
    angle_->setObjectName("Edit1");
    angle_->setGeometry(186, 44, 130, 24);
    angle_->setAccessibleName("Angle");   // names the box in messages
    rotate_ = new QLineEdit("0", box);
    rotate_->setObjectName("Edit2");
    rotate_->setGeometry(186, 70, 130, 24);
    rotate_->setAccessibleName("Rotate by Angle");
    rotate_->setEnabled(false);
    connect(mode_, &QButtonGroup::idClicked, this, [this] { RadioGroup1Click(); });

    QPushButton* ok = button(this, 1, "OK", 150, 198);
    QPushButton* cancel = button(this, 2, "Cancel", 255, 198);
    connect(ok, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
}

void TForm24::RadioGroup1Click() {
    angle_->setEnabled(mode_->checkedId() == 0);
    rotate_->setEnabled(mode_->checkedId() == 1);
}

void TForm24::Button1Click() {
    UndoStep step(ws_, "Frame Local Axes");
    const bool rotate = mode_->checkedId() == 1;
    const double value = formkit::real(rotate ? rotate_ : angle_);
    close();
    ASSIGN_FRAME_ANGLE(ws_, rotate, value);
}

}  // namespace kavrel
