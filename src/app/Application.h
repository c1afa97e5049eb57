// The application object: catches every error a command raises and shows its text in a
// message box with an OK button; the event loop then goes on.
#pragma once

#include <QApplication>

#include "kit/ErrorBox.h"

namespace kavrel {

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace kavrel
