// The error box: an error text in a message box with an OK button, the way the program's
// default error handler shows every error a command raises.
#pragma once

#include <QString>

namespace kavrel {

void showError(const QString& text);

}  // namespace kavrel
