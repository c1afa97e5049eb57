// The Modal Analysis window: its controls and its place in the Analyze menu, Run writing into
// the current folder exactly the bytes of the core run, the "only N modes" note and the
// no-masses error; the modes in the deformed shape window and in Show Table.
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "analysis/ModalAnalysis.h"
#include "analysis/forms/ModalAnalysisWindow.h"
#include "base/NumberFormat.h"
#include "app/Application.h"
#include "app/MainWindow.h"
#include "opensees/ResultTables.h"
#include "opensees/forms/ResultTableWindow.h"
#include "view/forms/DeformedShapeWindow.h"
#include "workspace/WorkspaceFiles.h"

using namespace kavrel;

namespace {

// The bytes of a result file without modes.out's stamp lines (model file and fingerprints,
// which name where and from what state each run was made).
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    // The path is part of the result, so a file missing from both folders still compares as
    // different, and the failure names it.
    if (!f.open(QIODevice::ReadOnly)) return "missing: " + path.toUtf8();
    QByteArray kept;
    // Splitting text that ends in a newline leaves an empty last piece, so the result gains one
    // more newline. Both sides of a comparison gain it alike.
    for (const QByteArray& line : f.readAll().split('\n'))
        if (!line.startsWith("# model: ") && !line.startsWith("# fingerprint: ")) kept += line + '\n';
    return kept;
}

// Makes a folder current for one scope and then goes back. Declare it after the QTemporaryDir it
// enters: locals are destroyed in reverse order, so the folder is left before it is removed.
struct InFolder {
    QString previous = QDir::currentPath();
    explicit InFolder(const QString& dir) { QDir::setCurrent(dir); }
    ~InFolder() { QDir::setCurrent(previous); }
};

// Collects the workspace's messages instead of showing them, so a test can count and read them.
// Declare it before the Workspace that is given it, so that it outlives the workspace.
struct Messages : UiHooks {
    QStringList shown;
    void message(const std::string& text) override { shown << QString::fromStdString(text); }
};

const std::string kExample = std::string(KAVREL_EXAMPLES) + "/multi_storey.s2k";

}  // namespace

