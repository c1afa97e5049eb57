// Edit > Undo / Redo and their tool buttons in the real main window: enabled only with a step
// to apply, texts naming the command, short-cuts, and the windows' commands as steps.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "app/Application.h"
#include "app/MainWindow.h"
#include "app/ModelView.h"
#include "io/forms/DxfImportWindow.h"
#include "model/Editing.h"
#include "workspace/Pointer.h"

using namespace kavrel;

namespace {

struct Window {
    TForm1 form;
    Workspace& ws = form.workspace();
    Model& m = ws.model;

    Window() {
        form.show();
        form.activateWindow();
    }
    QAction* action(const char* name) const { return form.findChild<QAction*>(name); }
    QToolButton* tool(const char* name) const { return form.findChild<QToolButton*>(name); }
    void tool(const char* name, int) const { tool(name)->click(); }
    void press(const char* window, const char* control) {
        form.form(window)->findChild<QAbstractButton*>(control)->click();
    }
    void edit(const char* window, const char* control, const QString& text) {
        form.form(window)->findChild<QLineEdit*>(control)->setText(text);
    }
    // Texts and enabled state of both items and both buttons.
    void expect(const QString& undo, const QString& redo) const {
        for (auto [item, button, verb, text] :
             {std::tuple{"Undo1", "ToolButtonUndo", "Undo", undo},
              std::tuple{"Redo1", "ToolButtonRedo", "Redo", redo}}) {
            const QString label = text.isEmpty() ? QString(verb) : QString(verb) + " " + text;
            QCOMPARE(action(item)->text(), "&" + label);
            QCOMPARE(action(item)->isEnabled(), !text.isEmpty());
            QCOMPARE(tool(button)->toolTip(), label);
            QCOMPARE(tool(button)->isEnabled(), !text.isEmpty());
        }
    }
};


// Answers every message box that comes up while it lives: Discard for the save question, Yes
// for the new-model question.
struct BoxAnswerer {
    QTimer timer;
    BoxAnswerer() {
        QObject::connect(&timer, &QTimer::timeout, [] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            QAbstractButton* b = box->button(QMessageBox::Discard);
            if (!b) b = box->button(QMessageBox::Yes);
            if (b) b->click();
        });
        timer.start(5);
    }
};

}  // namespace

