// The user guide window; see HelpWindow.h.
#include "app/HelpWindow.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace kavrel {

bool browserAvailable() {
    if (QStandardPaths::findExecutable("xdg-open").isEmpty()) return false;
    if (!qEnvironmentVariableIsEmpty("BROWSER")) return true;
    QProcess query;
    query.start("xdg-mime", {"query", "default", "text/html"});
    if (!query.waitForFinished(3000)) {
        query.kill();
        query.waitForFinished();
        return false;
    }
    return query.exitCode() == 0 && !query.readAllStandardOutput().trimmed().isEmpty();
}

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle("KAVREL Help");
    resize(820, 640);
    browser_ = new QTextBrowser(this);
    browser_->setObjectName("HelpBrowser");
    // Links inside the guide stay here; web addresses go to the system.
    browser_->setOpenLinks(true);
    browser_->setOpenExternalLinks(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
}

void HelpWindow::showPage(const QUrl& page) {
    if (page.isLocalFile() && QFileInfo(page.toLocalFile()).isFile()) {
        browser_->setSource(page);
    } else {
        browser_->setPlainText("The user guide was not found: " + page.toString());
    }
}

}  // namespace kavrel
