// The Display Color Setting window: OK puts its sizes and the chosen scheme in force and closes,
// Close closes without applying, a size that is not a number is refused; the view's pixels
// follow.
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>

#include "app/Application.h"
#include "app/MainWindow.h"
#include "app/ModelView.h"
#include "model/Editing.h"
#include "view/Canvas.h"
#include "view/forms/DisplayColorWindow.h"

using namespace kavrel;

class TestDisplayColorWindow : public QObject {
    Q_OBJECT
private slots:
    void okAppliesCloseDiscards() {
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        Workspace& ws = form.workspace();
        ADD_NEW_NODE(ws.model, *ws.ui, 0, 0, 0);
        ADD_NEW_NODE(ws.model, *ws.ui, 3000, 0, 0);
        ADD_NEW_FRAME(ws.model, *ws.ui, 1, 2);
        form.runCommand("ZoomAll");

        form.findChild<QAction*>("Colors1")->trigger();
        auto* w = qobject_cast<TForm35*>(form.form("Form35"));
        QVERIFY(w && w->isVisible());
        QCOMPARE(w->windowTitle(), QString("Display Color Setting"));
        auto edit = [&](int i) { return w->findChild<QLineEdit*>(QString("Edit%1").arg(i)); };
        auto* scheme = w->findChild<QComboBox*>("ComboBox1");
        auto* background = w->findChild<QFrame*>("Shape1");
        // The values in force: the sizes the view is drawn with, the black scheme.
        QCOMPARE(edit(6)->text(), QString("2"));
        QCOMPARE(edit(5)->text(), QString("8"));
        QCOMPARE(scheme->currentText(), QString("Black BK"));
        QCOMPARE(background->palette().color(QPalette::Window), QColor(Qt::black));

        // Close: nothing applied, the next opening shows the values in force.
        scheme->setCurrentIndex(1);
        QCOMPARE(background->palette().color(QPalette::Window), QColor(Qt::white));
        edit(6)->setText("6");
        w->findChild<QPushButton*>("Button2")->click();
        QVERIFY(!w->isVisible());
        QCOMPARE(ws.display.style.SCHEME, 0);
        QCOMPARE(ws.display.style.FRAME_WIDTH, 2);
        form.findChild<QAction*>("Colors1")->trigger();
        QCOMPARE(scheme->currentIndex(), 0);
        QCOMPARE(edit(6)->text(), QString("2"));

        // A size that is not a whole number: refused, nothing applied, the window stays.
        edit(3)->setText("big");
        QString refusal;
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                refusal = box->text();
                box->button(QMessageBox::Ok)->click();
            }
        });
        w->findChild<QPushButton*>("Button1")->click();
        QVERIFY(refusal.startsWith("Text Font Size"));
        QVERIFY(w->isVisible());
        QCOMPARE(ws.display.style.TEXT_FONT_SIZE, 10);

        // OK: white background, frames 6 pixels wide.
        edit(3)->setText("10");
        scheme->setCurrentIndex(1);
        edit(6)->setText("6");
        w->findChild<QPushButton*>("Button1")->click();
        QVERIFY(!w->isVisible());
        QCOMPARE(ws.display.style.SCHEME, 1);
        QCOMPARE(ws.display.style.FRAME_WIDTH, 6);
        const QImage img = form.modelView()->picture();
        QCOMPARE(img.pixelColor(img.width() - 20, img.height() / 2), QColor(Qt::white));
        // Across the frame halfway between its nodes: a 6-pixel band of the section colour.
        const TNODE& a = ws.model.NODE[1];
        const TNODE& b = ws.model.NODE[2];
        const int x = (a.DX + b.DX) / 2;
        const QColor section(redOf(ws.model.SEC[1].COLOR), greenOf(ws.model.SEC[1].COLOR),
                             blueOf(ws.model.SEC[1].COLOR));
        int band = 0;
        for (int y = a.DY - 10; y <= a.DY + 10; ++y) band += img.pixelColor(x, y) == section;
        QCOMPARE(band, 6);
    }
};

int main(int argc, char** argv) {
    QStandardPaths::setTestModeEnabled(true);   // settings go to a test folder
    kavrel::Application app(argc, argv);
    TestDisplayColorWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_display_color_window.moc"
