// Settlements and temperature loads on the selection; see SettlementTemperatureAssign.h.
#include "commands/SettlementTemperatureAssign.h"

#include <cmath>
#include <vector>

#include <algorithm>
#include "commands/LoadCases.h"
#include "model/EndReleases.h"
#include "view/DeformedShape.h"
#include "view/Projection.h"
#include "workspace/UndoStep.h"

namespace kavrel {

namespace {

constexpr const char* kDof[7] = {"", "U1", "U2", "U3", "R1", "R2", "R3"};

std::vector<int> distinct(const std::vector<int>& items, int count) {
    std::vector<bool> seen(static_cast<std::size_t>(count) + 1, false);
    std::vector<int> out;
    for (const int k : items)
        if (!seen[static_cast<std::size_t>(k)]) seen[static_cast<std::size_t>(k)] = true, out.push_back(k);
    return out;
}

double* values(TLOAD& l, int d) {
    double* f[7] = {nullptr, &l.F1, &l.F2, &l.F3, &l.F4, &l.F5, &l.F6};
    return f[d];
}

// Applies `set` to the record of type `type`, case and number of each item, appending one where
// there is none (Add, Replace), or removes those records (Delete).
template <class Set>
void applyRecords(Model& m, int type, const std::string& caseName, const std::vector<int>& items, LoadOption option,
                  Set&& set) {
    std::vector<int> record(static_cast<std::size_t>(std::max(m.NUM_NODE, m.NUM_FRAME)) + 1, 0);
    std::vector<bool> chosen(record.size(), false);
    for (const int k : items) chosen[static_cast<std::size_t>(k)] = true;
    if (option == LoadOption::Delete) {
        int kept = 0;
        for (int r = 1; r <= m.NUM_LOAD; ++r) {
            const TLOAD& l = m.LOAD[static_cast<std::size_t>(r)];
            if (l.TY == type && l.LCASE == caseName && l.NUM >= 1 && static_cast<std::size_t>(l.NUM) < chosen.size() &&
                chosen[static_cast<std::size_t>(l.NUM)])
                continue;
            if (++kept != r) m.LOAD[static_cast<std::size_t>(kept)] = m.LOAD[static_cast<std::size_t>(r)];
        }
        if (kept != m.NUM_LOAD) m.setLoadCount(kept);
        return;
    }
    for (int r = 1; r <= m.NUM_LOAD; ++r) {
        const TLOAD& l = m.LOAD[static_cast<std::size_t>(r)];
        if (l.TY == type && l.LCASE == caseName && l.NUM >= 1 && static_cast<std::size_t>(l.NUM) < record.size() &&
            record[static_cast<std::size_t>(l.NUM)] == 0)
            record[static_cast<std::size_t>(l.NUM)] = r;
    }
    for (const int k : items) {
        int r = record[static_cast<std::size_t>(k)];
        if (r == 0) {
            m.setLoadCount(m.NUM_LOAD + 1);
            r = m.NUM_LOAD;
            TLOAD& l = m.LOAD[static_cast<std::size_t>(r)];
            l = TLOAD{};
            l.TY = type, l.NUM = k, l.LCASE = caseName;
        }
        set(m.LOAD[static_cast<std::size_t>(r)], option == LoadOption::Add);
    }
}

void showCase(Workspace& ws, const std::string& caseName) {
    STOP_ANIMATION(ws);
    ws.display.SHOW_LOAD_CASE = loadCaseNumber(ws.model, caseName);
    ws.display.SHOW_LOAD_KIND = 1;
    ws.markModified();
    requestFullRedraw(ws);
}

std::string caseRefusal(const Model& m, const std::string& caseName) {
    if (loadCaseNumber(m, caseName) != 0) return {};
    return caseName.empty() ? "There is no load case to assign the loads to: define a load case name first."
                            : "There is no load case named '" + caseName + "'.";
}

}  // namespace

std::string ASSIGN_SETTLEMENTS(Workspace& ws, const std::string& caseName, LoadOption option,
                               const SettlementValues& v) {
    Model& m = ws.model;
    if (std::string why = caseRefusal(m, caseName); !why.empty()) return why;
    const std::vector<int> nodes = distinct(m.selectedNodes(), m.NUM_NODE);
    if (nodes.empty()) return "No node is selected: select the supports that settle first.";
    if (option != LoadOption::Delete) {
        for (int d = 1; d <= 6; ++d)
            if (!std::isfinite(v[static_cast<std::size_t>(d)]))
                return std::string("The settlement ") + kDof[d] + " is not a finite number.";
        bool any = false;
        for (int d = 1; d <= 6; ++d) any = any || v[static_cast<std::size_t>(d)] != 0;
        if (!any) return "The settlement values are all zero: enter a value (or choose Delete to remove settlements).";
        for (const int n : nodes)
            for (int d = 1; d <= 6; ++d)
                if (v[static_cast<std::size_t>(d)] != 0 && m.NODE[static_cast<std::size_t>(n)].FIX[static_cast<std::size_t>(d)] != 1)
                    return "Node " + std::to_string(n) + " is free in " + kDof[d] +
                           ": a settlement moves a restrained direction (assign the restraint first).";
    }
    UndoStep step(ws, "Joint Settlements");
    applyRecords(m, LOAD_DISPLACEMENT, caseName, nodes, option, [&](TLOAD& l, bool add) {
        for (int d = 1; d <= 6; ++d) {
            double& f = *values(l, d);
            f = (add ? f : 0.0) + v[static_cast<std::size_t>(d)];
        }
    });
    m.NUM_SEL_NODE = 0;
    showCase(ws, caseName);
    return {};
}

std::string ASSIGN_FRAME_TEMPERATURES(Workspace& ws, const std::string& caseName, LoadOption option, double T,
                                      double T2, double T3) {
    Model& m = ws.model;
    if (std::string why = caseRefusal(m, caseName); !why.empty()) return why;
    const std::vector<int> frames = distinct(m.selectedFrames(), m.NUM_FRAME);
    if (frames.empty()) return "No frame is selected: select the frames to heat or cool first.";
    if (option != LoadOption::Delete) {
        const char* names[3] = {"T", "T2", "T3"};
        const double t[3] = {T, T2, T3};
        for (int k = 0; k < 3; ++k)
            if (!std::isfinite(t[k])) return std::string("The temperature ") + names[k] + " is not a finite number.";
        if (T == 0 && T2 == 0 && T3 == 0)
            return "The temperatures are all zero: enter a value (or choose Delete to remove temperature loads).";
    }
    UndoStep step(ws, "Frame Temperature");
    applyRecords(m, LOAD_TEMPERATURE, caseName, frames, option, [&](TLOAD& l, bool add) {
        l.F1 = (add ? l.F1 : 0.0) + T;
        l.F2 = (add ? l.F2 : 0.0) + T2;
        l.F3 = (add ? l.F3 : 0.0) + T3;
    });
    m.NUM_SEL_FRAME = 0;
    showCase(ws, caseName);
    return {};
}

std::string dropFreedSettlements(Model& m, const Restraints& fix) {
    std::string said;
    std::vector<bool> chosen(static_cast<std::size_t>(m.NUM_NODE) + 1, false);
    for (const int n : m.selectedNodes()) chosen[static_cast<std::size_t>(n)] = true;
    for (int r = 1; r <= m.NUM_LOAD; ++r) {
        TLOAD& l = m.LOAD[static_cast<std::size_t>(r)];
        if (l.TY != LOAD_DISPLACEMENT || !m.validNode(l.NUM) || !chosen[static_cast<std::size_t>(l.NUM)]) continue;
        for (int d = 1; d <= 6; ++d) {
            double& f = *values(l, d);
            if (f == 0 || fix[static_cast<std::size_t>(d)]) continue;
            said += std::string(said.empty() ? "" : "\n") + "Node " + std::to_string(l.NUM) + ", case " + l.LCASE +
                    ": the settlement " + kDof[d] + "=" + shortestNumber(f) + " is removed (the direction is now free)";
            f = 0;
        }
    }
    return said;
}

}  // namespace kavrel
