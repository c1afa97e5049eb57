// Assign Restraints window (TForm20): six restraint check boxes, four fast buttons.
#pragma once

#include <QWidget>

#include "workspace/Workspace.h"

class QCheckBox;

namespace kavrel {

class TForm20 : public QWidget {
    Q_OBJECT
public:
    explicit TForm20(Workspace& ws, QWidget* parent = nullptr);

    void Button1Click();   // OK

protected:
    void showEvent(QShowEvent* e) override;

private:
    Workspace& ws_;
    QCheckBox* box_[7] = {};   // CheckBox1..CheckBox6
};

}  // namespace kavrel
