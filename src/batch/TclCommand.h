// kavrel-batch tcl: the OpenSees script of a model file.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace kavrel::batch {

// tcl MODEL.s2k [-o FILE]: reads the model and writes its OpenSees script, every line ended by
// CR LF, to FILE or, without -o, to standard output.
int runTcl(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kavrel::batch