class TestUndoActions : public QObject {
    Q_OBJECT
private slots:
    void itemsButtonsAndShortcuts() {
        Window w;
        w.expect("", "");
        QCOMPARE(w.action("Undo1")->shortcut(), QKeySequence("Ctrl+Z"));
        QCOMPARE(w.action("Redo1")->shortcuts(),
                 (QList<QKeySequence>{QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")}));
        QVERIFY(!w.tool("ToolButtonUndo")->icon().isNull());
        QVERIFY(!w.tool("ToolButtonRedo")->icon().isNull());
        // The items sit at the top of the Edit menu.
        const QList<QAction*> edit = w.form.findChild<QMenu*>("EditMenu")->actions();
        QCOMPARE(edit.value(0), w.action("Undo1"));
        QCOMPARE(edit.value(1), w.action("Redo1"));
    }

    void moveWindowUndoneAndRedone() {
        Window w;
        for (int k = 0; k < 3; ++k) ADD_NEW_NODE(w.ws.model, *w.ws.ui, 1000.0 * k, 0, 0);
        ADD_NEW_FRAME(w.ws.model, *w.ws.ui, 1, 2);
        w.expect("", "");   // building the fixture through the primitives made no step
        w.m.selectNode(2);
        w.m.selectNode(3);
        w.action("Move1")->trigger();
        QVERIFY(w.form.form("Form25")->isVisible());
        w.edit("Form25", "Edit1", "500");
        w.press("Form25", "Button1");
        QCOMPARE(w.m.NODE[3].X, 2500.0);
        w.expect("Move", "");

        w.action("Undo1")->trigger();
        QCOMPARE(w.m.NODE[2].X, 1000.0);
        QCOMPARE(w.m.NODE[3].X, 2000.0);
        QCOMPARE(w.m.NUM_SEL_NODE, 2);   // the selection the Move was given
        w.expect("", "Move");
        w.tool("ToolButtonRedo")->click();
        QCOMPARE(w.m.NODE[3].X, 2500.0);
        w.expect("Move", "");

        // The short-cuts.
        QVERIFY(QTest::qWaitForWindowActive(&w.form));
        QTest::keyClick(&w.form, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.m.NODE[3].X, 2000.0);
        QTest::keyClick(&w.form, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(w.m.NODE[3].X, 2500.0);
        QTest::keyClick(&w.form, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(&w.form, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(w.m.NODE[3].X, 2500.0);
        for (QWidget* t : QApplication::topLevelWidgets()) t->hide();
    }

    void deleteKeyThenNewModelClears() {
        Window w;
        for (int k = 0; k < 3; ++k) ADD_NEW_NODE(w.ws.model, *w.ws.ui, 1000.0 * k, 0, 0);
        ADD_NEW_FRAME(w.ws.model, *w.ws.ui, 1, 2);
        ADD_NEW_FRAME(w.ws.model, *w.ws.ui, 2, 3);
        // Drawing a frame with the pointer: the first click on a node is no step, the second is.
        w.tool("ToolButton42", 0);
        ModelView* view = w.form.modelView();
        auto at = [&w](int n) { return QPoint(w.m.NODE[n].DX, w.m.NODE[n].DY); };
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, at(1));
        w.expect("", "");
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, at(3));
        QCOMPARE(w.m.NUM_FRAME, 3);
        w.expect("Add Frame", "");
        // Undo half way through a new frame: the frame starts again from its first node.
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, at(2));
        w.action("Undo1")->trigger();
        QCOMPARE(w.m.NUM_FRAME, 2);
        QCOMPARE(w.ws.OPERATION, OP_ADD_FRAME_I);
        QTest::mouseClick(view, Qt::RightButton, Qt::NoModifier, at(2));
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t != &w.form) t->hide();

        w.m.NUM_SEL_NODE = 0;
        w.m.NUM_SEL_FRAME = 0;
        w.m.selectFrame(1);
        QTest::keyClick(view, Qt::Key_Delete);
        QCOMPARE(w.m.NUM_FRAME, 1);
        w.expect("Delete", "");
        QCOMPARE(w.form.statusPanelText(5), QString("1"));
        w.tool("ToolButtonUndo")->click();
        QCOMPARE(w.m.NUM_FRAME, 2);
        QCOMPARE(w.form.statusPanelText(5), QString("2"));
        w.expect("", "Delete");
        QCOMPARE(w.m.NUM_SEL_FRAME, 1);

        // Saving keeps the history and marks the saved point.
        QTemporaryDir dir;
        w.form.askSaveFileName = [&dir] { return dir.filePath("undo.s2k"); };
        w.tool("ToolButtonRedo")->click();
        w.action("SaveFile1")->trigger();
        QVERIFY(w.ws.history.isAtSavedPoint());
        QVERIFY(!w.m.modified());
        w.expect("Delete", "");
        w.action("Undo1")->trigger();
        QVERIFY(!w.ws.history.isAtSavedPoint());
        QVERIFY(w.m.modified());   // the unsaved-changes state follows the history
        w.action("Redo1")->trigger();
        QVERIFY(!w.m.modified());   // back at the saved state
        w.action("Undo1")->trigger();
        QVERIFY(w.m.modified());

        BoxAnswerer answer;   // the model changed since the save: Discard
        w.action("NewModel1")->trigger();
        QCOMPARE(w.m.NUM_NODE, 0);
        w.expect("", "");
        QVERIFY(w.ws.history.isAtSavedPoint());
    }

    void openListsFollowUndo() {
        Window w;
        w.tool("ToolButton23", 0);   // load case names
        auto* cases = w.form.form("Form16")->findChild<QListWidget*>("ListBox1");
        w.edit("Form16", "Edit1", "WIND");
        w.press("Form16", "Button1");
        QCOMPARE(cases->count(), 3);
        w.expect("Add Load Case", "");
        w.action("Undo1")->trigger();
        QCOMPARE(w.m.NUM_CASE, 2);
        QCOMPARE(cases->count(), 2);   // the open list shows the model again
        w.action("Redo1")->trigger();
        QCOMPARE(cases->count(), 3);

        // A section window open on a section that the undo takes away closes unsaved.
        w.tool("ToolButton5", 0);
        auto* sections = w.form.form("Form13")->findChild<QListWidget*>("ListBox1");
        QComboBox* add = w.form.form("Form13")->findChild<QComboBox*>("ComboBox1");
        add->activated(0);   // Add Rectangle
        w.edit("Form15", "Edit1", "R300");
        w.press("Form15", "Button3");
        QCOMPARE(sections->count(), 2);
        sections->setCurrentRow(1);
        w.press("Form13", "Button3");   // Modify/Show the new section
        QVERIFY(w.form.form("Form15")->isVisible());
        w.expect("Frame Section", "");
        w.tool("ToolButtonUndo", 0);
        QCOMPARE(w.m.NUM_SEC, 1);
        QCOMPARE(sections->count(), 1);
        QVERIFY(!w.form.form("Form15")->isVisible());
        for (QWidget* t : QApplication::topLevelWidgets()) t->hide();
    }

    void openAndImportClear() {
        Window w;
        BoxAnswerer answer;   // Discard the points added before Open and Import
        auto addPoint = [&w] {
            w.action("AddPoint1")->trigger();
            w.edit("Form32", "Edit1", QString::number(w.m.NUM_NODE * 1000));
            w.press("Form32", "Button1");
        };
        addPoint();
        w.expect("Add Point", "");
        w.form.askOpenFileName = [] { return QString(KAVREL_EXAMPLES) + "/portal_frame.s2k"; };
        w.action("ImportSap2000txtfile1")->trigger();
        QVERIFY(w.m.NUM_NODE > 1);
        w.expect("", "");
        QVERIFY(w.ws.history.isAtSavedPoint());
        addPoint();
        auto* dxf = static_cast<TForm29*>(w.form.form("Form29"));
        dxf->askOpenFileName = [] { return QString(KAVREL_EXAMPLES) + "/plane_frame.dxf"; };
        w.action("Import1")->trigger();
        w.press("Form29", "Button1");
        w.expect("", "");
        QVERIFY(w.ws.history.isAtSavedPoint());   // an imported model counts as unchanged
        QVERIFY(!w.m.modified());
        for (QWidget* t : QApplication::topLevelWidgets()) t->hide();
    }

    void analysisRunIsNoStep() {
        Window w;
        for (int k = 0; k < 2; ++k) ADD_NEW_NODE(w.ws.model, *w.ws.ui, 0, 0, 3000.0 * k);
        ADD_NEW_FRAME(w.ws.model, *w.ws.ui, 1, 2);
        ADD_NEW_NODE(w.ws.model, *w.ws.ui, 5000, 0, 0);   // free: the run restrains it
        w.m.NODE[1].FIX = {0, 1, 1, 1, 1, 1, 1};
        w.m.selectNode(2);
        w.action("AssignJointLoad1")->trigger();
        w.edit("Form17", "Edit1", "1000");
        w.press("Form17", "Button1");
        w.expect("Joint Load", "");
        QTemporaryDir dir;
        QDir::setCurrent(dir.path());
        w.action("RunAnalysis1")->trigger();
        w.form.form("Form14")->findChild<QPushButton*>("Button2")->click();
        QCOMPARE(w.m.NODE[3].FIX[1], 1);
        w.expect("Joint Load", "");
        w.action("Undo1")->trigger();
        QCOMPARE(w.m.NUM_LOAD, 0);
        QCOMPARE(w.m.NODE[3].FIX[1], 1);
        w.expect("", "Joint Load");
        for (QWidget* t : QApplication::topLevelWidgets()) t->hide();
    }
};

int main(int argc, char** argv) {
    QStandardPaths::setTestModeEnabled(true);   // settings go to a test folder
    kavrel::Application app(argc, argv);
    TestUndoActions test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_undo_actions.moc"
