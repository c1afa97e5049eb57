// kavrel-batch modal: the modal analysis of a model file.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace kavrel::batch {

// modal MODEL.s2k [--modes N] [--out-dir DIR]: reads the model, computes its N lowest modes
// (default 12), prints the progress lines one per line and writes modes.out and mode_K.out into
// DIR (default: the current folder). The note on fewer modes than asked for goes to standard
// error too; the run still succeeds.
int runModal(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The value of --modes: a whole number of at least 1, or UsageError.
int parseModeCount(const std::string& text);

}  // namespace kavrel::batch
