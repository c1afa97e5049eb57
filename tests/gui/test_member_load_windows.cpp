// The windows of point loads, settlements, temperature loads and general sections in the real
// main window: what they store, what they refuse (nothing changes), and one undo step each.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QtTest>

#include "app/Application.h"
#include "app/MainWindow.h"
#include "model/Editing.h"
#include "section/SectionTable.h"

#include "MessageBoxes.h"

using namespace kavrel;

namespace {

// Each test builds its own Window, so loads and selections never carry over from one test to the
// next. ws and m refer into form, and members are initialised in the order they are declared, so
// form has to stay first.
struct Window {
    TForm1 form;
    Workspace& ws = form.workspace();
    Model& m = ws.model;

    // Frame 1 from (0, 0, 0) to (4000, 0, 0), node 1 fixed.
    Window() {
        form.show();
        ADD_NEW_NODE(m, *ws.ui, 0, 0, 0);
        ADD_NEW_NODE(m, *ws.ui, 4000, 0, 0);
        ADD_NEW_FRAME(m, *ws.ui, 1, 2);
        // The leading 0 fills slot 0, as directions are counted from 1. Node 2 is left free, which
        // the settlement test relies on for its refusal.
        m.NODE[1].FIX = {0, 1, 1, 1, 1, 1, 1};
    }
    template <class T>
    T* in(const char* window, const char* control) const {
        // A wrong control name ends the run here with both names printed, instead of handing the
        // caller a null pointer.
        T* c = form.form(window)->findChild<T*>(control);
        if (!c) qFatal("%s has no %s", window, control);
        return c;
    }
    void edit(const char* window, const char* control, const QString& text) {
        in<QLineEdit>(window, control)->setText(text);
    }
    // Looking the control up as QAbstractButton lets one helper serve push buttons and radio
    // buttons alike.
    void press(const char* window, const char* control) { in<QAbstractButton>(window, control)->click(); }
    void trigger(const char* action) { form.findChild<QAction*>(action)->trigger(); }
};

}  // namespace

class TestMemberLoadWindows : public QObject {
    Q_OBJECT
private slots:
    // The typed distance is stored as a fraction of the 4000 long frame: 1000 gives RD1 = 0.25 and
    // 3000 gives 0.75, while 5000 would give 1.25 and is refused.
    void pointLoadsInAbsoluteDistance() {
        Window w;
        w.m.selectFrame(1);
        w.trigger("AssignFrameLoads1");
        w.press("FrameLoads", "RadioGroup2Item2");   // point
        QVERIFY(!w.in<QLineEdit>("FrameLoads", "Edit2")->isEnabled());
        w.press("FrameLoads", "RadioGroup3Item1");   // absolute
        w.edit("FrameLoads", "Edit1", "1000");
        w.edit("FrameLoads", "Edit3", "15000");
        w.press("FrameLoads", "Button1");
        QCOMPARE(w.m.NUM_LOAD, 1);
        const TLOAD& l = w.m.LOAD[1];
        QCOMPARE(l.TY, LOAD_POINT);
        QCOMPARE(l.DIR, LOAD_DIR_GLOBAL_Z);   // gravity: downwards
        // The value is typed as a positive 15000 and stored negative, because the load acts along
        // global Z, where down is minus.
        QCOMPARE(l.F1, -15000.0);
        QCOMPARE(l.RD1, 0.25);
        // A second one is added beside it; a distance beyond the frame is refused.
        w.m.selectFrame(1);
        w.trigger("AssignFrameLoads1");
        w.press("FrameLoads", "RadioGroup2Item2");
        w.press("FrameLoads", "RadioGroup3Item1");
        w.edit("FrameLoads", "Edit1", "5000");
        w.edit("FrameLoads", "Edit3", "100");
        // Asked for before the click that brings up the message; the text is read through the
        // pointer only afterwards.
        const QString* said = answerNextMessage();
        w.press("FrameLoads", "Button1");
        QVERIFY2(said->contains("beyond the end of frame 1"), qPrintable(*said));
        QCOMPARE(w.m.NUM_LOAD, 1);
        // The window keeps its other entries after the refusal, so correcting the distance alone
        // is enough for the next press.
        w.edit("FrameLoads", "Edit1", "3000");
        w.press("FrameLoads", "Button1");
        QCOMPARE(w.m.NUM_LOAD, 2);
        QCOMPARE(w.m.LOAD[2].RD1, 0.75);
        // One undo takes back the second load and leaves the first, so each press is a step of its
        // own.
        w.trigger("Undo1");
        QCOMPARE(w.m.NUM_LOAD, 1);
    }

