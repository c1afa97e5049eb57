// kavrel-batch tcl: the OpenSees script of a model file.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace kavrel::batch {

// tcl MODEL.s2k [-o FILE] [--case N] [--modes N] [--pdelta]: reads the model and writes its
// OpenSees script for load case N (default 1), with --modes an eigen analysis of N modes at its
// end (periods to periods.out), with --pdelta the members with the PDelta transformation, every
// line ended by CR LF, to FILE or, without -o, to standard output.
// A case number outside the model is bad usage.
int runTcl(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kavrel::batch
