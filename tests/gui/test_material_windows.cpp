// The material list and material property windows, driven through the main window: adding
// with the defaults and with a new name, editing without losing digits, name clashes, deleting
// with renumbering of sections, and text that is not a number.
#include <QStandardPaths>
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
#include "section/forms/MaterialListWindow.h"
#include "section/forms/MaterialPropertyWindow.h"
#include "view/Canvas.h"

using namespace kavrel;

namespace {

// Answers the next message box with OK; `text` receives what it said.
void answerNextMessage(QString& text) {
    // The timer fires inside the message box's own event loop, so this must be called before the
    // click that opens the box. The string is captured by reference and has to outlive that click.
    // If no box appears it stays empty, and the comparison that follows fails.
    QTimer::singleShot(0, [&text] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            text = box->text();
            box->button(QMessageBox::Ok)->click();
        }
    });
}

template <class T>
T* child(QWidget* w, const char* name) {
    // Ends the run with the control's name if it is missing, so callers can use the result without
    // a null check.
    T* c = w->findChild<T*>(name);
    if (!c) qFatal("no control %s", name);
    return c;
}

QStringList items(QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

// The members are initialised in the order they stand: main has to come first, because the
// references, both windows and the list box are all taken from it.
struct Windows {
    TForm1 main;
    Workspace& ws = main.workspace();
    Model& m = ws.model;
    TForm18* list = qobject_cast<TForm18*>(main.form("Form18"));
    TForm19* prop = qobject_cast<TForm19*>(main.form("Form19"));
    QListWidget* listBox = child<QListWidget>(list, "ListBox1");

    void press(QWidget* w, const char* button) { child<QPushButton>(w, button)->click(); }
    // Box 1 holds the name, 2 the modulus E and 3 Poisson's ratio U.
    QLineEdit* edit(int k) { return child<QLineEdit>(prop, qPrintable(QString("Edit%1").arg(k))); }
    // Takes the values as text, as a user would type them. Button5 opens the property window for a
    // new material and Button1 there stores it.
    void add(const char* name, const char* e, const char* u) {
        press(list, "Button5");
        edit(1)->setText(name);
        edit(2)->setText(e);
        edit(3)->setText(u);
        press(prop, "Button1");
    }
    // Rows count from 0 and materials from 1, so modify(0) edits MAT[1].
    void modify(int row) {
        listBox->setCurrentRow(row);
        press(list, "Button3");
    }
};

}  // namespace

class TestMaterialWindows : public QObject {
    Q_OBJECT
private slots:
    void addWithDefaultsAndWithANewName() {
        Windows w;
        QVERIFY(w.list && w.prop);
        child<QAction>(&w.main, "Material1")->trigger();
        QVERIFY(w.list->isVisible());
        QCOMPARE(w.list->windowTitle(), QString("Define Materials"));
        // A new model already has one material, so the first one added becomes number 2.
        QCOMPARE(items(w.listBox), QStringList({"CONC"}));

        w.press(w.list, "Button5");
        QVERIFY(w.prop->isVisible());
        QCOMPARE(w.prop->windowTitle(), QString("Material Property Data"));
        QCOMPARE(w.edit(1)->text(), QString("MAT1"));
        QCOMPARE(w.edit(2)->text(), QString("25500"));
        QCOMPARE(w.edit(3)->text(), QString("0.2"));
        w.press(w.prop, "Button1");
        QVERIFY(!w.prop->isVisible());
        QCOMPARE(w.m.NUM_MAT, 2);
        QCOMPARE(w.m.MAT[2].E, 25500.0);
        QCOMPARE(w.m.MAT[2].U, 0.2);
        QCOMPARE(w.m.MAT[2].COLOR, rgb(0, 0, 255));

        // The defaults again: "MAT1" exists.
        w.press(w.list, "Button5");
        QString said;
        answerNextMessage(said);
        w.press(w.prop, "Button1");
        // A name clash closes the window without storing anything, unlike a refused value, which
        // leaves it open.
        QCOMPARE(said, QString("Same Material Name!"));
        QCOMPARE(w.m.NUM_MAT, 2);
        QVERIFY(!w.prop->isVisible());

        w.add("C30", "30000", "0.2");
        QCOMPARE(w.m.NUM_MAT, 3);
        QCOMPARE(w.m.MAT[3].E, 30000.0);
        QCOMPARE(w.m.MAT[3].TY, 0);
        QCOMPARE(items(w.listBox), QStringList({"CONC", "MAT1", "C30"}));
        // No row stays selected after an addition, so a following modify or delete needs a new
        // choice.
        QVERIFY(w.listBox->selectedItems().isEmpty());

        w.press(w.list, "Button1");   // Okay closes
        QVERIFY(!w.list->isVisible());
        // The tool button must open the same list window as the menu entry did above.
        child<QToolButton>(&w.main, "ToolButton6")->click();
        QVERIFY(w.list->isVisible());
        w.press(w.list, "Button2");   // Close
        QVERIFY(!w.list->isVisible());
    }

