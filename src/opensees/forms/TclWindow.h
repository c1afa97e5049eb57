// OpenSees Tcl window (TForm6): generates the script into an editable memo and saves the memo's
// lines to a file the user names.
#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "workspace/Workspace.h"

class QPlainTextEdit;

namespace kavrel {

class TForm6 : public QWidget {
    Q_OBJECT
public:
    explicit TForm6(Workspace& ws, QWidget* parent = nullptr);

    // Asks for the file to save to; an empty name cancels. Replaceable for tests.
    std::function<QString()> askSaveFileName;

    void Button3Click();   // Generate
    void Button2Click();   // Save

private:
    Workspace& ws_;
    QPlainTextEdit* memo_;
    std::vector<std::string> TCL_TEXT;
};

}  // namespace kavrel
