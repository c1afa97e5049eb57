// kavrel-batch analyze MODEL.s2k [--out-dir DIR] [--solver cholesky|sparsolv] [--pdelta NAME]:
// the analysis window's run without the window, with the sparse Cholesky solver unless SparSolv
// is chosen; with --pdelta, second order under the axial forces of load case or combination NAME.
// The progress lines go to standard output one per line as the run reaches them, the result
// files into DIR (default: the current folder). On a failure the lines so far stay printed and
// the error text goes to standard error (exit 1).
#include "batch/AnalyzeCommand.h"

#include <filesystem>
#include <ostream>

#include "analysis/AnalysisRun.h"
#include "batch/BatchCommand.h"
#include "batch/ModelFileCommands.h"
#include "io/S2kReader.h"
#include "workspace/WorkspaceFiles.h"
#include "workspace/Workspace.h"

namespace kavrel::batch {

int runAnalyze(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const InputAndOptions parsed =
        parseInputAndOptions(args, {{"--out-dir", "a folder"},
                                                    {"--solver", "cholesky or sparsolv"},
                                                    {"--pdelta", "a load case or combination name"}}, "model");
    const auto dir = parsed.values.find("--out-dir");
    const std::string folder = dir != parsed.values.end() ? dir->second : ".";
    AnalysisOptions options;
    if (const auto solver = parsed.values.find("--solver"); solver != parsed.values.end()) {
        const std::optional<SolverKind> kind = solverFromName(solver->second);
        if (!kind) throw UsageError{"unknown solver '" + solver->second + "' (cholesky or sparsolv)"};
        options.solver = *kind;
    }
    if (const auto pdelta = parsed.values.find("--pdelta"); pdelta != parsed.values.end()) {
        if (pdelta->second.empty()) throw UsageError{"--pdelta needs a load case or combination name"};
        options.pdelta = pdelta->second;
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        throw UsageError{"'" + folder + "' is not a folder"};

    Workspace ws;
    openModel(ws, parsed.input, err);
    options.modelFile = std::filesystem::absolute(parsed.input, ec).lexically_normal().string();
    ElementWork work;
    runAnalysis(
        ws.model, work, folder, [&out](const std::string& line) { out << line << '\n' << std::flush; }, options);
    return EXIT_OK;
}

}  // namespace kavrel::batch
