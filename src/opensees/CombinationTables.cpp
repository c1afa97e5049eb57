// Result tables of cases and combinations; see CombinationTables.h.
#include "opensees/CombinationTables.h"

#include "analysis/AnalysisRun.h"
#include "analysis/Reactions.h"
#include "analysis/ResultFiles.h"
#include "opensees/ResultTables.h"

namespace kavrel {

namespace {

const TCOMBO* combinationOf(const Model& m, int KJ) {
    const int i = KJ - m.NUM_CASE - 1;
    return i >= 0 && i < static_cast<int>(m.COMBO.size()) ? &m.COMBO[static_cast<std::size_t>(i)] : nullptr;
}

bool isEnvelope(const Model& m, int KJ) {
    const TCOMBO* c = combinationOf(m, KJ);
    return c && c->TYPE == COMBO_ENVELOPE;
}

std::string sideTitle(const std::string& caseName, const char* side) {
    return caseName.empty() ? std::string(side) : caseName + " (" + side + ")";
}

// The sign frameTableLines gives FF6[j] (end I: -F1, F3, F2, -F4, F6, F5; end J: F7, -F9,
// -F8, F10, -F12, -F11).
constexpr int kShownSign[13] = {0, -1, 1, 1, -1, 1, 1, 1, -1, -1, 1, -1, -1};

}  // namespace

std::vector<std::string> resultTableFiles(const Model& m, int KJ, ResultTable t) {
    const auto name = [&](ResultSide side) {
        return t == ResultTable::Nodes    ? nodeResultFileName(KJ, side)
               : t == ResultTable::Frames ? frameResultFileName(KJ, side)
                                          : reactionResultFileName(KJ, side);
    };
    if (isEnvelope(m, KJ)) return {name(ResultSide::Max), name(ResultSide::Min)};
    return {name(ResultSide::Value)};
}

std::vector<std::string> resultTableLines(Model& m, const std::string& folder, int KJ, ResultTable t,
                                          const std::string& caseName) {
    if (!isEnvelope(m, KJ)) {
        switch (t) {
            case ResultTable::Nodes: LOAD_DEFORMATION_DATA(m, folder, KJ); return nodeTableLines(m, caseName);
            case ResultTable::Frames: LOAD_FRAME_FORCE_DATA(m, folder, KJ); return frameTableLines(m, caseName);
            case ResultTable::Reactions:
                return reactionTableLines(m, KJ, LOAD_REACTION_DATA(m, folder, KJ), caseName);
        }
    }
    std::vector<std::string> out;
    const auto append = [&](std::vector<std::string> lines) { out.insert(out.end(), lines.begin(), lines.end()); };
    if (t == ResultTable::Nodes) {
        LOAD_DEFORMATION_DATA(m, folder, KJ, ResultSide::Max);
        append(nodeTableLines(m, sideTitle(caseName, "max")));
        LOAD_DEFORMATION_DATA(m, folder, KJ, ResultSide::Min);
        append(nodeTableLines(m, sideTitle(caseName, "min")));
    } else if (t == ResultTable::Frames) {
        // Both files are read before a frame changes.
        Model low = m;
        LOAD_FRAME_FORCE_DATA(low, folder, KJ, ResultSide::Min);
        LOAD_FRAME_FORCE_DATA(m, folder, KJ, ResultSide::Max);
        Model high = m;
        for (int f = 1; f <= m.NUM_FRAME; ++f)
            for (std::size_t j = 1; j <= 12; ++j)
                if (kShownSign[j] < 0) std::swap(high.FRAME[f].FF6[j], low.FRAME[f].FF6[j]);
        append(frameTableLines(high, sideTitle(caseName, "max")));
        append(frameTableLines(low, sideTitle(caseName, "min")));
        for (int f = 1; f <= m.NUM_FRAME; ++f) m.FRAME[f].FF6 = low.FRAME[f].FF6;
    } else {
        for (const ResultSide side : {ResultSide::Max, ResultSide::Min}) {
            std::vector<std::string> lines = reactionTableLines(m, KJ, LOAD_REACTION_DATA(m, folder, KJ, side),
                                                                sideTitle(caseName, side == ResultSide::Max ? "max" : "min"));
            // The rows up to the dashes after the last node: sums of envelope values mean nothing.
            std::size_t dashes = 0, end = lines.size();
            for (std::size_t i = 0; i < lines.size(); ++i)
                if (!lines[i].empty() && lines[i].find_first_not_of('-') == std::string::npos && ++dashes == 4) end = i + 1;
            lines.resize(end);
            append(std::move(lines));
        }
    }
    return out;
}

std::string resultListName(const Model& m, int KJ) {
    if (const TCOMBO* c = combinationOf(m, KJ))
        return c->NAME + (c->TYPE == COMBO_ENVELOPE ? " (envelope)" : " (combination)");
    if (KJ >= 1 && KJ <= m.NUM_CASE && KJ <= MAX_LOAD_CASE) return m.LOAD_CASE[static_cast<std::size_t>(KJ - 1)];
    return {};
}

}  // namespace kavrel
