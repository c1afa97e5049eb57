// The desktop program's command line; see CommandLine.h.
#include "app/CommandLine.h"

#include <ostream>

namespace kavrel {

std::string commandLineHelp() {
    return "Usage: kavrel [MODEL.s2k]\n"
           "       kavrel --help | --version\n\n"
           "KAVREL, 3D frame analysis. Starts the desktop program, with MODEL.s2k open when a\n"
           "model file is given.\n\n"
           "  -h, --help     prints this text and exits\n"
           "  --version      prints the program's version and exits\n\n"
           "For work without windows see kavrel-batch --help.\n";
}

std::optional<int> answerInfoOptions(const std::vector<std::string>& args, std::ostream& out) {
    for (const std::string& a : args) {
        if (a == "--") break;
        if (a == "--help" || a == "-h") {
            out << commandLineHelp();
            return 0;
        }
        if (a == "--version") {
            out << "kavrel " << KAVREL_VERSION << "\n";
            return 0;
        }
    }
    return std::nullopt;
}

StartArguments parseStartArguments(const std::vector<std::string>& args) {
    StartArguments parsed;
    bool optionsEnded = false;
    for (const std::string& a : args) {
        if (!optionsEnded && a == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && a.size() > 1 && a[0] == '-') {
            parsed.error = "unknown option '" + a + "'";
            return parsed;
        } else if (parsed.modelFile.empty()) {
            parsed.modelFile = a;
        } else {
            parsed.error = "more than one model file";
            return parsed;
        }
    }
    return parsed;
}

}  // namespace kavrel
