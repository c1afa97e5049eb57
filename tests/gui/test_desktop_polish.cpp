// Desktop conventions of the main window: Save and Save As, the title naming the model with its
// unsaved-changes mark, tool windows that belong to the main window (kept above it, Escape and
// Return), Zoom All below the tool bars, status counts that follow the model, the menu items
// that open their windows, the recent models' labels and the node information's loads.
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

#include "app/Application.h"
#include "app/MainWindow.h"
#include "app/ModelFiles.h"
#include "app/ModelView.h"
#include "model/Editing.h"
#include "workspace/UndoStep.h"

using namespace kavrel;

namespace {

QString example(const char* name) { return QString(KAVREL_EXAMPLES) + "/" + name; }

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One node added as one undo step, as a modelling command does.
void addNode(TForm1& form, double x) {
    Workspace& ws = form.workspace();
    UndoStep step(ws, "Add Point");
    ADD_NEW_NODE(ws.model, *ws.ui, x, 0, 0);
}

// The main window with every Yes/No question answered Yes ("Are You Sure to clear model ??").
class Form : public TForm1 {
public:
    bool confirm(const std::string&) override { return true; }
};

}  // namespace

class TestDesktopPolish : public QObject {
    Q_OBJECT
private slots:
    void saveWritesTheOpenFileAndAsksOnlyForANewModel() {
        QTemporaryDir dir;
        const QString path = dir.filePath("frame.s2k");
        QVERIFY(QFile::copy(example("portal_frame.s2k"), path));
        Form form;
        int asked = 0;
        const QString other = dir.filePath("other.s2k");
        form.askSaveFileName = [&] {
            ++asked;
            return other;
        };
        form.modelFiles()->openPath(path);
        const QByteArray before = bytesOf(path);
        addNode(form, 123456);
        form.findChild<QAction*>("Save1")->trigger();
        QCOMPARE(asked, 0);                       // the open model's file, without a question
        QVERIFY(bytesOf(path) != before);
        QVERIFY(bytesOf(path).contains("123456"));
        QVERIFY(!form.workspace().model.modified());

        // Save As asks and the new file is the model's file afterwards.
        form.findChild<QAction*>("SaveFile1")->trigger();
        QCOMPARE(asked, 1);
        QVERIFY(QFile::exists(other));
        QCOMPARE(form.modelFiles()->currentPath(), QFileInfo(other).absoluteFilePath());
        QCOMPARE(form.findChild<QAction*>("SaveFile1")->shortcut(), QKeySequence("Ctrl+Shift+S"));

        // A new model has no file: Save asks for a name.
        form.runCommand("NewModel");   // unchanged model: "Are You Sure" answered by confirm
        QVERIFY(form.modelFiles()->currentPath().isEmpty());
        addNode(form, 1000);
        form.findChild<QAction*>("Save1")->trigger();
        QCOMPARE(asked, 2);
    }

    void theTitleNamesTheModelAndMarksUnsavedChanges() {
        QTemporaryDir dir;
        const QString path = dir.filePath("tower.s2k");
        QVERIFY(QFile::copy(example("portal_frame.s2k"), path));
        Form form;
        QCOMPARE(form.windowTitle(), QString("Untitled[*] - Lumo Kavrel"));
        QVERIFY(!form.isWindowModified());
        form.modelFiles()->openPath(path);
        QCOMPARE(form.windowTitle(), QString("tower.s2k[*] - Lumo Kavrel"));
        QVERIFY(!form.isWindowModified());
        addNode(form, 777);
        QVERIFY(form.isWindowModified());
        form.runCommand("Undo");   // back at the state of the file
        QVERIFY(!form.isWindowModified());
        form.runCommand("Redo");
        QVERIFY(form.isWindowModified());
        form.findChild<QAction*>("Save1")->trigger();
        QVERIFY(!form.isWindowModified());
        // The program's full caption moved to the About window.
        form.runCommand("About");
        auto* memo = form.form("Form33")->findChild<QPlainTextEdit*>("Memo1");
        QVERIFY(memo->toPlainText().contains(PROGRAM_CAPTION));
    }

