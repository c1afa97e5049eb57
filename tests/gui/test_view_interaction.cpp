// Working the view in the real main window: presses, drags, releases, wheel notches and keys on
// the drawing surface; the display settings and information windows.
#include <QStandardPaths>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QStandardPaths>
#include <QtTest>

#include "app/Application.h"
#include "app/MainWindow.h"
#include "app/ModelView.h"
#include "model/Editing.h"
#include "workspace/Pointer.h"
#include "view/Projection.h"

using namespace kavrel;

namespace {

// Gives a test the real main window on screen, with shortcuts into its workspace, model and
// drawing view, so that a test can send mouse and key events to the view and then compare model
// state, status texts and windows. The form must stay the first member: the references and the
// view pointer below are initialised from it, in declaration order. Node, frame and selection
// numbers start at 1 throughout.
struct Window {
    TForm1 form;
    Workspace& ws = form.workspace();
    Model& m = ws.model;
    ModelView* view = form.modelView();

    Window() {
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
    }
    void click(const char* button) { form.findChild<QToolButton*>(button)->click(); }
    // Takes the node's pixel position from DX and DY at the moment of the call, so the node must
    // have been projected beforehand; grid() ends with XY_VIEW for that. Pixel y grows downward
    // while model y grows upward in this view.
    QPoint at(int node) const { return {m.NODE[node].DX, m.NODE[node].DY}; }
    // Moves through the midpoint first, so the view gets an intermediate position before the end
    // point. The modifiers go with the press and the release, not with the moves.
    void drag(QPoint a, QPoint b, Qt::MouseButton button = Qt::LeftButton,
              Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::mousePress(view, button, mods, a);
        QTest::mouseMove(view, (a + b) / 2);
        QTest::mouseMove(view, b);
        QTest::mouseRelease(view, button, mods, b);
    }
    // A 3 x 2 grid of nodes 1000 mm apart with frames along x, fitted into the view.
    void grid() {
        // The x index runs fastest, so a node's number is 3 * j + i + 1: nodes 1 to 3 form the
        // lower row on screen and 4 to 6 the upper one. Tests rely on this numbering, and on
        // frames 1 and 2 lying in the lower row and 3 and 4 in the upper.
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 3; ++i) ADD_NEW_NODE(ws.model, *ws.ui, 1000.0 * i, 1000.0 * j, 0);
        ADD_NEW_FRAME(ws.model, *ws.ui, 1, 2);
        ADD_NEW_FRAME(ws.model, *ws.ui, 2, 3);
        ADD_NEW_FRAME(ws.model, *ws.ui, 4, 5);
        ADD_NEW_FRAME(ws.model, *ws.ui, 5, 6);
        XY_VIEW(ws);
    }
    // The search starts at the named form because both Form9 and Form34 own a table called
    // StringGrid1.
    QTableWidget* grid(const char* form_) const {
        return form.form(form_)->findChild<QTableWidget*>("StringGrid1");
    }
};

}  // namespace

// Qt Test runs each private slot as a separate test. Each slot builds its own Window, and a failed
// check returns from the slot, so the checks after it do not run.
class TestViewInteraction : public QObject {
    Q_OBJECT
private slots:
    void boxSelectionWithCtrlAndTheBand() {
        Window w;
        w.grid();
        w.click("ToolButton17");   // select frame
        QCOMPARE(w.form.statusPanelText(1), QString("Select Frame"));
        // Node 1 is the lower left corner of the grid and node 6 the upper right, so 20 pixels
        // outward on each side encloses all four frames.
        const QPoint a = w.at(1) + QPoint(-20, 20), b = w.at(6) + QPoint(20, -20);
        // The events are sent one by one instead of through drag(), because the rubber band can
        // only be checked between the move and the release.
        QTest::mousePress(w.view, Qt::LeftButton, Qt::NoModifier, a);
        QTest::mouseMove(w.view, b);
        QVERIFY(w.view->rubberBandVisible());
        QTest::mouseRelease(w.view, Qt::LeftButton, Qt::NoModifier, b);
        QVERIFY(!w.view->rubberBandVisible());
        QCOMPARE(w.m.NUM_SEL_FRAME, 4);
        QCOMPARE(w.form.statusPanelText(11), QString("Num Select Beams = 4"));
        // Ctrl and a box around the upper row removes frames 3 and 4.
        w.drag(w.at(4) + QPoint(-20, -20), w.at(6) + QPoint(20, 20), Qt::LeftButton,
               Qt::ControlModifier);
        QCOMPARE(w.m.NUM_SEL_FRAME, 2);
        QCOMPARE(w.m.SEL_FRAME[1], 1);
        QCOMPARE(w.m.SEL_FRAME[2], 2);
        // Delete removes the selected frames.
        QTest::keyClick(w.view, Qt::Key_Delete);
        // Frames 1 and 2 were still selected, so 4 - 2 = 2 frames remain, and the selection must
        // not keep numbers of deleted frames.
        QCOMPARE(w.m.NUM_FRAME, 2);
        QCOMPARE(w.m.NUM_SEL_FRAME, 0);
    }

