// The section list and section property windows, driven through the main window: opening with
// the guards, adding each shape, editing without losing digits, deleting with renumbering,
// assigning to the selected frames, the colour dialog, and the cross-section picture's pixels.
#include <QStandardPaths>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QStandardPaths>
#include <QtTest>

#include "app/Application.h"
#include "app/MainWindow.h"
#include "section/SectionTable.h"
#include "section/forms/SectionListWindow.h"
#include "section/forms/SectionPropertyWindow.h"
#include "view/Canvas.h"

using namespace kavrel;

namespace {

// Answers the next message box with OK; `text` receives what it said.
void answerNextMessage(QString& text) {
    // A modal box runs its own event loop and blocks the caller, so the click has to be queued
    // before the action that opens the box. The zero timer fires inside that loop. `text` is
    // captured by reference and must still exist then; if no message box is active it keeps its
    // old value.
    QTimer::singleShot(0, [&text] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            text = box->text();
            box->button(QMessageBox::Ok)->click();
        }
    });
}

template <class T>
T* child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(name);
    // qFatal ends the program, so callers may use the result without a null check. A renamed
    // control stops the whole run, not just one test.
    if (!c) qFatal("no control %s", name);
    return c;
}

QStringList items(QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

// One complete set of windows over a fresh model, which starts with the single section B200X500.
// `main` must stay the first member: the others are initialised from it, in declaration order.
struct Windows {
    TForm1 main;
    Workspace& ws = main.workspace();
    TForm13* list = qobject_cast<TForm13*>(main.form("Form13"));
    TForm15* prop = qobject_cast<TForm15*>(main.form("Form15"));
    QListWidget* listBox = child<QListWidget>(list, "ListBox1");

    void openList() { child<QToolButton>(&main, "ToolButton5")->click(); }
    // Rows count from 0 and sections from 1, so row 0 is SEC[1] and row 2 is SEC[3].
    void choose(int row) { listBox->setCurrentRow(row); }
    // setCurrentIndex does not emit activated, which Qt reserves for a user's choice, so the
    // signal is emitted by hand. This also lets a test add the same shape twice in a row, when the
    // index does not change.
    void addShape(int comboIndex) {
        auto* combo = child<QComboBox>(list, "ComboBox1");
        combo->setCurrentIndex(comboIndex);
        emit combo->activated(comboIndex);
    }
    // Edit1 holds the name and Edit2 to Edit7 hold T1 to T6, so dimension row k, counted from 0,
    // is edit(k + 2).
    QLineEdit* edit(int k) { return child<QLineEdit>(prop, qPrintable(QString("Edit%1").arg(k))); }
    // Control names repeat between the windows: Button3 is OK here but opens the editor in the
    // list window. The parent passed to child() decides which one is found.
    void ok() { child<QPushButton>(prop, "Button3")->click(); }
    QImage picture() { return child<QWidget>(prop, "Image1")->grab().toImage(); }
};

// Pixels are compared for exact equality, so the picture must be drawn without smoothing; one grey
// edge pixel would fail.
const QColor kBlack(0, 0, 0), kWhite(255, 255, 255);

}  // namespace

// Qt Test runs the private slots one by one. Every test builds its own Windows, so no model or
// window state passes between them. A failed QCOMPARE or QVERIFY returns from the slot at once,
// and cleanup therefore has to sit in destructors.
class TestSectionWindows : public QObject {
    Q_OBJECT
private slots:
    void opensFromMenusAndButtonsWithTheirGuards() {
        Windows w;
        QVERIFY(w.list && w.prop);
        QCOMPARE(w.list->windowTitle(), QString("Assign Frame Section"));
        QCOMPARE(w.prop->windowTitle(), QString("Frame Section Property"));

        child<QToolButton>(&w.main, "ToolButton45")->click();   // no frame selected
        QVERIFY(!w.list->isVisible());
        child<QAction>(&w.main, "AssignFrameSection1")->trigger();
        QVERIFY(!w.list->isVisible());
        // Defining sections needs no frame, so this entry opens the list where the two assigning
        // entries above refused.
        child<QAction>(&w.main, "FrameSection1")->trigger();
        QVERIFY(w.list->isVisible());
        QCOMPARE(items(w.listBox), QStringList({"B200X500"}));
        QCOMPARE(child<QComboBox>(w.list, "ComboBox1")->currentText(), QString("Add Rectangle"));
        child<QPushButton>(w.list, "Button2")->click();
        QVERIFY(!w.list->isVisible());

        w.ws.model.setFrameCount(1);
        w.ws.model.selectFrame(1);
        // Spelled with three s, this is a different action from AssignFrameSection1 above; child()
        // would stop the run if either name were missing.
        child<QAction>(&w.main, "AsssignFrameSection1")->trigger();
        QVERIFY(w.list->isVisible());
    }

