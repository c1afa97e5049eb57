// The desktop program's command line: "kavrel [MODEL.s2k]", "kavrel --help", "kavrel --version".
// --help and --version are answered before any window system is touched, so they work without
// a display.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace kavrel {

// The usage text printed by --help.
std::string commandLineHelp();

// Answers --help / -h and --version (output on `out`) and returns the exit code; no value when
// the program is to start.
std::optional<int> answerInfoOptions(const std::vector<std::string>& args, std::ostream& out);

// The arguments left after the window system took its own: at most one model file. Returns the
// file (empty for none); an unknown option or a second file gives `error` and exit code 2.
struct StartArguments {
    std::string modelFile;
    std::string error;
};
StartArguments parseStartArguments(const std::vector<std::string>& args);

}  // namespace kavrel
