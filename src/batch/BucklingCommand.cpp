// kavrel-batch buckling; see BucklingCommand.h.
#include "batch/BucklingCommand.h"

#include <filesystem>
#include <ostream>

#include "analysis/Buckling.h"
#include "batch/BatchCommand.h"
#include "batch/ModalCommand.h"
#include "batch/ModelFileCommands.h"
#include "workspace/Workspace.h"
#include "workspace/WorkspaceFiles.h"

namespace kavrel::batch {

int runBuckling(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const InputAndOptions parsed = parseInputAndOptions(
        args, {{"--out-dir", "a folder"}, {"--modes", "a number of modes"}, {"--case", "a load case or combination name"}},
        "model");
    const auto dir = parsed.values.find("--out-dir");
    const std::string folder = dir != parsed.values.end() ? dir->second : ".";
    BucklingOptions options;
    const auto source = parsed.values.find("--case");
    if (source == parsed.values.end())
        throw UsageError{"--case NAME is needed: the load case or linear combination whose axial forces buckle the "
                         "structure"};
    options.source = source->second;
    if (const auto modes = parsed.values.find("--modes"); modes != parsed.values.end())
        options.modes = parseModeCount(modes->second);
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) throw UsageError{"'" + folder + "' is not a folder"};

    Workspace ws;
    openModel(ws, parsed.input, err);
    options.modelFile = std::filesystem::absolute(parsed.input).lexically_normal().string();
    ElementWork work;
    const BucklingResult r = runBucklingAnalysis(
        ws.model, work, folder, [&out](const std::string& line) { out << line << '\n' << std::flush; }, options);
    if (!r.note.empty()) err << r.note << '\n';
    return EXIT_OK;
}

}  // namespace kavrel::batch