class TestModalWindow : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before the first test. The C locale fixes the decimal point, so table
    // cells can be compared with text formatted by the core.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void controlsAndTheAnalyzeMenu() {
        TForm1 main;
        QAction* item = main.findChild<QAction*>("ModalAnalysis1");
        QVERIFY(item);
        QCOMPARE(item->text(), QString("Modal Analysis"));
        item->trigger();
        auto* w = main.findChild<TModalAnalysisWindow*>("FormModal");
        QVERIFY(w && w->isVisible());
        QCOMPARE(w->windowTitle(), QString("Modal Analysis"));
        // The default of 12 matters again in the test of too many modes, whose note quotes it.
        QCOMPARE(w->findChild<QSpinBox*>("Edit1")->value(), 12);
        QCOMPARE(w->findChild<QPushButton*>("Button2")->text(), QString("Run"));
        w->findChild<QPushButton*>("Button1")->click();
        QVERIFY(!w->isVisible());
    }

    // The same model is run twice with 4 modes, once by calling the core directly and once through
    // the window. Log lines, file names and file contents must then agree.
    void runWritesTheCoreRunsBytesThenTheModesShowEverywhere() {
        QTemporaryDir coreDir;
        Workspace reference;
        openModelFile(reference, kExample);
        ElementWork work;
        QStringList coreLines;
        ModalOptions options;
        options.modes = 4;
        // The core run is told its folder, whereas the window's run writes to the current one,
        // hence the InFolder below.
        runModalAnalysis(reference.model, work, coreDir.path().toStdString(),
                         [&](const std::string& l) { coreLines << QString::fromStdString(l); }, options);

        QTemporaryDir dir;
        InFolder here(dir.path());
        Messages ui;
        Workspace ws(ui);
        openModelFile(ws, kExample);
        TModalAnalysisWindow w(ws);
        w.findChild<QSpinBox*>("Edit1")->setValue(4);
        // The log and the files are checked straight after this, so the click must not return
        // before the run has ended.
        w.findChild<QPushButton*>("Button2")->click();
        QCOMPARE(w.findChild<QPlainTextEdit*>("Memo1")->toPlainText().split('\n'), coreLines);
        QCOMPARE(coreLines.last(), QString("FINISH!!"));
        const QStringList files = QDir(coreDir.path()).entryList(QDir::Files, QDir::Name);
        QCOMPARE(files, QStringList({"mode_1.out", "mode_2.out", "mode_3.out", "mode_4.out", "modes.out"}));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name), files);
        for (const QString& name : files) QCOMPARE(fileBytes(dir.filePath(name)), fileBytes(coreDir.filePath(name)));
        // All 4 requested modes exist, so no note about a smaller number may appear.
        QVERIFY(ui.shown.isEmpty());

        // The deformed shape window lists the modes after the load cases and shows one.
        const std::vector<ModeSummary> modes = readModes(dir.path().toStdString());
        TForm21 shape(ws);
        shape.show();
        auto* combo = shape.findChild<QComboBox*>("ComboBox1");
        QCOMPARE(combo->count(), ws.model.NUM_CASE + 4);
        const QString label = QString::fromStdString(modeLabel(modes[1]));
        QVERIFY(label.startsWith("Mode 2 (T = ") && label.endsWith(" s)"));
        QCOMPARE(combo->itemText(ws.model.NUM_CASE + 1), label);
        // The cases take items 0 to NUM_CASE - 1 and mode 1 takes item NUM_CASE, so mode 2 is at
        // NUM_CASE + 1. In the modes vector, counted from 0, it is modes[1].
        combo->setCurrentIndex(ws.model.NUM_CASE + 1);
        shape.findChild<QRadioButton*>("RadioButtonScaleFactor")->click();
        shape.Button1Click();
        QCOMPARE(QString::fromStdString(ws.display.DISPLAY_MODE), QString("Deformation"));
        // The expected shape is loaded into a copy, so the displacements the window put into
        // ws.model stay as they are for the comparison.
        Model expected = ws.model;
        LOAD_MODE_SHAPE(expected, dir.path().toStdString(), 2);
        for (int n = 1; n <= ws.model.NUM_NODE; ++n) {
            QCOMPARE(ws.model.NODE[n].MX, expected.NODE[n].MX);
            QCOMPARE(ws.model.NODE[n].MY, expected.NODE[n].MY);
        }

        // Show Table's Modes button shows the modes table.
        TForm10 table(ws);
        table.show();
        table.findChild<QPushButton*>("Button8")->click();
        const QAbstractItemModel* grid = table.findChild<QTableView*>("ResultGrid")->model();
        QCOMPARE(grid->rowCount(), 4);
        QCOMPARE(grid->headerData(1, Qt::Horizontal).toString(), QString("T (s)"));
        const ResultTable modeRows = modeTable(modes);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < grid->columnCount(); ++c)
                QCOMPARE(grid->index(r, c).data().toString(),
                         QString::fromStdString(modeRows.rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)].text));
        // Checks one cell against the period itself, formatted here, since the loop above compares
        // the grid only with modeTable's own text.
        QCOMPARE(grid->index(1, 1).data().toString(), QString::fromStdString(formatE(modes[1].T, 4)));
    }

    void tooManyModesAreNotedAndNoMassesRefused() {
        QTemporaryDir dir;
        InFolder here(dir.path());
        Messages ui;
        Workspace ws(ui);
        openModelFile(ws, kExample);
        // Clears the masses of every node, so the single one set next decides how many modes there
        // are.
        for (int n = 1; n <= ws.model.NUM_NODE; ++n) ws.model.NODE[n].M = {};
        ws.model.NODE[10].M[1] = 20;   // one mass: one mode
        TModalAnalysisWindow w(ws);
        // The mode count is left at its default of 12, more than the one mode available. The run
        // still goes through and writes that mode.
        w.findChild<QPushButton*>("Button2")->click();
        QCOMPARE(ui.shown.size(), 1);
        QVERIFY2(ui.shown[0].startsWith("Only 1 mode exists: the masses sit on 1 free degree of freedom. 12 modes"), qPrintable(ui.shown[0]));
        QCOMPARE(readModes(dir.path().toStdString()).size(), std::size_t{1});

        QTemporaryDir empty;
        // A second, empty folder, so that any file found at the end could only come from the
        // refused run. On leaving, the current folder goes back to dir first and then to where the
        // test began.
        InFolder there(empty.path());
        ws.model.NODE[10].M[1] = 0;
        QString error;
        // The click below does not return while the box is open, so the box has to be answered
        // from a timer, which keeps firing in the box's own event loop.
        QTimer watcher;   // the box comes when the run has ended on its thread
        connect(&watcher, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                error = box->text();
                // Pressing Ok closes the box and lets the click return; the text was copied before
                // that.
                box->button(QMessageBox::Ok)->click();
            }
        });
        watcher.start(5);
        w.findChild<QPushButton*>("Button2")->click();
        QCOMPARE(error, QString("no joint masses: assign masses to run a modal analysis"));
        QVERIFY(QDir(empty.path()).entryList(QDir::Files).isEmpty());
    }
};

// qExec returns 0 only when no test failed, and that becomes the exit code of the program.
int main(int argc, char** argv) {
    QStandardPaths::setTestModeEnabled(true);
    kavrel::Application app(argc, argv);
    TestModalWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_modal_window.moc"
