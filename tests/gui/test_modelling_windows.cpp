// The modelling windows in the real main window: opened by their buttons and menu items (with
// the selection guards), driven through their controls.
#include <QStandardPaths>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "app/Application.h"
#include "app/MainWindow.h"
#include "commands/forms/GridWindow.h"
#include "commands/forms/MassWindow.h"
#include "commands/forms/PointForceWindow.h"
#include "model/Editing.h"
#include "base/Errors.h"

#include "MessageBoxes.h"

using namespace kavrel;

namespace {

struct Window {
    TForm1 form;
    Workspace& ws = form.workspace();
    Model& m = ws.model;

    Window() { form.show(); }
    void tool(const char* name) { form.findChild<QToolButton*>(name)->click(); }
    void menu(const char* name) { form.findChild<QAction*>(name)->trigger(); }
    QWidget* win(const char* name) const { return form.form(name); }
    template <class T>
    T* in(const char* window, const char* control) const {
        T* c = win(window)->findChild<T*>(control);
        if (!c) qFatal("%s has no %s", window, control);
        return c;
    }
    void edit(const char* window, const char* control, const QString& text) {
        in<QLineEdit>(window, control)->setText(text);
    }
    void press(const char* window, const char* control) {
        in<QAbstractButton>(window, control)->click();
    }
    // A row of n nodes 1000 apart along X joined by frames.
    void row(int n) {
        for (int k = 0; k < n; ++k) ADD_NEW_NODE(ws.model, *ws.ui, 1000.0 * k, 0, 0);
        for (int k = 1; k < n; ++k) ADD_NEW_FRAME(ws.model, *ws.ui, k, k + 1);
    }
};

}  // namespace

class TestModellingWindows : public QObject {
    Q_OBJECT
private slots:
    void quickGrid() {
        Window w;
        w.menu("AddGridPoints1");
        QWidget* f = w.win("Form27");
        QVERIFY(f->isVisible());
        QCOMPARE(f->windowTitle(), QString("Quick Grid Points"));
        QCOMPARE(w.in<QLineEdit>("Form27", "Edit5")->text(), QString("4000"));
        w.press("Form27", "CheckBox1");
        w.press("Form27", "Button1");
        QCOMPARE(w.m.NUM_NODE, 64);
        QCOMPARE(w.m.NUM_FRAME, 144);
        QCOMPARE(w.form.statusPanelText(3), QString("64"));
        QVERIFY(f->isVisible());   // stays open for another lattice

        // A bad number anywhere: nothing changes.
        w.edit("Form27", "Edit9", "1.2.3");
        QVERIFY_THROWS_EXCEPTION(EConvertError, static_cast<TForm27*>(f)->Button1Click());
        QCOMPARE(w.m.NUM_NODE, 64);
        w.edit("Form27", "Edit9", "0");
        // A negative count is refused with a message.
        w.edit("Form27", "Edit2", "-3");
        QString* said = answerNextMessage();
        w.press("Form27", "Button1");
        QVERIFY(said->contains("negative"));
        QCOMPARE(w.m.NUM_NODE, 64);
        QCOMPARE(w.m.NUM_FRAME, 144);
        w.press("Form27", "Button2");
        QVERIFY(!f->isVisible());
    }

    // "Beams at the lowest level", ticked at first and open with frames only: unticked, the
    // lattice's first level gets no beams (4 x 4 x 4: 24 beams a level, 16 columns a storey).
    void quickGridWithoutBeamsAtTheLowestLevel() {
        Window w;
        w.menu("AddGridPoints1");
        auto* base = w.in<QCheckBox>("Form27", "CheckBoxBaseBeams");
        QCOMPARE(base->text(), QString("Beams at the lowest level"));
        QVERIFY(base->isChecked());
        QVERIFY(!base->isEnabled());
        w.press("Form27", "CheckBox1");
        QVERIFY(base->isEnabled());
        base->setChecked(false);
        w.press("Form27", "Button1");
        QCOMPARE(w.m.NUM_NODE, 64);
        QCOMPARE(w.m.NUM_FRAME, 3 * 24 + 3 * 16);
        for (int f = 1; f <= w.m.NUM_FRAME; ++f)
            QVERIFY(!(w.m.NODE[w.m.FRAME[f].I].Z == 0 && w.m.NODE[w.m.FRAME[f].J].Z == 0));
    }

