// kavrel-batch analyze: the static analysis of a model file.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace kavrel::batch {

// analyze MODEL.s2k [--out-dir DIR]: reads the model, runs the analysis, prints its progress
// lines one per line and writes the result files (node_N.out, ele_N.out, react_N.out) into DIR
// (default: the current folder).
int runAnalyze(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kavrel::batch
