// The member force view in the real main window: the Member Forces window reads a case's
// results and the view draws the diagram filled on the stretched side with its values; a click
// on a frame opens its member window; the Frame Stations table in Show Table.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QStandardPaths>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "analysis/AnalysisRun.h"
#include "app/Application.h"
#include "app/MainWindow.h"
#include "app/ModelView.h"
#include "io/S2kReader.h"
#include "opensees/forms/ResultTableWindow.h"
#include "view/DeformedShape.h"
#include "view/MemberForceView.h"
#include "view/Render.h"
#include "view/Projection.h"
#include "view/forms/MemberDiagramWindow.h"
#include "workspace/WorkspaceFiles.h"

using namespace kavrel;

namespace {

struct InFolder {
    QString previous = QDir::currentPath();
    explicit InFolder(const QString& dir) { QDir::setCurrent(dir); }
    ~InFolder() { QDir::setCurrent(previous); }
};

// A simply supported 6 m beam along X (axis 2 up) under 10 N/mm of gravity: M3 = 45 kN m at
// the middle, V2 = -30 kN at node I and +30 kN at node J.
const char* const kBeam =
    "SYSTEM\n  DOF=UX,UY,UZ,RX,RY,RZ  LENGTH=mm  FORCE=N\n\n"
    "JOINT\n  1  X=0.000  Y=0.000  Z=0.000\n  2  X=6000.000  Y=0.000  Z=0.000\n\n"
    "RESTRAINT\n  ADD=1  DOF=U1,U2,U3,R1,\n  ADD=2  DOF=U2,U3,\n\n"
    "MATERIAL\n  NAME=CONC  IDES=S  W=7.681955E-05\n    T=0  E=25500.0  U=0.2  A=.0000117  FY=344.7379\n\n"
    "FRAME SECTION\n  NAME=B300X600 MAT=CONC SH=R T=600.00,300.00\n\n"
    "FRAME\n  1  J=1,2  SEC=B300X600  NSEG=2  ANG=0.00\n\n"
    "LOAD\n  NAME=DEAD\n    TYPE=DISTRIBUTED\n      ADD=1  RD=0,1  U2=-10.00,-10.00\n\nEND\n";

// Writes kBeam into `dir`, opens it in `ws` and analyses it there.
void openAnalysedBeam(Workspace& ws, const QTemporaryDir& dir) {
    const QString path = dir.filePath("beam.s2k");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(kBeam);
    f.close();
    openModelFile(ws, path.toStdString());
    ElementWork work;
    runAnalysis(ws.model, work, dir.path().toStdString(), [](const std::string&) {});
}

// Pixels of text (light grey to white, the text being smoothed) in a rectangle.
int textPixels(const QImage& img, const QRect& r) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            if (!img.rect().contains(x, y)) continue;
            const QColor c = img.pixelColor(x, y);
            if (c.red() > 150 && c.green() > 150 && c.blue() > 150) ++n;
        }
    return n;
}

}  // namespace

