// Where the user guide is: the one setting for the Help command's address.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace kavrel {

// The offline user guide shipped with the program: next to the program file (doc/), in the
// installed share folder, or in the source tree it was built from.
inline QUrl helpPageUrl() {
    const QString exeDir = QCoreApplication::applicationDirPath();
    const QString candidates[] = {
        exeDir + "/doc/index.html",
        exeDir + "/../share/kavrel/doc/index.html",
        QStringLiteral(KAVREL_DOC_DIR) + "/index.html",
    };
    for (const QString& path : candidates)
        if (QFileInfo::exists(path)) return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    return QUrl::fromLocalFile(QStringLiteral(KAVREL_DOC_DIR) + "/index.html");
}

}  // namespace kavrel