    void editingKeepsTheValuesItShows() {
        Windows w;
        w.m.MAT[1].U = 0.17;
        // More digits than the default has, so rounding in the text box would show up when the
        // value is stored again.
        w.m.MAT[1].E = 24855.6789;
        child<QToolButton>(&w.main, "ToolButton6")->click();
        // Without a chosen row the modify button does nothing.
        w.press(w.list, "Button3");   // nothing chosen
        QVERIFY(!w.prop->isVisible());
        w.modify(0);
        QVERIFY(w.prop->isVisible());
        QCOMPARE(w.edit(1)->text(), QString("CONC"));
        QCOMPARE(w.edit(2)->text(), QString("24855.6789"));
        QCOMPARE(w.edit(3)->text(), QString("0.17"));
        // Storing a material under the name it already has is not a clash. The values go from the
        // model to text and back, and must come out exactly equal.
        w.press(w.prop, "Button1");   // unchanged, under its own name
        QCOMPARE(w.m.MAT[1].U, 0.17);
        QCOMPARE(w.m.MAT[1].E, 24855.6789);
        QCOMPARE(w.m.NUM_MAT, 1);

        w.m.MAT[1].E = 25500;
        w.modify(0);
        // An existing whole number is shown with ".0", while the default for a new material reads
        // "25500".
        QCOMPARE(w.edit(2)->text(), QString("25500.0"));
        // The new name is valid and only the modulus is not. The name must still not be stored, so
        // the boxes are taken over all together or not at all.
        w.edit(1)->setText("C25");
        w.edit(2)->setText("x");
        QString said;
        answerNextMessage(said);
        // A real mouse event passes through the application's event delivery, where an exception
        // becomes a message box. press() would call the handler directly from the test.
        QTest::mouseClick(child<QPushButton>(w.prop, "Button1"), Qt::LeftButton);
        QCOMPARE(said, QString("Modulus of Elasticity (N/mm2): 'x' is not a valid floating point value"));
        QVERIFY(w.prop->isVisible());
        QCOMPARE(w.m.MAT[1].NAME, std::string("CONC"));
    }

    // A material that breaks a rule: the error box names it and the rule, nothing is stored,
    // the window stays open with what was typed; the value at the rule's edge is stored.
    void refusedMaterialIsNotStoredAndTheWindowStays() {
        Windows w;
        child<QToolButton>(&w.main, "ToolButton6")->click();
        struct Case {
            const char* e;
            const char* u;
            const char* message;
        };
        // Each case breaks one rule and keeps the other value valid, so the message can only come
        // from that rule. The values 0, 0.5 and -1 are the limits themselves, which shows that the
        // limits are excluded.
        const Case cases[] = {
            {"0", "0.2", "Material \"C30\": the modulus of elasticity E is 0; it must be a finite number greater than 0"},
            {"30000", "0.5", "Material \"C30\": Poisson's ratio U is 0.5; it must be greater than -1 and less than 0.5"},
            {"30000", "-1", "Material \"C30\": Poisson's ratio U is -1; it must be greater than -1 and less than 0.5"},
        };
        // Opened once for all cases: each refusal leaves the window open, so the loop only types
        // over the boxes.
        w.press(w.list, "Button5");
        for (const Case& c : cases) {
            w.edit(1)->setText("C30");
            w.edit(2)->setText(c.e);
            w.edit(3)->setText(c.u);
            QString said;
            answerNextMessage(said);
            QTest::mouseClick(child<QPushButton>(w.prop, "Button1"), Qt::LeftButton);
            QCOMPARE(said, QString(c.message));
            QVERIFY(w.prop->isVisible());
            QCOMPARE(w.edit(2)->text(), QString(c.e));
            QCOMPARE(w.m.NUM_MAT, 1);
            QCOMPARE(items(w.listBox), QStringList({"CONC"}));
        }
        // Name and modulus are still those of the last refused case, C30 and 30000. Changing the
        // ratio alone to just under 0.5 is enough for the material to be accepted.
        w.edit(3)->setText("0.499");
        w.press(w.prop, "Button1");
        QVERIFY(!w.prop->isVisible());
        QCOMPARE(w.m.NUM_MAT, 2);
        QCOMPARE(w.m.MAT[2].U, 0.499);

        // Editing: the stored material keeps its values.
        w.modify(0);
        w.edit(2)->setText("-25500");
        QString said;
        answerNextMessage(said);
        QTest::mouseClick(child<QPushButton>(w.prop, "Button1"), Qt::LeftButton);
        QVERIFY2(said.startsWith("Material \"CONC\": the modulus of elasticity E is -25500"), qPrintable(said));
        // The new model's CONC has a modulus of 25500, and the refused edit must leave it so.
        QCOMPARE(w.m.MAT[1].E, 25500.0);
        QVERIFY(w.prop->isVisible());
    }

