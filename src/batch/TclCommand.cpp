// kavrel-batch tcl; see TclCommand.h.
#include "batch/TclCommand.h"

#include <ostream>

#include "batch/BatchCommand.h"
#include "io/S2kReader.h"
#include "workspace/Workspace.h"
#include "opensees/TclWriter.h"

namespace kavrel::batch {

int runTcl(const std::vector<std::string>& args, std::ostream& out, std::ostream&) {
    const InputAndOption parsed = parseInputAndOption(args, "-o", "a file name", "model");

    Workspace ws;
    openModelFile(ws, parsed.input);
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
