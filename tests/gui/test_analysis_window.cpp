// The analysis window: its controls, Run listing the steps and writing into the current folder
// exactly the bytes of the core run, CHECK appending its lines, a failing run keeping the memo
// and showing the error, Close.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "analysis/AnalysisRun.h"
#include "analysis/ResultStamp.h"
#include "analysis/forms/AnalysisWindow.h"
#include "app/Application.h"
#include "app/MainWindow.h"
#include "io/S2kReader.h"
#include "workspace/WorkspaceFiles.h"
#include "model/Editing.h"

using namespace kavrel;

namespace {

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return "missing: " + path.toUtf8();
    return f.readAll();
}

// Runs the test body with `dir` as the current folder.
struct InFolder {
    QString previous = QDir::currentPath();
    explicit InFolder(const QString& dir) { QDir::setCurrent(dir); }
    ~InFolder() { QDir::setCurrent(previous); }
};

}  // namespace

class TestAnalysisWindow : public QObject {
    Q_OBJECT
private slots:
    void controls() {
        Workspace ws;
        TForm14 w(ws);
        QCOMPARE(w.objectName(), QString("Form14"));
        QCOMPARE(w.windowTitle(), QString("Run Analysis"));
        QCOMPARE(w.size(), QSize(651, 359));
        auto* memo = w.findChild<QPlainTextEdit*>("Memo1");
        QVERIFY(memo);
        QCOMPARE(memo->toPlainText(), QString("KAVREL"));
        QCOMPARE(memo->palette().color(QPalette::Base), QColor(Qt::black));
        QCOMPARE(memo->palette().color(QPalette::Text), QColor(0, 255, 0));
        const QStringList names = {"Button1", "Button2", "Button3"}, texts = {"Close", "Run", "CHECK"};
        for (int i = 0; i < 3; ++i) {
            auto* b = w.findChild<QPushButton*>(names[i]);
            QVERIFY2(b, qPrintable(names[i]));
            QCOMPARE(b->text(), texts[i]);
        }
        w.show();
        QVERIFY(w.isVisible());
        w.findChild<QPushButton*>("Button1")->click();
        QVERIFY(!w.isVisible());
    }

    void runWritesTheCoreRunsBytesIntoTheCurrentFolder() {
        const std::string example = std::string(KAVREL_EXAMPLES) + "/portal_frame.s2k";
        // The core run on its own copy of the model, into its own folder.
        QTemporaryDir coreDir;
        Workspace reference;
        openModelFile(reference, example);
        ElementWork work;
        QStringList coreLines;
        runAnalysis(reference.model, work, coreDir.path().toStdString(),
                    [&](const std::string& l) { coreLines << QString::fromStdString(l); });

        QTemporaryDir windowDir;
        Workspace ws;
        openModelFile(ws, example);
        TForm14 w(ws);
        {
            InFolder here(windowDir.path());
            w.findChild<QPushButton*>("Button2")->click();
        }
        auto* memo = w.findChild<QPlainTextEdit*>("Memo1");
        QCOMPARE(memo->toPlainText().split('\n'), coreLines);
        QCOMPARE(coreLines.last(), QString("FINISH!!"));
        const QStringList files = QDir(coreDir.path()).entryList(QDir::Files, QDir::Name);
        QCOMPARE(files.size(), 10);   // node, ele and react files of three cases, and the stamp
        QCOMPARE(QDir(windowDir.path()).entryList(QDir::Files, QDir::Name), files);
        for (const QString& name : files) {
            if (name == RESULT_STAMP_NAME) continue;   // has the time of its run
            QCOMPARE(fileBytes(windowDir.filePath(name)), fileBytes(coreDir.filePath(name)));
        }

        // CHECK appends to the memo; a frame without length is listed.
        ws.model.NODE[3] = ws.model.NODE[2];
        w.findChild<QPushButton*>("Button3")->click();
        const QStringList after = memo->toPlainText().split('\n');
        QCOMPARE(after.size(), coreLines.size() + 1);
        QCOMPARE(after.last(), QString("LINE = 2, ERROR"));
    }

