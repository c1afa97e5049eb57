// Assign > Area Loads window: the floor panels enclosed by the selected beams (or nodes) get an
// area load of one load case, carried by their edge beams one-way (along X or Y) or two-way.
// Apply assigns (one undo step) and says how many panels were loaded and which were refused.
#pragma once

#include <QWidget>

#include "workspace/Workspace.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;

namespace kavrel {

class TAreaLoadWindow : public QWidget {
    Q_OBJECT
public:
    explicit TAreaLoadWindow(Workspace& ws, QWidget* parent = nullptr);

    void applyClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    Workspace& ws_;
    QComboBox* cases_;
    QLineEdit* load_;
    QButtonGroup* distribution_;
    QButtonGroup* direction_;
    QLabel* result_;
};

}  // namespace kavrel