    void loadCaseNames() {
        Window w;
        w.tool("ToolButton23");
        auto* list = w.in<QListWidget>("Form16", "ListBox1");
        auto* name = w.in<QLineEdit>("Form16", "Edit1");
        const auto items = [&] {
            QStringList out;
            for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
            return out;
        };
        QCOMPARE(items(), (QStringList{"DEAD", "LIVE"}));
        QCOMPARE(name->text(), QString("DEAD"));
        // A name that differs from another only in case, or that holds a blank, is refused with
        // a message that says why.
        for (const char* refused : {"dead", "DEAD LOAD"}) {
            name->setText(refused);
            QString* said = answerNextMessage();
            w.press("Form16", "Button1");
            QVERIFY2(said->contains(refused), qPrintable(*said));
            QCOMPARE(items(), (QStringList{"DEAD", "LIVE"}));
        }
        name->setText("WIND");
        w.press("Form16", "Button1");
        QCOMPARE(items(), (QStringList{"DEAD", "LIVE", "WIND"}));
        // Clicking an item copies it; Modify renames the selected one in place.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(1)).center());
        QCOMPARE(name->text(), QString("LIVE"));
        name->setText("L1");
        w.press("Form16", "Button2");
        QCOMPARE(w.m.LOAD_CASE[1], std::string("L1"));
        // Delete everything: the list ends empty, without an error.
        for (int k = 0; k < 3; ++k) w.press("Form16", "Button3");
        QCOMPARE(w.m.NUM_CASE, 0);
        QCOMPARE(list->count(), 0);
        w.press("Form16", "Button4");
        w.tool("ToolButton23");   // opening with no names
        QCOMPARE(list->count(), 0);
        QVERIFY(w.win("Form16")->isVisible());
    }

    void restraints() {
        Window w;
        w.row(3);
        w.tool("ToolButton47");
        QVERIFY(!w.win("Form20")->isVisible());   // no node selected
        w.m.NODE[2].FIX[3] = 1;
        w.m.selectNode(2);
        w.m.selectNode(3);
        w.menu("AssignJointRestraint1");
        QVERIFY(w.win("Form20")->isVisible());
        for (int k = 1; k <= 6; ++k)
            QCOMPARE(w.in<QCheckBox>("Form20", qPrintable(QString("CheckBox%1").arg(k)))->isChecked(),
                     k == 3);
        const struct {
            const char* button;
            const char* ticked;
        } fast[] = {{"ToolButton4", "111111"}, {"ToolButton3", "111000"},
                    {"ToolButton2", "001000"}, {"ToolButton1", "000000"}};
        for (const auto& b : fast) {
            w.press("Form20", b.button);
            QString got;
            for (int k = 1; k <= 6; ++k)
                got += w.in<QCheckBox>("Form20", qPrintable(QString("CheckBox%1").arg(k)))->isChecked() ? "1" : "0";
            QCOMPARE(got, QString(b.ticked));
        }
        w.press("Form20", "CheckBox5");
        w.press("Form20", "Button1");
        QVERIFY(!w.win("Form20")->isVisible());
        for (int n : {2, 3}) QCOMPARE(w.m.NODE[n].FIX, (std::array<std::int32_t, 7>{0, 0, 0, 0, 0, 1, 0}));
        QCOMPARE(w.m.NUM_SEL_NODE, 0);
    }

