// Main window; see MainWindow.h.
#include "app/MainWindow.h"

#include <QApplication>
#include <QMessageBox>

namespace kavrel {

TForm1::TForm1(QWidget* parent) : QMainWindow(parent), ws_(*this) {
    setObjectName("Form1");
    setWindowTitle("Lumo Kavrel Program by Quennet(Version 20220118)");
    resize(846, 662);
}

void TForm1::redraw(bool full) {
    (void)full;
    update();
}

void TForm1::statusText(int panel, const std::string& text) {
    (void)panel;
    (void)text;
}

void TForm1::message(const std::string& text) {
    QMessageBox::information(this, QApplication::applicationDisplayName(),
                             QString::fromStdString(text));
}

bool TForm1::confirm(const std::string& text) {
    return QMessageBox::question(this, QApplication::applicationDisplayName(),
                                 QString::fromStdString(text),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

}  // namespace kavrel
