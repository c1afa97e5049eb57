// Define Static Load Case Names window; see LoadCaseWindow.h.
#include "commands/forms/LoadCaseWindow.h"

#include <QListWidget>

#include "commands/LoadCases.h"
#include "kit/FormKit.h"
#include "workspace/UndoStep.h"

namespace kavrel {

TForm16::TForm16(Workspace& ws, QWidget* parent) : QWidget(parent, Qt::Window), ws_(ws) {
    using namespace formkit;
    setObjectName("Form16");
    setWindowTitle("Define Static Load Case Names");
    setFixedSize(481, 270);

    QGroupBox* loads = group(this, "Loads", 12, 10, 290, 248);
    loads->setObjectName("GroupBox2");
    auto* label = new QLabel("Load", loads);
    label->setObjectName("Label1");
    label->setGeometry(14, 24, 200, 20);
    edit_ = new QLineEdit(loads);
    edit_->setObjectName("Edit1");
    edit_->setGeometry(14, 46, 262, 24);
    list_ = new QListWidget(loads);
    list_->setObjectName("ListBox1");
    list_->setGeometry(14, 78, 262, 156);
    connect(list_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { edit_->setText(item->text()); });

    QGroupBox* click = group(this, "Click To:", 316, 10, 153, 150);
    click->setObjectName("GroupBox1");
    QPushButton* add = button(click, 1, "Add New Load", 14, 26, 125, 28);
    QPushButton* modify = button(click, 2, "Modify Load", 14, 66, 125, 28);
    QPushButton* del = button(click, 3, "Delete Load", 14, 106, 125, 28);
    QPushButton* ok = button(this, 4, "OK", 330, 186, 125, 28);
    QPushButton* cancel = button(this, 5, "Cancel", 330, 224, 125, 28);
    connect(add, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(modify, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(del, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(ok, &QPushButton::clicked, this, &QWidget::close);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
}

void TForm16::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    REFRESH_LISTBOX();
}

void TForm16::REFRESH_LISTBOX() {
    list_->clear();
    for (const std::string& name : sortedLoadCaseNames(ws_.model))
        list_->addItem(QString::fromStdString(name));
    if (list_->count() == 0) return;
    list_->setCurrentRow(0);
    edit_->setText(list_->item(0)->text());
}

QString TForm16::selectedName() const {
    const QListWidgetItem* item = list_->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

void TForm16::Button1Click() {
    UndoStep step(ws_, "Add Load Case");
    ADD_LOAD_CASE(ws_.model, edit_->text().toStdString(), *ws_.ui);
    REFRESH_LISTBOX();
}

void TForm16::Button2Click() {
    UndoStep step(ws_, "Modify Load Case");
    const QString selected = selectedName();
    if (!selected.isNull())
        MODIFY_LOAD_CASE(ws_.model, selected.toStdString(), edit_->text().toStdString(), *ws_.ui);
    REFRESH_LISTBOX();
}

void TForm16::Button3Click() {
    UndoStep step(ws_, "Delete Load Case");
    const QString selected = selectedName();
    if (!selected.isNull()) DELETE_LOAD_CASE(ws_.model, selected.toStdString(), *ws_.ui);
    REFRESH_LISTBOX();
}

}  // namespace kavrel
