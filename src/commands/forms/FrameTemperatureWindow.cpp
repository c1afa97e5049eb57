// Assign Frame Temperature window; see FrameTemperatureWindow.h.
#include "commands/forms/FrameTemperatureWindow.h"

#include <QComboBox>
#include <algorithm>

#include "commands/SettlementTemperatureAssign.h"
#include "kit/ErrorBox.h"
#include "kit/FormKit.h"
#include "view/Projection.h"

namespace kavrel {

TFrameTemperatureWindow::TFrameTemperatureWindow(Workspace& ws, QWidget* parent)
    : QWidget(parent, Qt::Window), ws_(ws) {
    using namespace formkit;
    setObjectName("FrameTemperature");
    setWindowTitle("Assign Frame Temperature");
    setFixedSize(460, 230);

    auto* label = new QLabel("Load Case Name", this);
    label->setGeometry(16, 14, 200, 20);
    cases_ = new QComboBox(this);
    cases_->setObjectName("ComboBox1");
    cases_->setGeometry(16, 36, 200, 26);

    QGroupBox* box = group(this, "Temperature Change (degrees)", 16, 72, 236, 144);
    const char* labels[4] = {"", "Uniform T", "Across depth T2", "Across width T3"};
    for (int k = 1; k <= 3; ++k) edit_[k] = labelledEdit(box, labels[k], k, "0", 10, 24 + 30 * (k - 1), 118, 100);
    auto* note = new QLabel("T2, T3: face on the + side of\naxis 2 / axis 3 minus the other", box);
    note->setGeometry(10, 112, 220, 30);

    option_ = radioGroup(this, "RadioGroup1", "Options",
                         {"Add to Existing Loads", "Replace Existing Loads", "Delete Existing Loads"}, 262, 72, 186, 110);

    QPushButton* ok = button(this, 1, "OK", 286, 190, 76, 28);
    QPushButton* cancel = button(this, 2, "Cancel", 370, 190, 76, 28);
    connect(ok, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(cancel, &QPushButton::clicked, this, [this] {
        close();
        requestFullRedraw(ws_);
    });
}

void TFrameTemperatureWindow::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    const Model& m = ws_.model;
    cases_->clear();
    for (int k = 0; k < std::clamp(m.NUM_CASE, 0, MAX_LOAD_CASE); ++k)
        cases_->addItem(QString::fromStdString(m.LOAD_CASE[static_cast<std::size_t>(k)]));
    const int chosen = cases_->findText(QString::fromStdString(ws_.CHOSEN_CASE), Qt::MatchExactly | Qt::MatchCaseSensitive);
    cases_->setCurrentIndex(chosen >= 0 ? chosen : (cases_->count() > 0 ? 0 : -1));
}

void TFrameTemperatureWindow::Button1Click() {
    const auto option = static_cast<LoadOption>(option_->checkedId());
    const std::string caseName = cases_->currentIndex() >= 0 ? cases_->currentText().toStdString() : std::string();
    double t[4] = {};
    if (option != LoadOption::Delete)
        for (int k = 1; k <= 3; ++k) {
            try {
                t[k] = formkit::real(edit_[k]);
            } catch (const EConvertError& err) {
                showError(QString::fromUtf8(err.what()));   // names the box
                edit_[k]->setFocus();
                edit_[k]->selectAll();
                return;
            }
        }
    if (!caseName.empty()) ws_.CHOSEN_CASE = caseName;
    const std::string refusal = ASSIGN_FRAME_TEMPERATURES(ws_, caseName, option, t[1], t[2], t[3]);
    if (!refusal.empty()) {
        showError(QString::fromStdString(refusal));
        return;
    }
    close();
}

}  // namespace kavrel
