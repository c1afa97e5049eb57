// The Deformed Shape window (TForm21), the Show Table window (TForm10) and the main window's
// deformed-shape commands with Timer1: controls, reading the chosen case's files from the
// current folder, failures shown in a message box with nothing changed, the stale-results
// warning, the tables in the memo.
#include <QStandardPaths>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <filesystem>

#include "analysis/AnalysisRun.h"
#include "analysis/Reactions.h"
#include "analysis/forms/AnalysisWindow.h"
#include "analysis/ResultFiles.h"
#include "app/Application.h"
#include "app/MainWindow.h"
#include "io/S2kReader.h"
#include "workspace/WorkspaceFiles.h"
#include "opensees/ResultTables.h"
#include "opensees/forms/ResultTableWindow.h"
#include "view/forms/DeformedShapeWindow.h"

using namespace kavrel;

namespace {

struct InFolder {
    QString previous = QDir::currentPath();
    explicit InFolder(const QString& dir) { QDir::setCurrent(dir); }
    ~InFolder() { QDir::setCurrent(previous); }
};

struct Messages : UiHooks {
    QStringList shown;
    int redraws = 0;
    void message(const std::string& text) override { shown << QString::fromStdString(text); }
    void redraw(bool) override { ++redraws; }
};

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Clicks `button` and returns the text of the error box it opens (closing it), or "".
QString errorOfClick(QPushButton* button) {
    QString shown;
    QTimer timer;   // scoped: a click that opens no box leaves nothing pending
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->button(QMessageBox::Ok)->click();
        }
    });
    timer.start(0);
    button->click();
    return shown;
}

QString joined(const std::vector<std::string>& lines) {
    QStringList l;
    for (const std::string& s : lines) l << QString::fromStdString(s);
    return l.join('\n');
}

}  // namespace

class TestResultWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void deformedShapeWindowReadsTheChosenCase() {
        Messages ui;
        Workspace ws(ui);   // new model: DEAD, LIVE
        ws.model.setNodeCount(2);
        ws.model.NODE[2].X = 1000;   // the model's size: 1000 mm
        TForm21 w(ws);
        QCOMPARE(w.windowTitle(), QString("Deformed Shape"));
        QCOMPARE(w.size(), QSize(319, 246));
        w.show();
        auto* combo = w.findChild<QComboBox*>("ComboBox1");
        QCOMPARE(combo->count(), 2);
        QCOMPARE(combo->currentText(), QString("DEAD"));
        QCOMPARE(w.findChild<QGroupBox*>("RadioGroup1")->title(), QString("Scaling"));
        auto* edit = w.findChild<QLineEdit*>("Edit1");
        QCOMPARE(edit->text(), QString("100"));
        QVERIFY(!edit->isEnabled());
        w.findChild<QRadioButton*>("RadioButtonScaleFactor")->click();
        QVERIFY(edit->isEnabled());
        w.findChild<QRadioButton*>("RadioButtonAuto")->click();
        QVERIFY(!edit->isEnabled());

        QTemporaryDir dir;
        InFolder here(dir.path());
        auto* ok = w.findChild<QPushButton*>("Button1");
        // No results for LIVE yet: the box says so, nothing changes, the window stays.
        combo->setCurrentIndex(1);
        const QString error = errorOfClick(ok);
        QVERIFY2(error.startsWith("No results for load case \"LIVE\" yet (node_2.out"), qPrintable(error));
        QVERIFY(error.endsWith("run the analysis first"));
        QVERIFY(w.isVisible());
        QCOMPARE(ws.display.DISPLAY_MODE, std::string("Model"));

