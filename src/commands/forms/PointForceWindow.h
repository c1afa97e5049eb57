// Point Forces window (TForm17): the joint loads of one load case on the selected nodes, added
// to, replacing or deleting what is there.
#pragma once

#include <QWidget>

#include "workspace/Workspace.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;

namespace kavrel {

class TForm17 : public QWidget {
    Q_OBJECT
public:
    explicit TForm17(Workspace& ws, QWidget* parent = nullptr);

    void Button1Click();   // OK

protected:
    void showEvent(QShowEvent* e) override;

private:
    Workspace& ws_;
    QComboBox* cases_;
    QLineEdit* edit_[7] = {};   // Edit1..Edit6
    QButtonGroup* option_;
};

}  // namespace kavrel
