// Analysis window (TForm14): runs the static analysis of the model, lists its steps in the
// memo and writes the result files into the current folder; CHECK lists frames without length.
#pragma once

#include <QWidget>

#include "analysis/ElementStiffness.h"
#include "model/Workspace.h"

class QPlainTextEdit;

namespace kavrel {

class TForm14 : public QWidget {
    Q_OBJECT
public:
    explicit TForm14(Workspace& ws, QWidget* parent = nullptr);

    void Button2Click();   // Run
    void Button3Click();   // CHECK

private:
    void addLine(const QString& line);

    Workspace& ws_;
    ElementWork work_;   // the element work storage, kept for the window's lifetime
    QPlainTextEdit* memo_;
};

}  // namespace kavrel
