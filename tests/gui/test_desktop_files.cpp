// Model files the way desktop programs keep them: non-model and cut-off files, the question
// about unsaved changes before New Model, Open, DXF import and closing, file names without
// extension, the model named on the command line, short-cuts, the recent models and the
// settings kept between runs.
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "app/Application.h"
#include "app/ModelFiles.h"
#include "app/MainWindow.h"
#include "io/forms/DxfImportWindow.h"
#include "model/Editing.h"

using namespace kavrel;

namespace {

QString example(const char* name) { return QString(KAVREL_EXAMPLES) + "/" + name; }

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Answers the message boxes that open, in turn, with the given buttons, and keeps their object
// names and texts.
class BoxAnswer : public QObject {
public:
    explicit BoxAnswer(QList<QMessageBox::StandardButton> answers = {QMessageBox::Ok})
        : answers_(std::move(answers)) {
        connect(&timer_, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || answers_.isEmpty()) return;
            names << box->objectName();
            texts << box->text();
            box->button(answers_.takeFirst())->click();
        });
        timer_.start(5);
    }
    int shown() const { return int(texts.size()); }
    QString text() const { return texts.value(0); }
    QString name() const { return names.value(0); }
    QStringList names, texts;

private:
    QList<QMessageBox::StandardButton> answers_;
    QTimer timer_;
};

// A changed model: one node added to the new model.
void change(TForm1& form) {
    Workspace& ws = form.workspace();
    ADD_NEW_NODE(ws.model, *ws.ui, 0, 0, 1000.0 * (ws.model.NUM_NODE + 1));
    QVERIFY(form.workspace().model.modified());
}

}  // namespace

class TestDesktopFiles : public QObject {
    Q_OBJECT
private slots:
    void init() { QSettings().clear(); }

    void nonModelAndIncompleteFiles() {
        TForm1 form;
        Workspace& ws = form.workspace();
        QTemporaryDir dir;
        form.askOpenFileName = [] { return example("portal_frame.s2k"); };
        form.runCommand("OpenFile");
        const int nodes = ws.model.NUM_NODE;

        // Not a model: refused, the model on screen stays.
        const QString hosts = dir.filePath("hosts");
        writeFile(hosts, "127.0.0.1 localhost\n");
        form.askOpenFileName = [&] { return hosts; };
        {
            BoxAnswer seen;
            QTest::mouseClick(form.findChild<QToolButton*>("ToolButton1"), Qt::LeftButton);
            QTRY_COMPARE(seen.text(), QString("hosts: no model data found"));
        }
        QCOMPARE(ws.model.NUM_NODE, nodes);
        QCOMPARE(form.statusPanelText(3), QString::number(nodes));

        // No END line: read, with a warning saying what was read.
        const QString cut = dir.filePath("cut.s2k");
        writeFile(cut, "JOINT\r\n  1  X=0  Y=0  Z=0\r\n  2  X=0  Y=0  Z=3000");
        form.askOpenFileName = [&] { return cut; };
        BoxAnswer seen;
        form.runCommand("OpenFile");
        QCOMPARE(seen.name(), QString("IncompleteFileBox"));
        QVERIFY(seen.text().startsWith("cut.s2k: the END line is missing; the file may be incomplete. "
                                     "Read: 2 nodes, 0 frames"));
        QCOMPARE(ws.model.NUM_NODE, 2);
        QCOMPARE(form.statusPanelText(3), QString("2"));
    }

    // Save / Discard / Cancel for each command that would drop the model.
    void theSaveQuestion_data() {
        QTest::addColumn<QString>("command");
        QTest::newRow("new model") << "NewModel";
        QTest::newRow("open") << "OpenFile";
        QTest::newRow("dxf import") << "Import";
        QTest::newRow("exit") << "Exit";
    }
    void theSaveQuestion() {
        QFETCH(QString, command);
        QTemporaryDir dir;
        const auto run = [&](TForm1& form) {
            if (command == "Import") {
                auto* w = form.findChild<TForm29*>("Form29");
                w->askOpenFileName = [] { return example("plane_frame.dxf"); };
                w->Button1Click();
            } else {
                form.runCommand(command);
            }
        };
        // What the command leaves when it went on: a new model has no node, the opened and
        // imported ones have more than one, Exit closes the window.
        const auto wentOn = [&](TForm1& form) {
            if (command == "Exit") return !form.isVisible();
            const int n = form.workspace().model.NUM_NODE;
            return command == "NewModel" ? n == 0 : n > 1;
        };
        for (const auto answer : {QMessageBox::Cancel, QMessageBox::Discard, QMessageBox::Save}) {
            TForm1 form;
            form.show();
            form.askOpenFileName = [] { return example("multi_storey.s2k"); };
            const QString saved = dir.filePath(QString("saved%1").arg(int(answer)));
            form.askSaveFileName = [&] { return saved; };
            change(form);
            BoxAnswer seen({answer});
            run(form);
            QCOMPARE(seen.name(), QString("SaveChangesBox"));
            QCOMPARE(seen.text(), QString("Save changes to the model?"));
            QCOMPARE(wentOn(form), answer != QMessageBox::Cancel);
            if (answer == QMessageBox::Cancel) {
                QCOMPARE(form.workspace().model.NUM_NODE, 1);
                QVERIFY(form.workspace().model.modified());
            }
            // Saved under the typed name with the model's extension added.
            QCOMPARE(QFile::exists(saved + ".s2k"), answer == QMessageBox::Save);
        }

        // Unchanged: no question (New Model keeps its own).
        TForm1 form;
        form.show();
        form.askOpenFileName = [] { return example("multi_storey.s2k"); };
        BoxAnswer seen({QMessageBox::Yes});
        run(form);
        QVERIFY(wentOn(form));
        QCOMPARE(seen.shown(), command == "NewModel" ? 1 : 0);
        if (command == "NewModel") QCOMPARE(seen.text(), QString("Are You Sure to clear model ??"));
    }

