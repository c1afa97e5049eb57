// Assign > Diaphragm: the selected nodes, or every node at the levels of the selected ones,
// become a named rigid floor diaphragm (model/Diaphragms.h); a diaphragm is removed by name.
// Each is one undo step.
#pragma once

#include <string>
#include <vector>

#include "workspace/Workspace.h"

namespace kavrel {

// Makes the selected nodes (wholeLevel: every node whose Z lies within 1 mm of a selected
// node's) the diaphragm `name`, replacing a diaphragm of that name; empties the node selection
// and redraws. Returns the refusal (assignDiaphragm's, or "No node is selected...") with
// nothing changed, empty on success.
std::string ASSIGN_DIAPHRAGM(Workspace& ws, const std::string& name, bool wholeLevel);

// Removes the diaphragm `name` and redraws; the refusal when there is none.
std::string REMOVE_DIAPHRAGM(Workspace& ws, const std::string& name);

// One line per diaphragm for the window's list: "D1  (4 nodes, Z = 3000 mm)".
std::vector<std::string> diaphragmListLines(const Model& m);

// A name for a new diaphragm: "D1", "D2", ... the first not in use.
std::string nextDiaphragmName(const Model& m);

}  // namespace kavrel
