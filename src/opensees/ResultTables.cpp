// Result table text; see ResultTables.h.
#include "opensees/ResultTables.h"

#include "base/NumberFormat.h"

namespace kavrel {

namespace {

std::string value(double v) { return tableCell(formatE(v + 0.0, 4), 15); }

std::string padRight(std::string s, std::size_t width) {
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

std::vector<int> rows(int count, int numSel, const std::vector<int>& selected) {
    if (numSel > 0) return selected;
    std::vector<int> all(static_cast<std::size_t>(count));
    for (int k = 1; k <= count; ++k) all[static_cast<std::size_t>(k - 1)] = k;
    return all;
}

}  // namespace

std::string tableCell(const std::string& text, int width) {
    const std::size_t w = static_cast<std::size_t>(width);
    return text.size() >= w ? text : std::string(w - text.size(), ' ') + text;
}

std::string tableTitle(const std::string& title, const std::string& caseName) {
    return caseName.empty() ? title : title + "   Load Case: " + caseName;
}

std::vector<std::string> nodeTableLines(const Model& m, const std::string& caseName) {
    const std::string dashes(97, '-');
    std::vector<std::string> out = {
        dashes, padRight(tableTitle("  Nodal Displacement", caseName), 53), dashes,
        "     Node            Ux             Uy             Uz            Rx             Ry             Rz",
        dashes};
    for (const int n : rows(m.NUM_NODE, m.NUM_SEL_NODE, m.selectedNodes())) {
        const TNODE& r = m.NODE[n];
        out.push_back(tableCell(formatD(n), 8) + value(r.MX) + value(r.MY) + value(r.MZ) + value(r.RX) +
                      value(r.RY) + value(r.RZ));
    }
    return out;
}

std::vector<std::string> frameTableLines(const Model& m, const std::string& caseName) {
    const std::string dashes(102, '-');
    std::vector<std::string> out = {
        dashes, padRight(tableTitle("  Frame Inter-Force", caseName), 102), dashes,
        " Frame   Sec              P             V2             V3              T             M2             M3",
        dashes};
    for (const int f : rows(m.NUM_FRAME, m.NUM_SEL_FRAME, m.selectedFrames())) {
        const auto& F = m.FRAME[f].FF6;
        out.push_back(tableCell(formatD(f), 6) + tableCell("I", 6) + value(-F[1]) + value(F[3]) + value(F[2]) +
                      value(-F[4]) + value(F[6]) + value(F[5]));
        out.push_back(tableCell("_", 6) + tableCell("J", 6) + value(F[7]) + value(-F[9]) + value(-F[8]) +
                      value(F[10]) + value(-F[12]) + value(-F[11]));
    }
    return out;
}

std::vector<std::string> reactionTableLines(const Model& m, int KJ, const std::vector<Reaction>& reactions,
                                            const std::string& caseName) {
    const std::string dashes(97, '-');
    std::vector<std::string> out = {
        dashes, padRight(tableTitle("  Support Reactions", caseName), 53), dashes,
        "     Node            FX             FY             FZ            MX             MY             MZ",
        dashes};
    for (const Reaction& r : reactions) {
        std::string row = tableCell(formatD(r.node), 8);
        for (std::size_t d = 1; d <= 6; ++d) row += value(r.R[d]);
        out.push_back(std::move(row));
    }
    out.push_back(dashes);
    const Totals reacted = reactionTotals(m, reactions);
    const Totals applied = appliedLoadTotals(m, KJ);
    std::string sumRow = tableCell("Sum", 8), loadRow = tableCell("Load", 8);
    for (std::size_t d = 1; d <= 6; ++d) {
        sumRow += value(reacted[d]);
        loadRow += value(applied[d]);
    }
    out.push_back(sumRow);
    out.push_back(loadRow);
    out.push_back(dashes);
    // No full stops: the window puts the locale's decimal separator in place of every point.
    out.push_back("  Sum: all reactions; Load: all loads of the case; moments about the global origin");
    out.push_back("  Sum + Load = 0 when the structure is in equilibrium");
    return out;
}

std::vector<std::string> modeTableLines(const std::vector<ModeSummary>& modes) {
    const std::string dashes(128, '-');
    std::vector<std::string> out = {
        dashes, padRight("  Modes", 128), dashes,
        "  Mode        T (s)       f (Hz)  omega (rad/s)           MX           MY           MZ        SumMX        "
        "SumMY        SumMZ",
        dashes};
    for (const ModeSummary& s : modes) {
        std::string row = tableCell(formatD(s.K), 6);
        for (const double v : {s.T, s.f}) row += tableCell(formatE(v, 4), 13);
        row += tableCell(formatE(s.omega, 4), 15);
        for (const double v : s.ratio) row += tableCell(formatF(v, 4), 13);
        for (const double v : s.sum) row += tableCell(formatF(v, 4), 13);
        out.push_back(std::move(row));
    }
    return out;
}

}  // namespace kavrel
