// Paint events of the windows with pictures, counted: once a window is shown and has settled,
// a second without input paints nothing; a change paints what it changed once; the animation
// paints once per timer tick.
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <QtTest>
#include <functional>

#include "analysis/forms/AnalysisWindow.h"
#include "app/Application.h"
#include "app/MainWindow.h"
#include "app/ModelFiles.h"
#include "app/ModelView.h"
#include "section/forms/SectionPropertyWindow.h"
#include "section/SectionTable.h"
#include "view/forms/DisplayColorWindow.h"

using namespace kavrel;

namespace {

// Counts the paint events of a set of widgets (an application-wide filter, so that children
// created later are counted too).
class PaintCounter : public QObject {
public:
    explicit PaintCounter(std::function<bool(QWidget*)> counts) : counts_(std::move(counts)) {
        qApp->installEventFilter(this);
    }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    int paints = 0;

    // Lets the events pending run until 300 ms pass without a paint (at most 10 s).
    void settle() {
        QElapsedTimer all;
        all.start();
        int before = -1;
        while (paints != before && all.elapsed() < 10000) {
            before = paints;
            QTest::qWait(300);
        }
    }
    // Paints during `ms` milliseconds of events without input.
    int paintsDuring(int ms) {
        paints = 0;
        QTest::qWait(ms);
        return paints;
    }
    // Paints caused by `change`, once its events have run.
    int paintsOf(const std::function<void()>& change) {
        paints = 0;
        change();
        settle();
        return paints;
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && o->isWidgetType() && counts_(static_cast<QWidget*>(o)))
            ++paints;
        return false;
    }

private:
    std::function<bool(QWidget*)> counts_;
};

// The window `root` itself or one of its children.
std::function<bool(QWidget*)> within(QWidget* root) {
    return [root](QWidget* w) { return w == root || root->isAncestorOf(w); };
}

std::function<bool(QWidget*)> only(QWidget* one) {
    return [one](QWidget* w) { return w == one; };
}

void wheelNotch(QWidget* view) {
    const QPointF at(view->width() / 2.0, view->height() / 2.0);
    QWheelEvent e(at, view->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &e);
}

struct InFolder {
    QString previous = QDir::currentPath();
    explicit InFolder(const QString& dir) { QDir::setCurrent(dir); }
    ~InFolder() { QDir::setCurrent(previous); }
};

// The main window on an example model, shown and settled.
struct Shown {
    TForm1 form;
    Workspace& ws = form.workspace();
    ModelView* view = form.modelView();
    explicit Shown(const char* example) {
        form.modelFiles()->openFromCommandLine(QString(KAVREL_EXAMPLES) + "/" + example);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_VERIFY(ws.model.NUM_NODE > 0);   // the model is opened once the window shows
    }
};

}  // namespace

