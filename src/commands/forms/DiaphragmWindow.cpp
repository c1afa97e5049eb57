// Assign Diaphragm window; see DiaphragmWindow.h.
#include "commands/forms/DiaphragmWindow.h"

#include <QLabel>
#include <QListWidget>

#include "commands/DiaphragmAssign.h"
#include "kit/ErrorBox.h"
#include "kit/FormKit.h"

namespace kavrel {

TDiaphragmWindow::TDiaphragmWindow(Workspace& ws, QWidget* parent) : QWidget(parent, Qt::Window), ws_(ws) {
    using namespace formkit;
    setObjectName("Diaphragms");
    setWindowTitle("Assign Diaphragm");
    setFixedSize(330, 330);

    name_ = labelledEdit(this, "Diaphragm name", 1, "D1", 12, 12, 110, 190);
    auto* note = new QLabel("The nodes' UX, UY and RZ follow one master point at their centre of mass "
                            "(a rigid floor in the X-Y plane). Their Z must agree within 1 mm.",
                            this);
    note->setWordWrap(true);
    note->setGeometry(12, 42, 306, 48);
    QPushButton* selected = button(this, 1, "Selected Nodes", 12, 96, 150);
    QPushButton* level = button(this, 2, "Whole Levels", 168, 96, 150);
    selected->setToolTip("The selected nodes become the diaphragm");
    level->setToolTip("Every node at the Z of a selected node becomes the diaphragm");

    auto* caption = new QLabel("Diaphragms of the model", this);
    caption->setGeometry(12, 134, 306, 20);
    list_ = new QListWidget(this);
    list_->setObjectName("ListBox1");
    list_->setGeometry(12, 156, 306, 120);
    QPushButton* remove = button(this, 3, "Remove", 12, 288);
    QPushButton* close = button(this, 4, "Close", 233, 288);
    connect(selected, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(level, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(remove, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row < static_cast<int>(ws_.model.DIAPHRAGM.size()))
            name_->setText(QString::fromStdString(ws_.model.DIAPHRAGM[static_cast<std::size_t>(row)].NAME));
    });
}

void TDiaphragmWindow::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    refresh();
}

void TDiaphragmWindow::refresh() {
    const QSignalBlocker block(list_);
    list_->clear();
    for (const std::string& line : diaphragmListLines(ws_.model)) list_->addItem(QString::fromStdString(line));
    name_->setText(QString::fromStdString(nextDiaphragmName(ws_.model)));
}

void TDiaphragmWindow::assign(bool wholeLevel) {
    const std::string refusal = ASSIGN_DIAPHRAGM(ws_, name_->text().trimmed().toStdString(), wholeLevel);
    if (!refusal.empty()) {
        showError(QString::fromStdString(refusal));
        return;
    }
    refresh();
}

void TDiaphragmWindow::Button1Click() { assign(false); }
void TDiaphragmWindow::Button2Click() { assign(true); }

void TDiaphragmWindow::Button3Click() {
    const int row = list_->currentRow();
    if (row < 0 || row >= static_cast<int>(ws_.model.DIAPHRAGM.size())) {
        showError("Choose the diaphragm to remove in the list first.");
        return;
    }
    const std::string refusal = REMOVE_DIAPHRAGM(ws_, ws_.model.DIAPHRAGM[static_cast<std::size_t>(row)].NAME);
    if (!refusal.empty()) showError(QString::fromStdString(refusal));
    refresh();
}

}  // namespace kavrel
