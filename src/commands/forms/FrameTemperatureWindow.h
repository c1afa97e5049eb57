// Assign Frame Temperature window: a uniform temperature change T and the differences T2, T3
// across the section (degrees) of the selected frames in one load case, added to, replacing or
// deleting what is there.
#pragma once

#include <QWidget>

#include "workspace/Workspace.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;

namespace kavrel {

class TFrameTemperatureWindow : public QWidget {
    Q_OBJECT
public:
    explicit TFrameTemperatureWindow(Workspace& ws, QWidget* parent = nullptr);

    void Button1Click();   // OK

protected:
    void showEvent(QShowEvent* e) override;

private:
    Workspace& ws_;
    QComboBox* cases_;
    QLineEdit* edit_[4] = {};   // Edit1..Edit3: T, T2, T3
    QButtonGroup* option_;
};

}  // namespace kavrel
