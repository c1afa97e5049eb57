// Select Sections window; see SectionSelectWindow.h.
#include "commands/forms/SectionSelectWindow.h"

#include <QListWidget>

#include "commands/FrameAssign.h"
#include "kit/FormKit.h"

namespace kavrel {

TForm31::TForm31(Workspace& ws, QWidget* parent) : QWidget(parent, Qt::Window), ws_(ws) {
    using namespace formkit;
    setObjectName("Form31");
    setWindowTitle("Select Sections");
    setFixedSize(385, 295);

    QGroupBox* box = group(this, "Select", 12, 10, 240, 272);
    box->setObjectName("GroupBox1");
    list_ = new QListWidget(box);
    list_->setObjectName("ListBox1");
    list_->setGeometry(12, 24, 216, 234);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);

    QPushButton* ok = button(this, 1, "OK", 272, 20, 100, 28);
    QPushButton* cancel = button(this, 2, "Cancel", 272, 58, 100, 28);
    QPushButton* clear = button(this, 3, "Clear All", 272, 110, 100, 28);
    connect(ok, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(clear, &QPushButton::clicked, list_, &QListWidget::clearSelection);
}

void TForm31::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    list_->clear();
    for (int s = 1; s <= ws_.model.NUM_SEC; ++s)
        list_->addItem(QString::fromStdString(ws_.model.SEC[s].NAME));
    list_->clearSelection();
}

void TForm31::Button1Click() {
    std::vector<int> sections;
    for (int p = 0; p < list_->count(); ++p)
        if (list_->item(p)->isSelected()) sections.push_back(p + 1);
    close();
    SELECT_BY_SECTIONS(ws_, sections);
}

}  // namespace kavrel
