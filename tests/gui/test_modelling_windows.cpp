// The modelling windows in the real main window: opened by their buttons and menu items (with
// the selection guards), driven through their controls.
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
#include "model/Editing.h"
#include "model/Errors.h"

using namespace kavrel;

namespace {

// Clicks OK on the next message box that opens and records its text.
QString* answerNextMessage() {
    static QString text;
    text.clear();
    QTimer::singleShot(0, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            text = box->text();
            box->button(QMessageBox::Ok)->click();
        }
    });
    return &text;
}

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
        for (int k = 0; k < n; ++k) ADD_NEW_NODE(ws, 1000.0 * k, 0, 0);
        for (int k = 1; k < n; ++k) ADD_NEW_FRAME(ws, k, k + 1);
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
        name->setText("dead");
        w.press("Form16", "Button1");
        QCOMPARE(items(), (QStringList{"DEAD", "dead", "LIVE"}));
        // Clicking an item copies it; Modify renames the selected one in place.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(2)).center());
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
};

int main(int argc, char** argv) {
    kavrel::Application app(argc, argv);
    TestModellingWindows test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_modelling_windows.moc"
