// Opening, saving and importing through the main window: the dialogs, the status counts, the
// fit, the DXF window's log, and a failed read that leaves the model as it was.
#include <QStandardPaths>
#include <QFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QStandardPaths>
#include <QtTest>

#include "app/Application.h"
#include "app/MainWindow.h"
#include "app/ModelFiles.h"
#include "io/forms/DxfImportWindow.h"
#include "model/Editing.h"

using namespace kavrel;

namespace {
QString example(const char* name) { return QString(KAVREL_EXAMPLES) + "/" + name; }
}  // namespace

class TestModelFiles : public QObject {
    Q_OBJECT
private slots:
    void openFitsAndShowsCounts() {
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        Workspace& ws = form.workspace();
        form.askOpenFileName = [] { return example("multi_storey.s2k"); };
        form.findChild<QToolButton*>("ToolButton1")->click();
        QVERIFY(ws.model.NUM_NODE > 0);
        QCOMPARE(form.statusPanelText(3), QString::number(ws.model.NUM_NODE));
        QCOMPARE(form.statusPanelText(5), QString::number(ws.model.NUM_FRAME));
        QCOMPARE(form.statusPanelText(7), QString::number(ws.model.NUM_MAT));
        QCOMPARE(form.statusPanelText(9), QString::number(ws.model.NUM_SEC));
        // Fitted: every node on the drawing surface.
        for (int n = 1; n <= ws.model.NUM_NODE; ++n) {
            QVERIFY(ws.model.NODE[n].DX > 0 && ws.model.NODE[n].DX < ws.view.W);
            QVERIFY(ws.model.NODE[n].DY > 0 && ws.model.NODE[n].DY < ws.view.H);
        }

        // Cancelling changes nothing.
        const int nodes = ws.model.NUM_NODE;
        form.askOpenFileName = [] { return QString(); };
        form.findChild<QAction*>("ImportSap2000txtfile1")->trigger();
        QCOMPARE(ws.model.NUM_NODE, nodes);

        // Save and read back.
        QTemporaryDir dir;
        const QString saved = dir.filePath("copy.s2k");
        form.askSaveFileName = [&] { return saved; };
        form.findChild<QAction*>("SaveFile1")->trigger();
        QVERIFY(QFile::exists(saved));
        BUILD_NEW_FILE(ws.model);
        form.askOpenFileName = [&] { return saved; };
        form.findChild<QToolButton*>("ToolButton1")->click();
        QCOMPARE(ws.model.NUM_NODE, nodes);
    }

