// Window tests: answering the message boxes a window opens.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <QTimer>

// Presses OK on the next message box (information or error) once the event loop runs and
// keeps its text; "(no message)" when none opened.
inline QString* answerNextMessage() {
    static QString text;
    text = "(no message)";
    QTimer::singleShot(0, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            text = box->text();
            box->button(QMessageBox::Ok)->click();
        }
    });
    return &text;
}
