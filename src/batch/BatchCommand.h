// Subcommands of kavrel-batch. Each command gets its arguments (after the command name) and
// the output streams; it returns the exit code: 0 success, 1 the work failed (message on
// standard error), 2 bad usage.
#pragma once

#include <iosfwd>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kavrel::batch {

inline constexpr int EXIT_OK = 0;
inline constexpr int EXIT_FAILED = 1;
inline constexpr int EXIT_USAGE = 2;

// Thrown by a command for bad usage; main prints the text and the usage hint, exits 2.
struct UsageError {
    std::string text;
};

struct Command {
    const char* name;
    const char* synopsis;   // e.g. "info MODEL.s2k"
    const char* summary;    // one line
    int (*run)(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};

// The arguments of a command that takes one input file and at most one option with a value
// ("-o FILE", "--out-dir DIR"), in any order.
struct InputAndOption {
    std::string input;
    std::string value;
    bool hasValue = false;
};
// Raises UsageError for an unknown option, the option twice or without its value ("-o needs a
// file name"), a second input ("more than one model file") or none ("no model file"), where
// `valueNoun` is "a file name" and `inputNoun` "model" in those examples.
InputAndOption parseInputAndOption(const std::vector<std::string>& args, const std::string& option,
                                   const std::string& valueNoun, const std::string& inputNoun);

// The same for several options with a value, each at most once: `options` pairs each option
// with the noun of its value; the result maps the options given to their values.
struct InputAndOptions {
    std::string input;
    std::map<std::string, std::string> values;
};
InputAndOptions parseInputAndOptions(const std::vector<std::string>& args,
                                     const std::vector<std::pair<std::string, std::string>>& options,
                                     const std::string& inputNoun);

// Every command the tool knows, in the order --help lists them.
const std::vector<Command>& commands();

}  // namespace kavrel::batch
