// Joint assignments; see JointAssign.h.
#include "commands/JointAssign.h"

#include <cmath>
#include <unordered_map>
#include <vector>

#include "commands/LoadCases.h"
#include "commands/SettlementTemperatureAssign.h"
#include "view/DeformedShape.h"
#include "view/Projection.h"
#include "workspace/UndoStep.h"

namespace kavrel {

Restraints fixedSupport() { return {false, true, true, true, true, true, true}; }
Restraints pinnedSupport() { return {false, true, true, true, false, false, false}; }
Restraints verticalRoller() { return {false, false, false, true, false, false, false}; }
Restraints freeJoint() { return {}; }

Restraints restraintsOfFirstSelected(const Model& m) {
    Restraints r{};
    const std::vector<int> sel = m.selectedNodes();
    if (sel.empty()) return r;
    for (int k = 1; k <= 6; ++k) r[static_cast<std::size_t>(k)] = m.NODE[sel[0]].FIX[k] == 1;
    return r;
}

void ASSIGN_RESTRAINTS(Workspace& ws, const Restraints& fix) {
    Model& m = ws.model;
    // A settlement stays only on a restrained direction: those freed here go, and are named.
    const std::string dropped = dropFreedSettlements(m, fix);
    for (int n : m.selectedNodes())
        for (int k = 1; k <= 6; ++k) m.NODE[n].FIX[k] = fix[static_cast<std::size_t>(k)] ? 1 : 0;
    ws.markModified();
    requestFullRedraw(ws);
    m.NUM_SEL_NODE = 0;
    if (!dropped.empty()) ws.ui->message(dropped);
}

int firstJointLoadOfFirstSelected(const Model& m) {
    const std::vector<int> sel = m.selectedNodes();
    if (sel.empty()) return 0;
    for (int k = 1; k <= m.NUM_LOAD; ++k)
        if (m.LOAD[k].TY == LOAD_JOINT && m.LOAD[k].NUM == sel[0]) return k;
    return 0;
}

bool ASSIGN_JOINT_LOADS(Workspace& ws, const std::string& caseName, LoadOption option,
                        const JointLoadValues& values) {
    Model& m = ws.model;
    if (caseName.empty()) {
        ws.ui->message("There is no load case to assign the loads to: define a load case name "
                       "first.");
        return false;
    }
    // The records of this case by node, so that each selected node finds its own at once.
    std::unordered_map<int, std::vector<int>> records;
    for (int k = 1; k <= m.NUM_LOAD; ++k) {
        const TLOAD& l = m.LOAD[k];
        if (l.TY == LOAD_JOINT && l.LCASE == caseName) records[l.NUM].push_back(k);
    }
    const auto set = [](TLOAD& l, const JointLoadValues& v, bool add) {
        double* f[7] = {nullptr, &l.F1, &l.F2, &l.F3, &l.F4, &l.F5, &l.F6};
        for (int i = 1; i <= 6; ++i) *f[i] = (add ? *f[i] : 0.0) + v[static_cast<std::size_t>(i)];
    };
    const JointLoadValues zero{};
    for (int n : m.selectedNodes()) {
        auto it = records.find(n);
        if (it != records.end()) {
            for (int k : it->second) {
                if (option == LoadOption::Add) set(m.LOAD[k], values, true);
                else if (option == LoadOption::Replace) set(m.LOAD[k], values, false);
                else set(m.LOAD[k], zero, false);
            }
        } else if (option != LoadOption::Delete) {
            m.setLoadCount(m.NUM_LOAD + 1);
            TLOAD& l = m.LOAD[m.NUM_LOAD];
            l.NUM = n;
            l.TY = LOAD_JOINT;
            l.LCASE = caseName;
            set(l, values, false);
            records[n].push_back(m.NUM_LOAD);   // a node selected twice finds its new record
        }
    }
    STOP_ANIMATION(ws);   // the loads are drawn on the model as it stands
    ws.display.SHOW_LOAD_CASE = loadCaseNumber(m, caseName);
    ws.display.SHOW_LOAD_KIND = 1;
    m.NUM_SEL_NODE = 0;
    ws.markModified();
    requestFullRedraw(ws);
    return true;
}

void ASSIGN_MASSES(Workspace& ws, bool remove, const std::array<double, 4>& masses) {
    Model& m = ws.model;
    for (int n : m.selectedNodes())
        for (int k = 1; k <= 3; ++k) m.NODE[n].M[k] = remove ? 0.0 : masses[static_cast<std::size_t>(k)];
    m.NUM_SEL_NODE = 0;
    ws.markModified();
    requestFullRedraw(ws);
}

JointSprings springsOfFirstSelected(const Model& m) {
    const std::vector<int> nodes = m.selectedNodes();
    return nodes.empty() ? JointSprings{} : m.NODE[static_cast<std::size_t>(nodes.front())].SPRING;
}

std::string ASSIGN_JOINT_SPRINGS(Workspace& ws, const JointSprings& k) {
    Model& m = ws.model;
    const std::vector<int> nodes = m.selectedNodes();
    if (nodes.empty()) return "No node is selected: select the nodes to put on springs first.";
    static constexpr const char* kNames[7] = {"", "U1", "U2", "U3", "R1", "R2", "R3"};
    for (std::size_t d = 1; d <= 6; ++d)
        if (!std::isfinite(k[d]) || k[d] < 0) return std::string("The spring ") + kNames[d] + " must be a stiffness of 0 or more.";
    UndoStep step(ws, "Joint Springs");
    for (int n : nodes) {
        m.NODE[static_cast<std::size_t>(n)].SPRING = k;
        m.NODE[static_cast<std::size_t>(n)].SPRING[0] = 0;
    }
    m.NUM_SEL_NODE = 0;
    ws.markModified();
    requestFullRedraw(ws);
    return {};
}

}  // namespace kavrel
