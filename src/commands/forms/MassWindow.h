// Assign Masses window (TForm30): the three lumped masses of the selected nodes.
#pragma once

#include <QWidget>

#include "workspace/Workspace.h"

class QButtonGroup;
class QLineEdit;

namespace kavrel {

class TForm30 : public QWidget {
    Q_OBJECT
public:
    explicit TForm30(Workspace& ws, QWidget* parent = nullptr);

    void Button1Click();   // OK

protected:
    void showEvent(QShowEvent* e) override;

private:
    Workspace& ws_;
    QLineEdit* edit_[4] = {};   // Edit1..Edit3
    QButtonGroup* option_;
};

}  // namespace kavrel
