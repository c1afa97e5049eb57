// Axis Orientation window (TForm24): sets or turns the local-axis angle of the selected frames.
#pragma once

#include <QWidget>

#include "workspace/Workspace.h"

class QButtonGroup;
class QLineEdit;

namespace kavrel {

class TForm24 : public QWidget {
    Q_OBJECT
public:
    explicit TForm24(Workspace& ws, QWidget* parent = nullptr);

    void Button1Click();   // OK

private:
    void RadioGroup1Click();
    Workspace& ws_;
    QButtonGroup* mode_;
    QLineEdit* angle_;
    QLineEdit* rotate_;
};

}  // namespace kavrel
