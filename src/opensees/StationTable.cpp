// The Frame Stations table; see StationTable.h.
#include "opensees/StationTable.h"

#include <algorithm>

#include "base/NumberFormat.h"
#include "opensees/ResultTables.h"

namespace kavrel {

namespace {

std::string value(double v) { return tableCell(formatE(v + 0.0, 4), 15); }

// The frames the table lists: the selected ones in selection order, or every frame; only those
// with a diagram (a frame without length has none).
std::vector<int> shownFrames(const Model& m, const std::vector<MemberDiagram>& diagrams) {
    std::vector<int> frames;
    if (m.NUM_SEL_FRAME > 0) {
        frames = m.selectedFrames();
    } else {
        for (int k = 1; k <= m.NUM_FRAME; ++k) frames.push_back(k);
    }
    std::erase_if(frames, [&](int k) {
        return k < 1 || static_cast<std::size_t>(k) >= diagrams.size() || diagrams[static_cast<std::size_t>(k)].C.empty();
    });
    return frames;
}

}  // namespace

std::vector<std::string> frameStationTableLines(const Model& m, const std::vector<MemberDiagram>& diagrams,
                                                int stations, const std::string& caseName) {
    stations = std::clamp(stations, MIN_STATIONS, MAX_STATIONS);
    const std::string dashes(120, '-');
    std::string title = tableTitle("  Frame Stations", caseName);
    if (title.size() < 120) title.append(120 - title.size(), ' ');
    std::string heading = " Frame  Station" + tableCell("x (mm)", 15);
    for (int c = 0; c < FRAME_COMPONENT_COUNT; ++c) heading += tableCell(frameComponentName(c), 15);
    std::vector<std::string> out = {dashes, title, dashes, heading, dashes};

    for (const int k : shownFrames(m, diagrams)) {
        const MemberDiagram& d = diagrams[static_cast<std::size_t>(k)];
        const std::string frame = tableCell(formatD(k), 6);
        const std::vector<double> xs = stationPositions(d.L, stations);
        for (std::size_t i = 0; i < xs.size(); ++i) {
            std::string row = frame + tableCell(formatD(static_cast<int>(i + 1)), 9) + value(xs[i]);
            for (const double v : d.values(xs[i])) row += value(v);
            out.push_back(std::move(row));
        }
        std::array<ComponentExtremes, FRAME_COMPONENT_COUNT> e;
        for (int c = 0; c < FRAME_COMPONENT_COUNT; ++c) e[static_cast<std::size_t>(c)] = componentExtremes(d, c);
        for (const bool largest : {true, false}) {
            std::string row = frame + tableCell(largest ? "Max" : "Min", 9) + std::string(15, ' ');
            std::string at = frame + tableCell("at", 9) + std::string(15, ' ');
            for (const ComponentExtremes& ce : e) {
                const ExtremeValue& ev = largest ? ce.max : ce.min;
                row += value(ev.value);
                at += value(ev.x);
            }
            out.push_back(std::move(row));
            out.push_back(std::move(at));
        }
    }
    return out;
}

ResultTable frameStationTable(const Model& m, const std::vector<MemberDiagram>& diagrams, int stations,
                              const std::string& caseName) {
    stations = std::clamp(stations, MIN_STATIONS, MAX_STATIONS);
    ResultTable t;
    t.key = "stations";
    t.title = tableTitle("Frame Stations", caseName);
    t.columns = {{"Frame", ""}, {"Station", ""}, {"x", "mm"}};
    for (int c = 0; c < FRAME_COMPONENT_COUNT; ++c)
        t.columns.push_back({frameComponentName(c), c < 3 ? "N" : "N mm"});
    for (const int k : shownFrames(m, diagrams)) {
        const MemberDiagram& d = diagrams[static_cast<std::size_t>(k)];
        const std::vector<double> xs = stationPositions(d.L, stations);
        for (std::size_t i = 0; i < xs.size(); ++i) {
            std::vector<TableCell> row = {integerCell(k), integerCell(static_cast<long long>(i + 1)), numberCell(xs[i])};
            for (const double v : d.values(xs[i])) row.push_back(numberCell(v));
            t.rows.push_back(std::move(row));
        }
        std::array<ComponentExtremes, FRAME_COMPONENT_COUNT> e;
        for (int c = 0; c < FRAME_COMPONENT_COUNT; ++c) e[static_cast<std::size_t>(c)] = componentExtremes(d, c);
        for (const bool largest : {true, false}) {
            std::vector<TableCell> row = {integerCell(k), textCell(largest ? "Max" : "Min"), textCell("")};
            std::vector<TableCell> at = {integerCell(k), textCell("at"), textCell("")};
            for (const ComponentExtremes& ce : e) {
                const ExtremeValue& ev = largest ? ce.max : ce.min;
                row.push_back(numberCell(ev.value));
                at.push_back(numberCell(ev.x));
            }
            t.rows.push_back(std::move(row));
            t.rows.push_back(std::move(at));
        }
    }
    return t;
}

}  // namespace kavrel
