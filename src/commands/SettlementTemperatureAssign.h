// Support settlements on the selected nodes and temperature loads on the selected frames, for
// one load case: added to what is there, replacing it, or deleting it. Each checks everything
// before the first record changes and is one undo step.
#pragma once

#include <array>
#include <string>

#include "commands/JointAssign.h"
#include "workspace/Workspace.h"

namespace kavrel {

// The settlement values 1..6: U1..U3 (mm) along global X, Y, Z, R1..R3 (rad) about them;
// element 0 unused.
using SettlementValues = std::array<double, 7>;

// Settlements of load case caseName on every selected node: Add adds the values to the node's
// settlement record of that case (appending one when there is none), Replace overwrites it,
// Delete removes the node's settlement records of the case. A value that is not finite, a
// non-zero value on a direction a selected node leaves free (naming the node and the
// direction), no case or no selected node refuses, changing nothing; the refusal is returned
// ("" when done). The view then shows the loads of the case, the node selection is emptied.
std::string ASSIGN_SETTLEMENTS(Workspace& ws, const std::string& caseName, LoadOption option,
                               const SettlementValues& values);

// Temperature loads of load case caseName on every selected frame: T (degrees, uniform), T2
// and T3 (degrees across the section along axes 2 and 3). Add adds them to the frame's
// temperature record of that case (appending one when there is none), Replace overwrites it,
// Delete removes the frame's temperature records of the case. Refusals as above.
std::string ASSIGN_FRAME_TEMPERATURES(Workspace& ws, const std::string& caseName, LoadOption option, double T,
                                      double T2, double T3);

// The settlements of the nodes whose restraints ASSIGN_RESTRAINTS is about to free: zeroes the
// values of the directions `fix` leaves free on the selected nodes and returns one line per
// node and case changed ("Node 4, case DEAD: the settlement U3=-10 is removed (the direction
// is now free)"); empty when none changes.
std::string dropFreedSettlements(Model& m, const Restraints& fix);

}  // namespace kavrel
