// kavrel-batch tables: the result tables of a load case, as the Show Table window shows them.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace kavrel::batch {

// tables MODEL.s2k --case N [--dir DIR] [--stations S] [--reactions]: reads the model and the
// result files of load case N (a number 1.. or a case name) from DIR (default: the current
// folder) and prints the node table, then the frame table, then with --stations the Frame
// Stations table at S stations (2..1001), then with --reactions the reactions table. Results
// older than the model file get a warning on standard error.
int runTables(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kavrel::batch
