// The OpenSees Tcl window: opened from the main window, Generate fills the memo for the chosen
// load case, Save writes the memo's lines, edits included, with CR LF (".tcl" added).
#include <QCheckBox>
#include <QComboBox>
#include <QMessageBox>
#include <QSpinBox>
#include <QTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QStandardPaths>
#include <QtTest>

#include "app/Application.h"
#include "app/MainWindow.h"
#include "model/Editing.h"
#include "opensees/TclWriter.h"
#include "opensees/forms/TclWindow.h"

using namespace kavrel;

class TestTclWindow : public QObject {
    Q_OBJECT
private slots:
    void generateEditAndSave() {
        TForm1 form;
        Workspace& ws = form.workspace();
        ADD_NEW_NODE(ws.model, *ws.ui, 0, 0, 0);
        ADD_NEW_NODE(ws.model, *ws.ui, 0, 0, 3000);
        ADD_NEW_FRAME(ws.model, *ws.ui, 1, 2);
        ws.model.NODE[1].FIX = {0, 1, 1, 1, 1, 1, 1};

        form.findChild<QAction*>("ExportOpensees1")->trigger();
        auto* w = qobject_cast<TForm6*>(form.form("Form6"));
        QVERIFY(w && w->isVisible());
        QCOMPARE(w->windowTitle(), QString("OpenSEES Tcl File"));
        auto* memo = w->findChild<QPlainTextEdit*>("Memo1");
        QCOMPARE(memo->toPlainText(), QString("OpenSEES Tcl File"));

        w->findChild<QPushButton*>("Button3")->click();
        const std::vector<std::string> expected = GENOPENSEES(ws.model, ws.ANA_CASE);
        QStringList lines = memo->toPlainText().split('\n');
        QCOMPARE(lines.size(), static_cast<qsizetype>(expected.size()));
        QCOMPARE(lines.first(), QString("wipe"));

        memo->appendPlainText("# checked by hand");
        QTemporaryDir dir;
        const QString path = dir.filePath("frame.tcl");
        bool asked = false;
        w->askSaveFileName = [&] {
            asked = true;
            return dir.filePath("frame");   // the extension is added
        };
        w->findChild<QPushButton*>("Button2")->click();
        QVERIFY(asked);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        std::vector<std::string> withEdit = expected;
        withEdit.push_back("# checked by hand");
        QCOMPARE(bytes.toStdString(), tclFileBytes(withEdit));
        QVERIFY(bytes.endsWith("# checked by hand\r\n"));

        // Cancelling the dialog writes nothing.
        QFile::remove(path);
        w->askSaveFileName = [] { return QString(); };
        w->findChild<QPushButton*>("Button2")->click();
        QVERIFY(!QFile::exists(path));
        w->findChild<QPushButton*>("Button1")->click();
        QVERIFY(!w->isVisible());
    }

    void loadCaseChoice() {
        TForm1 form;
        Workspace& ws = form.workspace();
        ADD_NEW_NODE(ws.model, *ws.ui, 0, 0, 0);
        ADD_NEW_NODE(ws.model, *ws.ui, 0, 0, 3000);
        ADD_NEW_FRAME(ws.model, *ws.ui, 1, 2);
        form.findChild<QAction*>("ExportOpensees1")->trigger();
        auto* w = qobject_cast<TForm6*>(form.form("Form6"));
        auto* cases = w->findChild<QComboBox*>("ComboBox1");
        QVERIFY(cases);
        QCOMPARE(cases->count(), 2);
        QCOMPARE(cases->itemText(0), QString("DEAD"));
        QCOMPARE(cases->itemText(1), QString("LIVE"));
        QCOMPARE(cases->currentIndex(), 0);   // the first case: the default script

        auto* memo = w->findChild<QPlainTextEdit*>("Memo1");
        w->findChild<QPushButton*>("Button3")->click();
        QVERIFY(memo->toPlainText().contains("pattern Plain 1 Linear {"));

        QTest::keyClick(cases, Qt::Key_Down);   // the user picks LIVE
        QCOMPARE(cases->currentIndex(), 1);
        QCOMPARE(ws.ANA_CASE, 2);
        w->findChild<QPushButton*>("Button3")->click();
        QVERIFY(memo->toPlainText().contains("pattern Plain 2 Linear {"));
        QVERIFY(!memo->toPlainText().contains("pattern Plain 1 Linear {"));

        // A model with one case: the list follows it and the first case is chosen again.
        w->close();
        ws.model.NUM_CASE = 1;
        form.findChild<QAction*>("ExportOpensees1")->trigger();
        QCOMPARE(cases->count(), 1);
        QCOMPARE(ws.ANA_CASE, 1);
    }

    // Modes ticked: the masses are checked as the modal analysis checks them. No masses: its
    // error, no script; more modes than massed free directions: its note, and the script asks
    // for those that exist.
    void modesAreCheckedAsTheModalAnalysisChecksThem() {
        TForm1 form;
        Workspace& ws = form.workspace();
        ADD_NEW_NODE(ws.model, *ws.ui, 0, 0, 0);
        ADD_NEW_NODE(ws.model, *ws.ui, 0, 0, 3000);
        ADD_NEW_FRAME(ws.model, *ws.ui, 1, 2);
        ws.model.NODE[1].FIX = {0, 1, 1, 1, 1, 1, 1};
        form.findChild<QAction*>("ExportOpensees1")->trigger();
        auto* w = qobject_cast<TForm6*>(form.form("Form6"));
        auto* memo = w->findChild<QPlainTextEdit*>("Memo1");
        w->findChild<QCheckBox*>("CheckBoxEigen")->setChecked(true);
        w->findChild<QSpinBox*>("SpinEigen")->setValue(100);
        const auto generate = [&] {
            static QString said;
            said.clear();
            QTimer::singleShot(0, [] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    said = box->text();
                    box->button(QMessageBox::Ok)->click();
                }
            });
            // Through the application, as a user's click: an error goes to the error box.
            QTest::mouseClick(w->findChild<QPushButton*>("Button3"), Qt::LeftButton);
            return said;
        };
        QCOMPARE(generate(), QString("no joint masses: assign masses to run a modal analysis"));
        QCOMPARE(memo->toPlainText(), QString("OpenSEES Tcl File"));

        // 2 t in X and Y at the free top: two modes at most.
        ws.model.NODE[2].M = {0, 2, 2, 0};
        QCOMPARE(generate(), QString("Only 2 modes exist: the masses sit on 2 free degrees of freedom. 100 modes were "
                                     "asked for; computing 2."));
        QVERIFY(memo->toPlainText().contains("set lambda [eigen 2]"));
        w->findChild<QSpinBox*>("SpinEigen")->setValue(1);
        QCOMPARE(generate(), QString());
        QVERIFY(memo->toPlainText().contains("set lambda [eigen 1]"));
    }
};

int main(int argc, char** argv) {
    QStandardPaths::setTestModeEnabled(true);   // settings go to a test folder
    kavrel::Application app(argc, argv);
    TestTclWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_tcl_window.moc"
