// The Define Load Combinations window in the real main window: its edits on the working list,
// the refusals (shown in the error box, nothing changed), OK as one undo step, Cancel; and the
// result windows listing combinations after the load cases.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include "app/Application.h"
#include "app/MainWindow.h"
#include "commands/forms/CombinationWindow.h"
#include "workspace/UndoStep.h"

#include "MessageBoxes.h"

using namespace kavrel;

namespace {

// Opens the main window and its combinations window for one test. Members are initialised in
// declaration order: form has to come first, because ws and m are references into it.
struct Window {
    TForm1 form;
    Workspace& ws = form.workspace();
    Model& m = ws.model;
    QWidget* combos = nullptr;

    Window() {
        form.show();
        form.findChild<QAction*>("LoadCombinations1")->trigger();
        combos = form.form("FormCombos");
    }
    // Finds a control by type and object name. A missing one ends the whole run through qFatal,
    // since the QVERIFY macros return without a value and cannot be used in a function that
    // returns a pointer.
    template <class T>
    T* in(const char* control) const {
        T* c = combos->findChild<T*>(control);
        if (!c) qFatal("FormCombos has no %s", control);
        return c;
    }
    void press(const char* button) { in<QPushButton>(button)->click(); }
    // Presses `button` expecting an error box; returns its text.
    QString refused(const char* button) {
        // The answer has to be arranged before the click: a modal box holds up click() until it is
        // closed. The text is therefore read only after press() has returned.
        QString* said = answerNextMessage();
        press(button);
        return *said;
    }
    // Fills in the term controls without pressing a button, so the caller chooses between adding
    // and modifying. A name not in the box gives index -1 and an empty current text, which the
    // QCOMPARE reports; a failure there leaves only this helper, and the calling test runs on.
    void term(const QString& name, const QString& factor) {
        auto* box = in<QComboBox>("ComboTerm");
        box->setCurrentIndex(box->findText(name));
        QCOMPARE(box->currentText(), name);
        in<QLineEdit>("EditFactor")->setText(factor);
    }
    // Prepares the editor for a new combination; type is the index in ComboType, 0 for a linear
    // add and 1 for an envelope. Terms left over from the previous combination are removed with
    // the window's own button, one row per pass, so the loop ends only if each press deletes a
    // row.
    void start(const QString& name, int type) {
        in<QLineEdit>("EditName")->setText(name);
        in<QComboBox>("ComboType")->setCurrentIndex(type);
        auto* grid = in<QTableWidget>("GridTerms");
        while (grid->rowCount() > 0) {
            grid->setCurrentCell(0, 0);
            grid->selectRow(0);
            press("ButtonDeleteTerm");
        }
    }
    QStringList listed() const {
        QStringList out;
        auto* list = in<QListWidget>("ListCombos");
        for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
        return out;
    }
    // Joins name and factor of each row with a blank, for example "DEAD 1.35", as the grid shows
    // them and not as the model stores them.
    QStringList rows() const {
        QStringList out;
        auto* grid = in<QTableWidget>("GridTerms");
        for (int r = 0; r < grid->rowCount(); ++r) out << grid->item(r, 0)->text() + " " + grid->item(r, 1)->text();
        return out;
    }
};

// Builds an expected combination to compare with the model's list.
TCOMBO combo(const std::string& name, int type, std::vector<TCOMBO_TERM> terms) {
    TCOMBO c;
    c.NAME = name;
    c.TYPE = type;
    c.TERMS = std::move(terms);
    return c;
}

}  // namespace

