// Application object and default error handler; see Application.h.
#include "app/Application.h"

#include <exception>

namespace kavrel {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    setOrganizationName("KAVREL");
    setApplicationName("KAVREL");
    setApplicationVersion(KAVREL_VERSION);
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        showError(QString::fromUtf8(e.what()));
    } catch (...) {
        showError(QStringLiteral("Unknown error"));
    }
    return false;
}

}  // namespace kavrel
