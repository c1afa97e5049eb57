// Frame Loads window: a distributed load of one load case on the selected frames, along a
// local or global direction or gravity, uniform or trapezoidal, over a range given in relative
// or absolute distances; added to, replacing or deleting the loads of that case.
#pragma once

#include <QWidget>

#include "workspace/Workspace.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace kavrel {

class TFrameLoadWindow : public QWidget {
    Q_OBJECT
public:
    explicit TFrameLoadWindow(Workspace& ws, QWidget* parent = nullptr);

    // OK: every box converted and checked, then the loads assigned; a bad box or a refusal is
    // shown in the error box and nothing changes (the window stays open).
    void Button1Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void followChoices();          // the boxes the choices use are enabled, labels follow
    void distanceModeChanged(bool absolute);

    Workspace& ws_;
    QComboBox* cases_;
    QComboBox* direction_;
    QButtonGroup* shape_;          // 0 uniform, 1 trapezoidal
    QButtonGroup* distances_;      // 0 relative, 1 absolute
    QButtonGroup* option_;         // LoadOption
    QGroupBox* range_;
    QLineEdit* edit_[5] = {};      // Edit1..Edit4: start and end distance, start and end value
    QLabel* label_[5] = {};
    QLabel* selection_;
    bool absolute_ = false;        // the distance mode the boxes hold
};

}  // namespace kavrel
