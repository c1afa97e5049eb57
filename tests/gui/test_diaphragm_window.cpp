// The Assign Diaphragm window in the real main window: the selected nodes, or every node at
// their levels, become a diaphragm in one undo step; a refusal changes nothing and says why; the
// list removes one; the view draws the master point; Show Table lists the storeys.
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QToolButton>
#include <QtTest>

#include "analysis/AnalysisRun.h"
#include "app/Application.h"
#include "app/MainWindow.h"
#include "app/ModelView.h"
#include "model/Diaphragms.h"
#include "model/Editing.h"
#include "opensees/forms/ResultTableWindow.h"
#include "view/Projection.h"
#include "workspace/UndoStep.h"

#include "MessageBoxes.h"

using namespace kavrel;

namespace {

// Fixture that each test builds afresh, so no model or undo history carries over. The form has to
// stay the first member: ws and m are references into it, and members are initialised in the order
// they are declared.
struct Window {
    TForm1 form;
    Workspace& ws = form.workspace();
    Model& m = ws.model;

    // Four columns of a 4 m x 3 m bay, 3 m high: base nodes 1..4, top nodes 5..8.
    Window() {
        form.show();
        for (const double z : {0.0, 3000.0})
            for (const auto& [x, y] : {std::pair{0.0, 0.0}, {4000.0, 0.0}, {4000.0, 3000.0}, {0.0, 3000.0}})
                ADD_NEW_NODE(m, *ws.ui, x, y, z);
        // Both levels visit the plan corners in the same order, so node k + 4 stands directly
        // above node k; node 2 at (4000, 0, 0) pairs with node 6 at (4000, 0, 3000).
        for (int k = 1; k <= 4; ++k) ADD_NEW_FRAME(m, *ws.ui, k, k + 4);
    }
    // Looks the control up by type and object name on every call. A missing one ends the process
    // through qFatal, so callers use the result without a null check.
    template <class T>
    T* in(const char* control) const {
        T* c = form.form("Diaphragms")->findChild<T*>(control);
        if (!c) qFatal("Diaphragms has no %s", control);
        return c;
    }
};

}  // namespace

class TestDiaphragmWindow : public QObject {
    Q_OBJECT
private slots:
    // Only node 6 is selected, yet its level Z = 3000 brings in 5, 7 and 8 as well. One UNDO has
    // to empty the list again, which shows that name and nodes were recorded together.
    void wholeLevelOfOneNodeIsOneUndoStep() {
        Window w;
        w.form.findChild<QAction*>("AssignDiaphragm1")->trigger();
        QVERIFY(w.form.form("Diaphragms")->isVisible());
        QCOMPARE(w.in<QLineEdit>("Edit1")->text(), QString("D1"));
        w.m.selectNode(6);
        w.in<QLineEdit>("Edit1")->setText("Roof");
        w.in<QPushButton>("Button2")->click();
        QCOMPARE(w.m.DIAPHRAGM.size(), std::size_t{1});
        QCOMPARE(w.m.DIAPHRAGM[0].NAME, std::string("Roof"));
        QCOMPARE(w.m.DIAPHRAGM[0].NODES, (std::vector<std::int32_t>{5, 6, 7, 8}));
        // A successful assignment also clears the selection.
        QCOMPARE(w.m.NUM_SEL_NODE, 0);
        QCOMPARE(w.in<QListWidget>("ListBox1")->count(), 1);
        QVERIFY(w.in<QListWidget>("ListBox1")->item(0)->text().startsWith("Roof  (4 nodes, Z = 3000 mm)"));
        QVERIFY(UNDO(w.ws));
        QVERIFY(w.m.DIAPHRAGM.empty());
        QVERIFY(REDO(w.ws));
        QCOMPARE(w.m.DIAPHRAGM.size(), std::size_t{1});
    }

    void refusalSaysWhyAndChangesNothing() {
        Window w;
        w.form.findChild<QAction*>("AssignDiaphragm1")->trigger();
        w.m.selectNode(1);
        w.m.selectNode(5);
        // Set up before the click, because the refusal appears during it; the text is read through
        // the pointer afterwards.
        QString* said = answerNextMessage();
        w.in<QPushButton>("Button1")->click();
        QVERIFY2(said->startsWith("Node 5 (Z = 3000 mm) is not at the level"), qPrintable(*said));
        QVERIFY(w.m.DIAPHRAGM.empty());
        // Holds because the fixture adds its nodes and frames without an UndoStep, so the history
        // is still empty here and a step left by the refused click would show.
        QVERIFY(!w.ws.history.canUndo());
        w.m.NUM_SEL_NODE = 0;
        said = answerNextMessage();
        w.in<QPushButton>("Button1")->click();
        QVERIFY2(said->startsWith("No node is selected"), qPrintable(*said));
    }