class TestCombinationWindow : public QObject {
    Q_OBJECT
private slots:
    // The steps build on one another: ULS1 is made first, ENV then holds it, and the later
    // refusals, the renaming and the undo checks need both in that order.
    void editsRefusalsOkAndUndo() {
        Window w;
        QVERIFY(w.combos->isVisible());
        QCOMPARE(w.combos->windowTitle(), QString("Define Load Combinations"));
        QVERIFY(w.listed().isEmpty());
        QCOMPARE(w.in<QComboBox>("ComboType")->itemText(1), QString("Envelope"));

        w.start("ULS1", 0);
        w.term("DEAD", "1.35");
        w.press("ButtonAddTerm");
        w.term("LIVE", "1.5");
        w.press("ButtonAddTerm");
        QCOMPARE(w.rows(), (QStringList{"DEAD 1.35", "LIVE 1.5"}));
        // A factor that is not a number: the row is not added.
        w.term("LIVE", "1.5x");
        QCOMPARE(w.refused("ButtonAddTerm"), QString("Combination \"ULS1\": the factor '1.5x' of \"LIVE\" is not a number."));
        QCOMPARE(w.rows().size(), 2);
        w.press("ButtonAdd");
        QCOMPARE(w.listed(), QStringList{"ULS1"});
        QVERIFY(w.m.COMBO.empty());   // the model changes on OK only

        // Modify a row: select it, change the factor.
        w.in<QTableWidget>("GridTerms")->selectRow(1);
        // Making the row current brings its factor into the edit box, which the next check
        // confirms before the factor is changed.
        w.in<QTableWidget>("GridTerms")->setCurrentCell(1, 0);
        QCOMPARE(w.in<QLineEdit>("EditFactor")->text(), QString("1.5"));
        w.term("LIVE", "1.6");
        w.press("ButtonModifyTerm");
        QCOMPARE(w.rows(), (QStringList{"DEAD 1.35", "LIVE 1.6"}));
        // Takes the changed row into the listed combination; the 1.6 is found again in the model
        // after OK.
        w.press("ButtonModify");

        // Refusals: each names the combination and the reason, and the list stays.
        w.start("E", 0);
        QCOMPARE(w.refused("ButtonAdd"),
                 QString("Combination \"E\" is empty: it needs at least one load case or combination with its factor."));
        w.start("", 0);
        w.term("DEAD", "1");
        w.press("ButtonAddTerm");
        QCOMPARE(w.refused("ButtonAdd"), QString("A combination needs a name: type one in the Name box."));
        // Differs from the load case DEAD only in case, so names are compared without regard to
        // it. The valid term added above stays in the grid, leaving the name as the only reason
        // for refusal.
        w.in<QLineEdit>("EditName")->setText("dead");
        QVERIFY(w.refused("ButtonAdd").startsWith("Combination \"dead\": a load case named \"DEAD\" exists already"));
        w.in<QLineEdit>("EditName")->setText("ULS 2");
        QVERIFY(w.refused("ButtonAdd").contains("holds a blank or a double quote"));
        QCOMPARE(w.listed(), QStringList{"ULS1"});

        // An envelope of the combination and a case with a negative factor.
        w.start("ENV", 1);
        w.term("ULS1", "1");
        w.press("ButtonAddTerm");
        w.term("LIVE", "-1");
        w.press("ButtonAddTerm");
        w.press("ButtonAdd");
        // A linear add holding the envelope, and a combination holding itself.
        w.start("SUM", 0);
        w.term("ENV", "1");
        w.press("ButtonAddTerm");
        QVERIFY(w.refused("ButtonAdd").startsWith("Combination \"SUM\" is a linear add and holds the envelope \"ENV\""));
        w.in<QListWidget>("ListCombos")->setCurrentRow(0);
        QCOMPARE(w.in<QLineEdit>("EditName")->text(), QString("ULS1"));
        // ENV already holds ULS1, so this term would also close a loop; the refusal checked is the
        // one about a linear add holding an envelope.
        w.term("ENV", "1");
        w.press("ButtonAddTerm");
        QVERIFY(w.refused("ButtonModify").startsWith("Combination \"ULS1\" is a linear add and holds the envelope"));
        // Selecting another entry replaces the editor's contents, so the refused term for ULS1 is
        // not carried along.
        w.in<QListWidget>("ListCombos")->setCurrentRow(1);
        w.term("ENV", "2");
        w.press("ButtonAddTerm");
        QVERIFY(w.refused("ButtonModify").startsWith("Combination \"ENV\" holds itself through ENV -> ENV"));
        // Factors whose sum of products leaves the range of numbers: -1e308 x 1.35 - 1e308.
        w.start("HUGE", 0);
        // Through ULS1, DEAD gets -1e308 x 1.35 = -1.35e308, and the direct term adds -1e308. Both
        // are finite, but their sum of -2.35e308 is beyond the largest double, about 1.8e308, so
        // the check has to look at the sum and not at single factors.
        w.term("ULS1", "-1e308");
        w.press("ButtonAddTerm");
        w.term("DEAD", "-1e308");
        w.press("ButtonAddTerm");
        QVERIFY(w.refused("ButtonAdd").startsWith(
            "Combination \"HUGE\": the factor of load case \"DEAD\" works out to -infinity once its nested combinations"));
        // After all the refusals the list still holds just the two accepted combinations.
        QCOMPARE(w.listed(), (QStringList{"ULS1", "ENV"}));

        // Renaming a combination renames the terms that name it.
        w.in<QListWidget>("ListCombos")->setCurrentRow(0);
        w.in<QLineEdit>("EditName")->setText("ULS");
        w.press("ButtonModify");
        QCOMPARE(w.listed(), (QStringList{"ULS", "ENV"}));
        // Terms refer to combinations by name, so without this update the first term of ENV would
        // still say ULS1 and point to nothing.
        QCOMPARE(static_cast<TFormCombos*>(w.combos)->combinations()[1].TERMS[0].NAME, std::string("ULS"));
        // A combination another one names is not deleted.
        w.in<QListWidget>("ListCombos")->setCurrentRow(0);
        QCOMPARE(w.refused("ButtonDelete"),
                 QString("The combination \"ULS\" is a term of \"ENV\": take it out of \"ENV\" before deleting \"ULS\"."));

        // OK: the list goes into the model as one undo step.
        w.press("ButtonOK");
        QVERIFY(!w.combos->isVisible());
        // The types given to start() as 0 and 1 come out as COMBO_ADD and COMBO_ENVELOPE, and LIVE
        // has the modified factor 1.6.
        const std::vector<TCOMBO> expected = {combo("ULS", COMBO_ADD, {{"DEAD", 1.35}, {"LIVE", 1.6}}),
                                              combo("ENV", COMBO_ENVELOPE, {{"ULS", 1}, {"LIVE", -1}})};
        QVERIFY(w.m.COMBO == expected);
        QVERIFY(w.m.modified());
        QCOMPARE(QString::fromStdString(w.ws.history.undoName()), QString("Load Combinations"));
        // A single undo empties the list again, so the two combinations and all their edits count
        // as one step.
        QVERIFY(UNDO(w.ws));
        QVERIFY(w.m.COMBO.empty());
        QVERIFY(REDO(w.ws));
        QVERIFY(w.m.COMBO == expected);

        // Cancel leaves the model as it was.
        w.form.findChild<QAction*>("LoadCombinations1")->trigger();
        QCOMPARE(w.listed(), (QStringList{"ULS", "ENV"}));
        // ENV can be deleted because no other combination names it, unlike ULS above.
        w.in<QListWidget>("ListCombos")->setCurrentRow(1);
        w.press("ButtonDelete");
        QCOMPARE(w.listed(), QStringList{"ULS"});
        w.press("ButtonCancel");
        QVERIFY(w.m.COMBO == expected);
    }