    void toolWindowsBelongToTheMainWindowAndAnswerEscapeAndReturn() {
        Form form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.runCommand("ShowForm16");
        QWidget* cases = form.form("Form16");
        QVERIFY(cases->isVisible());
        QCOMPARE(cases->parentWidget(), &form);
        QVERIFY(cases->windowFlags().testFlag(Qt::Dialog));   // transient for the main window
        form.activateWindow();
        QVERIFY(cases->isVisible());
        // Fully on the screen and over the main window.
        const QRect screen = cases->screen()->availableGeometry();
        QVERIFY(screen.contains(cases->geometry()));
        QVERIFY(form.frameGeometry().contains(cases->geometry().center()));

        cases->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(cases));
        QTest::keyClick(cases, Qt::Key_Escape);
        QVERIFY(!cases->isVisible());

        // Return presses OK: the solver chosen in the Analysis Options window is applied.
        form.findChild<QAction*>("SetAnalysisOption1")->trigger();
        QWidget* options = form.form("AnalysisOptions");
        QVERIFY(options && options->isVisible());
        options->findChild<QRadioButton*>("RadioSparSolv")->setChecked(true);
        QTest::keyClick(options, Qt::Key_Return);
        QVERIFY(!options->isVisible());
        QVERIFY(form.findChild<QAction*>("SolverSparSolv1")->isChecked());
        // Escape is Cancel: nothing changes.
        form.findChild<QAction*>("SetAnalysisOption1")->trigger();
        options->findChild<QRadioButton*>("RadioCholesky")->setChecked(true);
        QTest::keyClick(options, Qt::Key_Escape);
        QVERIFY(!options->isVisible());
        QVERIFY(form.findChild<QAction*>("SolverSparSolv1")->isChecked());
        form.findChild<QAction*>("SolverCholesky1")->trigger();
    }

    void menuItemsOpenTheirWindows() {
        Form form;
        form.show();
        const struct {
            const char* item;
            const char* window;
        } items[] = {{"StaticLoadCases1", "Form16"}, {"AnalysisCase1", "Form14"},
                     {"SetAnalysisOption1", "AnalysisOptions"}};
        for (const auto& i : items) {
            form.findChild<QAction*>(i.item)->trigger();
            QVERIFY2(form.form(i.window)->isVisible(), i.item);
            form.form(i.window)->close();
        }
        // Add New Nodes' Close closes.
        form.runCommand("ShowForm32");
        QWidget* add = form.form("Form32");
        QVERIFY(add->isVisible());
        add->findChild<QPushButton*>("Button2")->click();
        QVERIFY(!add->isVisible());
    }

    void zoomAllKeepsTheModelClearOfTheToolBars() {
        Form form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.modelFiles()->openPath(example("multi_storey.s2k"));
        for (const char* view : {"ZoomAll", "XZView", "YZView"}) {
            form.runCommand(view);
            const Model& m = form.workspace().model;
            int top = 0;
            for (auto* bar : form.modelView()->findChildren<QToolBar*>())
                top = std::max(top, bar->geometry().bottom() + 1);
            const int w = form.modelView()->width(), h = form.modelView()->height();
            int minX = w, maxX = 0, minY = h, maxY = 0;
            for (int n = 1; n <= m.NUM_NODE; ++n) {
                minX = std::min(minX, m.NODE[n].DX), maxX = std::max(maxX, m.NODE[n].DX);
                minY = std::min(minY, m.NODE[n].DY), maxY = std::max(maxY, m.NODE[n].DY);
            }
            const double mx = 0.05 * w, my = 0.05 * (h - top);
            QVERIFY2(minY >= top + my - 1 && maxY <= h - my + 1, view);
            QVERIFY2(minX >= mx - 1 && maxX <= w - mx + 1, view);
            // The tighter direction reaches its margins.
            QVERIFY2(maxX - minX >= 0.9 * w - 2 || maxY - minY >= 0.9 * (h - top) - 2, view);
        }
    }

    void statusCountsFollowTheModel() {
        Form form;
        auto count = [&](int panel) { return form.statusPanelText(panel); };
        form.modelFiles()->openPath(example("portal_frame.s2k"));
        const QString nodes = count(3);
        addNode(form, 99999);
        QCOMPARE(count(3).toInt(), nodes.toInt() + 1);
        form.runCommand("Undo");
        QCOMPARE(count(3), nodes);
        // New Model: the counts of the new model (one material, one section, no nodes).
        form.runCommand("NewModel");
        QCOMPARE(count(3), QString("0"));
        QCOMPARE(count(5), QString("0"));
        QCOMPARE(count(7), QString::number(form.workspace().model.NUM_MAT));
        QCOMPARE(count(9), QString::number(form.workspace().model.NUM_SEC));
    }

    void recentModelsOfOneNameShowTheirFolders() {
        const QStringList labels =
            recentFileLabels({"/a/one/frame.s2k", "/a/two/frame.s2k", "/a/tower.s2k"});
        QCOMPARE(labels.size(), 3);
        QVERIFY(labels[0].startsWith("frame.s2k") && labels[0].contains("one"));
        QVERIFY(labels[1].startsWith("frame.s2k") && labels[1].contains("two"));
        QCOMPARE(labels[2], QString("tower.s2k"));
    }

    void nodeInformationListsLoadsAndMasses() {
        Form form;
        Workspace& ws = form.workspace();
        form.modelFiles()->openPath(example("multi_storey.s2k"));
        int node = 0;   // a node with a joint load
        for (int k = 1; k <= ws.model.NUM_LOAD && !node; ++k)
            if (ws.model.LOAD[k].TY == 1) node = ws.model.LOAD[k].NUM;
        QVERIFY(node > 0);
        ws.model.NODE[node].M[1] = 2.5;
        ws.model.SEL_NODE[1] = node;
        ws.model.NUM_SEL_NODE = 1;
        form.runCommand("ShowInformation");
        auto* memo = form.form("Form34")->findChild<QPlainTextEdit*>("LoadMemo");
        QVERIFY(memo);
        const QString text = memo->toPlainText();
        for (int k = 1; k <= ws.model.NUM_LOAD; ++k) {
            const TLOAD& l = ws.model.LOAD[k];
            if (l.TY == 1 && l.NUM == node)
                QVERIFY2(text.contains(QString::fromStdString(l.LCASE) + ": FX="), qPrintable(text));
        }
        QVERIFY2(text.contains("Masses: X=2.500"), qPrintable(text));
    }

    void frameInformationListsItsLoads() {
        Form form;
        Workspace& ws = form.workspace();
        form.modelFiles()->openPath(example("multi_storey.s2k"));
        int frame = 0;   // a beam with a distributed load
        for (int k = 1; k <= ws.model.NUM_LOAD && !frame; ++k)
            if (ws.model.LOAD[k].TY == LOAD_FRAME) frame = ws.model.LOAD[k].NUM;
        QVERIFY(frame > 0);
        ws.model.SEL_FRAME[1] = frame;
        ws.model.NUM_SEL_FRAME = 1;
        ws.model.NUM_SEL_NODE = 0;
        form.runCommand("ShowInformation");
        auto* memo = form.form("Form9")->findChild<QPlainTextEdit*>("LoadMemo");
        QVERIFY(memo);
        QVERIFY(memo->isVisible());
        const QString text = memo->toPlainText();
        QVERIFY2(text.contains("DEAD: U2=-20.000,-20.000 N/mm over RD=0.000,1.000"), qPrintable(text));
        // The Close button stays below the list, inside the window.
        auto* close = form.form("Form9")->findChild<QPushButton*>("Button2");
        QVERIFY(close->geometry().top() >= memo->geometry().bottom());
        QVERIFY(close->geometry().bottom() < form.form("Form9")->height());
    }
};

int main(int argc, char** argv) {
    QStandardPaths::setTestModeEnabled(true);
    kavrel::Application app(argc, argv);
    QCoreApplication::setApplicationName("KAVREL desktop polish test");
    TestDesktopPolish test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_desktop_polish.moc"