    void eachShapeShowsItsRowsAndDefaults() {
        Windows w;
        w.openList();
        const QStringList firstLabels = {"Depth (t3)", "Outside height (t3)", "Outside depth (t3)",
                                         "Outside diameter (t3)"};
        const int rows[] = {2, 6, 4, 2};
        for (int i = 0; i < 4; ++i) {
            w.addShape(i);
            QVERIFY(w.prop->isVisible());
            // Adding uses 101 plus the combo index, so a pipe gives 104. Editing an existing
            // section uses 0.
            QCOMPARE(w.prop->SEC_EDIT_MODE, 101 + i);
            QCOMPARE(child<QLabel>(w.prop, "Label3")->text(), firstLabels[i]);
            for (int k = 0; k < 6; ++k) {
                // For the box, with 4 rows, Edit2 to Edit5 are shown and Edit6 and Edit7 are
                // hidden. Label numbers run one ahead of the edits: Label3 belongs to Edit2.
                QCOMPARE(w.edit(k + 2)->isVisible(), k < rows[i]);
                QCOMPARE(child<QLabel>(w.prop, qPrintable(QString("Label%1").arg(k + 3)))->isVisible(),
                         k < rows[i]);
            }
            QCOMPARE(w.edit(1)->text(), QString("FSEC"));
            // Edit3 is the second dimension, T2. It starts at 40 for the pipe and at 400 for the
            // other three shapes.
            QCOMPARE(w.edit(3)->text(), i == 3 ? QString("40") : QString("400"));
            QCOMPARE(child<QComboBox>(w.prop, "ComboBox1")->currentText(), QString("CONC"));
            child<QPushButton>(w.prop, "Button4")->click();   // Cancel
            QVERIFY(!w.prop->isVisible());
        }
        // Four additions were opened and cancelled; the count shows that opening the window stores
        // nothing before OK.
        QCOMPARE(w.ws.model.NUM_SEC, 1);
    }

    void addWithDefaultsTwice() {
        Windows w;
        w.openList();
        w.addShape(0);
        w.ok();
        QVERIFY(!w.prop->isVisible());
        const Model& m = w.ws.model;
        QCOMPARE(m.NUM_SEC, 2);
        const TSECTION& s = m.SEC[2];
        QCOMPARE(s.SHAPE, SHAPE_RECT);
        QCOMPARE(s.T1, 400.0);
        QCOMPARE(s.T2, 400.0);
        QCOMPARE(s.NAME, std::string("FSEC"));
        QCOMPARE(s.MAT, 1);
        QCOMPARE(s.COLOR, rgb(0, 0, 255));
        QCOMPARE(items(w.listBox), QStringList({"B200X500", "FSEC"}));

        // The default name FSEC is now taken. A duplicate name closes the window without storing,
        // unlike a broken dimension rule, which leaves it open.
        w.addShape(0);
        QString said;
        answerNextMessage(said);
        w.ok();
        QCOMPARE(said, QString("Same Section Name!"));
        QCOMPARE(m.NUM_SEC, 2);
        QVERIFY(!w.prop->isVisible());

        // An I section with its six rows and a colour from the dialog.
        w.addShape(1);
        w.edit(1)->setText("W400");
        // Replacing askColor keeps a real colour dialog from opening and blocking the test. An
        // invalid QColor stands for Cancel, so the red from the first click must survive the
        // second.
        w.prop->askColor = [](const QColor&) { return QColor(255, 0, 0); };
        QTest::mouseClick(child<QWidget>(w.prop, "Panel2"), Qt::LeftButton);
        w.prop->askColor = [](const QColor&) { return QColor(); };   // cancelled: no change
        QTest::mouseClick(child<QWidget>(w.prop, "Panel2"), Qt::LeftButton);
        w.ok();
        QCOMPARE(m.NUM_SEC, 3);
        // Order T1 to T6: depth, top flange width and thickness, web thickness, bottom flange
        // width and thickness.
        QCOMPARE(sectionDimensions(m.SEC[3]), (std::array<double, 6>{400, 400, 40, 40, 400, 40}));
        QCOMPARE(m.SEC[3].COLOR, rgb(255, 0, 0));
    }

