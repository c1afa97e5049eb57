// The Frame Loads window in the real main window: opened for the selected frames only, its
// boxes converted and checked before anything changes, the loads it assigns (one undo step),
// and the arrows the view then draws on the loaded side.
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "app/Application.h"
#include "app/MainWindow.h"
#include "app/ModelView.h"
#include "commands/FrameLoadAssign.h"
#include "model/Editing.h"
#include "view/LoadDrawing.h"
#include "view/Projection.h"
#include "workspace/UndoStep.h"

#include "MessageBoxes.h"

using namespace kavrel;

namespace {

struct Window {
    TForm1 form;
    Workspace& ws = form.workspace();
    Model& m = ws.model;

    // Frame 1 from (0, 0, 0) to (4000, 0, 0), frame 2 on to (6000, 0, 0): 4000 and 2000 long.
    Window() {
        form.show();
        ADD_NEW_NODE(m, *ws.ui, 0, 0, 0);
        ADD_NEW_NODE(m, *ws.ui, 4000, 0, 0);
        ADD_NEW_NODE(m, *ws.ui, 6000, 0, 0);
        ADD_NEW_FRAME(m, *ws.ui, 1, 2);
        ADD_NEW_FRAME(m, *ws.ui, 2, 3);
    }
    QWidget* win() const { return form.form("FrameLoads"); }
    template <class T>
    T* in(const char* control) const {
        T* c = win()->findChild<T*>(control);
        if (!c) qFatal("FrameLoads has no %s", control);
        return c;
    }
    void edit(const char* control, const QString& text) { in<QLineEdit>(control)->setText(text); }
    void press(const char* control) { in<QAbstractButton>(control)->click(); }
    void open() {
        for (int f : {1, 2}) m.selectFrame(f);
        form.findChild<QAction*>("AssignFrameLoads1")->trigger();
    }
    QString text(const char* control) const { return in<QLineEdit>(control)->text(); }
};

}  // namespace

class TestFrameLoadWindow : public QObject {
    Q_OBJECT
private slots:
    void needsAFrameSelection() {
        Window w;
        // The program says so (in a box modal to the main window) and opens nothing.
        const auto saidNoFrame = [&w] {
            auto* box = w.form.findChild<QMessageBox*>("NoFrameSelected");
            const bool said = box && box->isVisible() && box->text().contains("No frame is selected");
            if (box) box->button(QMessageBox::Ok)->click();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return said;
        };
        w.form.findChild<QToolButton*>("ToolButtonFrameLoads")->click();
        QVERIFY(saidNoFrame());
        QVERIFY(!w.win()->isVisible());
        w.m.selectNode(1);   // nodes do not count
        w.form.findChild<QAction*>("AssignFrameLoads1")->trigger();
        QVERIFY(saidNoFrame());
        QVERIFY(!w.win()->isVisible());
        QVERIFY(!w.form.findChild<QMessageBox*>("NoFrameSelected"));   // answered boxes go
        w.m.selectFrame(2);
        w.form.findChild<QToolButton*>("ToolButtonFrameLoads")->click();
        QVERIFY(w.win()->isVisible());
        QCOMPARE(w.win()->windowTitle(), QString("Frame Loads"));
        QCOMPARE(w.in<QLabel>("SelectionLabel")->text(), QString("1 frame selected"));
        QCOMPARE(w.in<QComboBox>("ComboBox1")->currentText(), QString("DEAD"));
        QCOMPARE(w.in<QComboBox>("ComboBox2")->currentText(), QString("Gravity (downwards, -Z)"));
    }

