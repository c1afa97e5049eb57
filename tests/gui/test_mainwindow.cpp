// The main window: menus, tool bars and status bar complete and wired; the drawing checked by
// its pixels; the default error handler; About and Help.
#include <QStandardPaths>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QStandardPaths>
#include <QtTest>
#include <cmath>

#include "app/Application.h"
#include "app/Artwork.h"
#include "app/CommandTable.h"
#include "app/Icons.h"
#include "app/MainWindow.h"
#include "app/ModelView.h"
#include "model/Editing.h"
#include "base/Errors.h"
#include "view/Canvas.h"
#include "view/Projection.h"

using namespace kavrel;

namespace {

// Clicks `button` of the next message box that opens.
void answerNextMessageBox(QMessageBox::StandardButton button) {
    // The zero timer fires on the next pass of an event loop, which is the message box's own loop
    // once it opens. Call this before the step that opens the box, or that step blocks with nobody
    // to answer. The button is captured by copy because the lambda runs after this function has
    // returned. If the active modal widget is no message box, nothing is clicked.
    QTimer::singleShot(0, [=] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->button(button)->click();
    });
}

// Throws out of event() for a User event only; other events take the normal QObject path. The
// exception therefore starts inside Qt's event delivery, as one from a real handler would.
struct Thrower : QObject {
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) throw EConvertError("'1.2.3' is not a valid floating point value");
        return QObject::event(e);
    }
};

