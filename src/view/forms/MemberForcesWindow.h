// Member Forces window (Display > Member Forces...): the load case or combination (an envelope
// draws its max and min), the component (P, V2, V3, T, M2, M3), the scale (Auto, or model mm
// per kN or kN m) and whether values are written; OK reads the results and draws the diagrams
// until "Show Undeformed Shape".
#pragma once

#include <QWidget>

#include "workspace/Workspace.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace kavrel {

class MemberForcesWindow : public QWidget {
    Q_OBJECT
public:
    explicit MemberForcesWindow(Workspace& ws, QWidget* parent = nullptr);

    // OK: raises (and changes nothing) on a scale that is not a positive number or results
    // that cannot be read or are another model's.
    void OkClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    Workspace& ws_;
    QComboBox* cases_;
    QComboBox* component_;
    QRadioButton* auto_;
    QRadioButton* typed_;
    QLineEdit* scale_;
    QCheckBox* values_;
};

}  // namespace kavrel
