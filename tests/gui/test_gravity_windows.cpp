// The self-weight box of the load case window, the density boxes of the material window, the
// Mass Source window and the Area Loads window in the real main window: what they store, what
// they refuse (naming the box or the case) and one undo step each.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QtTest>

#include "app/Application.h"
#include "app/MainWindow.h"
#include "model/Editing.h"
#include "section/forms/MaterialPropertyWindow.h"
#include "workspace/UndoStep.h"

#include "MessageBoxes.h"

using namespace kavrel;

namespace {

// The members are initialised in the order they stand: form is built first, then ws and m refer
// into it. Each test makes its own Window, so it starts from a new model and nothing carries over
// from the test before.
struct Window {
    TForm1 form;
    Workspace& ws = form.workspace();
    Model& m = ws.model;

    Window() { form.show(); }
    template <class T>
    T* in(const char* window, const char* control) const {
        // A missing control ends the run through qFatal with both names, so callers can chain on
        // the result without a null check.
        T* c = form.form(window)->findChild<T*>(control);
        if (!c) qFatal("%s has no %s", window, control);
        return c;
    }
    void trigger(const char* action) { form.findChild<QAction*>(action)->trigger(); }
};

}  // namespace

class TestGravityWindows : public QObject {
    Q_OBJECT
private slots:
    // CASE_SW and LOAD_CASE run in parallel from index 0, so a case's multiplier has the same
    // index as its name.
    void loadCaseSelfWeightModifiedAndUndone() {
        Window w;
        w.trigger("StaticLoadCases1");
        auto* list = w.in<QListWidget>("Form16", "ListBox1");
        QCOMPARE(list->item(0)->text(), QString("DEAD"));
        QCOMPARE(w.in<QLineEdit>("Form16", "SelfWeightEdit")->text(), QString("0.0"));
        w.in<QLineEdit>("Form16", "SelfWeightEdit")->setText("1");
        // No row is chosen by the test: the window opens with the first case in its boxes, so
        // Button2 changes DEAD.
        w.in<QPushButton>("Form16", "Button2")->click();
        QCOMPARE(w.m.CASE_SW[0], 1.0);
        QCOMPARE(w.m.LOAD_CASE[0], std::string("DEAD"));
        QVERIFY(UNDO(w.ws));
        QCOMPARE(w.m.CASE_SW[0], 0.0);
        // A new case takes the box's multiplier.
        w.in<QLineEdit>("Form16", "Edit1")->setText("SDL");
        w.in<QLineEdit>("Form16", "SelfWeightEdit")->setText("0.5");
        w.in<QPushButton>("Form16", "Button1")->click();
        // A new model has two cases, DEAD at 0 and LIVE at 1, so the added one lands at index 2.
        QCOMPARE(w.m.LOAD_CASE[2], std::string("SDL"));
        QCOMPARE(w.m.CASE_SW[2], 0.5);
    }

    void materialDensitiesStoredAndNegativeOnesRefused() {
        Window w;
        auto* prop = qobject_cast<TForm19*>(w.form.form("Form19"));
        prop->open(EDIT_EXISTING, 1);
        QCOMPARE(w.in<QLineEdit>("Form19", "WeightEdit")->text().toDouble(), CONCRETE_WEIGHT);
        w.in<QLineEdit>("Form19", "WeightEdit")->setText("-1");
        // The answer must be arranged before the click, because the message box holds up the click
        // until it is closed. The returned string is read only afterwards.
        QString* said = answerNextMessage();
        // mouseClick goes through the application's event delivery, where an exception from a
        // handler is turned into a message box. A plain click() would run the handler straight
        // from the test.
        QTest::mouseClick(w.in<QPushButton>("Form19", "Button1"), Qt::LeftButton);
        QVERIFY2(said->contains("Weight per Unit Volume"), qPrintable(*said));
        QVERIFY(prop->isVisible());
        QCOMPARE(w.m.MAT[1].W, CONCRETE_WEIGHT);
        prop->open(EDIT_EXISTING, 1);
        w.in<QLineEdit>("Form19", "WeightEdit")->setText("7.85e-5");
        w.in<QLineEdit>("Form19", "MassEdit")->setText("8e-9");
        w.in<QPushButton>("Form19", "Button1")->click();
        QCOMPARE(w.m.MAT[1].W, 7.85e-5);
        QCOMPARE(w.m.MAT[1].M, 8e-9);
    }