// Number of pixels of colour c in the rectangle.
int countColor(const QImage& img, const QRect& r, const QColor& c) {
    int n = 0;
    // QRect's right() and bottom() are the last pixels inside, hence the <= in both loops:
    // QRect(8, 65, 100, 20) covers x 8 to 107 and y 65 to 84. The limits are clamped to the image,
    // so a rectangle partly outside counts its visible part and one fully outside gives 0. Colours
    // must match exactly, so blended edge pixels do not count.
    for (int y = std::max(r.top(), 0); y <= std::min(r.bottom(), img.height() - 1); ++y)
        for (int x = std::max(r.left(), 0); x <= std::min(r.right(), img.width() - 1); ++x)
            if (img.pixelColor(x, y) == c) ++n;
    return n;
}

}  // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void menusAreCompleteAndWired() {
        TForm1 form;
        for (const MenuItemDef& d : menuItems()) {
            // A caption of "-" marks a separator, which has no named action to look up.
            if (QString(d.caption) == "-") continue;
            auto* a = form.findChild<QAction*>(d.name);
            QVERIFY2(a, d.name);
            QCOMPARE(a->text(), QString(d.caption));
            QCOMPARE(a->shortcut(), QKeySequence(d.shortcut));
            // A negative image number means no icon. Comparing the two conditions checks both
            // directions: an icon that is missing and one that should not be there.
            QCOMPARE(a->icon().isNull(), d.image < 0);
        }
        QStringList titles;
        // The ampersand marks the keyboard mnemonic and is removed so that only the visible title
        // is compared.
        for (QAction* a : form.menuBar()->actions()) titles << a->text().remove('&');
        QCOMPARE(titles, QStringList({"File", "Edit", "View", "Define", "Draw", "Select", "Assign",
                                      "Operation", "Display", "Analyze", "Options", "Help"}));
    }

    void toolBarsHoldEveryButtonInOrder() {
        TForm1 form;
        for (int which : {1, 2}) {
            auto* bar = form.findChild<QToolBar*>(QString("ToolBar%1").arg(which));
            QVERIFY(bar);
            QStringList expected, actual;
            // The expected names come from the command table in table order, with the separators
            // left out just as they are skipped on the bar below.
            for (const ToolButtonDef& d : toolButtons())
                if (d.toolbar == which && QString(d.name) != "-") expected << d.name;
            for (QAction* a : bar->actions()) {
                if (a->isSeparator()) continue;
                auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(a));
                QVERIFY(b);
                actual << b->objectName();
                QVERIFY(!b->icon().isNull());
                QVERIFY(!b->toolTip().isEmpty());
                QCOMPARE(b->size(), which == 1 ? QSize(30, 26) : QSize(27, 26));
            }
            // Comparing whole lists catches a missing button, an extra one and a wrong order
            // alike.
            QCOMPARE(actual, expected);
        }
    }

    void statusBarPanels() {
        TForm1 form;
        form.show();
        // The label widths below are the result of the layout, so the window has to be on screen
        // before they are read.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The counts follow the model from the start: the new model's material and section.
        const QString mats = QString::number(form.workspace().model.NUM_MAT);
        const QString secs = QString::number(form.workspace().model.NUM_SEC);
        // Panel 0 is a caption and panel 1 the current operation, empty until a command is chosen.
        // From panel 2 on, captions and values alternate, so the node count is in panel 3 and the
        // material count in panel 7.
        const QString texts[] = {"Operation", "", "Node", "0", "Frame", "0",
                                 "Mat", mats, "Fsec", secs, "Sel_Frame", ""};
        const int widths[] = {80, 250, 50, 50, 50, 50, 50, 50, 50, 50, 75, 50};
        for (int i = 0; i < 12; ++i) {
            auto* label = form.findChild<QLabel*>(QString("StatusPanel%1").arg(i));
            QVERIFY(label);
            QCOMPARE(label->text(), texts[i]);
            QCOMPARE(label->width(), widths[i]);
        }
        form.findChild<QToolButton*>("ToolButton3")->click();
        QCOMPARE(form.statusPanelText(1), QString("Pan"));
        QCOMPARE(form.workspace().OPERATION, 1);
        form.findChild<QAction*>("SelectFrameNode1")->trigger();   // Ctrl+S selects, never saves
        QCOMPARE(form.workspace().OPERATION, 1001);
    }

    void newModelAsksFirst() {
        TForm1 form;
        Workspace& ws = form.workspace();
        // One node is enough to tell the answers apart: the count stays 1 after No and drops to 0
        // after Yes.
        ADD_NEW_NODE(ws.model, *ws.ui, 0, 0, 0);
        ws.model.clearModified();   // saved: no unsaved changes, the command's own question
        answerNextMessageBox(QMessageBox::No);
        form.findChild<QToolButton*>("ToolButton38")->click();
        QCOMPARE(ws.model.NUM_NODE, 1);
        answerNextMessageBox(QMessageBox::Yes);
        // The tool button and the menu entry must both ask, so each is used for one of the
        // answers.
        form.findChild<QAction*>("NewModel1")->trigger();
        QCOMPARE(ws.model.NUM_NODE, 0);
        // Panel 3 shows the node count, so the status bar has to follow the cleared model too.
        QCOMPARE(form.statusPanelText(3), QString("0"));
    }

    void everyCommandRunsWithoutCrashing() {
        TForm1 form;
        form.show();
        ADD_NEW_NODE(form.workspace().model, *form.workspace().ui, 0, 0, 0);
        // These are left out because they cannot run unattended or have tests of their own.
        // ToolButton38 and NewModel1, for example, open a question that would block here with no
        // answer arranged, and Manuel1 would hand the guide to a browser.
        const QStringList skip = {"ToolButton38", "NewModel1", "Exit1", "Manuel1",
                                  "ToolButton1", "ImportSap2000txtfile1", "ToolButton22",
                                  "SaveFile1", "Save1"};
        // The name prefix keeps out tool buttons that Qt creates for itself.
        for (auto* b : form.findChildren<QToolButton*>())
            if (b->objectName().startsWith("ToolButton") && !skip.contains(b->objectName()))
                b->click();
        // Actions without a name are not commands of the table, and an action with a menu only
        // opens a submenu, so neither is triggered.
        for (auto* a : form.findChildren<QAction*>())
            if (!a->objectName().isEmpty() && !skip.contains(a->objectName()) && a->menu() == nullptr &&
                !a->objectName().startsWith("RecentFile"))   // file commands, tested on their own
                a->trigger();
        QVERIFY(form.isVisible());
        // The commands leave their windows open; they are hidden before the test ends.
        for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
    }

    void drawingPixels() {
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        Workspace& ws = form.workspace();
        Model& m = ws.model;
        // This picture is taken before anything is added, so it shows only the background, the
        // title and the triad.
        const QImage empty = form.modelView()->picture();
        QCOMPARE(empty.pixelColor(400, 600), QColor(Qt::black));
        QVERIFY(countColor(empty, QRect(8, 65, 100, 20), Qt::white) > 20);   // "Lumo Kavrel"
        // The triad's X axis: 100 pixels of yellow to the right of the origin.
        const ViewState& v = ws.view;
        // AXIS_POINT[1] is the triad's origin on the screen and AXIS_POINT[2] the end of its X
        // axis. The pixel tested at 50 is the middle of the 100 pixel line, clear of both ends.
        const int ox = v.AXIS_POINT[1].DX, oy = v.AXIS_POINT[1].DY;
        QCOMPARE(v.AXIS_POINT[2].DX - ox, 100);
        QCOMPARE(empty.pixelColor(ox + 50, oy), QColor(255, 255, 0));

        // A frame in its section colour, nodes, a support, selections, local axes.
        ADD_NEW_NODE(ws.model, *ws.ui, -2000, 0, 0);
        ADD_NEW_NODE(ws.model, *ws.ui, 0, 1000, 0);
        ADD_NEW_NODE(ws.model, *ws.ui, 1500, 1000, 0);
        ADD_NEW_FRAME(ws.model, *ws.ui, 1, 2);
        ADD_NEW_FRAME(ws.model, *ws.ui, 2, 3);
        m.SEC[1].COLOR = rgb(255, 0, 0);
        // Slot 0 stays 0 and slots 1 to 6 are all set, which makes the full support whose symbol
        // is checked below.
        m.NODE[1].FIX = {0, 1, 1, 1, 1, 1, 1};
        m.selectFrame(2);
        m.selectNode(3);
        ws.display.SHOW_FRAME_AXIS = FLAG_TRUE;
        // The colour, support and display flag were written straight into the data, so the redraw
        // has to be requested before the picture is read.
        requestFullRedraw(ws);
        const QImage img = form.modelView()->picture();
        // DX and DY are screen positions, read after the redraw. The quarter points below weight
        // the near node by 3: ends at 100 and 200 give (300 + 200) / 4 = 125.
        const TNODE& a = m.NODE[1];
        const TNODE& b = m.NODE[2];
        const TNODE& c = m.NODE[3];
        // frame 1 in red at a quarter of its length (clear of dots and axis glyphs)
        QCOMPARE(img.pixelColor((3 * a.DX + b.DX) / 4, (3 * a.DY + b.DY) / 4), QColor(255, 0, 0));
        // selected frame 2 in yellow
        QCOMPARE(img.pixelColor((3 * b.DX + c.DX) / 4, (3 * b.DY + c.DY) / 4), QColor(255, 255, 0));
        QCOMPARE(img.pixelColor(b.DX, b.DY), QColor(0, 255, 255));      // node dot
        QCOMPARE(img.pixelColor(a.DX + 5, a.DY - 5), QColor(255, 0, 138));  // full support
        QCOMPARE(img.pixelColor(c.DX + 4, c.DY), QColor(255, 255, 0));  // selected-node ring
        // local axis 3 of frame 1 ends in an aqua ring 20 px from its midpoint (in the plane)
        const TFRAME& f = m.FRAME[1];
        // The tolerance of 1 px leaves room for rounding to the pixel grid.
        QVERIFY(std::abs(std::hypot(f.PX - f.EX, f.PY - f.EY) - 20) < 1);
        // The 7 x 7 box is centred on the axis end. Six matching pixels are enough to show the
        // ring without fixing its exact shape.
        QVERIFY(countColor(img, QRect(f.PX - 3, f.PY - 3, 7, 7), QColor(0, 255, 255)) >= 6);

        // Joint load labels on light grey.
        const int k = m.NUM_LOAD + 1;
        // Loads are counted from 1, so the new one gets index NUM_LOAD + 1. The count has to be
        // raised before slot k is written.
        m.setLoadCount(k);
        m.LOAD[k].TY = LOAD_JOINT;
        m.LOAD[k].NUM = 2;
        m.LOAD[k].LCASE = "DEAD";
        m.LOAD[k].F1 = 12000;
        // With 1 here the DEAD load is drawn; 0 means that no load case is shown, as the check
        // after Refresh confirms.
        ws.display.SHOW_LOAD_CASE = 1;
        ws.display.SHOW_LOAD_KIND = 1;
        ws.display.SHOW_FRAME_AXIS = FLAG_FALSE;
        requestFullRedraw(ws);
        // The test counts the label's light grey background, not its text, in a box just right of
        // and below node 2. The same box must hold none of that colour after Refresh.
        QVERIFY(countColor(form.modelView()->picture(), QRect(b.DX + 6, b.DY + 20, 20, 10),
                           QColor(240, 240, 240)) > 20);
        // Refresh hides them again.
        form.findChild<QToolButton*>("ToolButton2")->click();
        QCOMPARE(ws.display.SHOW_LOAD_CASE, 0);
        QCOMPARE(countColor(form.modelView()->picture(), QRect(b.DX + 6, b.DY + 20, 20, 10),
                            QColor(240, 240, 240)), 0);
    }

    void errorsAreShownAndTheProgramGoesOn() {
        Thrower t;
        QString shown;
        // Capturing by reference is sound here: the box is answered while sendEvent below is still
        // running, so shown is still alive.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            shown = box->text();
            QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
            box->button(QMessageBox::Ok)->click();
        });
        QEvent e(QEvent::User);
        // sendEvent returns only after the box has been closed. That it returns at all shows that
        // the exception was caught during delivery and did not reach the test.
        QApplication::sendEvent(&t, &e);
        QCOMPARE(shown, QString("'1.2.3' is not a valid floating point value"));
    }

    // The pictures come from the SVG resources: every image a command names exists, is drawn
    // at 20 x 20 and 40 x 40, and the splash and logo have their sizes.
    void picturesFromResources() {
        QList<int> images;
        for (const MenuItemDef& d : menuItems())
            if (d.image >= 0) images << d.image;
        // Unlike menu items, tool buttons are not filtered by image number: every one that is not
        // a separator must have a picture.
        for (const ToolButtonDef& d : toolButtons())
            if (QString(d.name) != "-") images << d.image;
        images << DRAW_MENU_IMAGE;
        for (int image : images) {
            QVERIFY2(hasCommandPicture(image), qPrintable(QString::number(image)));
            const QImage small = commandPixmap(image).toImage();
            QCOMPARE(small.size(), QSize(20, 20));
            // A pixel counts when its alpha is above 128. More than 20 of the 400 must do so,
            // which a blank picture cannot reach.
            int opaque = 0;
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 20; ++x) opaque += qAlpha(small.pixel(x, y)) > 128;
            QVERIFY2(opaque > 20, qPrintable(QString::number(image)));
            QCOMPARE(commandIcon(image).availableSizes(), QList<QSize>({QSize(20, 20), QSize(40, 40)}));
        }
        // Number 1 has no picture. Asking for it must give false and a null icon, not some
        // substitute.
        QVERIFY(!hasCommandPicture(1));
        QVERIFY(commandIcon(1).isNull());
        // Image 52 has its own 40 x 40 drawing (with the axis numbers), not the 20 x 20 one scaled.
        const QImage own = commandIcon(52).pixmap(QSize(40, 40)).toImage();
        // If the icon were only the small drawing enlarged to 40 x 40, the two images would be
        // equal.
        const QImage scaled = svgPixmap(":/kavrel/icons/52-frame-local-axes.svg", QSize(40, 40)).toImage();
        QVERIFY(own != scaled);
        QCOMPARE(splashPicture().size(), QSize(665, 274));
        QCOMPARE(aboutLogo().size(), QSize(113, 113));
        // The splash is the dark blue picture, not an empty one.
        const QImage splash = splashPicture().toImage();
        // An empty or black pixel has equal red and blue, so it fails this strict comparison.
        QVERIFY(qBlue(splash.pixel(5, 5)) > qRed(splash.pixel(5, 5)));
    }

    void aboutAndHelp() {
        TForm1 form;
        form.findChild<QAction*>("About1")->trigger();
        QWidget* about = form.form("Form33");
        QVERIFY(about && about->isVisible());
        QCOMPARE(about->windowTitle(), QString("About Kavrel"));
        auto* memo = about->findChild<QPlainTextEdit*>("Memo1");
        // The whole text is compared line by line, blank lines included, since split keeps empty
        // parts.
        QCOMPARE(memo->toPlainText().split('\n'),
                 QStringList({"KAVREL Orvelan Kavrel v1.0", "3D Frame finite element analysis program",
                              "", "Finite Element Theory", "[1] 3D Beam Column Element",
                              "[2] Static Analysis", "", PROGRAM_CAPTION}));
        about->findChild<QPushButton*>("Button1")->click();
        QVERIFY(!about->isVisible());

        QUrl opened;
        // Replaces the call that opens a browser. It records the address and returns true, meaning
        // handled, so the help window has to stay hidden.
        form.openUrl = [&](const QUrl& url) {
            opened = url;
            return true;
        };
        form.findChild<QAction*>("Manuel1")->trigger();
        QVERIFY(opened.isLocalFile());
        QVERIFY(QFileInfo::exists(opened.toLocalFile()));
        QVERIFY(!form.form("HelpWindow")->isVisible());

        // No browser: the guide opens in the program's own window.
        form.openUrl = [](const QUrl&) { return false; };
        form.findChild<QAction*>("Manuel1")->trigger();
        QWidget* help = form.form("HelpWindow");
        QVERIFY(help->isVisible());
        auto* browser = help->findChild<QTextBrowser*>("HelpBrowser");
        // Both ways must lead to the same guide: the window's source is compared with the address
        // recorded from the first try.
        QCOMPARE(browser->source(), opened);
        QCOMPARE(browser->documentTitle(), QString("KAVREL User Guide"));
        QVERIFY(browser->toPlainText().contains("KAVREL"));
    }
};

int main(int argc, char** argv) {
    QStandardPaths::setTestModeEnabled(true);   // settings go to a test folder
    // The program's own Application class is needed here, since a plain QApplication would let the
    // exception in the error test escape.
    kavrel::Application app(argc, argv);
    TestMainWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_mainwindow.moc"
