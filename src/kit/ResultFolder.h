// The one folder of the result files: the analysis window writes node_N.out, ele_N.out and
// react_N.out there, and the deformed shape and the result tables read them from there. It is
// the program's current folder, the folder the run has always written into (and the one
// `kavrel-batch analyze` and `tables` use by default).
#pragma once

#include <QDir>
#include <QFile>
#include <string>

namespace kavrel {

inline std::string resultFolder() { return QFile::encodeName(QDir::currentPath()).toStdString(); }

}  // namespace kavrel