class TestMemberForces : public QObject {
    Q_OBJECT
private slots:
    void diagramFilledOnTheStretchedSideWithValuesAndTheMemberWindow() {
        QTemporaryDir dir;
        InFolder here(dir.path());
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        Workspace& ws = form.workspace();
        openAnalysedBeam(ws, dir);
        XZ_VIEW(ws);

        form.runCommand("ShowMemberForces");
        QWidget* window = form.form("MemberForces");
        QVERIFY(window && window->isVisible());
        auto* component = window->findChild<QComboBox*>("ComboBox2");
        QCOMPARE(component->count(), 6);
        QCOMPARE(component->currentIndex(), static_cast<int>(COMP_M3));
        QCOMPARE(window->findChild<QComboBox*>("ComboBox1")->currentText(), QString("DEAD"));
        window->findChild<QPushButton*>("Button1")->click();
        QVERIFY(!window->isVisible());
        QCOMPARE(ws.display.DISPLAY_MODE, std::string(MEMBER_FORCE_MODE));
        // Auto: 45 kN m drawn at a tenth of the 6 m model: 13.3 mm per kN m (three digits).
        QCOMPARE(ws.display.MEMBER_FORCES.scale, 13.3);
        QCOMPARE(window->findChild<QLineEdit*>("Edit1")->text(), QString("13.3"));

        form.modelView()->render(true);
        const QImage img = form.modelView()->picture();
        const QPoint a(ws.model.NODE[1].DX, ws.model.NODE[1].DY), b(ws.model.NODE[2].DX, ws.model.NODE[2].DY);
        QCOMPARE(a.y(), b.y());
        const QPoint mid = (a + b) / 2;
        const int depth = static_cast<int>(std::lround(45 * 13.3 / ws.view.VIEW_SCALE));   // pixels at the middle
        QVERIFY(depth > 30);
        const QColor fill(230, 160, 40), background(0, 0, 0);
        // Sagging M3: filled below the beam (axis 2 points up, the bottom is stretched), down
        // to the parabola's depth, nothing above it.
        QCOMPARE(img.pixelColor(mid + QPoint(0, depth / 2)), fill);
        QCOMPARE(img.pixelColor(mid + QPoint(0, depth - 3)), fill);
        QCOMPARE(img.pixelColor(mid + QPoint(0, depth + 3)), background);
        QCOMPARE(img.pixelColor(mid + QPoint(0, -depth / 2)), background);
        // A quarter of the span in: three quarters of the depth (w x (L - x) / 2).
        const QPoint quarter = a + (b - a) / 4;
        QCOMPARE(img.pixelColor(quarter + QPoint(0, depth * 3 / 4 - 3)), fill);
        QCOMPARE(img.pixelColor(quarter + QPoint(0, depth * 3 / 4 + 3)), background);
        // The value at the extreme is written at the tip (white text on the black view).
        const QRect label(mid.x(), mid.y() + depth, 40, 16);
        QVERIFY(textPixels(img, label) > 5);

        // Zoom All leaves room for the diagrams: the 6 m span and the largest value's reach
        // (45 kN m at 13.3 mm per kN m) on either side fill the width the span alone filled.
        const double plainFit = ws.view.VIEW_SCALE;
        ZOOM_ALL(ws);
        // (within the rounding of node positions to whole pixels)
        QVERIFY(std::abs(ws.view.VIEW_SCALE / plainFit - (6000 + 2 * 45 * 13.3) / 6000) < 3e-3);
        XZ_VIEW(ws);

        // Without values the label goes; V2 is drawn in the same plane, negative (blue) first.
        ws.display.MEMBER_FORCES.showValues = false;
        setMemberForceChoice(ws, COMP_V2, std::nullopt, false);
        form.modelView()->render(true);
        const QImage shear = form.modelView()->picture();
        QCOMPARE(textPixels(shear, label), 0);
        const QPoint nearI = a + (b - a) / 8;
        // V2 = -30 kN at I drawn toward -2 (down); 30 kN at J toward +2 (up).
        QCOMPARE(shear.pixelColor(nearI + QPoint(0, 10)), QColor(60, 130, 230));
        QCOMPARE(shear.pixelColor(nearI + QPoint(0, -10)), background);
        const QPoint nearJ = a + (b - a) * 7 / 8;
        QCOMPARE(shear.pixelColor(nearJ + QPoint(0, -10)), fill);

        // A click on the frame opens its member window with the values under the pointer.
        QTest::mouseClick(form.modelView(), Qt::LeftButton, Qt::NoModifier, mid);
        auto* member = qobject_cast<MemberDiagramWindow*>(form.form("MemberDiagrams"));
        QVERIFY(member && member->isVisible());
        QCOMPARE(member->frame(), 1);
        const QString values = member->valuesAt(3000);
        QVERIFY2(values.contains("M3 = 45.00"), qPrintable(values));
        QVERIFY2(values.contains("V2 = 0.00"), qPrintable(values));
        QVERIFY(member->findChild<QPlainTextEdit*>("Memo1")->toPlainText().contains("M3  max      45.00 at 3000"));
        // Show Undeformed Shape ends the mode.
        form.runCommand("UndeformedShape");
        QCOMPARE(ws.display.DISPLAY_MODE, std::string("Model"));
        // A click now opens nothing new.
        member->close();
        QTest::mouseClick(form.modelView(), Qt::LeftButton, Qt::NoModifier, mid);
        QVERIFY(!member->isVisible());
    }

    // ENV over DEAD (sagging, 45 kN m at the middle) and UP (4 N/mm up: hogging, -18 kN m):
    // listed with the cases, drawn on both sides of the beam, max and min in the member window.
    void envelopeDrawnOnBothSidesAndInTheMemberWindow() {
        QTemporaryDir dir;
        InFolder here(dir.path());
        const QString path = dir.filePath("beam.s2k");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QByteArray text(kBeam);
            text.replace("\nEND\n", "  NAME=UP\n    TYPE=DISTRIBUTED\n      ADD=1  RD=0,1  U2=4,4\n\n"
                                     "COMBO\n  NAME=ENV  TYPE=ENVE\n    CASE=DEAD  SF=1\n    CASE=UP  SF=1\n\nEND\n");
            f.write(text);
        }
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        Workspace& ws = form.workspace();
        openModelFile(ws, path.toStdString());
        QCOMPARE(ws.model.COMBO.size(), std::size_t{1});
        ElementWork work;
        runAnalysis(ws.model, work, dir.path().toStdString(), [](const std::string&) {});
        XZ_VIEW(ws);