    void renamingOntoAnotherNameIsRefused() {
        Windows w;
        // STEEL becomes material 2, which is row 1 of the list.
        STORE_MATERIAL(w.m, MAT_ADD, 0, {"STEEL", 200000, 0.3, 0});
        child<QToolButton>(&w.main, "ToolButton6")->click();
        w.modify(1);
        w.edit(1)->setText("CONC");
        QString said;
        answerNextMessage(said);
        // The clash is with another material's name, so it is refused, and the window closes as it
        // does when adding.
        w.press(w.prop, "Button1");
        QCOMPARE(said, QString("Same Material Name!"));
        QCOMPARE(w.m.MAT[2].NAME, std::string("STEEL"));
        QVERIFY(!w.prop->isVisible());
    }

    void deleteRenumbersSectionsAndRefusesMaterialsInUse() {
        Windows w;
        STORE_MATERIAL(w.m, MAT_ADD, 0, {"M2", 1, 0.1, 0});
        STORE_MATERIAL(w.m, MAT_ADD, 0, {"M3", 1, 0.1, 0});
        // The second value is the section's material: S2 uses material 3 (M3) and S3 uses material
        // 2 (M2). Both numbers are needed to tell a moved material from one that stays.
        STORE_SECTION(w.m, SEC_ADD_BASE + SHAPE_RECT, 0, {"S2", 3, 0, {1, 1, 0, 0, 0, 0}});
        STORE_SECTION(w.m, SEC_ADD_BASE + SHAPE_RECT, 0, {"S3", 2, 0, {1, 1, 0, 0, 0, 0}});
        child<QToolButton>(&w.main, "ToolButton6")->click();

        w.listBox->setCurrentRow(0);   // section 1 uses material 1
        QString said;
        // A material that a section uses must be refused, and the count of 3 shows that nothing
        // was removed.
        answerNextMessage(said);
        w.press(w.list, "Button4");
        QCOMPARE(said, QString("The Material Cannot be Deleted!!"));
        QCOMPARE(w.m.NUM_MAT, 3);

        // Moving section 1 to material 2 leaves material 1 unused, so it can now be deleted.
        w.m.SEC[1].MAT = 2;
        w.modify(0);   // the window editing a material closes when one is deleted
        QVERIFY(w.prop->isVisible());
        w.listBox->setCurrentRow(0);
        w.press(w.list, "Button4");
        QVERIFY(!w.prop->isVisible());
        QCOMPARE(w.m.NUM_MAT, 2);
        // The last material fills the gap: M3 moves from 3 to 1 and M2 keeps number 2. Shifting
        // the rest down would have given M2, M3 instead.
        QCOMPARE(items(w.listBox), QStringList({"M3", "M2"}));
        QCOMPARE(w.m.SEC[1].MAT, 2);
        // Sections follow their material, not its old number: S2 pointed to 3 and now points to 1,
        // where M3 is. Sections 1 and 3 keep 2, since M2 did not move.
        QCOMPARE(w.m.SEC[2].MAT, 1);
        QCOMPARE(w.m.SEC[3].MAT, 2);
    }
};

int main(int argc, char** argv) {
    QStandardPaths::setTestModeEnabled(true);   // settings go to a test folder
    kavrel::Application app(argc, argv);
    TestMaterialWindows test;
    // The number of failed tests becomes the exit code, so 0 means that all passed.
    return QTest::qExec(&test, argc, argv);
}

#include "test_material_windows.moc"
