// Quick Grid Points window (TForm27): counts, spacings and first grid line in each direction,
// whether to join the lattice by frames and, with frames, whether the lowest level gets beams
// (ticked at first). It stays open after OK.
#pragma once

#include <QWidget>

#include "workspace/Workspace.h"

class QCheckBox;
class QLineEdit;

namespace kavrel {

class TForm27 : public QWidget {
    Q_OBJECT
public:
    explicit TForm27(Workspace& ws, QWidget* parent = nullptr);

    void Button1Click();   // OK: build a lattice

private:
    Workspace& ws_;
    QLineEdit* edit_[10] = {};   // Edit1..Edit9
    QCheckBox* frames_;
    QCheckBox* baseBeams_;   // "Beams at the lowest level", open with frames only
};

}  // namespace kavrel
