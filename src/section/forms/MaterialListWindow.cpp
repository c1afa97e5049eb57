// Define Materials window; see MaterialListWindow.h.
#include "section/forms/MaterialListWindow.h"

#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>

#include "section/SectionTable.h"
#include "section/forms/MaterialPropertyWindow.h"
#include "workspace/UndoStep.h"

namespace kavrel {

TForm18::TForm18(Workspace& ws, TForm19* form19, QWidget* parent)
    : QWidget(parent, Qt::Window), ws_(ws), form19_(form19) {
    setObjectName("Form18");
    setWindowTitle("Define Materials");
    setFixedSize(420, 300);

    auto* materials = new QGroupBox("Materials", this);
    materials->setObjectName("GroupBox1");
    materials->setGeometry(12, 8, 190, 240);
    list_ = new QListWidget(materials);
    list_->setObjectName("ListBox1");
    list_->setGeometry(10, 22, 170, 206);

    auto* clickTo = new QGroupBox("Click to", this);
    clickTo->setObjectName("GroupBox2");
    clickTo->setGeometry(214, 8, 194, 140);
    const struct {
        const char* name;
        const char* text;
        int y;
    } buttons[] = {{"Button5", "Add New Material...", 24},
                   {"Button3", "Modify/Show Material...", 60},
                   {"Button4", "Delete Material", 96}};
    for (const auto& b : buttons) {
        auto* button = new QPushButton(b.text, clickTo);
        button->setObjectName(b.name);
        button->setGeometry(10, b.y, 174, 28);
    }
    auto* okay = new QPushButton("Okay", this);
    okay->setObjectName("Button1");
    okay->setGeometry(224, 258, 85, 28);
    auto* close = new QPushButton("Close", this);
    close->setObjectName("Button2");
    close->setGeometry(318, 258, 85, 28);

    connect(findChild<QPushButton*>("Button5"), &QPushButton::clicked, this, [this] { Button5Click(); });
    connect(findChild<QPushButton*>("Button3"), &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(findChild<QPushButton*>("Button4"), &QPushButton::clicked, this, [this] { Button4Click(); });
    connect(okay, &QPushButton::clicked, this, &QWidget::close);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(form19_, &TForm19::listChanged, this, [this] {
        fillList();
        list_->clearSelection();
        list_->setCurrentRow(-1);
    });
}

void TForm18::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!e->spontaneous()) fillList();
}

void TForm18::fillList() {
    const Model& m = ws_.model;
    list_->clear();
    for (int k = 1; k <= m.NUM_MAT; ++k)
        list_->addItem(QString::fromStdString(m.MAT[static_cast<std::size_t>(k)].NAME));
}

int TForm18::selectedMaterial() const {
    const int row = list_->currentRow();
    if (row < 0 || !list_->item(row)->isSelected()) return 0;
    return row + 1;
}

void TForm18::Button5Click() { form19_->open(MAT_ADD, 0); }

void TForm18::Button3Click() {
    const int k = selectedMaterial();
    if (k > 0) form19_->open(EDIT_EXISTING, k);
}

void TForm18::Button4Click() {
    UndoStep step(ws_, "Delete Material");
    const int k = selectedMaterial();
    if (k == 0) return;
    if (!DELETE_MATERIAL(ws_.model, k)) {
        ws_.ui->message("The Material Cannot be Deleted!!");
        return;
    }
    // A material being edited may have moved to another number: its window closes unsaved.
    if (form19_->isVisible() && form19_->MAT_EDIT_MODE == EDIT_EXISTING) form19_->close();
    fillList();
}

}  // namespace kavrel
