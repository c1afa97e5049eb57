// Assign Frame Section window (TForm13): the list of frame sections, adding one of the four
// shapes, editing and deleting a section, and assigning the chosen section to the selected
// frames.
#pragma once

#include <QWidget>

#include "workspace/Workspace.h"

class QComboBox;
class QListWidget;

namespace kavrel {

class TForm15;

class TForm13 : public QWidget {
    Q_OBJECT
public:
    // `form15` is the property window it opens; its OK refills the list.
    TForm13(Workspace& ws, TForm15* form15, QWidget* parent = nullptr);

    void fillList();
    void ComboBox1Change(int index);   // add a section of the chosen shape
    void Button3Click();               // Modify/Show Properties
    void Button4Click();               // Delete Property
    void Button1Click();               // Okay

protected:
    void showEvent(QShowEvent* e) override;

private:
    int selectedSection() const;

    Workspace& ws_;
    TForm15* form15_;
    QListWidget* list_;
    QComboBox* combo_;
};

}  // namespace kavrel
