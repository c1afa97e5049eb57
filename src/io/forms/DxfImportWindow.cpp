// Import From DXF File window; see DxfImportWindow.h.
#include "io/forms/DxfImportWindow.h"

#include <QFileDialog>
#include <QPlainTextEdit>
#include <QPushButton>

#include "kit/LogMemo.h"
#include "view/Projection.h"
#include "workspace/UndoStep.h"
#include "workspace/WorkspaceFiles.h"

namespace kavrel {

TForm29::TForm29(Workspace& ws, QWidget* parent) : QWidget(parent, Qt::Window), ws_(ws) {
    setObjectName("Form29");
    setWindowTitle("Import From DXF File");
    resize(554, 318);
    askOpenFileName = [this] { return QFileDialog::getOpenFileName(this); };

    memo_ = makeLogMemo(this, "IMPORT DXF FUNCTION");
    memo_->setGeometry(12, 12, 530, 250);

    auto* import = new QPushButton("Import", this);
    import->setObjectName("Button1");
    import->setGeometry(360, 276, 85, 28);
    auto* close = new QPushButton("Close", this);
    close->setObjectName("Button2");
    close->setGeometry(457, 276, 85, 28);
    connect(import, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
}

void TForm29::showLog() {
    QStringList lines;
    for (const std::string& l : last_.log) lines << QString::fromStdString(l);
    memo_->setPlainText(lines.join('\n'));
}

void TForm29::Button1Click() {
    if (!maySaveChanges()) return;
    const QString name = askOpenFileName();
    if (!name.isEmpty()) {
        DxfImport result;
        try {
            importDxf(ws_, name.toStdString(), result);
        } catch (...) {
            // The model is untouched; the window stays open with the log so far and the error
            // goes to the program's error handler.
            if (!result.log.empty()) {
                last_.log = result.log;
                showLog();
            }
            throw;
        }
        last_ = std::move(result);
        ws_.MODEL_CLOCK.file.clear();   // a new model: results of the file open before are not its
        clearHistory(ws_);   // an imported model counts as unchanged until it is edited
        onImported();
        showLog();
    }
    requestFullRedraw(ws_);
    close();
}

}  // namespace kavrel
