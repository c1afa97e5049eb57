// Import From DXF File window (TForm29): the import log and the Import and Close buttons.
#pragma once

#include <QWidget>
#include <functional>

#include "io/DxfImport.h"
#include "workspace/Workspace.h"

class QPlainTextEdit;

namespace kavrel {

class TForm29 : public QWidget {
    Q_OBJECT
public:
    explicit TForm29(Workspace& ws, QWidget* parent = nullptr);

    // Asks for the drawing to import; an empty name cancels. Replaceable for tests.
    std::function<QString()> askOpenFileName;
    // Asked before an import replaces the model; false (the user cancelled) stops the import.
    std::function<bool()> maySaveChanges = [] { return true; };
    // After a drawing was imported (no file holds the model yet).
    std::function<void()> onImported = [] {};

    void Button1Click();   // Import

private:
    void showLog();
    Workspace& ws_;
    QPlainTextEdit* memo_;
    DxfImport last_;   // DXF_LINE of the last import
};

}  // namespace kavrel
