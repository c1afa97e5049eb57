// The OpenSees Tcl window: opened from the main window, Generate fills the memo, Save writes
// the memo's lines, edits included, with CR LF.
#include <QStandardPaths>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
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
        ADD_NEW_NODE(ws, 0, 0, 0);
        ADD_NEW_NODE(ws, 0, 0, 3000);
        ADD_NEW_FRAME(ws, 1, 2);
        ws.model.NODE[1].FIX = {0, 1, 1, 1, 1, 1, 1};

        form.findChild<QAction*>("ExportOpensees1")->trigger();
        auto* w = qobject_cast<TForm6*>(form.form("Form6"));
        QVERIFY(w && w->isVisible());
        QCOMPARE(w->windowTitle(), QString("OpenSEES Tcl File"));
        auto* memo = w->findChild<QPlainTextEdit*>("Memo1");
        QCOMPARE(memo->toPlainText(), QString("OpenSEES Tcl File"));

        w->findChild<QPushButton*>("Button3")->click();
        const std::vector<std::string> expected = GENOPENSEES(ws);
        QStringList lines = memo->toPlainText().split('\n');
        QCOMPARE(lines.size(), static_cast<qsizetype>(expected.size()));
        QCOMPARE(lines.first(), QString("wipe"));

        memo->appendPlainText("# checked by hand");
        QTemporaryDir dir;
        const QString path = dir.filePath("frame");   // no extension is added
        bool asked = false;
        w->askSaveFileName = [&] {
            asked = true;
            return path;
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
};

int main(int argc, char** argv) {
    QStandardPaths::setTestModeEnabled(true);   // settings go to a test folder
    kavrel::Application app(argc, argv);
    TestTclWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_tcl_window.moc"
