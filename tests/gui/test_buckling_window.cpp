// The second-order windows: the Buckling Analysis window (its controls and place in the Analyze
// menu, Run writing the bytes of the core run), the buckling modes in the deformed shape window
// and in Show Table, the P-Delta choice of the Analysis Options window reaching the analysis
// window's run, and the Tcl window's P-Delta tick box.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include "analysis/Buckling.h"
#include "analysis/ResultStamp.h"
#include "analysis/SecondOrder.h"
#include "analysis/forms/AnalysisWindow.h"
#include "analysis/forms/BucklingWindow.h"
#include "app/Application.h"
#include "app/MainWindow.h"
#include "opensees/ResultTables.h"
#include "opensees/forms/ResultTableWindow.h"
#include "opensees/forms/TclWindow.h"
#include "view/forms/DeformedShapeWindow.h"
#include "workspace/WorkspaceFiles.h"

using namespace kavrel;

namespace {

// The bytes of a result file without buckling.out's stamp lines (model file and fingerprints).
QByteArray fileBytes(const QString& path) {
    // A file that cannot be opened yields a text holding its own path, so files missing in two
    // different folders compare unequal instead of both looking empty.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return "missing: " + path.toUtf8();
    QByteArray kept;
    // Splitting at each newline and adding one back per piece gives a file that ends in a newline
    // one extra blank line. Both sides of a comparison pass through here, so the extra line
    // cancels out.
    for (const QByteArray& line : f.readAll().split('\n'))
        if (!line.startsWith("# model: ") && !line.startsWith("# fingerprint: ")) kept += line + '\n';
    return kept;
}

// Makes dir the process's current directory for as long as the object lives. The initialiser of
// previous runs before the constructor body, so it records the folder from before the change.
// Declare it after the QTemporaryDir it enters: destruction runs in reverse order, so the process
// leaves the folder before it is removed.
struct InFolder {
    QString previous = QDir::currentPath();
    explicit InFolder(const QString& dir) { QDir::setCurrent(dir); }
    ~InFolder() { QDir::setCurrent(previous); }
};

// Collects message texts in order instead of showing them, so a test can check both how many came
// and what they said. It is declared before the Workspace built on it and so outlives it.
struct Messages : UiHooks {
    QStringList shown;
    void message(const std::string& text) override { shown << QString::fromStdString(text); }
};

// The tests pick the load case LIVE of this model by name, so the example has to keep a case of
// that name.
const std::string kPortal = std::string(KAVREL_EXAMPLES) + "/portal_frame.s2k";

}  // namespace

