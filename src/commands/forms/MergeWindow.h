// Merge Selected Points window (TForm26): merges selected nodes that lie within a tolerance.
#pragma once

#include <QWidget>

#include "workspace/Workspace.h"

class QLineEdit;

namespace kavrel {

class TForm26 : public QWidget {
    Q_OBJECT
public:
    explicit TForm26(Workspace& ws, QWidget* parent = nullptr);

    void Button1Click();   // OK

private:
    Workspace& ws_;
    QLineEdit* edit_[5] = {};   // Edit1..Edit1
};

}  // namespace kavrel
