// kavrel-batch analyze MODEL.s2k [--out-dir DIR]: the analysis window's run without the window.
// The progress lines go to standard output one per line as the run reaches them, the result
// files into DIR (default: the current folder). On a failure the lines so far stay printed and
// the error text goes to standard error (exit 1).
#include "batch/AnalyzeCommand.h"

#include <filesystem>
#include <ostream>

#include "analysis/AnalysisRun.h"
#include "batch/BatchCommand.h"
#include "io/S2kReader.h"
#include "model/Workspace.h"

namespace kavrel::batch {

int runAnalyze(const std::vector<std::string>& args, std::ostream& out, std::ostream&) {
    std::string model;
    std::string folder = ".";
    bool haveFolder = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--out-dir") {
            if (haveFolder) throw UsageError{"--out-dir given twice"};
            if (i + 1 >= args.size() || args[i + 1].empty()) throw UsageError{"--out-dir needs a folder"};
            folder = args[++i];
            haveFolder = true;
        } else if (a.size() > 1 && a[0] == '-') {
            throw UsageError{"unknown option '" + a + "'"};
        } else if (model.empty()) {
            model = a;
        } else {
            throw UsageError{"more than one model file"};
        }
    }
    if (model.empty()) throw UsageError{"no model file"};
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        throw UsageError{"'" + folder + "' is not a folder"};

    Workspace ws;
    openModelFile(ws, model);
    ElementWork work;
    runAnalysis(ws.model, work, folder, [&out](const std::string& line) { out << line << '\n' << std::flush; });
    return EXIT_OK;
}

}  // namespace kavrel::batch
