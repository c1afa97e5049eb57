// kavrel-batch buckling: the buckling analysis of a model file.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace kavrel::batch {

// buckling MODEL.s2k --case NAME [--modes N] [--out-dir DIR]: reads the model, computes the N
// lowest positive buckling factors (default 6) under the axial forces of load case or linear
// combination NAME, prints the progress lines one per line and writes buckling.out and
// buckle_K.out into DIR (default: the current folder). The note on missing or negative factors
// goes to standard error too; the run still succeeds.
int runBuckling(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kavrel::batch
