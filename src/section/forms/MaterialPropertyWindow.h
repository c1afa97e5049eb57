// Material Property Data window (TForm19): adds a material or edits one (name, modulus of
// elasticity, Poisson's ratio, weight and mass per unit volume, coefficient of thermal expansion;
// its colour is shown, not chosen).
#pragma once

#include <QWidget>

#include "workspace/Workspace.h"
#include "section/SectionTable.h"

class QLineEdit;

namespace kavrel {

class ColorSwatch;

class TForm19 : public QWidget {
    Q_OBJECT
public:
    explicit TForm19(Workspace& ws, QWidget* parent = nullptr);

    // EDIT_EXISTING (0) edits material MAT_EDIT_INDEX; MAT_ADD adds a material.
    int MAT_EDIT_MODE = EDIT_EXISTING;
    int MAT_EDIT_INDEX = 0;

    // Sets the mode and material, fills the controls and shows the window (also when it was
    // already open).
    void open(int mode, int index);

    void FormShow();
    void Button1Click();   // OK

signals:
    // OK was pressed (stored or refused): the material list is to be refilled.
    void listChanged();

private:
    Workspace& ws_;
    QLineEdit* name_;
    QLineEdit* e_;
    QLineEdit* u_;
    QLineEdit* weight_;
    QLineEdit* mass_;
    QLineEdit* alpha_;   // coefficient of thermal expansion
    ColorSwatch* swatch_;
};

}  // namespace kavrel
