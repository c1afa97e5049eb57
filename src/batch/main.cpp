// kavrel-batch: the program's operations without windows, for scripts, CI and benchmarks.
#include <csignal>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "batch/BatchCommand.h"
#include "batch/StandardOutput.h"

namespace {

using namespace kavrel::batch;

void printHelp(std::ostream& out) {
    out << "Usage: kavrel-batch COMMAND [ARGS...]\n"
           "       kavrel-batch --help | --version\n\n"
           "Works on KAVREL models (s2k files) without the desktop program.\n\n"
           "Commands:\n";
    for (const Command& c : commands()) out << "  " << c.synopsis << "\n      " << c.summary << "\n";
    if (commands().empty()) out << "  (none yet)\n";
    out << "\nExit codes: 0 success, 1 the work failed (message on standard error, also when standard\n"
           "output cannot be written), 2 bad usage.\n";
}

// Runs the command line and returns the exit code.
int dispatch(const std::vector<std::string>& args) {
    if (args.empty()) {
        std::cerr << "kavrel-batch: no command given\n";
        printHelp(std::cerr);
        return EXIT_USAGE;
    }
    const std::string& name = args.front();
    if (name == "--help" || name == "-h" || name == "help") {
        printHelp(std::cout);
        return EXIT_OK;
    }
    if (name == "--version") {
        std::cout << "kavrel-batch " << KAVREL_VERSION << "\n";
        return EXIT_OK;
    }
    for (const Command& c : commands()) {
        if (name != c.name) continue;
        try {
            std::vector<std::string> rest(args.begin() + 1, args.end());
            return c.run(rest, std::cout, std::cerr);
        } catch (const UsageError& u) {
            std::cerr << "kavrel-batch " << c.name << ": " << u.text << "\nusage: kavrel-batch "
                      << c.synopsis << "\n";
            return EXIT_USAGE;
        } catch (const std::exception& e) {
            std::cerr << e.what() << "\n";
            return EXIT_FAILED;
        }
    }
    std::cerr << "kavrel-batch: unknown command '" << name << "'\n";
    printHelp(std::cerr);
    return EXIT_USAGE;
}

}  // namespace

int main(int argc, char** argv) {
    // A reader that went away is a failed write (EPIPE), reported below, not a silent death.
    std::signal(SIGPIPE, SIG_IGN);
    StandardOutput stdoutBuffer;
    std::cout.rdbuf(&stdoutBuffer);
    const std::vector<std::string> args(argv + 1, argv + argc);
    int code = dispatch(args);
    std::cout.flush();
    const bool written = stdoutBuffer.flushAll();
    std::cout.rdbuf(nullptr);
    if (!written) {
        std::cerr << "kavrel-batch" << (args.empty() ? "" : " " + args.front())
                  << ": cannot write to standard output: " << stdoutBuffer.reason() << "\n";
        if (code == EXIT_OK) code = EXIT_FAILED;
    }
    return code;
}