    void massSourceStoredRefusedAndUndone() {
        Window w;
        w.trigger("MassSource1");
        QVERIFY(w.form.form("MassSource")->isVisible());
        QVERIFY(w.in<QCheckBox>("MassSource", "JointsCheck")->isChecked());
        auto* table = w.in<QTableWidget>("MassSource", "CaseTable");
        QCOMPARE(table->rowCount(), 2);
        w.in<QCheckBox>("MassSource", "MaterialsCheck")->setChecked(true);
        // Row 1 is LIVE and column 1 holds the factor, so the message must name that case and
        // quote the text.
        table->item(1, 1)->setText("abc");
        QString* said = answerNextMessage();
        w.in<QPushButton>("MassSource", "Button1")->click();
        QVERIFY2(said->startsWith("Factor of load case LIVE: 'abc'"), qPrintable(*said));
        // A refusal stores nothing at all: the materials tick set above was valid, yet the model
        // still has the default mass source.
        QCOMPARE(w.m.MASS_SOURCE, TMASS_SOURCE{});
        table->item(0, 1)->setText("1");
        table->item(1, 1)->setText("0.3");
        w.in<QPushButton>("MassSource", "Button1")->click();
        QVERIFY(!w.form.form("MassSource")->isVisible());
        // The materials tick survived the refusal in the open window, so both flags are true
        // without being set again.
        const TMASS_SOURCE expected{true, true, {{"DEAD", 1}, {"LIVE", 0.3}}};
        QCOMPARE(w.m.MASS_SOURCE, expected);
        QVERIFY(UNDO(w.ws));
        QCOMPARE(w.m.MASS_SOURCE, TMASS_SOURCE{});
    }

    void areaLoadsAssignedToThePanelsOfTheSelection() {
        Window w;
        for (const auto& p : {std::array<double, 2>{0, 0}, {6000, 0}, {12000, 0}, {12000, 4000}, {6000, 4000}, {0, 4000}})
            ADD_NEW_NODE(w.m, *w.ws.ui, p[0], p[1], 3000);
        // Nodes 1 to 3 run along y = 0 and 4 to 6 back along y = 4000. Six frames form the outline
        // and frame 2-5 divides it into two panels of 6000 x 4000: 1-2-5-6 and 2-3-4-5.
        for (const auto& [a, b] : {std::pair{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 1}, {2, 5}}) ADD_NEW_FRAME(w.m, *w.ws.ui, a, b);
        for (int k = 1; k <= w.m.NUM_FRAME; ++k) w.m.selectFrame(k);
        w.trigger("AssignAreaLoads1");
        QVERIFY(w.form.form("AreaLoads")->isVisible());
        w.in<QLineEdit>("AreaLoads", "Edit1")->setText("0.004");
        w.in<QPushButton>("AreaLoads", "Button1")->click();
        // Seven selected frames give two loads, one for each closed panel; the outer outline does
        // not count as a third.
        QCOMPARE(w.m.AREA_LOAD.size(), std::size_t{2});
        // The value is typed as positive and stored with its sign reversed.
        QCOMPARE(w.m.AREA_LOAD[0].Q, -0.004);
        QVERIFY2(w.in<QLabel>("AreaLoads", "ResultLabel")->text().startsWith("2 panels loaded."),
                 qPrintable(w.in<QLabel>("AreaLoads", "ResultLabel")->text()));
        // Both loads come from one click, so a single undo must remove them together.
        QVERIFY(UNDO(w.ws));
        QVERIFY(w.m.AREA_LOAD.empty());
    }
};

int main(int argc, char** argv) {
    QStandardPaths::setTestModeEnabled(true);
    kavrel::Application app(argc, argv);
    QCoreApplication::setApplicationName("KAVREL gravity windows test");
    TestGravityWindows test;
    // qExec returns the number of failed tests, which becomes the exit code.
    return QTest::qExec(&test, argc, argv);
}

#include "test_gravity_windows.moc"
