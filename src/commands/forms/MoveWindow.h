// Move Point/Line window (TForm25): shifts the selected nodes and frames.
#pragma once

#include <QWidget>

#include "workspace/Workspace.h"

class QLineEdit;

namespace kavrel {

class TForm25 : public QWidget {
    Q_OBJECT
public:
    explicit TForm25(Workspace& ws, QWidget* parent = nullptr);

    void Button1Click();   // OK

private:
    Workspace& ws_;
    QLineEdit* edit_[5] = {};   // Edit1..Edit3
};

}  // namespace kavrel