    // The window opens as new: the log of an earlier run, "FINISH!!" and all, is not shown
    // again before Run is pressed.
    void aReopenedWindowDoesNotShowTheEarlierLog() {
        QTemporaryDir dir;
        InFolder here(dir.path());
        Workspace ws;
        openModelFile(ws, std::string(KAVREL_EXAMPLES) + "/portal_frame.s2k");
        TForm14 w(ws);
        w.show();
        auto* memo = w.findChild<QPlainTextEdit*>("Memo1");
        QCOMPARE(memo->toPlainText(), QString("KAVREL"));
        w.findChild<QPushButton*>("Button2")->click();
        QVERIFY(memo->toPlainText().endsWith("FINISH!!"));
        w.close();
        w.show();
        QCOMPARE(memo->toPlainText(), QString("KAVREL"));
    }

    // During a run the Close button reads Cancel; it, Escape and the window's close box stop the
    // run at its next step: the memo says so (no box, no "FINISH!!"), the window stays open, no
    // result file is written, and the button reads Close again.
    void aRunIsCancelledByCancelEscapeOrTheCloseBox() {
        const struct {
            const char* what;
            void (*cancel)(TForm14&);
        } ways[] = {
            {"Cancel", [](TForm14& w) { QTest::mouseClick(w.findChild<QPushButton*>("Button1"), Qt::LeftButton); }},
            {"Escape", [](TForm14& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
            {"close box", [](TForm14& w) { w.close(); }},
        };
        for (const auto& way : ways) {
            QTemporaryDir dir;
            InFolder here(dir.path());
            Workspace ws;
            openModelFile(ws, std::string(KAVREL_EXAMPLES) + "/portal_frame.s2k");
            TForm14 w(ws);
            w.show();
            QString buttonDuringRun;
            // At the first case's solution (on the run's thread): the user cancels on the
            // window's thread; the run goes on once the window has heard it.
            w.setOnSolution([&](int KJ, const GlobalSystem&, const std::vector<double>&) {
                if (KJ != 1) return;
                QMetaObject::invokeMethod(
                    &w,
                    [&] {
                        buttonDuringRun = w.findChild<QPushButton*>("Button1")->text();
                        way.cancel(w);
                    },
                    Qt::QueuedConnection);
                w.cancelRequest().wait(false);
            });
            w.findChild<QPushButton*>("Button2")->click();
            const QStringList lines = w.findChild<QPlainTextEdit*>("Memo1")->toPlainText().split('\n');
            QVERIFY2(lines.last().startsWith("The analysis was cancelled."), qPrintable(way.what + (": " + lines.last())));
            QVERIFY2(!lines.contains("FINISH!!"), way.what);
            QVERIFY2(w.isVisible(), way.what);
            QVERIFY2(!w.running(), way.what);
            QCOMPARE(buttonDuringRun, QString("Cancel"));
            QCOMPARE(w.findChild<QPushButton*>("Button1")->text(), QString("Close"));
            QVERIFY2(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty(), way.what);
        }
    }

    // A model without frames or without load cases is refused before the first line: the box
    // says why, the memo shows no step and no "FINISH!!", no file is written.
    void emptyModelsAreRefusedBeforeTheRun() {
        const struct {
            void (*prepare)(Workspace&);
            const char* message;
        } cases[] = {
            {[](Workspace&) {},   // new model: two load cases, no nodes
             "The model has no frames: there is nothing to analyse. Draw or import frames, then run the analysis."},
            {[](Workspace& ws) {
                 openModelFile(ws, std::string(KAVREL_EXAMPLES) + "/portal_frame.s2k");
                 ws.model.NUM_CASE = 0;
             },
             "The model has no load case: the analysis would write no results. Add one (Define > Static Load "
             "Cases...) with its loads, then run the analysis."},
        };
        for (const auto& c : cases) {
            Workspace ws;
            c.prepare(ws);
            TForm14 w(ws);
            QTemporaryDir dir;
            InFolder here(dir.path());
            QString shown;
            QTimer watcher;   // the box comes when the run has ended on its thread
            connect(&watcher, &QTimer::timeout, [&] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    shown = box->text();
                    box->button(QMessageBox::Ok)->click();
                }
            });
            watcher.start(5);
            w.findChild<QPushButton*>("Button2")->click();
            QCOMPARE(shown, QString(c.message));
            QCOMPARE(w.findChild<QPlainTextEdit*>("Memo1")->toPlainText(), QString());
            QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
        }
    }

