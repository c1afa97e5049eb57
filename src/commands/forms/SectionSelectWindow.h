// Select Sections window (TForm31): selects every frame of the chosen sections.
#pragma once

#include <QWidget>

#include "workspace/Workspace.h"

class QListWidget;

namespace kavrel {

class TForm31 : public QWidget {
    Q_OBJECT
public:
    explicit TForm31(Workspace& ws, QWidget* parent = nullptr);

    void Button1Click();   // OK

protected:
    void showEvent(QShowEvent* e) override;

private:
    Workspace& ws_;
    QListWidget* list_;
};

}  // namespace kavrel
