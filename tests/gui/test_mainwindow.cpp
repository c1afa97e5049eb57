// The main window comes up with the new-model defaults.
#include <QtTest>

#include "app/MainWindow.h"

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void startsWithTheNewModel() {
        kavrel::TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.objectName(), QString("Form1"));
        QCOMPARE(form.windowTitle(), QString("Lumo Kavrel Program by Quennet(Version 20220118)"));
        const kavrel::Model& m = form.workspace().model;
        QCOMPARE(m.NUM_MAT, 1);
        QCOMPARE(QString::fromStdString(m.SEC[1].NAME), QString("B200X500"));
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
