// kavrel-batch tables; see TablesCommand.h.
#include "batch/TablesCommand.h"

#include <filesystem>
#include <ostream>

#include "analysis/AnalysisRun.h"
#include "analysis/Reactions.h"
#include "analysis/ResultFiles.h"
#include "analysis/ResultStamp.h"
#include "batch/BatchCommand.h"
#include "base/NumberFormat.h"
#include "io/S2kReader.h"
#include "workspace/WorkspaceFiles.h"
#include "workspace/Workspace.h"
#include "opensees/ResultTables.h"
#include "opensees/StationTable.h"

namespace kavrel::batch {

namespace {

struct TablesArgs {
    std::string model, caseText, dir = ".";
    bool hasCase = false, hasDir = false, reactions = false;
    int stations = 0;   // 0: no Frame Stations table
};

TablesArgs parse(const std::vector<std::string>& args) {
    TablesArgs t;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--case" || a == "--dir") {
            bool& seen = a == "--case" ? t.hasCase : t.hasDir;
            if (seen) throw UsageError{a + " given twice"};
            if (i + 1 >= args.size() || args[i + 1].empty())
                throw UsageError{a + (a == "--case" ? " needs a load case" : " needs a folder")};
            (a == "--case" ? t.caseText : t.dir) = args[++i];
            seen = true;
        } else if (a == "--stations") {
            if (t.stations != 0) throw UsageError{"--stations given twice"};
            int n = 0;
            if (i + 1 >= args.size() || !tryParseInt(args[i + 1], n) || n < MIN_STATIONS || n > MAX_STATIONS)
                throw UsageError{"--stations needs a whole number of stations from " + std::to_string(MIN_STATIONS) +
                                 " to " + std::to_string(MAX_STATIONS)};
            t.stations = n;
            ++i;
        } else if (a == "--reactions") {
            t.reactions = true;
        } else if (a.size() > 1 && a[0] == '-') {
            throw UsageError{"unknown option '" + a + "'"};
        } else if (t.model.empty()) {
            t.model = a;
        } else {
            throw UsageError{"more than one model file"};
        }
    }
    if (t.model.empty()) throw UsageError{"no model file"};
    if (!t.hasCase) throw UsageError{"--case needs a load case"};
    std::error_code ec;
    if (!std::filesystem::is_directory(t.dir, ec)) throw UsageError{"'" + t.dir + "' is not a folder"};
    return t;
}

void print(std::ostream& out, const std::vector<std::string>& lines) {
    for (const std::string& l : lines) out << l << '\n';
}

}  // namespace

int runTables(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const TablesArgs t = parse(args);
    Workspace ws;
    openModelFile(ws, t.model);
    setModelClockFromFile(ws.MODEL_CLOCK, ws.model, t.model);
    Model& m = ws.model;

    int KJ = 0;
    if (!tryParseInt(t.caseText, KJ)) {
        for (int k = 1; k <= m.NUM_CASE; ++k)
            if (m.LOAD_CASE[static_cast<std::size_t>(k - 1)] == t.caseText) KJ = k;
    }
    if (KJ < 1 || KJ > m.NUM_CASE)
        throw UsageError{"the model has no load case '" + t.caseText + "' (it has " +
                         std::to_string(m.NUM_CASE) + ")"};

    // Results of another model are refused; everything is read before anything is printed.
    std::vector<std::string> files = {nodeResultFileName(KJ), frameResultFileName(KJ)};
    if (t.reactions) files.push_back(reactionResultFileName(KJ));
    const bool stale = checkResultsOfModel(m, ws.MODEL_CLOCK, t.dir, KJ, files);
    LOAD_DEFORMATION_DATA(m, t.dir, KJ);
    LOAD_FRAME_FORCE_DATA(m, t.dir, KJ);
    std::vector<Reaction> reactions;
    if (t.reactions) reactions = LOAD_REACTION_DATA(m, t.dir, KJ);
    if (stale) err << "warning: " << staleResultsWarning(m, KJ) << '\n';

    print(out, nodeTableLines(m));
    print(out, frameTableLines(m));
    if (t.stations != 0) {
        const std::string name = m.LOAD_CASE[static_cast<std::size_t>(KJ - 1)];
        print(out, frameStationTableLines(m, memberDiagrams(m, {{name, 1}}), t.stations));
    }
    if (t.reactions) print(out, reactionTableLines(m, KJ, reactions));
    out.flush();
    return EXIT_OK;
}

}  // namespace kavrel::batch
