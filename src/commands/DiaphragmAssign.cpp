// Diaphragm assignment commands; see DiaphragmAssign.h.
#include "commands/DiaphragmAssign.h"

#include "analysis/NodeMasses.h"
#include "model/Diaphragms.h"
#include "model/EndReleases.h"
#include "view/Projection.h"
#include "workspace/UndoStep.h"

namespace kavrel {

std::string ASSIGN_DIAPHRAGM(Workspace& ws, const std::string& name, bool wholeLevel) {
    Model& m = ws.model;
    std::vector<int> nodes = m.selectedNodes();
    if (nodes.empty()) return "No node is selected: select the nodes of the floor (or one node of each level) first.";
    if (wholeLevel) nodes = nodesAtLevelsOf(m, nodes);
    // Checked on a copy of the list first: a refusal leaves no undo step behind.
    Model trial;
    trial.NODE = m.NODE;
    trial.NUM_NODE = m.NUM_NODE;
    trial.DIAPHRAGM = m.DIAPHRAGM;
    if (std::string why = assignDiaphragm(trial, name, nodes); !why.empty()) return why;
    UndoStep step(ws, "Diaphragm");
    assignDiaphragm(m, name, nodes);
    m.NUM_SEL_NODE = 0;
    ws.markModified();
    requestFullRedraw(ws);
    return {};
}

std::string REMOVE_DIAPHRAGM(Workspace& ws, const std::string& name) {
    Model& m = ws.model;
    if (diaphragmNamed(m, name) < 0) return "There is no diaphragm named \"" + name + "\".";
    UndoStep step(ws, "Remove Diaphragm");
    removeDiaphragm(m, name);
    ws.markModified();
    requestFullRedraw(ws);
    return {};
}

std::vector<std::string> diaphragmListLines(const Model& m) {
    std::vector<std::string> lines;
    const NodeMassTable masses = nodeMassesToShow(m);
    for (const TDIAPHRAGM& d : m.DIAPHRAGM) {
        const DiaphragmMaster p = diaphragmMaster(m, d, &masses);
        lines.push_back(d.NAME + "  (" + std::to_string(d.NODES.size()) + (d.NODES.size() == 1 ? " node" : " nodes") +
                        ", Z = " + shortestNumber(p.Z) + " mm)");
    }
    return lines;
}

std::string nextDiaphragmName(const Model& m) {
    for (int k = 1;; ++k) {
        const std::string name = "D" + std::to_string(k);
        if (diaphragmNamed(m, name) < 0) return name;
    }
}

}  // namespace kavrel