    void settlementsOnlyOnRestrainedDirections() {
        Window w;
        w.m.selectNode(2);   // free
        w.trigger("AssignJointSettlements1");
        w.edit("JointSettlements", "Edit3", "-10");
        const QString* said = answerNextMessage();
        w.press("JointSettlements", "Button1");
        QVERIFY2(said->contains("free in U3"), qPrintable(*said));
        QCOMPARE(w.m.NUM_LOAD, 0);
        // Empties the selection first; otherwise the free node 2 would still be in it beside node
        // 1.
        w.m.NUM_SEL_NODE = 0;
        w.m.selectNode(1);
        // Edit3 still holds -10 from the refused attempt, so the same entry is now accepted.
        w.press("JointSettlements", "Button1");
        QCOMPARE(w.m.NUM_LOAD, 1);
        QCOMPARE(w.m.LOAD[1].TY, LOAD_DISPLACEMENT);
        QCOMPARE(w.m.LOAD[1].NUM, 1);
        QCOMPARE(w.m.LOAD[1].F3, -10.0);
        w.trigger("Undo1");
        QCOMPARE(w.m.NUM_LOAD, 0);
    }

    void temperatureOfTheSelectedFrames() {
        Window w;
        w.m.selectFrame(1);
        w.trigger("AssignFrameTemperature1");
        w.edit("FrameTemperature", "Edit1", "30");
        // Edit1 is valid and Edit2 is not: the count of 0 below shows that nothing is stored when
        // one entry fails.
        w.edit("FrameTemperature", "Edit2", "x");
        const QString* said = answerNextMessage();
        w.press("FrameTemperature", "Button1");
        QVERIFY2(said->contains("'x' is not a valid"), qPrintable(*said));
        QCOMPARE(w.m.NUM_LOAD, 0);
        w.edit("FrameTemperature", "Edit2", "10");
        w.press("FrameTemperature", "Button1");
        QCOMPARE(w.m.NUM_LOAD, 1);
        QCOMPARE(w.m.LOAD[1].TY, LOAD_TEMPERATURE);
        QCOMPARE(w.m.LOAD[1].F1, 30.0);
        QCOMPARE(w.m.LOAD[1].F2, 10.0);
        QCOMPARE(w.m.LOAD[1].F3, 0.0);
    }

    void generalSectionAndThermalExpansion() {
        Window w;
        QCOMPARE(w.m.MAT[1].A, DEFAULT_THERMAL_EXPANSION);
        w.trigger("FrameSection1");
        auto* combo = w.in<QComboBox>("Form13", "ComboBox1");
        QCOMPARE(combo->itemText(4), QString("Add General"));
        // Changing a combo box's index from code does not emit activated, which stands for a
        // user's choice, so the signal is emitted by hand.
        emit combo->activated(4);
        const char* values[6] = {"36", "20", "0", "1000", "492", "493"};
        // The six values go into Edit2 to Edit7 (k + 2), in the order sectionDimensions gives them
        // back.
        for (int k = 0; k < 6; ++k) w.edit("Form15", QString("Edit%1").arg(k + 2).toUtf8().constData(), values[k]);
        QVERIFY(w.form.form("Form15")->isVisible());
        w.press("Form15", "Button3");
        QCOMPARE(w.m.NUM_SEC, 2);
        QCOMPARE(w.m.SEC[2].SHAPE, SHAPE_GENERAL);
        QCOMPARE(sectionDimensions(w.m.SEC[2]), (std::array<double, 6>{36, 20, 0, 1000, 492, 493}));
    }
};

// Test mode is set before the application object exists, so standard paths looked up during its
// start already point to the test location.
int main(int argc, char** argv) {
    QStandardPaths::setTestModeEnabled(true);
    kavrel::Application app(argc, argv);
    TestMemberLoadWindows test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_member_load_windows.moc"