        // "Auto": node_2.out read, the largest displacement (2.5 mm) drawn at a tenth of the
        // model's size (100 mm): factor 40, shown in the box.
        writeFile(dir.filePath("node_1.out"), "9 9 9 9 9 9 \r\n9 9 9 9 9 9 \r\n");
        writeFile(dir.filePath("node_2.out"), "1.5 0 0 0 0 0 \r\n0 0 -2.5 0 0 0 \r\n");
        ok->click();
        QCOMPARE(ws.view.DEFORM_FACTOR, 40.0);
        QCOMPARE(edit->text(), QString("40"));
        QCOMPARE(ws.model.NODE[1].MX, 1.5);
        QCOMPARE(ws.model.NODE[2].MZ, -2.5);
        QCOMPARE(ws.display.DISPLAY_MODE, std::string("Deformation"));
        QVERIFY(!w.isVisible());
        QVERIFY(ui.shown.isEmpty());

        // The model changed after the results were written: they are shown with a warning.
        w.show();
        combo->setCurrentIndex(1);
        ws.model.NODE[2].Z = 100;
        touchModelClock(ws.MODEL_CLOCK, ws.model,
                        std::filesystem::last_write_time(dir.filePath("node_2.out").toStdString()) +
                            std::chrono::hours(1));
        ok->click();
        QCOMPARE(ui.shown.size(), 1);
        QVERIFY(ui.shown[0].contains("may not belong to the model as it is now"));

        // "Scale Factor" takes the box as typed.
        w.show();
        w.findChild<QRadioButton*>("RadioButtonScaleFactor")->click();
        edit->setText("250");
        ok->click();
        QCOMPARE(ws.view.DEFORM_FACTOR, 250.0);

