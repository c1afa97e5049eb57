// Add New Nodes window (TForm32): adds one node at a given point.
#pragma once

#include <QWidget>

#include "workspace/Workspace.h"

class QLineEdit;

namespace kavrel {

class TForm32 : public QWidget {
    Q_OBJECT
public:
    explicit TForm32(Workspace& ws, QWidget* parent = nullptr);

    void Button1Click();   // Add Node

private:
    Workspace& ws_;
    QLineEdit* edit_[5] = {};   // Edit1..Edit3
};

}  // namespace kavrel