    void trapezoidInAbsoluteDistances() {
        Window w;
        w.open();
        QCOMPARE(w.in<QLabel>("SelectionLabel")->text(), QString("2 frames selected"));
        w.in<QComboBox>("ComboBox1")->setCurrentIndex(1);   // LIVE
        w.press("RadioGroup2Item1");                         // trapezoidal
        QVERIFY(w.in<QLineEdit>("Edit4")->isEnabled());
        // Absolute: the boxes keep naming the same points of the first frame (4000 mm).
        w.edit("Edit1", "0.25");
        w.press("RadioGroup3Item1");
        QCOMPARE(w.text("Edit1"), QString("1000"));
        QCOMPARE(w.text("Edit2"), QString("4000"));
        w.press("RadioGroup3Item1");   // chosen again: nothing to convert
        QCOMPARE(w.text("Edit2"), QString("4000"));
        w.press("RadioGroup3Item0");   // and back
        QCOMPARE(w.text("Edit1"), QString("0.25"));
        QCOMPARE(w.text("Edit2"), QString("1"));
        w.press("RadioGroup3Item1");
        w.edit("Edit1", "500");
        w.edit("Edit2", "1500");
        w.edit("Edit3", "5");
        w.edit("Edit4", "10");
        w.press("Button1");
        QVERIFY(!w.win()->isVisible());
        // Gravity: global Z with the sign turned; 500 to 1500 mm of 4000 and of 2000 mm.
        QCOMPARE(w.m.NUM_LOAD, 2);
        const double rd[3][2] = {{0, 0}, {0.125, 0.375}, {0.25, 0.75}};
        for (int k = 1; k <= 2; ++k) {
            const TLOAD& l = w.m.LOAD[k];
            QCOMPARE(l.NUM, k);
            QCOMPARE(l.TY, LOAD_FRAME);
            QCOMPARE(l.LCASE, std::string("LIVE"));
            QCOMPARE(l.DIR, LOAD_DIR_GLOBAL_Z);
            QCOMPARE(l.F1, -5.0);
            QCOMPARE(l.F2, -10.0);
            QCOMPARE(l.RD1, rd[k][0]);
            QCOMPARE(l.RD2, rd[k][1]);
        }
        QCOMPARE(w.ws.display.SHOW_LOAD_CASE, 2);
        QCOMPARE(w.ws.display.SHOW_LOAD_KIND, 1);
        QCOMPARE(w.m.NUM_SEL_FRAME, 0);
        QVERIFY(w.form.isWindowModified());
        // One undo step takes it all back, the selection too.
        w.form.findChild<QAction*>("Undo1")->trigger();
        QCOMPARE(w.m.NUM_LOAD, 0);
        QCOMPARE(w.m.NUM_SEL_FRAME, 2);
    }

    void badBoxesAndRefusalsChangeNothing() {
        Window w;
        w.open();
        w.press("RadioGroup2Item1");   // trapezoidal: all four boxes are read
        const struct {
            const char* box;
            const char* text;
            QStringList said;
        } cases[] = {
            {"Edit1", "", {"Start Distance", "''", "not a valid floating point value"}},
            {"Edit2", "1,5", {"End Distance", "'1,5'"}},
            {"Edit3", "abc", {"Start Value", "'abc'"}},
            {"Edit4", "1e999", {"End Value", "'1e999'"}},
            {"Edit2", "1.5", {"end distance 1.5", "more than 1"}},
            {"Edit1", "1", {"start distance 1", "less than the end distance 1"}},
            {"Edit3", "0", {"both zero"}},
        };
        for (const auto& c : cases) {
            w.edit("Edit1", "0");
            w.edit("Edit2", "1");
            w.edit("Edit3", "2");
            w.edit("Edit4", "0");
            w.edit(c.box, c.text);
            QString* said = answerNextMessage();
            w.press("Button1");
            for (const QString& part : c.said)
                QVERIFY2(said->contains(part), qPrintable(QString(c.box) + ": " + *said));
            QCOMPARE(w.m.NUM_LOAD, 0);
            QVERIFY(w.win()->isVisible());
            QCOMPARE(w.m.NUM_SEL_FRAME, 2);
            QVERIFY(!w.ws.history.canUndo());
        }
        // A distance beyond the second frame (2000 mm) names it.
        w.press("RadioGroup3Item1");
        w.edit("Edit1", "0");
        w.edit("Edit2", "3000");
        w.edit("Edit3", "2");
        QString* said = answerNextMessage();
        w.press("Button1");
        QVERIFY2(said->contains("frame 2") && said->contains("2000.0 mm"), qPrintable(*said));
        QCOMPARE(w.m.NUM_LOAD, 0);
        // A uniform load does not read the end value box.
        w.press("RadioGroup2Item0");
        QVERIFY(!w.in<QLineEdit>("Edit4")->isEnabled());
        w.edit("Edit2", "2000");
        w.edit("Edit4", "not read");
        w.press("Button1");
        QCOMPARE(w.m.NUM_LOAD, 2);
        QCOMPARE(w.m.LOAD[2].F2, -2.0);
        QCOMPARE(w.m.LOAD[1].RD2, 0.5);
    }

