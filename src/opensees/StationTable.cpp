// The Frame Stations table; see StationTable.h.
#include "opensees/StationTable.h"

#include <algorithm>

#include "base/NumberFormat.h"
#include "opensees/ResultDiagrams.h"
#include "opensees/ResultTables.h"

namespace kavrel {

namespace {

std::string value(double v) { return tableCell(formatE(v + 0.0, 4), 15); }

// The diagrams of frame k in every set (only those with segments).
using Sets = std::vector<const std::vector<MemberDiagram>*>;

std::vector<const MemberDiagram*> diagramsOf(const Sets& sets, int k) {
    std::vector<const MemberDiagram*> out;
    for (const auto* set : sets)
        if (static_cast<std::size_t>(k) < set->size() && !(*set)[static_cast<std::size_t>(k)].C.empty())
            out.push_back(&(*set)[static_cast<std::size_t>(k)]);
    return out;
}

// The frames the table lists: the selected ones in selection order, or every frame; only those
// with a diagram (a frame without length has none).
std::vector<int> shownFrames(const Model& m, const Sets& sets) {
    std::vector<int> frames;
    if (m.NUM_SEL_FRAME > 0) {
        frames = m.selectedFrames();
    } else {
        for (int k = 1; k <= m.NUM_FRAME; ++k) frames.push_back(k);
    }
    std::erase_if(frames, [&](int k) { return k < 1 || diagramsOf(sets, k).empty(); });
    return frames;
}

// One row of the table: a station (its number and x) or an extreme ("Max" / "Min" with its
// values, or "at" with where they occur); `side` "max" or "min" in an envelope's rows.
struct StationRow {
    int frame = 0;
    const char* side = "";
    int station = 0;          // 1.. for a station row
    const char* label = "";   // "Max", "Min", "at" otherwise
    double x = 0;
    ComponentValues values{};
};

// The rows of every shown frame: per station one row (one set), or a "max" and a "min" row (an
// envelope: the largest and the smallest value over the sets); then the extremes: "Max" / "at"
// and "Min" / "at" (an envelope: the largest of its max and the smallest of its min).
std::vector<StationRow> stationRows(const Model& m, const Sets& sets, int stations,
                                    bool envelope) {
    std::vector<StationRow> rows;
    for (const int k : shownFrames(m, sets)) {
        const std::vector<const MemberDiagram*> ds = diagramsOf(sets, k);
        const std::vector<double> xs = stationPositions(ds.front()->L, stations);
        for (std::size_t i = 0; i < xs.size(); ++i) {
            ComponentValues hi = ds.front()->values(xs[i]), lo = hi;
            for (std::size_t s = 1; s < ds.size(); ++s) {
                const ComponentValues v = ds[s]->values(xs[i]);
                for (std::size_t c = 0; c < v.size(); ++c) hi[c] = std::max(hi[c], v[c]), lo[c] = std::min(lo[c], v[c]);
            }
            const int station = static_cast<int>(i + 1);
            rows.push_back({k, envelope ? "max" : "", station, "", xs[i], hi});
            if (envelope) rows.push_back({k, "min", station, "", xs[i], lo});
        }
        std::array<ComponentExtremes, FRAME_COMPONENT_COUNT> e;
        for (int c = 0; c < FRAME_COMPONENT_COUNT; ++c) e[static_cast<std::size_t>(c)] = componentExtremes(ds, c);
        for (const bool largest : {true, false}) {
            StationRow row{k, envelope ? (largest ? "max" : "min") : "", 0, largest ? "Max" : "Min", 0, {}};
            StationRow at{k, row.side, 0, "at", 0, {}};
            for (std::size_t c = 0; c < e.size(); ++c) {
                const ExtremeValue& ev = largest ? e[c].max : e[c].min;
                row.values[c] = ev.value;
                at.values[c] = ev.x;
            }
            rows.push_back(row);
            rows.push_back(at);
        }
    }
    return rows;
}

std::vector<std::string> stationLines(const Model& m, const Sets& sets,
                                      int stations, const std::string& caseName, bool envelope) {
    stations = std::clamp(stations, MIN_STATIONS, MAX_STATIONS);
    std::string heading = std::string(" Frame") + (envelope ? " Envelope" : "") + "  Station" + tableCell("x (mm)", 15);
    for (int c = 0; c < FRAME_COMPONENT_COUNT; ++c) heading += tableCell(frameComponentName(c), 15);
    // As wide as the rows: 120 characters, 129 with the envelope column.
    const std::string dashes(heading.size(), '-');
    std::string title = tableTitle("  Frame Stations", caseName);
    if (title.size() < heading.size()) title.append(heading.size() - title.size(), ' ');
    std::vector<std::string> out = {dashes, title, dashes, heading, dashes};
    for (const StationRow& r : stationRows(m, sets, stations, envelope)) {
        std::string line = tableCell(formatD(r.frame), 6);
        if (envelope) line += tableCell(r.side, 9);
        line += r.station > 0 ? tableCell(formatD(r.station), 9) + value(r.x) : tableCell(r.label, 9) + std::string(15, ' ');
        for (const double v : r.values) line += value(v);
        out.push_back(std::move(line));
    }
    return out;
}

ResultTable stationTable(const Model& m, const Sets& sets, int stations, const std::string& caseName, bool envelope) {
    stations = std::clamp(stations, MIN_STATIONS, MAX_STATIONS);
    ResultTable t;
    t.key = "stations";
    t.title = tableTitle("Frame Stations", caseName);
    t.columns = {{"Frame", ""}};
    if (envelope) t.columns.push_back({"Envelope", ""});
    t.columns.insert(t.columns.end(), {{"Station", ""}, {"x", "mm"}});
    for (int c = 0; c < FRAME_COMPONENT_COUNT; ++c)
        t.columns.push_back({frameComponentName(c), c < 3 ? "N" : "N mm"});
    for (const StationRow& r : stationRows(m, sets, stations, envelope)) {
        std::vector<TableCell> row = {integerCell(r.frame)};
        if (envelope) row.push_back(textCell(r.side));
        if (r.station > 0) {
            row.push_back(integerCell(r.station));
            row.push_back(numberCell(r.x));
        } else {
            row.push_back(textCell(r.label));
            row.push_back(textCell(""));
        }
        for (const double v : r.values) row.push_back(numberCell(v));
        t.rows.push_back(std::move(row));
    }
    return t;
}

Sets pointers(const std::vector<std::vector<MemberDiagram>>& sets) {
    Sets out;
    for (const auto& set : sets) out.push_back(&set);
    return out;
}

}  // namespace

std::vector<std::string> frameStationTableLines(const Model& m, const std::vector<MemberDiagram>& diagrams,
                                                int stations, const std::string& caseName) {
    return stationLines(m, {&diagrams}, stations, caseName, false);
}

ResultTable frameStationTable(const Model& m, const std::vector<MemberDiagram>& diagrams, int stations,
                              const std::string& caseName) {
    return stationTable(m, {&diagrams}, stations, caseName, false);
}

std::vector<std::string> envelopeStationTableLines(const Model& m, const std::vector<std::vector<MemberDiagram>>& sets,
                                                   int stations, const std::string& caseName) {
    return stationLines(m, pointers(sets), stations, caseName, true);
}

ResultTable envelopeStationTable(const Model& m, const std::vector<std::vector<MemberDiagram>>& sets, int stations,
                                 const std::string& caseName) {
    return stationTable(m, pointers(sets), stations, caseName, true);
}

}  // namespace kavrel