    void editingKeepsTheValuesItShows() {
        Windows w;
        TSECTION& s = w.ws.model.SEC[1];
        s.SHAPE = SHAPE_BOX;
        // A box has four rows, so T5 and T6 have no visible field. T5 gets a non-zero value so
        // that the check after OK shows hidden dimensions are kept too.
        s.T1 = 400.27, s.T2 = 200, s.T3 = 12.345, s.T4 = 10, s.T5 = 7.25, s.T6 = 0;
        w.openList();
        w.choose(0);
        child<QPushButton>(w.list, "Button3")->click();
        QVERIFY(w.prop->isVisible());
        QCOMPARE(w.prop->SEC_EDIT_MODE, 0);
        // Stored values appear with as many decimals as they need and at least one: 400.27 stays
        // as it is, 200 becomes 200.0.
        QCOMPARE(w.edit(2)->text(), QString("400.27"));
        QCOMPARE(w.edit(3)->text(), QString("200.0"));
        QCOMPARE(w.edit(4)->text(), QString("12.345"));
        QCOMPARE(w.edit(1)->text(), QString("B200X500"));
        w.ok();   // unchanged, also under its own name
        QCOMPARE(sectionDimensions(s), (std::array<double, 6>{400.27, 200, 12.345, 10, 7.25, 0}));

        // Text that is not a number: the error is shown, the window stays, nothing changes.
        w.choose(0);
        child<QPushButton>(w.list, "Button3")->click();
        w.edit(1)->setText("RENAMED");
        w.edit(2)->setText("500");
        w.edit(5)->setText("1.2.3");
        QString said;
        answerNextMessage(said);
        QTest::mouseClick(child<QPushButton>(w.prop, "Button3"), Qt::LeftButton);
        QVERIFY2(said.contains("1.2.3"), qPrintable(said));
        QVERIFY(w.prop->isVisible());
        // The new name and depth were valid by themselves, yet neither was stored: one unreadable
        // field holds back the whole section.
        QCOMPARE(s.NAME, std::string("B200X500"));
        QCOMPARE(s.T1, 400.27);

        w.edit(5)->setText("10");
        w.ok();
        QCOMPARE(s.NAME, std::string("RENAMED"));
        QCOMPARE(s.T1, 500.0);
        QCOMPARE(items(w.listBox), QStringList({"RENAMED"}));
    }

