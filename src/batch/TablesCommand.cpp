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
#include "opensees/CombinationTables.h"
#include "model/Combinations.h"

namespace kavrel::batch {

namespace {

struct TablesArgs {
    std::string model, caseText, dir = ".";
    bool hasCase = false, hasDir = false, reactions = false;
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

    // A number, or the name of a load case or combination (combinations are numbered after the
    // cases).
    const int combos = static_cast<int>(m.COMBO.size());
    int KJ = 0;
    if (!tryParseInt(t.caseText, KJ)) KJ = resultNumberOf(m, t.caseText);
    if (KJ < 1 || KJ > m.NUM_CASE + combos)
        throw UsageError{"the model has no load case '" + t.caseText + "' (it has " + std::to_string(m.NUM_CASE) +
                         (combos > 0 ? " and " + std::to_string(combos) + " combinations" : std::string()) + ")"};

    // Results of another model are refused; everything is read before anything is printed.
    std::vector<ResultTable> tables = {ResultTable::Nodes, ResultTable::Frames};
    if (t.reactions) tables.push_back(ResultTable::Reactions);
    std::vector<std::string> files;
    for (const ResultTable table : tables)
        for (std::string& f : resultTableFiles(m, KJ, table)) files.push_back(std::move(f));
    const bool stale = checkResultsOfModel(m, ws.MODEL_CLOCK, t.dir, KJ, files);
    std::vector<std::string> lines;
    for (const ResultTable table : tables) {
        const std::vector<std::string> part = resultTableLines(m, t.dir, KJ, table, {});
        lines.insert(lines.end(), part.begin(), part.end());
    }
    if (stale) err << "warning: " << staleResultsWarning(m, KJ) << '\n';
    print(out, lines);
    out.flush();
    return EXIT_OK;
}

}  // namespace kavrel::batch
