// Define > Mass Source window: where the masses of the modal analysis come from (the joint
// masses, the members' materials, load cases times factors, any mix). OK stores it (one undo
// step) and closes; a wrong factor or an empty source is refused with a message and the window
// stays.
#pragma once

#include <QWidget>

#include "workspace/Workspace.h"

class QCheckBox;
class QTableWidget;

namespace kavrel {

class TMassSourceWindow : public QWidget {
    Q_OBJECT
public:
    explicit TMassSourceWindow(Workspace& ws, QWidget* parent = nullptr);

    // Fills the controls from the model's mass source: one row per load case, its factor or
    // an empty cell when the case is not part of it.
    void reload();
    void okClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    Workspace& ws_;
    QCheckBox* joints_;
    QCheckBox* materials_;
    QTableWidget* cases_;
};

}  // namespace kavrel