        // A factor that is not a number changes nothing.
        w.show();
        w.findChild<QRadioButton*>("RadioButtonScaleFactor")->click();
        edit->setText("abc");
        QCOMPARE(errorOfClick(ok), QString("'abc' is not a valid floating point value"));
        QCOMPARE(ws.view.DEFORM_FACTOR, 250.0);
        w.hide();
    }

    void deformedShapeWindowWithoutLoadCasesDoesNothing() {
        Workspace ws;
        ws.model.NUM_CASE = 0;
        TForm21 w(ws);
        w.show();
        QCOMPARE(w.findChild<QComboBox*>("ComboBox1")->currentIndex(), -1);
        QCOMPARE(errorOfClick(w.findChild<QPushButton*>("Button1")), QString());
        QCOMPARE(ws.display.DISPLAY_MODE, std::string("Model"));
        QVERIFY(w.isVisible());
        w.hide();
    }

    void numbersFollowTheLocale() {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QTemporaryDir dir;
        InFolder here(dir.path());
        writeFile(dir.filePath("node_1.out"), "1.5 0 0 0 0 0 \r\n");   // files always use a point
        Workspace ws;
        ws.model.setNodeCount(1);
        TForm21 deformed(ws);
        deformed.show();
        deformed.findChild<QRadioButton*>("RadioButtonScaleFactor")->click();
        deformed.findChild<QLineEdit*>("Edit1")->setText("2,5");
        deformed.findChild<QPushButton*>("Button1")->click();
        QCOMPARE(ws.view.DEFORM_FACTOR, 2.5);
        TForm10 table(ws);
        table.show();   // case 1 chosen
        table.findChild<QPushButton*>("Button4")->click();
        QVERIFY(table.findChild<QPlainTextEdit*>("Memo1")->toPlainText().endsWith("       1     1,500E+000     0,000E+000"
                                                                                 "     0,000E+000     0,000E+000"
                                                                                 "     0,000E+000     0,000E+000"));
        QLocale::setDefault(QLocale::c());
    }

    void showTableWindowShowsTheTables() {
        QTemporaryDir dir;
        InFolder here(dir.path());
        Messages ui;
        Workspace ws(ui);
        openModelFile(ws, std::string(KAVREL_EXAMPLES) + "/portal_frame.s2k");
        ElementWork work;
        runAnalysis(ws.model, work, dir.path().toStdString(), [](const std::string&) {});

        TForm10 w(ws);
        QCOMPARE(w.windowTitle(), QString("Show Table"));
        QCOMPARE(w.size(), QSize(912, 586));
        auto* memo = w.findChild<QPlainTextEdit*>("Memo1");
        QCOMPARE(memo->toPlainText(), QString("Displacement"));
        const QStringList names = {"Button1", "Button4", "Button5", "Button6", "Button7", "Button2"};
        const QStringList texts = {"Load Node Disp Data", "Show Node Disp", "Load Frame Force Data",
                                   "Show Frame Force", "Reactions", "Close"};
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(w.findChild<QPushButton*>(names[i])->text(), texts[i]);
        w.show();
        auto* combo = w.findChild<QComboBox*>("ComboBox1");
        QCOMPARE(combo->count(), 3);
        combo->setCurrentIndex(1);   // LIVE

        // Load, then the same values shown again from memory.
        Workspace reference;
        openModelFile(reference, std::string(KAVREL_EXAMPLES) + "/portal_frame.s2k");
        LOAD_DEFORMATION_DATA(reference.model, dir.path().toStdString(), 2);
        LOAD_FRAME_FORCE_DATA(reference.model, dir.path().toStdString(), 2);
        w.findChild<QPushButton*>("Button1")->click();
        QCOMPARE(memo->toPlainText(), joined(nodeTableLines(reference.model, "LIVE")));
        memo->clear();
        w.findChild<QPushButton*>("Button4")->click();
        QCOMPARE(memo->toPlainText(), joined(nodeTableLines(reference.model, "LIVE")));
        w.findChild<QPushButton*>("Button5")->click();
        QCOMPARE(memo->toPlainText(), joined(frameTableLines(reference.model, "LIVE")));
        w.findChild<QPushButton*>("Button7")->click();
        const QString reactions = memo->toPlainText();
        QVERIFY(reactions.contains("  Support Reactions"));
        QCOMPARE(reactions,
                 joined(reactionTableLines(reference.model, 2,
                                           LOAD_REACTION_DATA(reference.model, dir.path().toStdString(), 2), "LIVE")));
        QVERIFY(ui.shown.isEmpty());

        // A frame file cut short: the error box names the line, the memo keeps its table and
        // the frames their values.
        writeFile(dir.filePath("ele_2.out"), "1 2 3 4 5 6 7 8 9 10 11 12 \r\n");
        const double before = ws.model.FRAME[1].FF6[1];
        const QString error = errorOfClick(w.findChild<QPushButton*>("Button5"));

        QCOMPARE(error, QString("ele_2.out is damaged: it ends after line 1, before the line of frame 2 (run the "
                                "analysis again)"));
        QCOMPARE(ws.model.FRAME[1].FF6[1], before);
        QCOMPARE(memo->toPlainText(), reactions);

        const int redraws = ui.redraws;
        w.findChild<QPushButton*>("Button2")->click();
        QVERIFY(!w.isVisible());
        QCOMPARE(ui.redraws, redraws + 1);
    }

    // The title line names the case shown; choosing another case shows that case's numbers.
    void showTableWindowShowsTheChosenCase() {
        QTemporaryDir dir;
        InFolder here(dir.path());
        Messages ui;
        Workspace ws(ui);
        const std::string example = std::string(KAVREL_EXAMPLES) + "/portal_frame.s2k";
        openModelFile(ws, example);
        setModelClockFromFile(ws.MODEL_CLOCK, ws.model, example);
        TForm14 analysis(ws);
        analysis.findChild<QPushButton*>("Button2")->click();

        TForm10 w(ws);
        w.show();
        auto* memo = w.findChild<QPlainTextEdit*>("Memo1");
        auto* combo = w.findChild<QComboBox*>("ComboBox1");
        const auto frameTable = [&](int KJ) {
            Workspace reference;
            openModelFile(reference, example);
            LOAD_FRAME_FORCE_DATA(reference.model, dir.path().toStdString(), KJ);
            return joined(frameTableLines(reference.model, reference.model.LOAD_CASE[static_cast<std::size_t>(KJ - 1)]));
        };
        w.findChild<QPushButton*>("Button6")->click();   // Show Frame Force: the chosen case, read
        QCOMPARE(memo->toPlainText(), frameTable(1));
        QCOMPARE(memo->toPlainText().split('\n').value(1).trimmed(), QString("Frame Inter-Force   Load Case: DEAD"));
        combo->setCurrentIndex(2);
        QCOMPARE(memo->toPlainText(), frameTable(3));
        QCOMPARE(memo->toPlainText().split('\n').value(1).trimmed(), QString("Frame Inter-Force   Load Case: WIND"));
        QVERIFY(frameTable(1) != frameTable(3));
        w.findChild<QPushButton*>("Button4")->click();
        QCOMPARE(memo->toPlainText().split('\n').value(1), QString("  Nodal Displacement   Load Case: WIND").leftJustified(53));
        QVERIFY(ui.shown.isEmpty());

        // Another model open: its window refuses these results and keeps what it shows.
        const QString other = dir.filePath("MODEL2.s2k");
        QFile::copy(QString::fromStdString(example), other);
        openModelFile(ws, other.toStdString());
        setModelClockFromFile(ws.MODEL_CLOCK, ws.model, other.toStdString());
        ws.model.NODE[3].X += 500;
        const QString shown = memo->toPlainText();
        const QString error = errorOfClick(w.findChild<QPushButton*>("Button1"));
        QCOMPARE(error, QString("Load case \"WIND\": these results are of portal_frame.s2k, not of MODEL2.s2k: run the "
                                "analysis of this model to see its results"));
        QCOMPARE(memo->toPlainText(), shown);
        w.hide();
    }

    void editsAfterTheRunMakeItsResultsStale() {
        QTemporaryDir dir;
        InFolder here(dir.path());
        Messages ui;
        Workspace ws(ui);
        openModelFile(ws, std::string(KAVREL_EXAMPLES) + "/portal_frame.s2k");
        TForm14 analysis(ws);
        analysis.findChild<QPushButton*>("Button2")->click();
        TForm10 table(ws);
        table.show();
        auto* load = table.findChild<QPushButton*>("Button1");
        load->click();
        QVERIFY(ui.shown.isEmpty());   // the results of this very model
        ws.model.NODE[2].X += 100;     // moved within the same second as the run
        load->click();
        QCOMPARE(ui.shown.size(), 1);
        analysis.findChild<QPushButton*>("Button2")->click();
        load->click();
        QCOMPARE(ui.shown.size(), 1);
        table.hide();
    }

    void mainWindowCommandsDriveTimer1() {
        TForm1 form;
        Workspace& ws = form.workspace();
        auto* timer = form.findChild<QTimer*>("Timer1");
        QVERIFY(timer);
        QCOMPARE(timer->interval(), 50);
        QVERIFY(!timer->isActive());
        ws.view.DEFORM_FACTOR = 100;
        form.findChild<QToolButton*>("ToolButton32")->click();
        QVERIFY(timer->isActive());
        QCOMPARE(ws.display.DISPLAY_MODE, std::string("Animation"));
        // Show Deformation Shape: timer off, the window opens, the mode stays.
        form.findChild<QToolButton*>("ToolButton25")->click();
        QVERIFY(!timer->isActive());
        QVERIFY(form.form("Form21")->isVisible());
        QCOMPARE(ws.display.DISPLAY_MODE, std::string("Animation"));
        form.form("Form21")->hide();
        form.findChild<QToolButton*>("ToolButton32")->click();
        QVERIFY(timer->isActive());
        form.findChild<QToolButton*>("ToolButton27")->click();
        QVERIFY(!timer->isActive());
        QCOMPARE(ws.display.DISPLAY_MODE, std::string("Model"));
        QCOMPARE(ws.view.DEFORM_FACTOR, 0.0);
        form.findChild<QToolButton*>("ToolButton8")->click();
        QVERIFY(form.form("Form10")->isVisible());
        form.form("Form10")->hide();
    }
};

int main(int argc, char** argv) {
    QStandardPaths::setTestModeEnabled(true);   // settings go to a test folder
    kavrel::Application app(argc, argv);
    TestResultWindows test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_result_windows.moc"