        form.runCommand("ShowMemberForces");
        QWidget* window = form.form("MemberForces");
        auto* cases = window->findChild<QComboBox*>("ComboBox1");
        QStringList items;
        for (int i = 0; i < cases->count(); ++i) items << cases->itemText(i);
        QCOMPARE(items, QStringList({"DEAD", "UP", "ENV (envelope)"}));
        cases->setCurrentIndex(2);
        window->findChild<QPushButton*>("Button1")->click();
        QCOMPARE(ws.display.DISPLAY_MODE, std::string(MEMBER_FORCE_MODE));
        QCOMPARE(ws.display.MEMBER_FORCES.caseName, std::string("ENV"));
        QCOMPARE(ws.display.MEMBER_FORCES.scale, 13.3);   // the largest value, 45 kN m, as for DEAD

        form.modelView()->render(true);
        const QImage img = form.modelView()->picture();
        const QPoint a(ws.model.NODE[1].DX, ws.model.NODE[1].DY), b(ws.model.NODE[2].DX, ws.model.NODE[2].DY);
        const QPoint mid = (a + b) / 2;
        const int down = static_cast<int>(std::lround(45 * 13.3 / ws.view.VIEW_SCALE));
        const int up = static_cast<int>(std::lround(18 * 13.3 / ws.view.VIEW_SCALE));
        QVERIFY(up > 12);
        const QColor fill(230, 160, 40), negative(60, 130, 230), background(0, 0, 0);
        // The max sags (below the beam, positive), the min hogs (above, negative).
        QCOMPARE(img.pixelColor(mid + QPoint(0, down / 2)), fill);
        QCOMPARE(img.pixelColor(mid + QPoint(0, down + 3)), background);
        QCOMPARE(img.pixelColor(mid + QPoint(0, -up / 2)), negative);
        QCOMPARE(img.pixelColor(mid + QPoint(0, -up - 3)), background);

        QTest::mouseClick(form.modelView(), Qt::LeftButton, Qt::NoModifier, mid);
        auto* member = qobject_cast<MemberDiagramWindow*>(form.form("MemberDiagrams"));
        QVERIFY(member && member->isVisible());
        const QString values = member->valuesAt(3000);
        QVERIFY2(values.contains("M3 max 45.00 min -18.00"), qPrintable(values));
        QVERIFY2(values.contains("V2 max 0.00 min 0.00"), qPrintable(values));
        const QString memo = member->findChild<QPlainTextEdit*>("Memo1")->toPlainText();
        QVERIFY2(memo.contains("Envelope ENV"), qPrintable(memo));
        QVERIFY2(memo.contains("M3  max      45.00 at 3000\n    min     -18.00 at 3000"), qPrintable(memo));
        // V2: DEAD's 30 kN at node J is the largest, its -30 kN at node I the smallest.
        QVERIFY2(memo.contains("V2  max      30.00 at 6000\n    min     -30.00 at 0"), qPrintable(memo));
        // The deflection: DEAD sags 5 w L^4 / (384 E I) + w L^2 / (8 G As) (As = 5/6 of the
        // section), UP lifts 0.4 of it.
        const QStringList parts = values.split("   ");
        const auto u2 = [&](const char* side) {
            for (const QString& p : parts)
                if (p.startsWith("u2")) return QLocale().toDouble(p.section(' ', side[1] == 'a' ? 2 : 4, side[1] == 'a' ? 2 : 4));
            return 0.0;
        };
        const double sag = 5 * 10 * std::pow(6000.0, 4) / (384 * 25500.0 * 300 * std::pow(600.0, 3) / 12) +
                           10 * 6000.0 * 6000.0 / (8 * 25500.0 / 2.4 * 300 * 600 * 5 / 6);
        QVERIFY2(std::abs(u2("min") + sag) < 0.005 * sag, qPrintable(values));
        QVERIFY2(std::abs(u2("max") - 0.4 * sag) < 0.005 * sag, qPrintable(values));
        member->close();

