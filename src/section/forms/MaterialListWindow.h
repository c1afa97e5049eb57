// Define Materials window (TForm18): the list of materials, adding, editing and deleting one.
#pragma once

#include <QWidget>

#include "workspace/Workspace.h"

class QListWidget;

namespace kavrel {

class TForm19;

class TForm18 : public QWidget {
    Q_OBJECT
public:
    // `form19` is the property window it opens; its OK refills the list.
    TForm18(Workspace& ws, TForm19* form19, QWidget* parent = nullptr);

    void fillList();
    void Button5Click();   // Add New Material...
    void Button3Click();   // Modify/Show Material...
    void Button4Click();   // Delete Material

protected:
    void showEvent(QShowEvent* e) override;

private:
    int selectedMaterial() const;

    Workspace& ws_;
    TForm19* form19_;
    QListWidget* list_;
};

}  // namespace kavrel