    // The Options menu's two solver items: a checkable pair, the Cholesky one by default, the
    // choice reaching the analysis window and kept for the next start of the program.
    void solverChoiceInTheOptionsMenu() {
        QSettings().remove("analysis/solver");
        QStringList errors;
        {
            TForm1 main;
            auto* cholesky = main.findChild<QAction*>("SolverCholesky1");
            auto* sparsolv = main.findChild<QAction*>("SolverSparSolv1");
            QVERIFY(cholesky && sparsolv);
            QVERIFY(cholesky->isCheckable() && sparsolv->isCheckable());
            QVERIFY(cholesky->isChecked() && !sparsolv->isChecked());
            auto* form = main.findChild<TForm14*>("Form14");
            QCOMPARE(form->solver(), SolverKind::Cholesky);
            sparsolv->trigger();
            QVERIFY(sparsolv->isChecked() && !cholesky->isChecked());
            QCOMPARE(form->solver(), SolverKind::SparSolv);

            // A run with SparSolv gives SparSolv's own error on a column pinned at its foot.
            QTemporaryDir dir;
            InFolder here(dir.path());
            QFile pinned(dir.filePath("pinned.s2k"));
            QVERIFY(pinned.open(QIODevice::WriteOnly));
            pinned.write("JOINT\r\n  1  X=0  Y=0  Z=0\r\n  2  X=0  Y=0  Z=3000\r\n\r\n"
                         "RESTRAINT\r\n  ADD=1  DOF=U1,U2,U3\r\n\r\n"
                         "MATERIAL\r\n  NAME=CONC  IDES=S\r\n    T=0  E=25500.0  U=0.2\r\n\r\n"
                         "FRAME SECTION\r\n  NAME=C400 MAT=CONC SH=R T=400,400\r\n\r\n"
                         "FRAME\r\n  1  J=1,2  SEC=C400  NSEG=2  ANG=0\r\n\r\n"
                         "LOAD\r\n  NAME=DEAD\r\n    TYPE=FORCE\r\n      ADD=2  UX=1000  UY=0  UZ=0  RX=0  RY=0  "
                         "RZ=0\r\n\r\nEND\r\n");
            pinned.close();
            openModelFile(main.workspace(), dir.filePath("pinned.s2k").toStdString());
            QTimer watcher;
            connect(&watcher, &QTimer::timeout, [&] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    errors << box->text();
                    box->button(QMessageBox::Ok)->click();
                }
            });
            watcher.start(5);
            form->findChild<QPushButton*>("Button2")->click();
        }
        QCOMPARE(errors, QStringList{"SparSolv error: 24 ( Numerically Singular )  12  0"});
        {
            TForm1 again;
            QVERIFY(again.findChild<QAction*>("SolverSparSolv1")->isChecked());
            QCOMPARE(again.findChild<TForm14*>("Form14")->solver(), SolverKind::SparSolv);
            again.findChild<QAction*>("SolverCholesky1")->trigger();
        }
        TForm1 third;
        QCOMPARE(third.findChild<TForm14*>("Form14")->solver(), SolverKind::Cholesky);
    }
};

int main(int argc, char** argv) {
    QStandardPaths::setTestModeEnabled(true);   // settings go to a test folder
    kavrel::Application app(argc, argv);
    TestAnalysisWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_analysis_window.moc"
