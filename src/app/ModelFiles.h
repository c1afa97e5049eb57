// The main window's model files: New Model, Open File and Save File with the question about
// unsaved changes, the file name rules, the list of recent models in the File menu, the last
// folder used, the window's size and position between runs, and the model named on the
// command line. Settings live in QSettings ("files/recent", "files/lastFolder",
// "window/geometry").
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QAction;
class QMessageBox;

namespace kavrel {

class TForm1;
struct Workspace;

inline constexpr int MAX_RECENT_FILES = 5;

class ModelFiles : public QObject {
    Q_OBJECT
public:
    ModelFiles(TForm1& form, Workspace& ws);

    // The commands.
    void newModel();
    void open();
    // Save: writes the model to the file it was opened from or last saved to, without asking;
    // a new or imported model asks for a name as Save As does. True when the model was written.
    bool save();
    // Save As: asks for a name (".s2k" added when it has none) and writes the model there; that
    // file is the model's file afterwards. True when the model was written.
    bool saveAs();

    // The file that holds the model (opened or saved); empty for a new or imported model.
    // (The model clock's file, which the result stamps name as well.)
    QString currentPath() const;
    // An imported drawing: no file holds the model yet.
    void forgetPath();

    // Reads `path` (a name typed without extension finds the .s2k file); errors are raised as
    // the open command raises them, and the warning of an incomplete file is shown. The file
    // then heads the recent list and its folder is the last folder.
    void openPath(const QString& path);

    // The model given on the command line, once the window is up: opens it, errors in the
    // program's error box.
    void openFromCommandLine(const QString& path);

    // When the model changed, asks "Save changes to the model?" (Save / Discard / Cancel).
    // True when the caller may go on: nothing to save, saved, or discarded.
    bool maySaveChanges();

    QStringList recentFiles() const;
    QString lastFolder() const;
    // Opens `path`, a model of the recent list (each item of the list holds the path it shows);
    // a file that no longer exists is reported and dropped from the list.
    void openRecent(const QString& path);

    // The window's size and position, kept between runs.
    void saveWindowState();
    void restoreWindowState();

private:
    void remember(const QString& path);
    void setRecentFiles(const QStringList& files);
    void rebuildRecentMenu();

    TForm1& form_;
    Workspace& ws_;
    QList<QAction*> recentActions_;
    QAction* recentSeparator_ = nullptr;
};

// The texts of the recent models' menu items: the file name, with its folder when another
// entry has the same name.
QStringList recentFileLabels(const QStringList& paths);

// The file dialogs of the open and save commands, starting in `folder`.
QString askModelOpenName(QWidget* parent, const QString& folder);
QString askModelSaveName(QWidget* parent, const QString& folder);

}  // namespace kavrel
