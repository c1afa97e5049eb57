// kavrel-batch commands on model files; see ModelFileCommands.h.
#include "batch/ModelFileCommands.h"

#include <ostream>

#include "batch/BatchCommand.h"
#include "io/DxfImport.h"
#include "workspace/WorkspaceFiles.h"
#include "io/S2kReader.h"
#include "io/S2kWriter.h"
#include "model/EndReleases.h"
#include "workspace/Workspace.h"

namespace kavrel::batch {

namespace {

// One input file and "-o OUTPUT", in either order.
InputAndOption inputAndOutput(const std::vector<std::string>& args) {
    InputAndOption io = parseInputAndOption(args, "-o", "a file name", "input");
    if (!io.hasValue) throw UsageError{"no output file (-o OUT.s2k)"};
    return io;
}

}  // namespace

void openModel(Workspace& ws, const std::string& path, std::ostream& err) {
    const std::string warning = openModelFile(ws, path);
    if (!warning.empty()) err << "warning: " << warning << "\n";
}

int runInfo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 1)
        throw UsageError{args.empty() ? "no model file" : "one model file expected"};
    Workspace ws;
    openModel(ws, args[0], err);
    const Model& m = ws.model;
    out << "nodes " << m.NUM_NODE << "\n"
        << "frames " << m.NUM_FRAME << "\n"
        << "materials " << m.NUM_MAT << "\n"
        << "sections " << m.NUM_SEC << "\n"
        << "load cases " << m.NUM_CASE << "\n"
        << "loads " << m.NUM_LOAD << "\n";
    // Frames with end releases and nodes with spring supports, where the model has any.
    int released = 0, sprung = 0;
    for (int k = 1; k <= m.NUM_FRAME; ++k) released += hasReleases(m.FRAME[static_cast<std::size_t>(k)]) ? 1 : 0;
    for (int k = 1; k <= m.NUM_NODE; ++k) sprung += hasSprings(m.NODE[static_cast<std::size_t>(k)]) ? 1 : 0;
    if (released > 0) out << "releases " << released << "\n";
    if (sprung > 0) out << "springs " << sprung << "\n";
    return EXIT_OK;
}

int runConvert(const std::vector<std::string>& args, std::ostream&, std::ostream& err) {
    const InputAndOption io = inputAndOutput(args);
    Workspace ws;
    openModel(ws, io.input, err);
    saveModelFile(ws, io.value);
    return EXIT_OK;
}

int runDxf(const std::vector<std::string>& args, std::ostream& out, std::ostream&) {
    const InputAndOption io = inputAndOutput(args);
    Workspace ws;
    DxfImport result;
    try {
        importDxf(ws, io.input, result);
    } catch (...) {
        for (const std::string& line : result.log) out << line << "\n";
        throw;
    }
    for (const std::string& line : result.log) out << line << "\n";
    saveModelFile(ws, io.value);
    return EXIT_OK;
}

}  // namespace kavrel::batch