    // "Section Properties..." shows what the analysis will use for the section as typed: a
    // mono-symmetric I (worked by hand in the section property tests) and a rectangle.
    void sectionPropertiesButtonShowsTheComputedValues() {
        Windows w;
        w.openList();
        w.addShape(1);
        w.edit(1)->setText("T400");
        // A = 200*20 + 150*30 + 350*10 = 12000, where the web is 400 - 20 - 30 = 350 high. As2 =
        // 400*10 = 4000 and As3 = 5/6 * (4000 + 4500) = 7083.3. J sums b*t^3/3 with the web
        // measured between flange centres, 400 - 10 - 15 = 375, which gives 2.0083e6.
        const char* dims[] = {"400", "200", "20", "10", "150", "30"};
        for (int k = 0; k < 6; ++k) w.edit(k + 2)->setText(dims[k]);
        auto* props = child<QPushButton>(w.prop, "Button1");
        QCOMPARE(props->text(), QString("Section Properties..."));
        QString said;
        answerNextMessage(said);
        QTest::mouseClick(props, Qt::LeftButton);
        // Superscript two and four are given as code points, so the expected text does not depend
        // on the encoding of the source.
        const QString mm2 = QString("mm") + QChar(0x00B2), mm4 = QString("mm") + QChar(0x2074);
        QCOMPARE(said, QStringList({"Section \"T400\"",
                                    "A = 1.2000E+004 " + mm2 + "  (cross-section area)",
                                    "I33 = 3.3445E+008 " + mm4 + "  (moment of inertia about axis 3)",
                                    "I22 = 2.1800E+007 " + mm4 + "  (moment of inertia about axis 2)",
                                    "J = 2.0083E+006 " + mm4 + "  (torsional constant)",
                                    "As2 = 4.0000E+003 " + mm2 + "  (shear area, shear along axis 2)",
                                    "As3 = 7.0833E+003 " + mm2 + "  (shear area, shear along axis 3)"})
                           .join('\n'));
        QVERIFY(w.prop->isVisible());
        QCOMPARE(w.ws.model.NUM_SEC, 1);   // nothing stored

        // A rectangle 600 deep, 300 wide: A 180000, I33 5.4e9, I22 1.35e9, J 3.7079e9, 150000.
        child<QPushButton>(w.prop, "Button4")->click();
        w.addShape(0);
        // A = 600*300, I33 = 300*600^3/12, I22 = 600*300^3/12, and both shear areas are 5/6 of A.
        w.edit(2)->setText("600");
        w.edit(3)->setText("300");
        answerNextMessage(said);
        QTest::mouseClick(child<QPushButton>(w.prop, "Button1"), Qt::LeftButton);
        // The leading line break and the trailing space tie each match to the start of a line and
        // to the complete number.
        QVERIFY2(said.contains("\nA = 1.8000E+005 ") && said.contains("\nI33 = 5.4000E+009 ") &&
                     said.contains("\nI22 = 1.3500E+009 ") && said.contains("\nJ = 3.7079E+009 ") &&
                     said.contains("\nAs2 = 1.5000E+005 ") && said.contains("\nAs3 = 1.5000E+005 "),
                 qPrintable(said));

        // Dimensions that break a rule are refused with the rule instead.
        w.edit(3)->setText("0");
        answerNextMessage(said);
        QTest::mouseClick(child<QPushButton>(w.prop, "Button1"), Qt::LeftButton);
        QCOMPARE(said, QString("Section \"FSEC\": the width (t2) is 0; every dimension must be a finite number "
                               "greater than 0"));
    }

    // OK with a section that breaks a rule: the error box names it and the rule, nothing is
    // stored and the window stays open with what was typed.
    void refusedSectionIsNotStoredAndTheWindowStays() {
        Windows w;
        w.openList();
        w.addShape(2);   // box 400 x 400, walls 40
        // Exactly on the limit: half the depth is 400/2 = 200 and the thickness must be smaller,
        // so 200 is refused and 199.9 further down is accepted.
        w.edit(4)->setText("200");
        QString said;
        answerNextMessage(said);
        QTest::mouseClick(child<QPushButton>(w.prop, "Button3"), Qt::LeftButton);
        QCOMPARE(said, QString("Section \"FSEC\": the flange thickness (tf) is 200; it must be smaller than half "
                               "the outside depth (200)"));
        QVERIFY(w.prop->isVisible());
        QCOMPARE(w.edit(4)->text(), QString("200"));
        QCOMPARE(w.ws.model.NUM_SEC, 1);
        w.edit(4)->setText("199.9");
        w.ok();
        QVERIFY(!w.prop->isVisible());
        QCOMPARE(w.ws.model.NUM_SEC, 2);
        QCOMPARE(w.ws.model.SEC[2].T3, 199.9);
    }