    void pointForces() {
        Window w;
        w.row(3);
        w.tool("ToolButton49");
        QVERIFY(!w.win("Form17")->isVisible());
        w.m.setLoadCount(1);
        w.m.LOAD[1] = {2, LOAD_JOINT, "LIVE", 0, 1234.56, 0, 0, 0, 0, -1};
        w.m.selectNode(2);
        w.menu("AssignJointLoad1");
        auto* combo = w.in<QComboBox>("Form17", "ComboBox1");
        QCOMPARE(combo->count(), 2);
        QCOMPARE(combo->currentText(), QString("LIVE"));
        QCOMPARE(w.in<QLineEdit>("Form17", "Edit1")->text(), QString("1.23456E+003"));   // all its digits
        QCOMPARE(w.in<QLineEdit>("Form17", "Edit6")->text(), QString("-1.000E+000"));

        // A bad value in the last box: no node changes (every box is converted first).
        combo->setCurrentIndex(0);
        w.edit("Form17", "Edit1", "10");
        w.edit("Form17", "Edit6", "ten");
        auto* f = static_cast<TForm17*>(w.win("Form17"));
        QVERIFY_THROWS_EXCEPTION(EConvertError, f->Button1Click());
        QCOMPARE(w.m.NUM_LOAD, 1);
        w.edit("Form17", "Edit6", "0");
        w.press("Form17", "Button1");   // add 10 in DEAD
        QVERIFY(!f->isVisible());
        QCOMPARE(w.m.NUM_LOAD, 2);
        QCOMPARE(w.m.LOAD[2].LCASE, std::string("DEAD"));
        QCOMPARE(w.m.LOAD[2].F1, 10.0);
        QCOMPARE(w.ws.display.SHOW_LOAD_CASE, 1);
        QCOMPARE(w.ws.display.SHOW_LOAD_KIND, 1);

        // "Replace" then "Delete" on node 2 in LIVE.
        w.m.selectNode(2);
        w.tool("ToolButton49");
        QCOMPARE(combo->currentText(), QString("LIVE"));   // its first record is in LIVE
        w.edit("Form17", "Edit3", "5");
        w.press("Form17", "RadioGroup1Item1");
        w.press("Form17", "Button1");
        QCOMPARE(w.m.LOAD[1].F3, 5.0);
        QCOMPARE(w.m.LOAD[1].F1, 1234.56);   // an unchanged box keeps the value
        QCOMPARE(w.ws.display.SHOW_LOAD_CASE, 2);

        // No load case names: OK says so and changes nothing.
        w.m.NUM_CASE = 0;
        w.m.selectNode(3);
        w.tool("ToolButton49");
        QCOMPARE(combo->count(), 0);
        QString* said = answerNextMessage();
        w.press("Form17", "Button1");
        QVERIFY(!said->isEmpty());
        QCOMPARE(w.m.NUM_LOAD, 2);
        QVERIFY(f->isVisible());
    }

    void masses() {
        Window w;
        w.row(2);
        w.m.NODE[2].M = {0, 1234.56, 0, 2};
        w.m.selectNode(2);
        w.m.selectNode(1);
        w.tool("ToolButton51");
        QCOMPARE(w.in<QLineEdit>("Form30", "Edit1")->text(), QString("1.23456E+003"));
        QCOMPARE(w.in<QLineEdit>("Form30", "Edit3")->text(), QString("2.000E+000"));
        w.edit("Form30", "Edit2", "7");
        w.press("Form30", "Button1");
        for (int n : {1, 2}) QCOMPARE(w.m.NODE[n].M, (std::array<double, 4>{0, 1234.56, 7, 2}));
        QVERIFY(!w.win("Form30")->isVisible());
        w.m.selectNode(1);
        w.tool("ToolButton51");
        w.edit("Form30", "Edit1", "junk");   // not read when deleting
        w.press("Form30", "RadioGroup1Item1");
        w.press("Form30", "Button1");
        QCOMPARE(w.m.NODE[1].M, (std::array<double, 4>{}));
    }

