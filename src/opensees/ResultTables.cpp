// Result table text; see ResultTables.h.
#include "opensees/ResultTables.h"

#include <initializer_list>

#include "base/NumberFormat.h"

namespace kavrel {

namespace {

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

namespace {

// A row of the text layout: each cell's text right-aligned in its width.
std::string textRow(const std::vector<TableCell>& cells, const std::vector<int>& widths, std::size_t from = 0) {
    std::string row;
    for (std::size_t i = from; i < cells.size(); ++i) row += tableCell(cells[i].text, widths[i]);
    return row;
}

std::vector<TableColumn> columns(std::initializer_list<const char*> names, std::initializer_list<const char*> units) {
    std::vector<TableColumn> out;
    auto u = units.begin();
    for (const char* n : names) out.push_back({n, u != units.end() ? *u++ : ""});
    return out;
}

const std::vector<int> NODE_WIDTHS = {8, 15, 15, 15, 15, 15, 15};
const std::vector<int> FRAME_WIDTHS = {6, 6, 15, 15, 15, 15, 15, 15};
const std::vector<int> MODE_WIDTHS = {6, 13, 13, 15, 13, 13, 13, 13, 13, 13};

}  // namespace

ResultTable nodeTable(const Model& m, const std::string& caseName) {
    ResultTable t;
    t.key = "nodes";
    t.title = tableTitle("Nodal Displacement", caseName);
    t.columns = columns({"Node", "UX", "UY", "UZ", "RX", "RY", "RZ"}, {"", "mm", "mm", "mm", "rad", "rad", "rad"});
    for (const int n : rows(m.NUM_NODE, m.NUM_SEL_NODE, m.selectedNodes())) {
        const TNODE& r = m.NODE[n];
        t.rows.push_back({integerCell(n), numberCell(r.MX), numberCell(r.MY), numberCell(r.MZ), numberCell(r.RX),
                          numberCell(r.RY), numberCell(r.RZ)});
    }
    return t;
}

ResultTable frameTable(const Model& m, const std::string& caseName) {
    ResultTable t;
    t.key = "frames";
    t.title = tableTitle("Frame Inter-Force", caseName);
    t.columns = columns({"Frame", "End", "P", "V2", "V3", "T", "M2", "M3"}, {"", "", "N", "N", "N", "N mm", "N mm", "N mm"});
    for (const int f : rows(m.NUM_FRAME, m.NUM_SEL_FRAME, m.selectedFrames())) {
        const auto& F = m.FRAME[f].FF6;
        t.rows.push_back({integerCell(f), textCell("I"), numberCell(-F[1]), numberCell(F[3]), numberCell(F[2]),
                          numberCell(-F[4]), numberCell(F[6]), numberCell(F[5])});
        t.rows.push_back({integerCell(f), textCell("J"), numberCell(F[7]), numberCell(-F[9]), numberCell(-F[8]),
                          numberCell(F[10]), numberCell(-F[12]), numberCell(-F[11])});
    }
    return t;
}

ResultTable reactionTable(const Model& m, int KJ, const std::vector<Reaction>& reactions, const std::string& caseName) {
    ResultTable t;
    t.key = "reactions";
    t.title = tableTitle("Support Reactions", caseName);
    t.columns = columns({"Node", "FX", "FY", "FZ", "MX", "MY", "MZ"}, {"", "N", "N", "N", "N mm", "N mm", "N mm"});
    for (const Reaction& r : reactions) {
        std::vector<TableCell> row = {integerCell(r.node)};
        for (std::size_t d = 1; d <= 6; ++d) row.push_back(numberCell(r.R[d]));
        t.rows.push_back(std::move(row));
    }
    const Totals reacted = reactionTotals(m, reactions);
    const Totals applied = appliedLoadTotals(m, KJ);
    std::vector<TableCell> sumRow = {textCell("Sum of reactions")}, loadRow = {textCell("Sum of loads")};
    for (std::size_t d = 1; d <= 6; ++d) {
        sumRow.push_back(numberCell(reacted[d]));
        loadRow.push_back(numberCell(applied[d]));
    }
    t.rows.push_back(std::move(sumRow));
    t.rows.push_back(std::move(loadRow));
    t.totalRows = 2;
    t.notes = {"Sum of reactions: all reactions; Sum of loads: all loads of the case; moments about the global origin",
               "Sum of reactions + Sum of loads = 0 when the structure is in equilibrium"};
    return t;
}

ResultTable modeTable(const std::vector<ModeSummary>& modes) {
    ResultTable t;
    t.key = "modes";
    t.title = "Modes";
    t.digits = 10;   // modes.out's
    t.columns = columns({"Mode", "T", "f", "omega", "MX", "MY", "MZ", "SumMX", "SumMY", "SumMZ"}, {"", "s", "Hz", "rad/s"});
    for (const ModeSummary& s : modes) {
        std::vector<TableCell> row = {integerCell(s.K), numberCell(s.T), numberCell(s.f), numberCell(s.omega)};
        for (const double v : s.ratio) row.push_back(numberCell(v, formatF(v, 4)));
        for (const double v : s.sum) row.push_back(numberCell(v, formatF(v, 4)));
        t.rows.push_back(std::move(row));
    }
    return t;
}

ResultTable bucklingTable(const std::vector<BucklingSummary>& modes, const std::string& note) {
    ResultTable t;
    t.key = "buckling";
    t.title = "Buckling";
    t.digits = 10;   // buckling.out's
    t.columns = columns({"Mode", "Factor"}, {"", ""});
    for (const BucklingSummary& s : modes) t.rows.push_back({integerCell(s.K), numberCell(s.lambda)});
    if (!note.empty()) t.notes = {note};
    return t;
}

std::vector<std::string> nodeTableLines(const Model& m, const std::string& caseName) {
    const std::string dashes(97, '-');
    std::vector<std::string> out = {
        dashes, padRight(tableTitle("  Nodal Displacement", caseName), 53), dashes,
        "     Node            Ux             Uy             Uz            Rx             Ry             Rz",
        dashes};
    for (const auto& row : nodeTable(m).rows) out.push_back(textRow(row, NODE_WIDTHS));
    return out;
}

std::vector<std::string> frameTableLines(const Model& m, const std::string& caseName) {
    const std::string dashes(102, '-');
    std::vector<std::string> out = {
        dashes, padRight(tableTitle("  Frame Inter-Force", caseName), 102), dashes,
        " Frame   Sec              P             V2             V3              T             M2             M3",
        dashes};
    const ResultTable t = frameTable(m);
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
        // Rows come in pairs, end I then end J; the end J row shows "_" for the frame number.
        const std::string frame = r % 2 == 0 ? t.rows[r][0].text : "_";
        out.push_back(tableCell(frame, 6) + textRow(t.rows[r], FRAME_WIDTHS, 1));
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
    const ResultTable t = reactionTable(m, KJ, reactions);
    const std::size_t items = t.rows.size() - t.totalRows;
    for (std::size_t r = 0; r < items; ++r) out.push_back(textRow(t.rows[r], NODE_WIDTHS));
    out.push_back(dashes);
    out.push_back(tableCell("Sum", 8) + textRow(t.rows[items], NODE_WIDTHS, 1));
    out.push_back(tableCell("Load", 8) + textRow(t.rows[items + 1], NODE_WIDTHS, 1));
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
    for (const auto& row : modeTable(modes).rows) out.push_back(textRow(row, MODE_WIDTHS));
    return out;
}

}  // namespace kavrel
