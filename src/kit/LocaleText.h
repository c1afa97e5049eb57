// Numbers shown in windows follow the user's locale: the program's own number text (a point as
// decimal separator) with the locale's separator put in.
#pragma once

#include <QLocale>
#include <QString>
#include <string>

namespace kavrel {

inline QString localised(const std::string& text) {
    QString s = QString::fromStdString(text);
    const QString point = QLocale().decimalPoint();
    if (point != ".") s.replace('.', point);
    return s;
}

}  // namespace kavrel