    void nodeBoxEdgesAndDeleteOfNodes() {
        Window w;
        w.grid();
        w.click("ToolButton50");   // select node (second tool bar)
        // Left edge through node 1, right edge through node 2: only node 1.
        w.drag(w.at(1) + QPoint(0, -5), w.at(2) + QPoint(0, 5));
        QCOMPARE(w.m.NUM_SEL_NODE, 1);
        QCOMPARE(w.m.SEL_NODE[1], 1);
        QCOMPARE(w.form.statusPanelText(11), QString("Num Select Nodes = 1"));
        QTest::keyClick(w.view, Qt::Key_Delete);
        // Node 1 carried only frame 1, so one node and one frame disappear: 6 - 1 = 5 and 4 - 1 =
        // 3.
        QCOMPARE(w.m.NUM_NODE, 5);
        QCOMPARE(w.m.NUM_FRAME, 3);   // frame 1-2 went with the node
    }

    void addFrameModeAndRightClick() {
        Window w;
        w.grid();
        w.click("ToolButton42");
        // A miss 60 pixels below node 1 must leave the mode waiting for its first node.
        QTest::mouseClick(w.view, Qt::LeftButton, Qt::NoModifier, w.at(1) + QPoint(0, 60));
        QCOMPARE(w.ws.OPERATION, OP_ADD_FRAME_I);   // empty space
        QTest::mouseClick(w.view, Qt::LeftButton, Qt::NoModifier, w.at(1));
        // The 0 holds the place of the second node, which has not been picked yet.
        QCOMPARE(w.form.statusPanelText(11), QString("ADD FRAME = 1,0"));
        QTest::mouseClick(w.view, Qt::LeftButton, Qt::NoModifier, w.at(5));
        QCOMPARE(w.m.NUM_FRAME, 5);
        QCOMPARE(w.m.FRAME[5].I, 1);
        QCOMPARE(w.m.FRAME[5].J, 5);
        // A right click cancels the mode and, with one frame and one node selected, opens both
        // information windows.
        w.m.selectFrame(5);
        w.m.selectNode(2);
        QTest::mouseClick(w.view, Qt::RightButton, Qt::NoModifier, QPoint(5, 300));
        QCOMPARE(w.ws.OPERATION, OP_NONE);
        QVERIFY(w.form.form("Form9")->isVisible());
        QVERIFY(w.form.form("Form34")->isVisible());
        w.form.form("Form9")->hide();
        w.form.form("Form34")->hide();
    }

    void middleDragPansAndWheelZooms() {
        Window w;
        w.grid();
        w.click("ToolButton30");
        const double panX = w.ws.view.VIEW_PAN_X, scale = w.ws.view.VIEW_SCALE;
        w.drag(QPoint(300, 300), QPoint(340, 300), Qt::MiddleButton);
        QCOMPARE(w.ws.OPERATION, OP_PAN);
        QCOMPARE(w.form.statusPanelText(1), QString("Pan"));
        // The drag covers 340 - 300 = 40 pixels, and VIEW_SCALE converts pixels to model units.
        // The pan value falls as the pointer moves right, so the drawing follows the pointer.
        QVERIFY(std::abs(w.ws.view.VIEW_PAN_X - (panX - 40 * scale)) < 1e-9);
        // One wheel notch is an angle delta of 120, so -240 is two notches. The pixel delta stays
        // empty, leaving the angle as the only input.
        QWheelEvent down(QPointF(300, 300), w.view->mapToGlobal(QPointF(300, 300)), QPoint(),
                         QPoint(0, -240), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w.view, &down);   // two notches toward the user
        // Each notch multiplies the scale by 0.9, and 0.9 * 0.9 = 0.81. Fewer model units per
        // pixel means that turning the wheel toward the user enlarges the drawing.
        QVERIFY(std::abs(w.ws.view.VIEW_SCALE - scale * 0.81) < 1e-9);
    }