    void aFailedReadLeavesTheModelAndReportsTheLine() {
        TForm1 form;
        Workspace& ws = form.workspace();
        ADD_NEW_NODE(ws.model, *ws.ui, 0, 0, 0);
        ws.model.clearModified();   // saved: the open asks nothing
        QTemporaryDir dir;
        const QString bad = dir.filePath("bad.s2k");
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("JOINT\r\n1 X=0 Y=abc Z=0\r\n\r\n");
        f.close();
        form.askOpenFileName = [&] { return bad; };
        QString shown;
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = box->text();
                box->button(QMessageBox::Ok)->click();
            }
        });
        // The click goes through the event loop, where the error handler shows the message.
        QTest::mouseClick(form.findChild<QToolButton*>("ToolButton1"), Qt::LeftButton);
        QVERIFY2(shown.contains("line 2"), qPrintable(shown));
        QCOMPARE(ws.model.NUM_NODE, 1);
    }

    // Another running copy of the program changes the shared list of recent models after this
    // window listed it: an item still opens the path it shows, and a missing one drops only
    // itself from the list as it now stands.
    void recentItemOpensThePathItShows() {
        QTemporaryDir dir;
        const QString portal = dir.filePath("portal.s2k"), storeys = dir.filePath("storeys.s2k"),
                      gone = dir.filePath("gone.s2k");
        QVERIFY(QFile::copy(example("portal_frame.s2k"), portal));
        QVERIFY(QFile::copy(example("multi_storey.s2k"), storeys));
        QSettings().setValue("files/recent", QStringList{portal, storeys, gone});
        TForm1 form;
        Workspace& ws = form.workspace();
        auto* first = form.findChild<QAction*>("RecentFile1");
        auto* third = form.findChild<QAction*>("RecentFile3");
        QCOMPARE(first->text(), QString("&1 portal.s2k"));
        QCOMPARE(third->text(), QString("&3 gone.s2k"));
        // The other copy opened the storeys model last, then another model.
        const QString other = dir.filePath("other.s2k");
        QVERIFY(QFile::copy(example("multi_storey.s2k"), other));
        QSettings().setValue("files/recent", QStringList{other, storeys, portal});
        first->trigger();
        QCOMPARE(ws.model.NUM_NODE, 4);   // the portal frame, as the item said
        QCOMPARE(form.modelFiles()->currentPath(), QFileInfo(portal).absoluteFilePath());
        QCOMPARE(form.modelFiles()->recentFiles().first(), QFileInfo(portal).absoluteFilePath());

        QSettings().setValue("files/recent", QStringList{storeys, gone, portal});
        emit form.findChild<QMenu*>("FileMenu")->aboutToShow();   // the menu opened reads it afresh
        form.findChild<QAction*>("RecentFile1")->trigger();
        QCOMPARE(form.modelFiles()->currentPath(), QFileInfo(storeys).absoluteFilePath());
        QCOMPARE(form.findChild<QAction*>("RecentFile2")->text(), QString("&2 gone.s2k"));
        // The other copy reorders the list: the item showing the missing model drops it alone.
        QSettings().setValue("files/recent", QStringList{portal, storeys, gone});
        QString said;
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                said = box->text();
                box->button(QMessageBox::Ok)->click();
            }
        });
        form.findChild<QAction*>("RecentFile2")->trigger();
        QVERIFY2(said.contains("gone.s2k: file not found"), qPrintable(said));
        QCOMPARE(form.modelFiles()->recentFiles(), QStringList({portal, storeys}));
        QCOMPARE(form.modelFiles()->currentPath(), QFileInfo(storeys).absoluteFilePath());
    }

    void dxfImportWindow() {
        TForm1 form;
        Workspace& ws = form.workspace();
        form.findChild<QToolButton*>("ToolButton41")->click();
        auto* w = qobject_cast<TForm29*>(form.form("Form29"));
        QVERIFY(w && w->isVisible());
        auto* memo = w->findChild<QPlainTextEdit*>("Memo1");
        QCOMPARE(memo->toPlainText(), QString("IMPORT DXF FUNCTION"));
        w->askOpenFileName = [] { return example("plane_frame.dxf"); };
        w->findChild<QPushButton*>("Button1")->click();
        QVERIFY(!w->isVisible());   // closed after the import
        QVERIFY(ws.model.NUM_FRAME > 0);
        const QStringList log = memo->toPlainText().split('\n');
        QCOMPARE(log.first(), QString("IMPORT LINES"));
        QCOMPARE(log.last(), QString("FINISH IMPORT FRAME, %1").arg(ws.model.NUM_FRAME));

        // Cancelling: the model stays, the window still closes.
        const int frames = ws.model.NUM_FRAME;
        form.findChild<QAction*>("Import1")->trigger();
        w->askOpenFileName = [] { return QString(); };
        w->findChild<QPushButton*>("Button1")->click();
        QVERIFY(!w->isVisible());
        QCOMPARE(ws.model.NUM_FRAME, frames);
    }
};

int main(int argc, char** argv) {
    QStandardPaths::setTestModeEnabled(true);   // settings go to a test folder
    kavrel::Application app(argc, argv);
    // Settings of their own: other window tests running at the same time open models too, and
    // their recent lists must not mix with the one set here.
    QCoreApplication::setApplicationName("KAVREL model files test");
    TestModelFiles test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_model_files.moc"