    void deleteRenumbersFramesAndRefusesSectionsInUse() {
        Windows w;
        Model& m = w.ws.model;
        STORE_SECTION(m, SEC_ADD_BASE + SHAPE_RECT, 0, {"S2", 1, 0, {300, 300, 0, 0, 0, 0}});
        STORE_SECTION(m, SEC_ADD_BASE + SHAPE_PIPE, 0, {"S3", 1, 0, {200, 10, 0, 0, 0, 0}});
        m.setFrameCount(2);
        m.FRAME[1].SECNUM = 1;
        // Section 3 is in use, so deleting it must fail. Section 2 is used by no frame; deleting
        // it moves section 3 down to number 2, and this frame's SECNUM has to follow.
        m.FRAME[2].SECNUM = 3;
        w.openList();
        child<QPushButton>(w.list, "Button4")->click();   // nothing chosen
        QCOMPARE(m.NUM_SEC, 3);

        w.choose(2);
        QString said;
        answerNextMessage(said);
        child<QPushButton>(w.list, "Button4")->click();
        QCOMPARE(said, QString("The Section Cannot be Deleted!!"));
        QCOMPARE(m.NUM_SEC, 3);

        // The property window editing a section closes when a section is deleted.
        w.choose(1);
        child<QPushButton>(w.list, "Button3")->click();
        QVERIFY(w.prop->isVisible());
        w.choose(1);
        child<QPushButton>(w.list, "Button4")->click();
        QVERIFY(!w.prop->isVisible());
        QCOMPARE(m.NUM_SEC, 2);
        QCOMPARE(items(w.listBox), QStringList({"B200X500", "S3"}));
        QCOMPARE(m.SEC[2].SHAPE, SHAPE_PIPE);
        QCOMPARE(m.FRAME[1].SECNUM, 1);
        QCOMPARE(m.FRAME[2].SECNUM, 2);
    }

    void okayAssignsTheChosenSectionToTheSelectedFrames() {
        Windows w;
        Model& m = w.ws.model;
        STORE_SECTION(m, SEC_ADD_BASE + SHAPE_RECT, 0, {"S2", 1, 0, {300, 300, 0, 0, 0, 0}});
        m.setFrameCount(3);
        for (int f = 1; f <= 3; ++f) m.FRAME[f].SECNUM = 1;

        w.openList();
        w.choose(1);
        child<QPushButton>(w.list, "Button1")->click();   // no frame selected: only closes
        QVERIFY(!w.list->isVisible());
        QCOMPARE(m.FRAME[1].SECNUM, 1);

        m.selectFrame(1);
        m.selectFrame(3);
        child<QToolButton>(&w.main, "ToolButton45")->click();
        QVERIFY(w.list->isVisible());
        w.choose(1);
        child<QPushButton>(w.list, "Button1")->click();
        QVERIFY(!w.list->isVisible());
        QCOMPARE(m.FRAME[1].SECNUM, 2);
        // Frame 2 was not selected and keeps section 1. The selection itself survives the
        // assignment, so both frames still count as selected.
        QCOMPARE(m.FRAME[2].SECNUM, 1);
        QCOMPARE(m.FRAME[3].SECNUM, 2);
        QCOMPARE(m.NUM_SEL_FRAME, 2);
    }

    void numbersFollowTheLocale() {
        // Remembers the default locale on construction and puts it back on destruction, also when
        // a failed check leaves the test early. Otherwise the tests that follow would run with
        // German numbers.
        struct Restore {
            QLocale before;
            ~Restore() { QLocale::setDefault(before); }
        } restore;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // Created after the default locale is set, so the windows start up under it, and destroyed
        // before `restore` brings the old one back.
        Windows w;
        TSECTION& s = w.ws.model.SEC[1];
        s.T1 = 400.27;
        w.openList();
        w.choose(0);
        child<QPushButton>(w.list, "Button3")->click();
        QCOMPARE(w.edit(2)->text(), QString("400,27"));
        QCOMPARE(w.edit(3)->text(), QString("200,0"));
        w.edit(3)->setText("250.5");   // a point is not this locale's separator
        QString said;
        answerNextMessage(said);
        QTest::mouseClick(child<QPushButton>(w.prop, "Button3"), Qt::LeftButton);
        QVERIFY2(said.contains("250.5"), qPrintable(said));
        QCOMPARE(s.T2, 200.0);
        w.edit(3)->setText("250,5");
        w.ok();
        QCOMPARE(s.T1, 400.27);
        QCOMPARE(s.T2, 250.5);
    }