        // Show Table's Frame Stations of ENV: a max and a min row at the middle station.
        TForm10 table(ws);
        table.show();
        table.findChild<QComboBox*>("ComboBox1")->setCurrentIndex(2);
        table.findChild<QSpinBox*>("SpinStations")->setValue(3);
        table.findChild<QPushButton*>("ButtonStations")->click();
        const QAbstractItemModel* grid = table.findChild<QTableView*>("ResultGrid")->model();
        QCOMPARE(grid->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QString("Envelope"));
        const QString point = QLocale().decimalPoint();
        QCOMPARE(grid->index(2, 1).data().toString() + grid->index(2, 2).data().toString(), QString("max2"));
        QVERIFY(grid->index(2, 9).data().toString().endsWith("4" + point + "500E+007"));
        QCOMPARE(grid->index(3, 1).data().toString() + grid->index(3, 2).data().toString(), QString("min2"));
        QVERIFY(grid->index(3, 9).data().toString().endsWith("-1" + point + "800E+007"));
    }

    // Member Forces shown during the animation stops it: the timer stops, the diagrams stand on
    // the undeformed frames and a click on a frame finds it there.
    void memberForcesStopTheAnimation() {
        QTemporaryDir dir;
        InFolder here(dir.path());
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        Workspace& ws = form.workspace();
        openAnalysedBeam(ws, dir);
        XZ_VIEW(ws);
        QVERIFY(DEFORMED_SHAPE_OK(ws, dir.path().toStdString(), 0, 2000));
        form.runCommand("Animation");
        auto* timer = form.findChild<QTimer*>("Timer1");
        QVERIFY(timer->isActive());
        for (int i = 0; i < 10; ++i) Timer1Timer(ws);   // the beam swings down 10 steps
        QVERIFY(ws.view.DEFORM_FACTOR != 0);

        form.runCommand("ShowMemberForces");
        QWidget* window = form.form("MemberForces");
        window->findChild<QPushButton*>("Button1")->click();
        QCOMPARE(ws.display.DISPLAY_MODE, std::string(MEMBER_FORCE_MODE));
        QVERIFY(!timer->isActive());
        QVERIFY(!ws.display.TIMER1_ENABLED);
        // A tick already queued moves nothing.
        Timer1Timer(ws);
        QCOMPARE(ws.view.DEFORM_FACTOR, 0.0);
        form.modelView()->render(true);
        const QPoint a(ws.model.NODE[1].DX, ws.model.NODE[1].DY), b(ws.model.NODE[2].DX, ws.model.NODE[2].DY);
        QCOMPARE(a.y(), b.y());   // the undeformed beam
        // The title line names what is shown.
        QCOMPARE(viewTitle(ws), QString("Member Forces: M3 of DEAD, scale 13.3 mm per kN m").toStdString());
        QTest::mouseClick(form.modelView(), Qt::LeftButton, Qt::NoModifier, (a + b) / 2);
        auto* member = qobject_cast<MemberDiagramWindow*>(form.form("MemberDiagrams"));
        QVERIFY(member && member->isVisible());
        QCOMPARE(member->frame(), 1);
        member->close();
    }

    void frameStationsInShowTable() {
        QTemporaryDir dir;
        InFolder here(dir.path());
        Workspace ws;
        openAnalysedBeam(ws, dir);
        TForm10 table(ws);
        table.show();
        auto* spin = table.findChild<QSpinBox*>("SpinStations");
        QCOMPARE(spin->value(), 11);
        spin->setValue(3);
        table.findChild<QPushButton*>("ButtonStations")->click();
        const QString title = table.findChild<QLabel*>("TableTitle")->text();
        QVERIFY2(title.contains("Frame Stations   Load Case: DEAD"), qPrintable(title));
        // Station 2 of 3 is the middle: M3 = 4.500E+007 (the locale's separator) in the column
        // "M3 (N mm)".
        const QAbstractItemModel* grid = table.findChild<QTableView*>("ResultGrid")->model();
        QCOMPARE(grid->headerData(8, Qt::Horizontal, Qt::DisplayRole).toString(), QString("M3 (N mm)"));
        QCOMPARE(grid->index(1, 1).data(Qt::DisplayRole).toString(), QString("2"));
        const QString middle = grid->index(1, 8).data(Qt::DisplayRole).toString();
        QVERIFY2(middle.endsWith("4" + QLocale().decimalPoint() + "500E+007"), qPrintable(middle));
    }
};

int main(int argc, char** argv) {
    QStandardPaths::setTestModeEnabled(true);   // settings go to a test folder
    kavrel::Application app(argc, argv);
    TestMemberForces test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_member_forces.moc"
