// Extrude Points to Lines window (TForm28): chains of frames from the selected nodes.
#pragma once

#include <QWidget>

#include "workspace/Workspace.h"

class QLineEdit;

namespace kavrel {

class TForm28 : public QWidget {
    Q_OBJECT
public:
    explicit TForm28(Workspace& ws, QWidget* parent = nullptr);

    void Button1Click();   // OK

private:
    Workspace& ws_;
    QLineEdit* edit_[5] = {};   // Edit1..Edit4
};

}  // namespace kavrel
