// kavrel-batch modal; see ModalCommand.h.
#include "batch/ModalCommand.h"

#include <charconv>
#include <filesystem>
#include <ostream>

#include "analysis/ModalAnalysis.h"
#include "batch/BatchCommand.h"
#include "batch/ModelFileCommands.h"
#include "workspace/Workspace.h"
#include "workspace/WorkspaceFiles.h"

namespace kavrel::batch {

int parseModeCount(const std::string& text) {
    int modes = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), modes);
    if (ec != std::errc() || end != text.data() + text.size() || modes < 1)
        throw UsageError{"--modes needs a whole number of modes of at least 1, not '" + text + "'"};
    return modes;
}

int runModal(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const InputAndOptions parsed =
        parseInputAndOptions(args, {{"--out-dir", "a folder"}, {"--modes", "a number of modes"}}, "model");
    const auto dir = parsed.values.find("--out-dir");
    const std::string folder = dir != parsed.values.end() ? dir->second : ".";
    ModalOptions options;
    if (const auto modes = parsed.values.find("--modes"); modes != parsed.values.end())
        options.modes = parseModeCount(modes->second);
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) throw UsageError{"'" + folder + "' is not a folder"};

    Workspace ws;
    openModel(ws, parsed.input, err);
    options.modelFile = std::filesystem::absolute(parsed.input).lexically_normal().string();
    ElementWork work;
    const ModalResult r = runModalAnalysis(
        ws.model, work, folder, [&out](const std::string& line) { out << line << '\n' << std::flush; }, options);
    if (!r.note.empty()) err << r.note << '\n';
    return EXIT_OK;
}

}  // namespace kavrel::batch