    void loadCaseWindowKeepsCombinationsConsistent() {
        Window w;
        w.m.COMBO = {combo("ULS", COMBO_ADD, {{"DEAD", 1.35}})};
        // The constructor opened the combinations window before the model was given its
        // combination. Cancel closes it without writing its own empty list over that one.
        w.press("ButtonCancel");
        w.form.findChild<QAction*>("StaticLoadCases1")->trigger();
        QWidget* cases = w.form.form("Form16");
        auto* list = cases->findChild<QListWidget*>("ListBox1");
        list->setCurrentRow(0);   // DEAD
        QString* said = answerNextMessage();
        cases->findChild<QPushButton*>("Button3")->click();
        QVERIFY(said->startsWith("The load case \"DEAD\" is a term of the load combination \"ULS\""));
        QCOMPARE(w.m.NUM_CASE, 2);
        // The case is selected again before renaming, so the edit does not depend on what the
        // refused deletion did to the selection.
        list->setCurrentRow(0);
        cases->findChild<QLineEdit*>("Edit1")->setText("PERM");
        cases->findChild<QPushButton*>("Button2")->click();
        // The term must follow the case from DEAD to PERM, or the combination would name a case
        // that no longer exists.
        QCOMPARE(w.m.COMBO[0].TERMS[0].NAME, std::string("PERM"));
    }

    // Deleting a case that has loads asks; No keeps the case and its loads, Yes deletes both.
    void loadCaseWindowAsksBeforeDeletingACaseWithLoads() {
        Window w;
        w.press("ButtonCancel");
        // The loads are made room for first and then filled in from index 1. Both belong to LIVE,
        // which gives the count of 2 in the question.
        w.m.setLoadCount(2);
        for (int k = 1; k <= 2; ++k) {
            w.m.LOAD[k].LCASE = "LIVE";
            w.m.LOAD[k].TY = LOAD_JOINT;
            w.m.LOAD[k].NUM = k;
        }
        w.form.findChild<QAction*>("StaticLoadCases1")->trigger();
        QWidget* cases = w.form.form("Form16");
        auto* list = cases->findChild<QListWidget*>("ListBox1");
        // No has to come before Yes: the first pass leaves the case in place for the second, while
        // Yes removes it.
        for (const bool yes : {false, true}) {
            list->setCurrentRow(1);   // LIVE
            QCOMPARE(list->currentItem()->text(), QString("LIVE"));
            // Being static, the text can be set by the lambda without a capture. It is cleared on
            // each pass so that the second check cannot succeed on the first pass's question.
            static QString asked;
            asked.clear();
            // Queued before the click because click() does not return while the question is open;
            // the box's own event loop then runs this and presses the answer.
            QTimer::singleShot(0, [yes] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    asked = box->text();
                    box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
                }
            });
            cases->findChild<QPushButton*>("Button3")->click();
            QCOMPARE(asked, QString("Load case LIVE has 2 loads. Delete the case and its loads?"));
            // No leaves 2 cases and 2 loads; Yes leaves 1 case and no loads.
            QCOMPARE(w.m.NUM_CASE, yes ? 1 : 2);
            QCOMPARE(w.m.NUM_LOAD, yes ? 0 : 2);
        }
        QCOMPARE(list->count(), 1);
    }
};

int main(int argc, char** argv) {
    QStandardPaths::setTestModeEnabled(true);   // settings go to a test folder
    // Has to exist before any test slot runs, since each of them creates widgets.
    kavrel::Application app(argc, argv);
    TestCombinationWindow test;
    // The result is the number of failed tests, so the process exits with zero only when none
    // failed.
    return QTest::qExec(&test, argc, argv);
}

#include "test_combination_window.moc"
