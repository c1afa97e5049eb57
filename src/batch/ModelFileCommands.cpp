// kavrel-batch commands on model files; see ModelFileCommands.h.
#include "batch/ModelFileCommands.h"

#include <ostream>

#include "batch/BatchCommand.h"
#include "io/DxfImport.h"
#include "io/S2kReader.h"
#include "io/S2kWriter.h"
#include "model/Workspace.h"

namespace kavrel::batch {

namespace {

struct InOut {
    std::string input;
    std::string output;
};

// One input file and "-o OUTPUT", in either order.
InOut inputAndOutput(const std::vector<std::string>& args) {
    InOut io;
    bool haveOutput = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "-o") {
            if (haveOutput) throw UsageError{"-o given twice"};
            if (i + 1 >= args.size()) throw UsageError{"-o needs a file name"};
            io.output = args[++i];
            haveOutput = true;
        } else if (a.size() > 1 && a[0] == '-') {
            throw UsageError{"unknown option '" + a + "'"};
        } else if (io.input.empty()) {
            io.input = a;
        } else {
            throw UsageError{"more than one input file"};
        }
    }
    if (io.input.empty()) throw UsageError{"no input file"};
    if (!haveOutput || io.output.empty()) throw UsageError{"no output file (-o OUT.s2k)"};
    return io;
}

}  // namespace

int runInfo(const std::vector<std::string>& args, std::ostream& out, std::ostream&) {
    if (args.size() != 1)
        throw UsageError{args.empty() ? "no model file" : "one model file expected"};
    Workspace ws;
    openModelFile(ws, args[0]);
    const Model& m = ws.model;
    out << "nodes " << m.NUM_NODE << "\n"
        << "frames " << m.NUM_FRAME << "\n"
        << "materials " << m.NUM_MAT << "\n"
        << "sections " << m.NUM_SEC << "\n"
        << "load cases " << m.NUM_CASE << "\n"
        << "loads " << m.NUM_LOAD << "\n";
    return EXIT_OK;
}

int runConvert(const std::vector<std::string>& args, std::ostream&, std::ostream&) {
    const InOut io = inputAndOutput(args);
    Workspace ws;
    openModelFile(ws, io.input);
    saveModelFile(ws, io.output);
    return EXIT_OK;
}

int runDxf(const std::vector<std::string>& args, std::ostream& out, std::ostream&) {
    const InOut io = inputAndOutput(args);
    Workspace ws;
    DxfImport result;
    try {
        importDxf(ws, io.input, result);
    } catch (...) {
        for (const std::string& line : result.log) out << line << "\n";
        throw;
    }
    for (const std::string& line : result.log) out << line << "\n";
    saveModelFile(ws, io.output);
    return EXIT_OK;
}

}  // namespace kavrel::batch