    void pictureOfTheSection() {
        Windows w;
        TSECTION& s = w.ws.model.SEC[1];
        // The larger size is scaled to 160 pixels and the shape is centred on (100, 100). Here 600
        // becomes 160 and 300 becomes 80, hence x from 60 to 140 and y from 20 to 180.
        s.T1 = 600, s.T2 = 300;
        w.openList();
        w.choose(0);
        child<QPushButton>(w.list, "Button3")->click();
        QImage img = w.picture();
        QCOMPARE(img.size(), QSize(198, 198));
        // The rectangle from (60, 20) to (140, 180) covers x 60..139 and y 20..179.
        for (QPoint p : {QPoint(60, 20), QPoint(139, 20), QPoint(60, 179), QPoint(139, 179), QPoint(60, 100),
                         QPoint(100, 20), QPoint(0, 0), QPoint(197, 197)})
            QCOMPARE(img.pixelColor(p), kBlack);
        // (61, 21) and (100, 100) lie inside the rectangle and are white: the shape is a one-pixel
        // outline without fill. (1, 1) shows the same for the border of the picture.
        for (QPoint p : {QPoint(59, 20), QPoint(140, 100), QPoint(100, 19), QPoint(100, 180), QPoint(61, 21),
                         QPoint(100, 100), QPoint(1, 1)})
            QCOMPARE(img.pixelColor(p), kWhite);

        // A click redraws from the boxes: 300 deep, 600 wide gives (20, 60)-(180, 140).
        w.edit(2)->setText("300");
        w.edit(3)->setText("600");
        QTest::mouseClick(child<QWidget>(w.prop, "Image1"), Qt::LeftButton);
        img = w.picture();
        QCOMPARE(img.pixelColor(20, 100), kBlack);
        QCOMPARE(img.pixelColor(100, 60), kBlack);
        QCOMPARE(img.pixelColor(60, 100), kWhite);
        QCOMPARE(img.pixelColor(100, 20), kWhite);

        // An I section 400 x 200, flanges 20, web 10; adding does not redraw by itself.
        w.addShape(1);
        QCOMPARE(w.picture().pixelColor(20, 100), kBlack);
        // The depth of 400 sets the scale to 160/400 = 0.4: the width 200 becomes 80 pixels, the
        // flange 20 becomes 8 and the web 10 becomes 4.
        const char* dims[] = {"400", "200", "20", "10", "150", "30"};
        for (int k = 0; k < 6; ++k) w.edit(k + 2)->setText(dims[k]);
        QTest::mouseClick(child<QWidget>(w.prop, "Image1"), Qt::LeftButton);
        img = w.picture();
        // Top flange (60, 20)-(140, 28), bottom flange (60, 172)-(140, 180), web (98, 28)-(102, 172).
        for (QPoint p : {QPoint(60, 24), QPoint(139, 24), QPoint(60, 176), QPoint(100, 179), QPoint(98, 100),
                         QPoint(101, 100)})
            QCOMPARE(img.pixelColor(p), kBlack);
        // (99, 100) is between the web's two outline columns, 98 and 101, so the web is hollow as
        // well.
        for (QPoint p : {QPoint(59, 24), QPoint(70, 100), QPoint(130, 100), QPoint(100, 181), QPoint(99, 100)})
            QCOMPARE(img.pixelColor(p), kWhite);

        // Both sizes zero: an empty picture and no error.
        w.edit(2)->setText("0");
        w.edit(3)->setText("0");
        QString said;
        // No box is expected here. Should one appear, it is closed and its text makes the check
        // below fail, where an unanswered box would hang the run.
        answerNextMessage(said);
        QTest::mouseClick(child<QWidget>(w.prop, "Image1"), Qt::LeftButton);
        QVERIFY2(said.isEmpty(), qPrintable(said));
        img = w.picture();
        QCOMPARE(img.pixelColor(0, 0), kBlack);
        // This point was on the left edge of the top flange before, so white proves that the old
        // drawing was cleared; the border at (0, 0) is still drawn.
        QCOMPARE(img.pixelColor(60, 24), kWhite);
        QCOMPARE(img.pixelColor(100, 100), kWhite);
    }
};

// Test mode is switched on before the application exists, so paths looked up during its start are
// already the test ones. The application in turn must exist before a test creates widgets. qExec
// returns the number of failed tests, which becomes the exit code: 0 means success.
int main(int argc, char** argv) {
    QStandardPaths::setTestModeEnabled(true);   // settings go to a test folder
    kavrel::Application app(argc, argv);
    TestSectionWindows test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_section_windows.moc"
