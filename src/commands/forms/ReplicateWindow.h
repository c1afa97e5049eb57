// Replicate window (TForm23): copies of the selected nodes and frames at steps of an increment.
#pragma once

#include <QWidget>

#include "workspace/Workspace.h"

class QCheckBox;
class QLineEdit;

namespace kavrel {

class TForm23 : public QWidget {
    Q_OBJECT
public:
    explicit TForm23(Workspace& ws, QWidget* parent = nullptr);

    void Button1Click();   // OK

private:
    Workspace& ws_;
    QLineEdit* edit_[5] = {};   // Edit1..Edit4
    QCheckBox* deleteOriginal_;
};

}  // namespace kavrel
