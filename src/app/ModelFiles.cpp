// The main window's model files; see ModelFiles.h.
#include "app/ModelFiles.h"

#include <QAction>
#include <QFileDialog>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <exception>

#include "app/Application.h"
#include "app/MainWindow.h"
#include "io/FileNames.h"
#include "io/S2kReader.h"
#include "workspace/WorkspaceFiles.h"
#include "io/S2kWriter.h"
#include "model/Model.h"
#include "model/ModelClock.h"
#include "view/Projection.h"
#include "workspace/UndoStep.h"

namespace kavrel {

namespace {
const char* const kRecentKey = "files/recent";
const char* const kFolderKey = "files/lastFolder";
const char* const kGeometryKey = "window/geometry";
const char* const kModelFilter = "s2k file (*.s2k *.S2K)";
const char* const kAllFilter = "All files (*)";
}  // namespace

QString askModelOpenName(QWidget* parent, const QString& folder) {
    QFileDialog dialog(parent);
    dialog.setObjectName("OpenDialog1");
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Any name may be typed: "frame" opens the file "frame" when it exists, else "frame.s2k".
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({kModelFilter, kAllFilter});
    if (!folder.isEmpty()) dialog.setDirectory(folder);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

QString askModelSaveName(QWidget* parent, const QString& folder) {
    QFileDialog dialog(parent);
    dialog.setObjectName("SaveDialog1");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({kModelFilter, kAllFilter});
    // The dialog adds the extension before it asks whether to replace an existing file.
    dialog.setDefaultSuffix("s2k");
    if (!folder.isEmpty()) dialog.setDirectory(folder);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

ModelFiles::ModelFiles(TForm1& form, Workspace& ws) : QObject(&form), form_(form), ws_(ws) {
    setObjectName("ModelFiles");
    rebuildRecentMenu();
    // The list is read afresh each time the menu opens: another running copy may have changed it.
    if (QMenu* menu = form_.findChild<QMenu*>("FileMenu"))
        connect(menu, &QMenu::aboutToShow, this, &ModelFiles::rebuildRecentMenu);
}

void ModelFiles::newModel() {
    if (ws_.model.modified()) {
        if (!maySaveChanges()) return;
    } else if (!form_.confirm("Are You Sure to clear model ??")) {
        return;
    }
    BUILD_NEW_FILE(ws_.model);
    ws_.MODEL_CLOCK.file.clear();   // results of the old file are not this model's
    clearHistory(ws_);
    requestFullRedraw(ws_);
}

void ModelFiles::open() {
    if (!maySaveChanges()) return;
    const QString name = form_.askOpenFileName();
    if (name.isEmpty()) return;
    openPath(name);
}

void ModelFiles::openPath(const QString& path) {
    const QString file =
        QString::fromStdString(resolveOpenName(path.toStdString(), ".s2k"));
    const std::string warning = openModelFile(ws_, file.toStdString());
    clearHistory(ws_);
    setModelClockFromFile(ws_.MODEL_CLOCK, ws_.model, file.toStdString());
    ZOOM_ALL(ws_);
    remember(file);
    if (!warning.empty()) {
        QMessageBox box(QMessageBox::Warning, QApplication::applicationName(),
                        QString::fromStdString(warning), QMessageBox::Ok, &form_);
        box.setObjectName("IncompleteFileBox");
        box.exec();
    }
}

void ModelFiles::openFromCommandLine(const QString& path) {
    // After the window is shown, as if the user had chosen the file.
    QTimer::singleShot(0, this, [this, path] {
        try {
            openPath(path);
        } catch (const std::exception& e) {
            showError(QString::fromUtf8(e.what()));
        }
    });
}

bool ModelFiles::save() {
    const QString path = currentPath();
    if (path.isEmpty()) return saveAs();
    saveModelFile(ws_, path.toStdString());
    ws_.history.markSaved();
    remember(path);
    form_.refreshModelState();
    return true;
}

bool ModelFiles::saveAs() {
    const QString typed = form_.askSaveFileName();
    if (typed.isEmpty()) return false;
    const QString name = QString::fromStdString(withDefaultExtension(typed.toStdString(), ".s2k"));
    saveModelFile(ws_, name.toStdString());
    ws_.MODEL_CLOCK.file = QFileInfo(name).absoluteFilePath().toStdString();
    ws_.history.markSaved();
    remember(name);
    form_.refreshModelState();
    return true;
}

QString ModelFiles::currentPath() const { return QString::fromStdString(ws_.MODEL_CLOCK.file); }

void ModelFiles::forgetPath() {
    ws_.MODEL_CLOCK.file.clear();
    form_.refreshModelState();
}

bool ModelFiles::maySaveChanges() {
    if (!ws_.model.modified()) return true;
    QMessageBox box(QMessageBox::Question, QApplication::applicationName(),
                    "Save changes to the model?",
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, &form_);
    box.setObjectName("SaveChangesBox");
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
        case QMessageBox::Save:
            try {
                return save();
            } catch (const std::exception& e) {
                // Not written: the work stays open.
                showError(QString::fromUtf8(e.what()));
                return false;
            }
        case QMessageBox::Discard: return true;
        default: return false;
    }
}

QStringList ModelFiles::recentFiles() const { return QSettings().value(kRecentKey).toStringList(); }

QString ModelFiles::lastFolder() const { return QSettings().value(kFolderKey).toString(); }

void ModelFiles::openRecent(const QString& path) {
    if (path.isEmpty()) return;
    if (!QFileInfo(path).isFile()) {
        // The list as it stands now (another running copy may have changed it), without this path.
        QStringList rest = recentFiles();
        rest.removeAll(path);
        setRecentFiles(rest);
        form_.message((path + ": file not found; it is removed from the list of recent models.")
                          .toStdString());
        return;
    }
    if (!maySaveChanges()) return;
    openPath(path);
}

void ModelFiles::remember(const QString& path) {
    const QFileInfo info(path);
    const QString absolute = info.absoluteFilePath();
    QStringList files = recentFiles();
    files.removeAll(absolute);
    files.prepend(absolute);
    while (files.size() > MAX_RECENT_FILES) files.removeLast();
    setRecentFiles(files);
    QSettings().setValue(kFolderKey, info.absolutePath());
}

void ModelFiles::setRecentFiles(const QStringList& files) {
    QSettings().setValue(kRecentKey, files);
    rebuildRecentMenu();
}

// The recent models stand in the File menu above "Exit", numbered 1 to 5, most recent first.
void ModelFiles::rebuildRecentMenu() {
    auto* exit = form_.findChild<QAction*>("Exit1");
    QMenu* menu = form_.findChild<QMenu*>("FileMenu");
    if (!exit || !menu) return;
    if (recentActions_.isEmpty()) {
        for (int i = 0; i < MAX_RECENT_FILES; ++i) {
            auto* a = new QAction(menu);
            a->setObjectName(QString("RecentFile%1").arg(i + 1));
            // The item opens the path it shows, whatever the list holds by the time it is
            // clicked (another running copy of the program shares it).
            connect(a, &QAction::triggered, this, [this, a] { openRecent(a->data().toString()); });
            menu->insertAction(exit, a);
            recentActions_ << a;
        }
        recentSeparator_ = menu->insertSeparator(exit);
    }
    const QStringList files = recentFiles();
    const QStringList names = recentFileLabels(files);
    for (int i = 0; i < MAX_RECENT_FILES; ++i) {
        QAction* a = recentActions_[i];
        const bool used = i < files.size();
        a->setVisible(used);
        a->setData(used ? files[i] : QString());
        if (!used) continue;
        // An ampersand in a file name is shown, not taken as the item's mnemonic.
        const QString name = QString(names[i]).replace('&', "&&");
        a->setText(QString("&%1 %2").arg(i + 1).arg(name));
        a->setToolTip(files[i]);
        a->setStatusTip(files[i]);
    }
    recentSeparator_->setVisible(!files.isEmpty());
}

QStringList recentFileLabels(const QStringList& paths) {
    QStringList labels;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        int same = 0;
        for (const QString& other : paths)
            if (QFileInfo(other).fileName() == info.fileName()) ++same;
        // Two models of one name: the folder tells them apart.
        labels << (same > 1 ? info.fileName() + "  (" + QDir::toNativeSeparators(info.absolutePath()) + ")"
                            : info.fileName());
    }
    return labels;
}

void ModelFiles::saveWindowState() { QSettings().setValue(kGeometryKey, form_.saveGeometry()); }

void ModelFiles::restoreWindowState() {
    const QByteArray geometry = QSettings().value(kGeometryKey).toByteArray();
    if (!geometry.isEmpty()) form_.restoreGeometry(geometry);
}

}  // namespace kavrel