    void aSaveThatFailsKeepsTheWindowOpen() {
        TForm1 form;
        form.show();
        change(form);
        form.askSaveFileName = [] { return QString("/no-such-folder/model.s2k"); };
        BoxAnswer seen({QMessageBox::Save, QMessageBox::Ok});
        QVERIFY(!form.close());
        QVERIFY(form.isVisible());
        QCOMPARE(seen.shown(), 2);
        QCOMPARE(seen.names.last(), QString("ErrorBox"));
        QVERIFY(seen.texts.last().contains("/no-such-folder/model.s2k"));
        QVERIFY(form.workspace().model.modified());
    }

    void fileNamesWithoutExtension() {
        TForm1 form;
        QTemporaryDir dir;
        change(form);
        // Save "frame": written as frame.s2k; open "frame" finds it.
        form.askSaveFileName = [&] { return dir.filePath("frame"); };
        form.findChild<QAction*>("SaveFile1")->trigger();
        QVERIFY(QFile::exists(dir.filePath("frame.s2k")));
        QVERIFY(!form.workspace().model.modified());
        BUILD_NEW_FILE(form.workspace().model);
        form.askOpenFileName = [&] { return dir.filePath("frame"); };
        form.runCommand("OpenFile");
        QCOMPARE(form.workspace().model.NUM_NODE, 1);

        // A file named "frame" (saved so by an earlier version) opens as typed.
        QFile::copy(example("portal_frame.s2k"), dir.filePath("frame"));
        form.runCommand("OpenFile");
        QCOMPARE(form.workspace().model.NUM_NODE, 4);
    }

    void theCommandLineModel() {
        TForm1 form;
        form.show();
        form.modelFiles()->openFromCommandLine(example("portal_frame.s2k"));
        QTRY_COMPARE(form.workspace().model.NUM_NODE, 4);
        QCOMPARE(form.statusPanelText(3), QString("4"));

        BoxAnswer seen;
        form.modelFiles()->openFromCommandLine("/no/such/model.s2k");
        QTRY_COMPARE(seen.shown(), 1);
        QCOMPARE(seen.name(), QString("ErrorBox"));
        QVERIFY(seen.text().contains("/no/such/model.s2k"));
        QCOMPARE(form.workspace().model.NUM_NODE, 4);
    }

    void shortcutsRecentModelsAndSettings() {
        TForm1 form;
        QCOMPARE(form.findChild<QAction*>("ImportSap2000txtfile1")->shortcut(), QKeySequence("Ctrl+O"));
        QCOMPARE(form.findChild<QAction*>("SaveFile1")->shortcut(), QKeySequence("Ctrl+Shift+S"));
        QCOMPARE(form.findChild<QAction*>("SelectFrameNode1")->shortcut(), QKeySequence("Ctrl+S"));

        // Six models opened: the five latest are listed, most recent first.
        QTemporaryDir dir;
        for (int i = 1; i <= 6; ++i) {
            const QString path = dir.filePath(QString(i == 2 ? "m%1&.s2k" : "m%1.s2k").arg(i));
            QFile::copy(example("portal_frame.s2k"), path);
            form.askOpenFileName = [=] { return path; };
            form.runCommand("OpenFile");
        }
        ModelFiles* files = form.modelFiles();
        QCOMPARE(files->recentFiles().size(), MAX_RECENT_FILES);
        QCOMPARE(files->recentFiles().first(), QFileInfo(dir.filePath("m6.s2k")).absoluteFilePath());
        QCOMPARE(files->lastFolder(), QFileInfo(dir.path()).absoluteFilePath());
        auto* first = form.findChild<QAction*>("RecentFile1");
        QVERIFY(first->isVisible());
        QCOMPARE(first->text(), QString("&1 m6.s2k"));
        QCOMPARE(form.findChild<QAction*>("RecentFile5")->text(), QString("&5 m2&&.s2k"));   // "&" shown

        // A listed model opens from the menu; a missing one is reported and dropped.
        BUILD_NEW_FILE(form.workspace().model);
        form.findChild<QAction*>("RecentFile2")->trigger();
        QCOMPARE(form.workspace().model.NUM_NODE, 4);
        QCOMPARE(files->recentFiles().first(), QFileInfo(dir.filePath("m5.s2k")).absoluteFilePath());
        QFile::remove(dir.filePath("m3.s2k"));
        BoxAnswer seen;
        form.findChild<QAction*>("RecentFile4")->trigger();
        QVERIFY(seen.text().contains("m3.s2k: file not found"));
        QCOMPARE(files->recentFiles().size(), MAX_RECENT_FILES - 1);
        QVERIFY(!files->recentFiles().join(" ").contains("m3.s2k"));
        QVERIFY(!form.findChild<QAction*>("RecentFile5")->isVisible());

        // The list and the window's place come back in the next run.
        form.setGeometry(60, 70, 900, 700);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QRect place = form.geometry();
        QVERIFY(form.close());
        TForm1 next;
        QCOMPARE(next.findChild<QAction*>("RecentFile1")->text(), QString("&1 m5.s2k"));
        next.modelFiles()->restoreWindowState();
        QCOMPARE(next.geometry().size(), place.size());
    }
};

int main(int argc, char** argv) {
    QStandardPaths::setTestModeEnabled(true);   // settings go to a test folder
    kavrel::Application app(argc, argv);
    // Settings of their own: other window tests running at the same time open and save models
    // too, and their recent lists must not mix with the one checked here.
    QCoreApplication::setApplicationName("KAVREL desktop files test");
    TestDesktopFiles test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_desktop_files.moc"
