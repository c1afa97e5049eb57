// Assign Masses window; see MassWindow.h.
#include "commands/forms/MassWindow.h"

#include "kit/LocaleText.h"
#include "commands/JointAssign.h"
#include "kit/FormKit.h"
#include "section/PropertyChecks.h"
#include "workspace/UndoStep.h"

namespace kavrel {

TForm30::TForm30(Workspace& ws, QWidget* parent) : QWidget(parent, Qt::Window), ws_(ws) {
    using namespace formkit;
    setObjectName("Form30");
    setWindowTitle("Assign Masses");
    setFixedSize(256, 322);

    QGroupBox* masses = group(this, "Masses in Global Directions", 12, 10, 232, 118);
    const char* labels[4] = {"", "Direction X (t)", "Direction Y (t)", "Direction Z (t)"};
    for (int k = 1; k <= 3; ++k)
        edit_[k] = labelledEdit(masses, labels[k], k, "0", 12, 24 + 30 * (k - 1), 90, 116);
    option_ = radioGroup(this, "RadioGroup1", "Options",
                         {"Replace Existing Masses", "Delete Existing Masses"}, 12, 140, 232, 84);

    QPushButton* ok = button(this, 1, "OK", 24, 270);
    QPushButton* cancel = button(this, 2, "Cancel", 140, 270);
    connect(ok, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
}

void TForm30::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    const std::vector<int> sel = ws_.model.selectedNodes();
    if (sel.empty()) return;
    const TNODE& n = ws_.model.NODE[sel[0]];
    for (int k = 1; k <= 3; ++k) edit_[k]->setText(localised(formatEExact(n.M[k], 4)));   // OK on unchanged boxes keeps the values
}

void TForm30::Button1Click() {
    UndoStep step(ws_, "Joint Masses");
    const bool remove = option_->checkedId() == 1;
    // Every value is converted and checked before any node changes; a bad one is named by its
    // box and keeps the window open.
    std::array<double, 4> masses{};
    if (!remove)
        for (int k = 1; k <= 3; ++k) {
            const double v = formkit::real(edit_[k]);
            if (const std::string why = jointMassRefusal(v); !why.empty())
                throw EPropertyError(formkit::boxPrefix(edit_[k]) + why);
            masses[static_cast<std::size_t>(k)] = v;
        }
    ASSIGN_MASSES(ws_, remove, masses);
    close();
}

}  // namespace kavrel
