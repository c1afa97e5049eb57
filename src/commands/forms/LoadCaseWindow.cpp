// Define Static Load Case Names window; see LoadCaseWindow.h.
#include "commands/forms/LoadCaseWindow.h"

#include <QListWidget>

#include "commands/LoadCases.h"
#include "kit/FormKit.h"
#include "kit/LocaleText.h"
#include "section/SectionTable.h"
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
    // The case's self-weight multiplier: Add gives it to the new case, Modify to the selected one.
    auto* swLabel = new QLabel("Self Weight Multiplier", loads);
    swLabel->setObjectName("SelfWeightLabel");
    swLabel->setGeometry(14, 78, 150, 24);
    selfWeight_ = new QLineEdit("0", loads);
    selfWeight_->setObjectName("SelfWeightEdit");
    selfWeight_->setGeometry(170, 78, 106, 24);
    swLabel->setBuddy(selfWeight_);
    list_ = new QListWidget(loads);
    list_->setObjectName("ListBox1");
    list_->setGeometry(14, 110, 262, 124);
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        edit_->setText(item->text());
        selfWeight_->setText(localised(editText(selfWeightOf(ws_.model, item->text().toStdString()))));
    });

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
    selfWeight_->setText(localised(editText(selfWeightOf(ws_.model, list_->item(0)->text().toStdString()))));
}

QString TForm16::selectedName() const {
    const QListWidgetItem* item = list_->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

void TForm16::Button1Click() {
    const double sw = formkit::real(selfWeight_);   // a wrong number refuses the click, naming the box
    UndoStep step(ws_, "Add Load Case");
    const std::string name = edit_->text().toStdString();
    if (ADD_LOAD_CASE(ws_.model, name, *ws_.ui)) SET_SELF_WEIGHT(ws_.model, name, sw);
    REFRESH_LISTBOX();
}

void TForm16::Button2Click() {
    const double sw = formkit::real(selfWeight_);
    UndoStep step(ws_, "Modify Load Case");
    const QString selected = selectedName();
    if (!selected.isNull()) {
        SET_SELF_WEIGHT(ws_.model, selected.toStdString(), sw);
        MODIFY_LOAD_CASE(ws_.model, selected.toStdString(), edit_->text().toStdString(), *ws_.ui);
    }
    REFRESH_LISTBOX();
}

void TForm16::Button3Click() {
    UndoStep step(ws_, "Delete Load Case");
    const QString selected = selectedName();
    if (!selected.isNull()) DELETE_LOAD_CASE(ws_.model, selected.toStdString(), *ws_.ui);
    REFRESH_LISTBOX();
}

}  // namespace kavrel
