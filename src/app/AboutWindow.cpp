// About window and splash; see AboutWindow.h.
#include "app/AboutWindow.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QWindow>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QThread>

#include "app/Artwork.h"
#include "app/MainWindow.h"

namespace kavrel {

TForm33::TForm33(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("Form33");
    setWindowTitle("About Kavrel");
    setFixedSize(520, 306);

    auto* panel = new QFrame(this);
    panel->setObjectName("Panel1");
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setGeometry(8, 8, 117, 117);
    auto* logo = new QLabel(panel);
    logo->setObjectName("Image1");
    logo->setPixmap(aboutLogo());
    logo->setGeometry(2, 2, 113, 113);

    auto* memo = new QPlainTextEdit(this);
    memo->setObjectName("Memo1");
    memo->setReadOnly(true);
    memo->setGeometry(136, 8, 376, 250);
    QPalette pal = memo->palette();
    pal.setColor(QPalette::Base, Qt::black);
    pal.setColor(QPalette::Text, QColor(0, 255, 0));
    memo->setPalette(pal);
    QFont f("Arial");
    f.setPixelSize(13);
    memo->setFont(f);
    memo->setPlainText(
        "KAVREL Orvelan Kavrel v1.0\n3D Frame finite element analysis program\n\n"
        "Finite Element Theory\n[1] 3D Beam Column Element\n[2] Static Analysis\n\n" +
        QString(PROGRAM_CAPTION));

    auto* close = new QPushButton("Close", this);
    close->setObjectName("Button1");
    close->setGeometry(437, 268, 75, 25);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
}

TForm36::TForm36(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName("Form36");
    setFixedSize(665, 274);
    auto* picture = new QLabel(this);
    picture->setObjectName("Image1");
    picture->setPixmap(splashPicture());
    picture->setGeometry(0, 0, 665, 274);
}

void TForm36::showForTwoSeconds() {
    if (QScreen* screen = QApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    show();
    // Paint it at once: wait (briefly) until the window system has mapped it.
    QElapsedTimer mapped;
    mapped.start();
    while (!(windowHandle() && windowHandle()->isExposed()) && mapped.elapsed() < 1000) {
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(5);
    }
    repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QApplication::sync();
    const QDateTime until = QDateTime::currentDateTime().addSecs(2);
    // The program does not respond while the splash shows; sleep rather than spin.
    while (QDateTime::currentDateTime() < until) QThread::msleep(20);
    hide();
}

}  // namespace kavrel