    // A mass that is not a number, or is negative, is refused with the box named; no node
    // changes and the window stays open.
    void massesRefusedNameTheBox() {
        Window w;
        w.row(2);
        w.m.NODE[2].M = {0, 1, 2, 3};
        const struct {
            const char* box;
            const char* typed;
            QString message;
        } cases[] = {
            {"Edit1", "-1", "Direction X (t): the mass is -1; a joint mass must be a finite number, zero or positive"},
            {"Edit2", "-0.001", "Direction Y (t): the mass is -0.001; a joint mass must be a finite number, zero or positive"},
            {"Edit3", "abc", "Direction Z (t): 'abc' is not a valid floating point value"},
            {"Edit1", "1e999", "Direction X (t): '1e999' is not a valid floating point value"},
        };
        for (const auto& c : cases) {
            w.m.selectNode(2);
            w.tool("ToolButton51");
            w.edit("Form30", c.box, c.typed);
            try {
                static_cast<TForm30*>(w.win("Form30"))->Button1Click();
                QFAIL("no error");
            } catch (const Error& e) {
                QCOMPARE(QString::fromUtf8(e.what()), c.message);
            }
            QCOMPARE(w.m.NODE[2].M, (std::array<double, 4>{0, 1, 2, 3}));
            QVERIFY(w.win("Form30")->isVisible());
            w.press("Form30", "Button2");
            w.m.NUM_SEL_NODE = 0;
        }
    }

    // Number boxes of the modelling windows name themselves when they refuse a text.
    void numberBoxesNameThemselves() {
        Window w;
        w.menu("AddGridPoints1");
        auto* grid = static_cast<TForm27*>(w.win("Form27"));
        const struct {
            const char* box;
            const char* typed;
            std::string message;
        } cases[] = {
            {"Edit2", "x", "Number of Grid Lines, Y direction: 'x' is not a valid integer value"},
            {"Edit5", "4,5.5", "Grid Spacing (mm), Y direction: '4,5.5' is not a valid floating point value"},
            {"Edit9", "1.2.3", "First Grid Line Location (mm), Z direction: '1.2.3' is not a valid floating point value"},
        };
        for (const auto& c : cases) {
            const QString before = w.in<QLineEdit>("Form27", c.box)->text();
            w.edit("Form27", c.box, c.typed);
            try {
                grid->Button1Click();
                QFAIL("no error");
            } catch (const EConvertError& e) {
                QCOMPARE(std::string(e.what()), c.message);
            }
            w.edit("Form27", c.box, before);
        }
        QCOMPARE(w.m.NUM_NODE, 0);
    }

    void axisOrientation() {
        Window w;
        w.row(3);
        w.tool("ToolButton46");
        QVERIFY(!w.win("Form24")->isVisible());
        w.m.FRAME[2].ANG = 350;
        w.m.selectFrame(2);
        w.menu("AssignFrameLocalAxes1");
        auto* e1 = w.in<QLineEdit>("Form24", "Edit1");
        auto* e2 = w.in<QLineEdit>("Form24", "Edit2");
        QVERIFY(e1->isEnabled() && !e2->isEnabled());
        w.press("Form24", "RadioGroup1Item1");
        QVERIFY(!e1->isEnabled() && e2->isEnabled());
        e2->setText("30");
        w.press("Form24", "Button1");
        QCOMPARE(w.m.FRAME[2].ANG, 380.0);
        QCOMPARE(w.ws.display.SHOW_FRAME_AXIS, FLAG_TRUE);
        QVERIFY(!w.win("Form24")->isVisible());
    }