    void viewOptionWindow() {
        Window w;
        w.grid();
        w.form.findChild<QAction*>("ViewOption1")->trigger();
        QWidget* f4 = w.form.form("Form4");
        QVERIFY(f4->isVisible());
        auto* frame = f4->findChild<QCheckBox*>("CheckBox3");
        auto* labels = f4->findChild<QCheckBox*>("CheckBox4");
        QVERIFY(frame->isChecked());
        QVERIFY(!labels->isChecked());
        frame->setChecked(false);
        f4->findChild<QPushButton*>("Button2")->click();   // Cancel
        QVERIFY(w.ws.display.SHOW_FRAME);
        w.form.findChild<QToolButton*>("ToolButton9")->click();
        // The box was unchecked before Cancel, so reopening has to load the check boxes from the
        // display flags again.
        QVERIFY(frame->isChecked());                       // flags unchanged
        frame->setChecked(false);
        labels->setChecked(true);
        f4->findChild<QPushButton*>("Button1")->click();   // OK
        QVERIFY(!f4->isVisible());
        QCOMPARE(w.ws.display.SHOW_FRAME, FLAG_FALSE);
        QCOMPARE(w.ws.display.SHOW_FRAME_NUM, FLAG_TRUE);
        // No frame line left at a quarter of frame 1.
        const QImage img = w.view->picture();
        // Weights 3 and 1 put the point a quarter of the way from node 1 to node 2: with x at 100
        // and 500, (300 + 500) / 4 = 200.
        const QPoint q = (w.at(1) * 3 + w.at(2)) / 4;
        QVERIFY(img.pixelColor(q) != QColor(0, 255, 0));
        QCOMPARE(img.pixelColor(q + QPoint(0, 4)), QColor(Qt::black));
    }

    void informationWindowsCells() {
        Window w;
        ADD_NEW_NODE(w.ws.model, *w.ws.ui, 0, 0, 0);
        // Offsets of 3000 and 4000 give a 3-4-5 triangle, hence the exact length 5000.000 expected
        // in row 13.
        ADD_NEW_NODE(w.ws.model, *w.ws.ui, 3000, 4000, 0);
        ADD_NEW_FRAME(w.ws.model, *w.ws.ui, 1, 2);
        w.m.FRAME[1].ANG = 30;
        // Slot 0 of FIX and M is unused; the window shows slots 1 to 6 of FIX and 1 to 3 of M.
        w.m.NODE[2].FIX = {0, 1, 1, 1, 0, 0, 0};
        w.m.NODE[2].M = {0, 1.5, 2, 0};
        w.m.selectFrame(1);
        w.m.selectNode(2);
        w.form.findChild<QAction*>("ShowInfo1")->trigger();   // Ctrl+I
        QTableWidget* g9 = w.grid("Form9");
        QCOMPARE(g9->item(0, 0)->text(), QString("Member"));
        QCOMPARE(g9->item(13, 0)->text(), QString("Length"));
        QCOMPARE(g9->item(2, 1)->text(), QString("2"));
        QCOMPARE(g9->item(7, 1)->text(), QString("4000.000"));
        // The test never sets the section or the material, so these texts check what a newly added
        // frame starts with.
        QCOMPARE(g9->item(9, 1)->text(), QString("B200X500"));
        // The angle of 30 is shown with three decimals and a three-digit exponent.
        QCOMPARE(g9->item(10, 1)->text(), QString("3.000E+001"));
        QCOMPARE(g9->item(11, 1)->text(), QString("1"));
        QCOMPARE(g9->item(12, 1)->text(), QString("CONC"));
        QCOMPARE(g9->item(13, 1)->text(), QString("5000.000"));
        QCOMPARE(w.form.form("Form9")->findChild<QLineEdit*>("Edit1")->text(), QString("1"));
        QTableWidget* g34 = w.grid("Form34");
        QCOMPARE(g34->item(6, 0)->text(), QString("Masses"));
        QCOMPARE(g34->item(1, 1)->text(), QString("2"));
        QCOMPARE(g34->item(3, 1)->text(), QString("4000.000"));
        QCOMPARE(g34->item(5, 1)->text(), QString("1,1,1,0,0,0"));
        QCOMPARE(g34->item(6, 1)->text(), QString("1.500,2.000,0.000"));
        // Closing the frame window by its frame keeps the selection; its Close button clears it.
        w.form.form("Form9")->close();
        QCOMPARE(w.m.NUM_SEL_FRAME, 1);
        w.form.findChild<QAction*>("ShowInfo1")->trigger();
        w.form.form("Form9")->findChild<QPushButton*>("Button2")->click();
        QCOMPARE(w.m.NUM_SEL_FRAME, 0);
        // Closing the node window in any way clears the node selection.
        w.form.form("Form34")->close();
        QCOMPARE(w.m.NUM_SEL_NODE, 0);

        // Point displacements in the deformed display.
        w.m.NODE[2].MX = 1.25;
        w.m.NODE[2].RZ = -0.001;
        // In this mode a right click on a node opens Form22 with its displacements. The mode is
        // set directly in the workspace, so the test requests the redraw itself.
        w.ws.display.DISPLAY_MODE = "Deformation";
        requestFullRedraw(w.ws);
        // Nothing is selected at this point, so the click itself has to pick node 2.
        QTest::mouseClick(w.view, Qt::RightButton, Qt::NoModifier, w.at(2));
        QWidget* f22 = w.form.form("Form22");
        QVERIFY(f22->isVisible());
        QCOMPARE(f22->findChild<QLabel*>("Label1")->text(), QString("Point Object  2"));
        QCOMPARE(f22->findChild<QLineEdit*>("Edit1")->text(), QString("1.250E+000"));
        QCOMPARE(f22->findChild<QLineEdit*>("Edit6")->text(), QString("-1.000E-003"));
        QCOMPARE(w.form.statusPanelText(11), QString("Show Deformation"));
        f22->findChild<QPushButton*>("Button1")->click();
        QCOMPARE(w.m.NUM_SEL_NODE, 0);
        QTest::mouseClick(w.view, Qt::RightButton, Qt::NoModifier, QPoint(5, 300));
        QVERIFY(!f22->isVisible());
    }

