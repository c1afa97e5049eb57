// Assign Frame Section window; see SectionListWindow.h.
#include "section/forms/SectionListWindow.h"

#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>

#include "section/SectionTable.h"
#include "section/forms/SectionPropertyWindow.h"
#include "workspace/UndoStep.h"

namespace kavrel {

TForm13::TForm13(Workspace& ws, TForm15* form15, QWidget* parent)
    : QWidget(parent, Qt::Window), ws_(ws), form15_(form15) {
    setObjectName("Form13");
    setWindowTitle("Assign Frame Section");
    setFixedSize(420, 300);

    auto* props = new QGroupBox("Properties", this);
    props->setObjectName("GroupBox1");
    props->setGeometry(12, 8, 190, 240);
    list_ = new QListWidget(props);
    list_->setObjectName("ListBox1");
    list_->setGeometry(10, 22, 170, 206);

    auto* clickTo = new QGroupBox("Click to", this);
    clickTo->setObjectName("GroupBox2");
    clickTo->setGeometry(214, 8, 194, 140);
    combo_ = new QComboBox(clickTo);
    combo_->setObjectName("ComboBox1");
    combo_->addItems({"Add Rectangle", "Add I/Wide Flange", "Add Box/Tube", "Add Pipe", "Add General"});
    combo_->setCurrentIndex(0);
    combo_->setGeometry(10, 24, 174, 26);
    auto* modify = new QPushButton("Modify/Show Properties", clickTo);
    modify->setObjectName("Button3");
    modify->setGeometry(10, 60, 174, 28);
    auto* del = new QPushButton("Delete Property", clickTo);
    del->setObjectName("Button4");
    del->setGeometry(10, 98, 174, 28);

    auto* okay = new QPushButton("Okay", this);
    okay->setObjectName("Button1");
    okay->setGeometry(224, 258, 85, 28);
    auto* close = new QPushButton("Close", this);
    close->setObjectName("Button2");
    close->setGeometry(318, 258, 85, 28);

    // Every choice counts, also of the item already shown.
    connect(combo_, &QComboBox::activated, this, [this](int i) { ComboBox1Change(i); });
    connect(modify, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(del, &QPushButton::clicked, this, [this] { Button4Click(); });
    connect(okay, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(form15_, &TForm15::listChanged, this, [this] { fillList(); });
}

void TForm13::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!e->spontaneous()) fillList();
}

void TForm13::fillList() {
    const Model& m = ws_.model;
    list_->clear();
    for (int k = 1; k <= m.NUM_SEC; ++k)
        list_->addItem(QString::fromStdString(m.SEC[static_cast<std::size_t>(k)].NAME));
}

int TForm13::selectedSection() const {
    const int row = list_->currentRow();
    if (row < 0 || !list_->item(row)->isSelected()) return 0;
    return row + 1;
}

void TForm13::ComboBox1Change(int index) {
    if (index < 0) return;
    form15_->open(SEC_ADD_BASE + 1 + index, 0);
}

void TForm13::Button3Click() {
    const int k = selectedSection();
    if (k > 0) form15_->open(EDIT_EXISTING, k);
}

void TForm13::Button4Click() {
    UndoStep step(ws_, "Delete Section");
    const int k = selectedSection();
    if (k == 0) return;
    if (!DELETE_SECTION(ws_.model, k)) {
        ws_.ui->message("The Section Cannot be Deleted!!");
        return;
    }
    // A section being edited may have moved to another number: its window closes unsaved.
    if (form15_->isVisible() && form15_->SEC_EDIT_MODE == EDIT_EXISTING) form15_->close();
    fillList();
}

void TForm13::Button1Click() {
    UndoStep step(ws_, "Assign Frame Section");
    const int k = selectedSection();
    if (ws_.model.NUM_SEL_FRAME > 0 && k > 0) ASSIGN_SECTION(ws_.model, k);
    close();
}

}  // namespace kavrel
