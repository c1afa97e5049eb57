// Display Color Setting window (TForm35): the view's sizes and colour scheme. OK puts the sizes
// typed and the chosen scheme's colours in force, redraws and closes; Close closes without
// applying. Each opening shows the values in force.
#pragma once

#include <QWidget>

#include "workspace/Workspace.h"

class QComboBox;
class QFrame;
class QLineEdit;

namespace kavrel {

class TForm35 : public QWidget {
    Q_OBJECT
public:
    explicit TForm35(Workspace& ws, QWidget* parent = nullptr);

    void Button1Click();   // OK
    void Button2Click();   // Close

protected:
    void showEvent(QShowEvent* e) override;

private:
    void showStyle(const DisplayStyle& style);
    void showSwatches(const DisplayStyle& style);

    Workspace& ws_;
    QLineEdit* edits_[6] = {};
    QComboBox* scheme_ = nullptr;
    QFrame* swatches_[7] = {};
};

}  // namespace kavrel