class TestRepaints : public QObject {
    Q_OBJECT
private slots:
    // Each change the view shows paints it exactly once; nothing paints it while idle.
    void modelViewPaintsOncePerChange_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("zoom step") << "wheel";
        QTest::newRow("selection") << "SelectAll";
        QTest::newRow("view") << "XZView";
        QTest::newRow("model") << "AutoClearPoints";
        QTest::newRow("display settings") << "Refresh";
    }
    void modelViewPaintsOncePerChange() {
        QFETCH(QString, change);
        Shown w("multi_storey.s2k");
        PaintCounter view(only(w.view));
        view.settle();
        QCOMPARE(view.paintsDuring(1000), 0);
        const QImage before = w.view->picture().copy();
        QCOMPARE(view.paintsOf([&] {
                     if (change == "wheel")
                         wheelNotch(w.view);
                     else
                         w.form.runCommand(change);
                 }),
                 1);
        if (change == "wheel" || change == "SelectAll" || change == "XZView")
            QVERIFY(w.view->picture() != before);   // the one paint showed the change
        QCOMPARE(view.paintsDuring(1000), 0);
    }

    // The window as a whole (menus, tool bars, status bar, view) is quiet while idle too.
    void mainWindowIsQuietWhileIdle() {
        Shown w("multi_storey.s2k");
        PaintCounter all(within(&w.form));
        all.settle();
        QCOMPARE(all.paintsDuring(1000), 0);
        // A new size renders the view once for it.
        PaintCounter view(only(w.view));
        QCOMPARE(view.paintsOf([&] { w.form.resize(w.form.size() + QSize(40, 30)); }), 1);
        QCOMPARE(w.view->picture().size(), w.view->size());
        QCOMPARE(all.paintsDuring(1000), 0);
    }

    // The deformed shape is one change (one paint); the animation paints once per tick.
    void deformedShapeAndAnimation() {
        QTemporaryDir dir;
        InFolder here(dir.path());
        Shown w("portal_frame.s2k");
        auto* analysis = qobject_cast<TForm14*>(w.form.form("Form14"));
        QVERIFY(analysis);
        analysis->findChild<QPushButton*>("Button2")->click();
        QVERIFY(QFile::exists(dir.filePath("node_1.out")));

        PaintCounter view(only(w.view));
        view.settle();
        w.form.findChild<QToolButton*>("ToolButton25")->click();   // the Deformed Shape window
        QWidget* deformed = w.form.form("Form21");
        QVERIFY(deformed->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(deformed));
        PaintCounter window(within(deformed));
        window.settle();
        view.settle();
        QCOMPARE(window.paintsDuring(1000), 0);
        QCOMPARE(view.paintsOf([&] { deformed->findChild<QPushButton*>("Button1")->click(); }), 1);
        QCOMPARE(w.ws.display.DISPLAY_MODE, std::string("Deformation"));
        QCOMPARE(view.paintsDuring(1000), 0);

        // Animation: count the timer's ticks and the view's paints over 20 ticks.
        auto* timer = w.form.findChild<QTimer*>("Timer1");
        int ticks = 0;
        QObject::connect(timer, &QTimer::timeout, [&] { ++ticks; });
        view.paints = 0;
        w.form.findChild<QToolButton*>("ToolButton32")->click();   // starts: one redraw
        QVERIFY(timer->isActive());
        QTRY_VERIFY_WITH_TIMEOUT(ticks >= 20, 10000);
        timer->stop();
        const int ran = ticks;
        view.settle();
        // One paint for the start and one per tick; two redraws close together may share one.
        QVERIFY2(view.paints <= ran + 1, qPrintable(QString("%1 paints, %2 ticks").arg(view.paints).arg(ran)));
        QVERIFY2(view.paints >= ran / 2, qPrintable(QString("%1 paints, %2 ticks").arg(view.paints).arg(ran)));
        QCOMPARE(view.paintsDuring(1000), 0);
    }

    // The section picture paints when it is drawn anew, and never on its own.
    void sectionPictureWindow() {
        Shown w("multi_storey.s2k");
        auto* prop = qobject_cast<TForm15*>(w.form.form("Form15"));
        QVERIFY(prop);
        prop->open(EDIT_EXISTING, 1);
        QVERIFY(QTest::qWaitForWindowExposed(prop));
        auto* picture = prop->findChild<QWidget*>("Image1");
        QVERIFY(picture);
        PaintCounter window(within(prop));
        window.settle();
        QCOMPARE(window.paintsDuring(1000), 0);
        PaintCounter image(only(picture));
        QCOMPARE(image.paintsOf([&] { QTest::mouseClick(picture, Qt::LeftButton); }), 1);
        QCOMPARE(window.paintsDuring(1000), 0);
        prop->close();
    }

    // The colour window: quiet while idle; a new scheme repaints its seven swatches once each.
    void displayColorWindow() {
        Shown w("multi_storey.s2k");
        w.form.findChild<QAction*>("Colors1")->trigger();
        auto* colors = qobject_cast<TForm35*>(w.form.form("Form35"));
        QVERIFY(colors && colors->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(colors));
        PaintCounter window(within(colors));
        window.settle();
        QCOMPARE(window.paintsDuring(1000), 0);
        PaintCounter swatches([colors](QWidget* wd) {
            return wd->objectName().startsWith("Shape") && colors->isAncestorOf(wd);
        });
        auto* scheme = colors->findChild<QComboBox*>("ComboBox1");
        QCOMPARE(swatches.paintsOf([&] { scheme->setCurrentIndex(1); }), 7);
        QCOMPARE(window.paintsDuring(1000), 0);
        // OK puts the scheme in force: the view paints once.
        PaintCounter view(only(w.view));
        QCOMPARE(view.paintsOf([&] { colors->findChild<QPushButton*>("Button1")->click(); }), 1);
        QCOMPARE(view.paintsDuring(1000), 0);
    }
};

int main(int argc, char** argv) {
    QStandardPaths::setTestModeEnabled(true);   // settings go to a test folder
    kavrel::Application app(argc, argv);
    // A blinking text cursor repaints its edit box twice a second by design; without the blink
    // any paint of an idle window is a fault.
    QApplication::setCursorFlashTime(0);
    TestRepaints test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_repaints.moc"
