// Assign Diaphragm window: names a rigid floor diaphragm and makes the selected nodes (or every
// node at their levels) its nodes; lists the model's diaphragms and removes one.
#pragma once

#include <QWidget>

#include "workspace/Workspace.h"

class QLineEdit;
class QListWidget;

namespace kavrel {

class TDiaphragmWindow : public QWidget {
    Q_OBJECT
public:
    explicit TDiaphragmWindow(Workspace& ws, QWidget* parent = nullptr);

    void Button1Click();   // Assign Selected Nodes
    void Button2Click();   // Assign Whole Levels of the selected nodes
    void Button3Click();   // Remove the diaphragm chosen in the list

    // Fills the list from the model and proposes a free name.
    void refresh();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void assign(bool wholeLevel);

    Workspace& ws_;
    QLineEdit* name_ = nullptr;       // Edit1
    QListWidget* list_ = nullptr;     // ListBox1
};

}  // namespace kavrel
