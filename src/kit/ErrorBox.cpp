// The error box; see ErrorBox.h.
#include "kit/ErrorBox.h"

#include <QApplication>
#include <QMessageBox>

namespace kavrel {

void showError(const QString& text) {
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), text,
                    QMessageBox::Ok);
    box.setObjectName("ErrorBox");
    box.exec();
}

}  // namespace kavrel