    void removeChosenInTheList() {
        Window w;
        w.form.findChild<QAction*>("AssignDiaphragm1")->trigger();
        w.m.selectNode(5);
        w.m.selectNode(6);
        w.in<QPushButton>("Button1")->click();
        QCOMPARE(w.m.DIAPHRAGM[0].NODES, (std::vector<std::int32_t>{5, 6}));
        // With D1 taken, the name box already offers the next name.
        QCOMPARE(w.in<QLineEdit>("Edit1")->text(), QString("D2"));
        QString* said = answerNextMessage();
        w.in<QPushButton>("Button3")->click();   // nothing chosen
        QVERIFY2(said->startsWith("Choose the diaphragm"), qPrintable(*said));
        w.in<QListWidget>("ListBox1")->setCurrentRow(0);
        // Choosing a row puts that diaphragm's name back into the box.
        QCOMPARE(w.in<QLineEdit>("Edit1")->text(), QString("D1"));
        w.in<QPushButton>("Button3")->click();
        QVERIFY(w.m.DIAPHRAGM.empty());
        QCOMPARE(w.in<QListWidget>("ListBox1")->count(), 0);
        // Undo from the menu brings it back, in the open window's list too.
        w.form.findChild<QAction*>("Undo1")->trigger();
        QCOMPARE(w.m.DIAPHRAGM.size(), std::size_t{1});
        QCOMPARE(w.in<QListWidget>("ListBox1")->count(), 1);
    }

    // In the plan view, the master's circled cross at the centre of the bay, in the diaphragm's
    // colour; nothing there without the diaphragm.
    void viewDrawsTheMaster() {
        Window w;
        w.form.findChild<QToolButton*>("ToolButton10")->click();   // XY view
        // Takes a new picture and projects again on each call, then counts exact colour matches in
        // a 13 by 13 pixel square. The point is the mean of nodes 5 to 8: x = (0 + 4000 + 4000 +
        // 0) / 4 = 2000 and y = (0 + 0 + 3000 + 3000) / 4 = 1500.
        const auto countAtMaster = [&] {
            const QImage img = w.form.modelView()->picture();
            const ScreenPoint s = projectPoint(w.ws.view, 2000, 1500, 3000);
            int n = 0;
            for (int y = s.y - 6; y <= s.y + 6; ++y)
                for (int x = s.x - 6; x <= s.x + 6; ++x) n += img.pixelColor(x, y) == QColor(255, 160, 0);
            return n;
        };
        // The zero baseline shows that nothing else at this spot uses the colour.
        QCOMPARE(countAtMaster(), 0);
        // An empty string means the assignment was accepted; otherwise the comparison prints the
        // returned text.
        QCOMPARE(assignDiaphragm(w.m, "D1", {5, 6, 7, 8}), std::string());
        // The model was changed directly, not through the window, so the redraw is requested here.
        requestFullRedraw(w.ws);
        QVERIFY(countAtMaster() > 8);
    }

    // Show Table's Storeys button: a row per diaphragm, whatever is selected.
    void showTableListsTheStoreys() {
        QTemporaryDir dir;
        const QString previous = QDir::currentPath();
        QDir::setCurrent(dir.path());
        {
            Window w;
            // Fixes all six freedoms of the base nodes, which gives the columns their supports for
            // the analysis.
            for (int n = 1; n <= 4; ++n)
                for (int d = 1; d <= 6; ++d) w.m.NODE[n].FIX[d] = 1;
            QCOMPARE(assignDiaphragm(w.m, "Floor", {5, 6, 7, 8}), std::string());
            // The count is set first so that LOAD[1] exists. Loads and nodes are numbered from 1,
            // while LOAD_CASE is read from 0.
            w.m.setLoadCount(1);
            w.m.LOAD[1] = TLOAD{};
            w.m.LOAD[1].NUM = 5, w.m.LOAD[1].TY = LOAD_JOINT, w.m.LOAD[1].LCASE = w.m.LOAD_CASE[0];
            w.m.LOAD[1].F1 = 4000;
            ElementWork work;
            runAnalysis(w.m, work, dir.path().toStdString(), [](const std::string&) {});
            // One node of the four is selected, and the table must still show the whole storey as
            // its single row.
            w.m.selectNode(5);
            TForm10 table(w.ws);
            table.show();
            table.findChild<QPushButton*>("ButtonStoreys")->click();
            auto* grid = table.findChild<QTableView*>("ResultGrid");
            QCOMPARE(grid->model()->rowCount(), 1);
            QCOMPARE(grid->model()->index(0, 0).data().toString(), QString("Floor"));
            QVERIFY(table.findChild<QLabel*>("TableTitle")->text().startsWith("Storeys"));
        }
        // Leaves the temporary folder before its destructor deletes it, as some platforms refuse
        // to remove the current directory.
        QDir::setCurrent(previous);
    }
};

int main(int argc, char** argv) {
    // Switched on before the application is built, so standard paths already point to test
    // locations when it starts.
    QStandardPaths::setTestModeEnabled(true);
    kavrel::Application app(argc, argv);
    QCoreApplication::setApplicationName("KAVREL diaphragm window test");
    TestDiaphragmWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_diaphragm_window.moc"
