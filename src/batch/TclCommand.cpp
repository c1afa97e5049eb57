// kavrel-batch tcl; see TclCommand.h.
#include "batch/TclCommand.h"

#include <ostream>

#include "batch/BatchCommand.h"
#include "batch/ModelFileCommands.h"
#include "io/S2kReader.h"
#include "model/Workspace.h"
#include "opensees/TclWriter.h"

namespace kavrel::batch {

int runTcl(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const InputAndOption parsed = parseInputAndOption(args, "-o", "a file name", "model");

    Workspace ws;
    openModel(ws, parsed.input, err);
    const std::vector<std::string> script = GENOPENSEES(ws);
    if (parsed.hasValue) {
        writeTclFile(parsed.value, script);
    } else {
        const std::string bytes = tclFileBytes(script);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
    }
    return EXIT_OK;
}

}  // namespace kavrel::batch