    void showJointLoadWindow() {
        Window w;
        ADD_NEW_NODE(w.ws.model, *w.ws.ui, 0, 0, 0);
        w.m.setLoadCount(1);
        w.m.LOAD[1].TY = LOAD_JOINT;
        w.m.LOAD[1].NUM = 1;
        w.m.LOAD[1].LCASE = "LIVE";
        w.m.LOAD[1].F1 = 5000;
        w.form.findChild<QAction*>("Force1")->trigger();
        QWidget* f5 = w.form.form("Form5");
        auto* combo = f5->findChild<QComboBox*>("ComboBox3");
        QCOMPARE(combo->count(), 2);
        QCOMPARE(combo->currentText(), QString("DEAD"));
        // The combo box counts from 0 but SHOW_LOAD_CASE from 1, so entry 1 becomes case 2; 0
        // means that no case is shown.
        combo->setCurrentIndex(1);
        f5->findChild<QPushButton*>("Button2")->click();
        QCOMPARE(w.ws.display.SHOW_LOAD_CASE, 2);
        QCOMPARE(w.ws.display.SHOW_LOAD_KIND, 1);
        const QImage img = w.view->picture();
        // Counts matching pixels in a 24 by 30 patch to the right of and below node 1. A threshold
        // of 100 out of 720 checks that the boxes are there without fixing their exact size.
        int grey = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 6; x < 30; ++x)
                grey += img.pixelColor(w.at(1) + QPoint(x, y)) == QColor(240, 240, 240);
        QVERIFY(grey > 100);   // the labels' light grey boxes
        w.form.findChild<QAction*>("Force1")->trigger();
        f5->findChild<QPushButton*>("Button3")->click();
        QCOMPARE(w.ws.display.SHOW_LOAD_CASE, 0);
        QCOMPARE(w.ws.display.SHOW_LOAD_KIND, 0);
    }
};

int main(int argc, char** argv) {
    // Must come before the application object is created, so that settings paths looked up during
    // its construction already point to the test folder.
    QStandardPaths::setTestModeEnabled(true);   // settings go to a test folder
    // A hand-written main is used because the windows need the program's own Application class,
    // which must exist before any widget does.
    kavrel::Application app(argc, argv);
    TestViewInteraction test;
    // The result is the number of failed tests, so the process exits with 0 only when all pass.
    return QTest::qExec(&test, argc, argv);
}

#include "test_view_interaction.moc"
