// kavrel-batch tcl; see TclCommand.h.
#include "batch/TclCommand.h"

#include <ostream>

#include "batch/BatchCommand.h"
#include "io/S2kReader.h"
#include "model/Workspace.h"
#include "opensees/TclWriter.h"

namespace kavrel::batch {

int runTcl(const std::vector<std::string>& args, std::ostream& out, std::ostream&) {
    std::string input;
    std::string output;
    bool haveOutput = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "-o") {
            if (haveOutput) throw UsageError{"-o given twice"};
            if (i + 1 >= args.size() || args[i + 1].empty()) throw UsageError{"-o needs a file name"};
            output = args[++i];
            haveOutput = true;
        } else if (a.size() > 1 && a[0] == '-') {
            throw UsageError{"unknown option '" + a + "'"};
        } else if (input.empty()) {
            input = a;
        } else {
            throw UsageError{"more than one model file"};
        }
    }
    if (input.empty()) throw UsageError{"no model file"};

    Workspace ws;
    openModelFile(ws, input);
    const std::vector<std::string> script = GENOPENSEES(ws);
    if (haveOutput) {
        writeTclFile(output, script);
    } else {
        const std::string bytes = tclFileBytes(script);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
    }
    return EXIT_OK;
}

}  // namespace kavrel::batch
