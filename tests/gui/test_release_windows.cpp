// The Assign Frame Releases and Assign Joint Springs windows in the real main window: opened for
// the selection only, the Truss member button, the boxes converted and checked before anything
// changes, one undo step each, and the marks the view draws (a circle near a released end, a
// zigzag below a node on springs).
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "app/Application.h"
#include "app/MainWindow.h"
#include "app/ModelView.h"
#include "model/EndReleases.h"
#include "model/Editing.h"
#include "view/Projection.h"
#include "workspace/UndoStep.h"

#include "MessageBoxes.h"

using namespace kavrel;

namespace {

struct Window {
    TForm1 form;
    Workspace& ws = form.workspace();
    Model& m = ws.model;

    // A beam from (0, 0, 0) to (4000, 0, 0).
    Window() {
        form.show();
        ADD_NEW_NODE(m, *ws.ui, 0, 0, 0);
        ADD_NEW_NODE(m, *ws.ui, 4000, 0, 0);
        ADD_NEW_FRAME(m, *ws.ui, 1, 2);
    }
    template <class T>
    T* in(const char* window, const char* control) const {
        T* c = form.form(window)->findChild<T*>(control);
        if (!c) qFatal("%s has no %s", window, control);
        return c;
    }
};

}  // namespace

class TestReleaseWindows : public QObject {
    Q_OBJECT
private slots:
    void openedForTheSelectionOnly() {
        Window w;
        w.form.findChild<QAction*>("AssignFrameReleases1")->trigger();
        QVERIFY(!w.form.form("FrameReleases")->isVisible());
        w.form.findChild<QAction*>("AssignJointSprings1")->trigger();
        QVERIFY(!w.form.form("JointSprings")->isVisible());
        w.m.selectFrame(1);
        w.form.findChild<QAction*>("AssignFrameReleases1")->trigger();
        QVERIFY(w.form.form("FrameReleases")->isVisible());
    }

    void trussButtonAndOneUndoStep() {
        Window w;
        w.m.selectFrame(1);
        w.form.findChild<QAction*>("AssignFrameReleases1")->trigger();
        w.in<QPushButton>("FrameReleases", "ButtonTruss")->click();
        for (const char* c : {"CheckBoxI5", "CheckBoxI6", "CheckBoxJ5", "CheckBoxJ6", "CheckBoxJ4"})
            QVERIFY2(w.in<QCheckBox>("FrameReleases", c)->isChecked(), c);
        for (const char* c : {"CheckBoxI1", "CheckBoxI4", "CheckBoxJ1", "CheckBoxJ2"})
            QVERIFY2(!w.in<QCheckBox>("FrameReleases", c)->isChecked(), c);
        w.in<QLineEdit>("FrameReleases", "EditKJ3")->setText("2.5E+10");
        w.in<QPushButton>("FrameReleases", "Button1")->click();
        QVERIFY(!w.form.form("FrameReleases")->isVisible());
        TFRAME truss;
        setTrussReleases(truss);
        QCOMPARE(w.m.FRAME[1].REL, truss.REL);
        QCOMPARE(w.m.FRAME[1].RELK[12], 2.5e10);
        QVERIFY(UNDO(w.ws));
        QVERIFY(!hasReleases(w.m.FRAME[1]));
        QVERIFY(REDO(w.ws));
        QCOMPARE(w.m.FRAME[1].REL, truss.REL);
    }

    void unstableSetAndBadBoxChangeNothing() {
        Window w;
        w.m.selectFrame(1);
        w.form.findChild<QAction*>("AssignFrameReleases1")->trigger();
        w.in<QCheckBox>("FrameReleases", "CheckBoxI1")->setChecked(true);
        w.in<QCheckBox>("FrameReleases", "CheckBoxJ1")->setChecked(true);
        QString* said = answerNextMessage();
        w.in<QPushButton>("FrameReleases", "Button1")->click();
        QCOMPARE(*said, QString("Frame 1: P is released at both ends: nothing holds the member along its axis."));
        QVERIFY(!hasReleases(w.m.FRAME[1]));
        QVERIFY(w.form.form("FrameReleases")->isVisible());

        w.in<QCheckBox>("FrameReleases", "CheckBoxJ1")->setChecked(false);
        w.in<QCheckBox>("FrameReleases", "CheckBoxI5")->setChecked(true);
        w.in<QLineEdit>("FrameReleases", "EditKI2")->setText("stiff");
        said = answerNextMessage();
        w.in<QPushButton>("FrameReleases", "Button1")->click();
        QVERIFY2(said->startsWith("KI2: 'stiff' is not a valid floating point value"), qPrintable(*said));
        QVERIFY(!hasReleases(w.m.FRAME[1]));
    }

    void springsAssignedAndUndone() {
        Window w;
        w.m.selectNode(1);
        w.form.findChild<QAction*>("AssignJointSprings1")->trigger();
        QVERIFY(w.form.form("JointSprings")->isVisible());
        const char* values[7] = {"", "1000", "0", "50000", "0", "1e9", "0"};
        for (int d = 1; d <= 6; ++d)
            w.in<QLineEdit>("JointSprings", qPrintable(QString("Edit%1").arg(d)))->setText(values[d]);
        w.in<QPushButton>("JointSprings", "Button1")->click();
        QCOMPARE(w.m.NODE[1].SPRING, (std::array<double, 7>{0, 1000, 0, 50000, 0, 1e9, 0}));
        QVERIFY(UNDO(w.ws));
        QVERIFY(!hasSprings(w.m.NODE[1]));
    }

    // In the XZ view, a circle on the beam near its released end J and none near end I; the
    // spring's zigzag below node 1.
    void viewMarksReleasedEndsAndSprings() {
        Window w;
        w.form.findChild<QToolButton*>("ToolButton11")->click();   // XZ view
        const auto countNear = [&](const QImage& img, QPoint end, QPoint towards, QColor colour) {
            const int dir = towards.x() > end.x() ? 1 : -1;
            int n = 0;
            for (int x = end.x() + dir * 5; x != end.x() + dir * 18; x += dir)
                for (int dy = 2; dy <= 5; ++dy) n += img.pixelColor(x, end.y() - dy) == colour;
            return n;
        };
        QImage before = w.form.modelView()->picture();
        w.m.FRAME[1].REL[12] = 1;
        w.m.NODE[1].SPRING[3] = 1000;
        requestFullRedraw(w.ws);
        const QImage img = w.form.modelView()->picture();
        const QPoint a(w.m.NODE[1].DX, w.m.NODE[1].DY), b(w.m.NODE[2].DX, w.m.NODE[2].DY);
        QVERIFY(b.x() - a.x() > 60);
        const QColor text = QColor::fromRgb(img.pixel(0, 0)) == QColor(0, 0, 0) ? QColor(255, 255, 255) : QColor(0, 0, 0);
        QVERIFY(countNear(img, b, a, text) > 0);
        QCOMPARE(countNear(img, a, b, text), 0);
        QCOMPARE(countNear(before, b, a, text), 0);
        int zigzag = 0;
        for (int y = a.y() + 6; y < a.y() + 22; ++y)
            for (int x = a.x() - 5; x <= a.x() + 5; ++x) zigzag += img.pixelColor(x, y) == QColor(0, 160, 255);
        QVERIFY(zigzag > 5);
    }
};

int main(int argc, char** argv) {
    QStandardPaths::setTestModeEnabled(true);
    kavrel::Application app(argc, argv);
    QCoreApplication::setApplicationName("KAVREL release windows test");
    TestReleaseWindows test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_release_windows.moc"
