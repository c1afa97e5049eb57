// Assign Frame Releases window: the end releases of the selected frames (P, V2, V3, T, M2, M3 at
// end I and end J, local axes), a partial-fixity spring for a released moment, and the truss
// member set.
#pragma once

#include <QWidget>

#include "workspace/Workspace.h"

class QCheckBox;
class QLineEdit;

namespace kavrel {

class TFrameReleaseWindow : public QWidget {
    Q_OBJECT
public:
    explicit TFrameReleaseWindow(Workspace& ws, QWidget* parent = nullptr);

    void Button1Click();      // OK
    void ButtonTrussClick();  // Truss member: M2, M3 at both ends and T at end J
    void ButtonClearClick();  // no release

protected:
    void showEvent(QShowEvent* e) override;

private:
    void fill(const std::array<std::int32_t, 13>& rel, const std::array<double, 13>& relk);

    Workspace& ws_;
    QCheckBox* release_[13] = {};   // CheckBoxI1..I6 (P V2 V3 T M2 M3 at end I), CheckBoxJ1..J6
    QLineEdit* spring_[13] = {};    // EditKI2, EditKI3, EditKJ2, EditKJ3 at 5, 6, 11, 12
};

}  // namespace kavrel
