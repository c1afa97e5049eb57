// kavrel-batch grid; see GridCommand.h.
#include "batch/GridCommand.h"

#include <map>
#include <ostream>

#include "batch/BatchCommand.h"
#include "commands/Grid.h"
#include "base/NumberFormat.h"
#include "io/S2kWriter.h"
#include "workspace/WorkspaceFiles.h"
#include "workspace/Workspace.h"

namespace kavrel::batch {

int runGrid(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    static const char* const required[] = {"--nx", "--ny", "--nz", "--dx", "--dy", "--dz"};
    static const char* const optional[] = {"--x0", "--y0", "--z0"};
    std::map<std::string, std::string> values;
    for (const char* o : required) values[o];
    for (const char* o : optional) values[o];

    std::string output;
    bool frames = false, fixBase = false, baseBeams = true;
    std::map<std::string, bool> given;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--frames") {
            frames = true;
        } else if (a == "--fix-base") {
            fixBase = true;
        } else if (a == "--no-base-beams") {
            baseBeams = false;
        } else if (values.count(a)) {
            if (given[a]) throw UsageError{a + " given twice"};
            if (i + 1 >= args.size()) throw UsageError{a + " needs a number"};
            values[a] = args[++i];
            given[a] = true;
        } else if (a.size() > 1 && a[0] == '-') {
            throw UsageError{"unknown option '" + a + "'"};
        } else if (output.empty()) {
            output = a;
        } else {
            throw UsageError{"more than one output file"};
        }
    }
    if (output.empty()) throw UsageError{"no output file"};
    for (const char* o : required)
        if (!given[o]) throw UsageError{std::string(o) + " is missing"};

    const auto count = [&](const char* o) {
        int v = 0;
        if (!tryParseInt(values[o], v))
            throw UsageError{std::string(o) + " needs a whole number, not '" + values[o] + "'"};
        return v;
    };
    const auto length = [&](const char* o) {
        if (!given[o]) return 0.0;
        double v = 0;
        if (!tryParseDouble(values[o], v))
            throw UsageError{std::string(o) + " needs a number, not '" + values[o] + "'"};
        return v;
    };
    GridSpec g;
    g.nx = count("--nx");
    g.ny = count("--ny");
    g.nz = count("--nz");
    g.dx = length("--dx");
    g.dy = length("--dy");
    g.dz = length("--dz");
    g.x0 = length("--x0");
    g.y0 = length("--y0");
    g.z0 = length("--z0");
    g.frames = frames;
    g.baseBeams = baseBeams;

    Workspace ws;
    if (const std::string why = gridRefusal(ws.model, g); !why.empty()) {
        err << why << "\n";
        return EXIT_FAILED;
    }
    QUICK_GRID(ws, g);
    Model& m = ws.model;
    if (fixBase) {
        // The new model has no other nodes: the first Z grid line holds nodes 1 .. nx * ny.
        const int base = g.nx * g.ny;
        for (int k = 1; k <= base && k <= m.NUM_NODE; ++k)
            for (int d = 1; d <= 6; ++d) m.NODE[k].FIX[d] = 1;
    }
    saveModelFile(ws, output);
    out << "nodes " << m.NUM_NODE << "\nframes " << m.NUM_FRAME << "\n";
    return EXIT_OK;
}

}  // namespace kavrel::batch