class TestBucklingWindow : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this once before the other slots. The C locale keeps default number formatting
    // the same on every machine, with a dot as the decimal point.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void controlsAndTheAnalyzeMenu() {
        TForm1 main;
        openModelFile(main.workspace(), kPortal);
        QAction* item = main.findChild<QAction*>("BucklingAnalysis1");
        QVERIFY(item);
        QCOMPARE(item->text(), QString("Buckling Analysis"));
        // The window is looked up only after the action has run, so it makes no difference whether
        // it is created with the main window or on first use.
        item->trigger();
        auto* w = main.findChild<TBucklingWindow*>("FormBuckling");
        QVERIFY(w && w->isVisible());
        QCOMPARE(w->windowTitle(), QString("Buckling Analysis"));
        QCOMPARE(w->findChild<QSpinBox*>("Edit1")->value(), 6);
        auto* source = w->findChild<QComboBox*>("ComboBox1");
        QCOMPARE(source->count(), 3);
        QCOMPARE(source->itemText(1), QString("LIVE"));
        QCOMPARE(w->findChild<QPushButton*>("Button2")->text(), QString("Run"));
        // w is read again after this click, so the button has to hide the window and not delete
        // it.
        w->findChild<QPushButton*>("Button1")->click();
        QVERIFY(!w->isVisible());
    }

    // Runs the same analysis twice from the same file: once by calling runBucklingAnalysis
    // directly, once through the window. The direct run is the reference for the log and the
    // files; the window's files then feed the deformed shape and table checks.
    void runWritesTheCoreRunsBytesThenTheModesShowEverywhere() {
        QTemporaryDir coreDir;
        Workspace reference;
        openModelFile(reference, kPortal);
        ElementWork work;
        QStringList coreLines;
        BucklingOptions options;
        // Source and mode count must equal what is set in the window's ComboBox1 and Edit1 further
        // down, or the two runs are not comparable.
        options.source = "LIVE";
        options.modes = 2;
        runBucklingAnalysis(reference.model, work, coreDir.path().toStdString(),
                            [&](const std::string& l) { coreLines << QString::fromStdString(l); }, options);

        QTemporaryDir dir;
        // The window is given no output folder; its files are looked for in the current directory,
        // so this must be in force before Run is clicked.
        InFolder here(dir.path());
        Messages ui;
        Workspace ws(ui);
        openModelFile(ws, kPortal);
        TBucklingWindow w(ws);
        w.show();
        auto* source = w.findChild<QComboBox*>("ComboBox1");
        source->setCurrentIndex(source->findText("LIVE"));
        w.findChild<QSpinBox*>("Edit1")->setValue(2);
        w.findChild<QPushButton*>("Button2")->click();
        // The callback received one entry per log line, so the memo text is split at newlines to
        // give the same shape.
        QCOMPARE(w.findChild<QPlainTextEdit*>("Memo1")->toPlainText().split('\n'), coreLines);
        QCOMPARE(coreLines.last(), QString("FINISH!!"));
        const QStringList files = QDir(coreDir.path()).entryList(QDir::Files, QDir::Name);
        // One file per mode plus the summary file. Sorting by name puts buckle_ before buckling
        // because e comes before i.
        QCOMPARE(files, QStringList({"buckle_1.out", "buckle_2.out", "buckling.out"}));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name), files);
        for (const QString& name : files) QCOMPARE(fileBytes(dir.filePath(name)), fileBytes(coreDir.filePath(name)));
        QVERIFY(ui.shown.isEmpty());

        // The deformed shape window lists the buckling modes after the load cases and shows one.
        const std::vector<BucklingSummary> modes = readBuckling(dir.path().toStdString());
        TForm21 shape(ws);
        shape.show();
        auto* combo = shape.findChild<QComboBox*>("ComboBox1");
        // The load cases take entries 0 to NUM_CASE - 1 and the two modes follow, so mode 2 sits
        // at NUM_CASE + 1. In the modes vector the same mode is at index 1.
        QCOMPARE(combo->count(), ws.model.NUM_CASE + 2);
        const QString label = QString::fromStdString(bucklingLabel(modes[1]));
        QVERIFY2(label.startsWith("Buckling 2 (factor ") && label.endsWith(")"), qPrintable(label));
        QCOMPARE(combo->itemText(ws.model.NUM_CASE + 1), label);
        combo->setCurrentIndex(ws.model.NUM_CASE + 1);
        shape.findChild<QRadioButton*>("RadioButtonScaleFactor")->click();
        shape.Button1Click();
        QCOMPARE(QString::fromStdString(ws.display.DISPLAY_MODE), QString("Deformation"));
        QCOMPARE(QString::fromStdString(ws.display.SHOWN_RESULT), QString("Buckling 2"));
        // Mode 2 is loaded into a copy straight from the result folder, which leaves the displayed
        // model untouched and gives displacements to compare it with, node by node from index 1.
        Model expected = ws.model;
        LOAD_BUCKLING_SHAPE(expected, dir.path().toStdString(), 2);
        for (int n = 1; n <= ws.model.NUM_NODE; ++n) {
            QCOMPARE(ws.model.NODE[n].MX, expected.NODE[n].MX);
            QCOMPARE(ws.model.NODE[n].MZ, expected.NODE[n].MZ);
        }

        // Show Table's Buckling button shows the factors.
        TForm10 table(ws);
        table.show();
        table.findChild<QPushButton*>("ButtonBuckling")->click();
        const QAbstractItemModel* grid = table.findChild<QTableView*>("ResultGrid")->model();
        QCOMPARE(grid->rowCount(), 2);
        const ResultTable rows = bucklingTable(modes, "");
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < grid->columnCount(); ++c)
                QCOMPARE(grid->index(r, c).data().toString(),
                         QString::fromStdString(rows.rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)].text));
    }

    // Reversing the vertical loads of LIVE leaves no positive factor to find. The run must then
    // give exactly one message and leave no modes to read back.
    void noPositiveFactorIsSaid() {
        QTemporaryDir dir;
        InFolder here(dir.path());
        Messages ui;
        Workspace ws(ui);
        openModelFile(ws, kPortal);
        // Everything upwards: nothing is in compression.
        for (int r = 1; r <= ws.model.NUM_LOAD; ++r)
            if (ws.model.LOAD[r].LCASE == "LIVE") ws.model.LOAD[r].F3 = -ws.model.LOAD[r].F3;
        TBucklingWindow w(ws);
        w.show();
        auto* source = w.findChild<QComboBox*>("ComboBox1");
        source->setCurrentIndex(source->findText("LIVE"));
        w.findChild<QPushButton*>("Button2")->click();
        // QCOMPARE leaves the slot when it fails, so shown[0] below is not reached with an empty
        // list.
        QCOMPARE(ui.shown.size(), 1);
        QVERIFY2(ui.shown[0].startsWith("No positive buckling factor: the loads of LIVE"), qPrintable(ui.shown[0]));
        QVERIFY(readBuckling(dir.path().toStdString()).empty());
    }

    void analysisOptionsChoosePDeltaForTheNextRun() {
        QTemporaryDir dir;
        InFolder here(dir.path());
        TForm1 main;
        openModelFile(main.workspace(), kPortal);
        main.findChild<QAction*>("SetAnalysisOption1")->trigger();
        auto* options = main.findChild<QWidget*>("AnalysisOptions");
        QVERIFY(options && options->isVisible());
        auto* tick = options->findChild<QCheckBox*>("CheckPDelta");
        auto* source = options->findChild<QComboBox*>("ComboPDelta");
        QVERIFY(!tick->isChecked());
        QVERIFY(!source->isEnabled());
        QCOMPARE(source->count(), 3);
        tick->setChecked(true);
        QVERIFY(source->isEnabled());
        source->setCurrentIndex(source->findText("LIVE"));
        options->findChild<QPushButton*>("Button1")->click();
        // The run window is found here before it has been shown, and the choice made in the
        // options window must already have reached it.
        auto* run = main.findChild<TForm14*>("Form14");
        QCOMPARE(QString::fromStdString(run->pdelta()), QString("LIVE"));

        // Shown again, it says so; the run is second order and says so.
        main.findChild<QAction*>("SetAnalysisOption1")->trigger();
        // tick and source still point at the controls found the first time, so this relies on the
        // options window being reused and not rebuilt when it opens again.
        QVERIFY(tick->isChecked());
        QCOMPARE(source->currentText(), QString("LIVE"));
        options->findChild<QPushButton*>("Button2")->click();
        run->show();
        run->findChild<QPushButton*>("Button2")->click();
        const QStringList memo = run->findChild<QPlainTextEdit*>("Memo1")->toPlainText().split('\n');
        QVERIFY(memo.contains(QString::fromStdString(pdeltaHeading("LIVE"))));
        QVERIFY(memo.contains("[P] P-DELTA: AXIAL FORCES OF LIVE"));
        QCOMPARE(memo.last(), QString("FINISH!!"));
        const auto stamp = readResultStamp(dir.path().toStdString());
        // Stops the test before the optional is dereferenced if no stamp could be read.
        QVERIFY(stamp.has_value());
        QCOMPARE(QString::fromStdString(stamp->pdelta), QString("LIVE"));

        // Unticked: first order again.
        main.findChild<QAction*>("SetAnalysisOption1")->trigger();
        // Only the tick is changed and the combo box is left alone, so an empty pdelta() shows
        // that the tick decides whether the case counts.
        tick->setChecked(false);
        options->findChild<QPushButton*>("Button1")->click();
        QCOMPARE(QString::fromStdString(run->pdelta()), QString());
    }

    void tclWindowWritesThePDeltaTransformationWhenTicked() {
        TForm1 main;
        openModelFile(main.workspace(), kPortal);
        main.findChild<QAction*>("ExportOpensees1")->trigger();
        auto* w = qobject_cast<TForm6*>(main.form("Form6"));
        QVERIFY(w);
        auto* memo = w->findChild<QPlainTextEdit*>("Memo1");
        w->findChild<QPushButton*>("Button3")->click();
        // The space after the tag keeps 1 from also matching 10 or 11. The negative checks leave
        // the tag out, so a single element of the other kind would fail them.
        QVERIFY(memo->toPlainText().contains("geomTransf Linear 1 "));
        QVERIFY(!memo->toPlainText().contains("geomTransf PDelta"));
        w->findChild<QCheckBox*>("CheckBoxPDelta")->setChecked(true);
        // The script is generated again after ticking; the test does not expect the tick alone to
        // rewrite the memo.
        w->findChild<QPushButton*>("Button3")->click();
        QVERIFY(memo->toPlainText().contains("geomTransf PDelta 1 "));
        QVERIFY(!memo->toPlainText().contains("geomTransf Linear"));
    }
};

int main(int argc, char** argv) {
    // Set before the Application is constructed, so paths looked up during its start already lead
    // to the test locations.
    QStandardPaths::setTestModeEnabled(true);
    kavrel::Application app(argc, argv);
    TestBucklingWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_buckling_window.moc"