    void replaceDeleteAndTheKeys() {
        Window w;
        w.m.setLoadCount(3);
        w.m.LOAD[1] = uniformFrameLoad(1, "DEAD", LOAD_DIR_2, -1);
        w.m.LOAD[2] = uniformFrameLoad(1, "LIVE", LOAD_DIR_2, -2);
        w.m.LOAD[3] = uniformFrameLoad(2, "DEAD", LOAD_DIR_GLOBAL_X, 3);
        // Replace with local 1 = 4 on both frames in DEAD.
        w.open();
        w.in<QComboBox>("ComboBox2")->setCurrentIndex(0);
        w.edit("Edit1", "0");
        w.edit("Edit2", "1");
        w.edit("Edit3", "4");
        w.press("RadioGroup1Item1");
        QTest::keyClick(w.win(), Qt::Key_Return);   // Return presses OK
        QVERIFY(!w.win()->isVisible());
        QCOMPARE(w.m.NUM_LOAD, 3);
        QVERIFY(w.m.LOAD[1] == uniformFrameLoad(1, "LIVE", LOAD_DIR_2, -2));
        QVERIFY(w.m.LOAD[2] == uniformFrameLoad(1, "DEAD", LOAD_DIR_1, 4));
        QVERIFY(w.m.LOAD[3] == uniformFrameLoad(2, "DEAD", LOAD_DIR_1, 4));

        // Escape closes without a change.
        w.open();
        w.edit("Edit3", "99");
        QTest::keyClick(w.win(), Qt::Key_Escape);
        QVERIFY(!w.win()->isVisible());
        QCOMPARE(w.m.NUM_LOAD, 3);
        QCOMPARE(w.m.NUM_SEL_FRAME, 2);   // the selection stays

        // Delete reads no box (they are disabled) and removes DEAD from the selected frame.
        w.m.NUM_SEL_FRAME = 0;
        w.m.selectFrame(2);
        w.form.findChild<QAction*>("AssignFrameLoads1")->trigger();
        w.press("RadioGroup1Item2");
        QVERIFY(!w.in<QGroupBox>("GroupBox1")->isEnabled());
        w.edit("Edit3", "not read");
        w.press("Button1");
        QCOMPARE(w.m.NUM_LOAD, 2);
        QCOMPARE(w.m.LOAD[2].NUM, 1);
    }

    // Gravity on frame 1 seen in the XZ view: light grey arrows above the beam, none below.
    void arrowsOnTheLoadedSide() {
        Window w;
        w.form.findChild<QToolButton*>("ToolButton11")->click();   // XZ view
        w.m.selectFrame(1);
        w.form.findChild<QAction*>("AssignFrameLoads1")->trigger();
        w.edit("Edit3", "10");
        w.press("Button1");
        QCOMPARE(w.m.NUM_LOAD, 1);
        const QImage img = w.form.modelView()->picture();
        const QPoint a(w.m.NODE[1].DX, w.m.NODE[1].DY), b(w.m.NODE[2].DX, w.m.NODE[2].DY);
        QCOMPARE(a.y(), b.y());
        QVERIFY(b.x() - a.x() > 100);
        const QColor arrow(240, 240, 240);
        int above = 0, below = 0;
        for (int x = a.x() + 10; x < b.x() - 10; ++x)
            for (int dy = 3; dy <= LOAD_ARROW_PIXELS + 5; ++dy) {
                above += img.pixelColor(x, a.y() - dy) == arrow;
                below += img.pixelColor(x, a.y() + dy) == arrow;
            }
        QVERIFY2(above > 200, qPrintable(QString::number(above)));
        QCOMPARE(below, 0);
        // Show Loads with Cancel takes the loads off the drawing.
        w.form.findChild<QAction*>("Force1")->trigger();
        QCOMPARE(w.form.form("Form5")->windowTitle(), QString("Show Loads"));
        w.form.form("Form5")->findChild<QPushButton*>("Button3")->click();
        const QImage off = w.form.modelView()->picture();
        int left = 0;
        for (int x = a.x() + 10; x < b.x() - 10; ++x)
            for (int dy = 3; dy <= LOAD_ARROW_PIXELS + 5; ++dy)
                left += off.pixelColor(x, a.y() - dy) == arrow;
        QCOMPARE(left, 0);
    }
};

int main(int argc, char** argv) {
    QStandardPaths::setTestModeEnabled(true);   // settings go to a test folder
    kavrel::Application app(argc, argv);
    TestFrameLoadWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_frame_load_window.moc"