    void selectBySections() {
        Window w;
        w.row(5);
        w.m.setSectionCount(3);
        w.m.SEC[2].NAME = "C400";
        w.m.SEC[3].NAME = "B300";
        const int secs[] = {3, 1, 2, 3};
        for (int k = 1; k <= 4; ++k) w.m.FRAME[k].SECNUM = secs[k - 1];
        w.menu("byFrameSections1");
        auto* list = w.in<QListWidget>("Form31", "ListBox1");
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->item(1)->text(), QString("C400"));
        list->item(0)->setSelected(true);
        w.press("Form31", "Button3");   // Clear All
        QVERIFY(list->selectedItems().isEmpty());
        list->item(2)->setSelected(true);
        list->item(1)->setSelected(true);
        w.press("Form31", "Button1");
        QCOMPARE(w.m.NUM_SEL_FRAME, 3);
        QCOMPARE((std::array<int, 3>{w.m.SEL_FRAME[1], w.m.SEL_FRAME[2], w.m.SEL_FRAME[3]}),
                 (std::array<int, 3>{1, 3, 4}));
    }

    void replicateMoveExtrudeMergeAddNode() {
        Window w;
        w.row(2);
        // Replicate: guarded by a selection; with the selection emptied meanwhile, OK keeps the
        // window open.
        w.tool("ToolButton33");
        QVERIFY(!w.win("Form23")->isVisible());
        w.m.selectFrame(1);
        w.menu("Replicate1");
        QVERIFY(w.win("Form23")->isVisible());
        w.edit("Form23", "Edit2", "5000");
        w.edit("Form23", "Edit4", "2");
        w.press("Form23", "CheckBox1");
        w.press("Form23", "Button1");
        QVERIFY(!w.win("Form23")->isVisible());
        QCOMPARE(w.m.NUM_NODE, 6);
        QCOMPARE(w.m.NUM_FRAME, 2);   // the original deleted
        w.m.selectNode(1);
        w.tool("ToolButton33");
        w.m.NUM_SEL_NODE = 0;
        w.press("Form23", "Button1");
        QVERIFY(w.win("Form23")->isVisible());
        w.press("Form23", "Button2");

        // Move node 1 up by 1000.
        w.m.selectNode(1);
        w.menu("Move1");
        w.edit("Form25", "Edit3", "1000");
        w.press("Form25", "Button1");
        QCOMPARE(w.m.NODE[1].Z, 1000.0);
        QVERIFY(!w.win("Form25")->isVisible());

        // Extrude node 2 twice along Y.
        w.tool("ToolButton55");
        QVERIFY(!w.win("Form28")->isVisible());
        w.m.selectNode(2);
        w.menu("ExtrudePointstoLines1");
        w.edit("Form28", "Edit2", "-2000");
        w.edit("Form28", "Edit4", "2");
        w.press("Form28", "Button1");
        QCOMPARE(w.m.NUM_NODE, 8);
        QCOMPARE(w.m.NUM_FRAME, 4);

        // Merge two nodes 20 apart with a tolerance of 25.
        ADD_NEW_NODE(w.ws.model, *w.ws.ui, 1000, -20, 0);   // node 9, near node 2
        ADD_NEW_FRAME(w.ws.model, *w.ws.ui, 9, 3);
        w.m.selectNode(2);
        w.m.selectNode(9);
        w.menu("MergePoints1");
        QCOMPARE(w.in<QLineEdit>("Form26", "Edit1")->text(), QString("10"));
        w.edit("Form26", "Edit1", "25");
        w.press("Form26", "Button1");
        QCOMPARE(w.m.NUM_NODE, 8);
        QCOMPARE(w.m.FRAME[5].I, 2);

        // Add Node: always opens; closes even when the point is taken.
        w.menu("AddPoint1");
        w.edit("Form32", "Edit1", "5");
        w.edit("Form32", "Edit3", "1000");
        w.press("Form32", "Button1");
        QCOMPARE(w.m.NUM_NODE, 8);
        QVERIFY(!w.win("Form32")->isVisible());
        w.tool("ToolButton16");
        w.edit("Form32", "Edit2", "77000");
        w.press("Form32", "Button1");
        QCOMPARE(w.m.NUM_NODE, 9);
        QCOMPARE(w.m.NODE[9].Y, 77000.0);
    }
};

int main(int argc, char** argv) {
    QStandardPaths::setTestModeEnabled(true);   // settings go to a test folder
    kavrel::Application app(argc, argv);
    TestModellingWindows test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_modelling_windows.moc"
