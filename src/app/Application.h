// The application object: catches every error a command raises and shows its text in a
// message box with an OK button; the event loop then goes on.
#pragma once

#include <QApplication>

namespace kavrel {

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Shows an error text the way the program's default error handler does.
void showError(const QString& text);

}  // namespace kavrel
