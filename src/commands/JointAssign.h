// Joint assignments to the selected nodes: restraints, joint loads of one load case, masses.
// Each takes every value up front, so a command changes all selected nodes or none.
#pragma once

#include <array>
#include <string>

#include "workspace/Workspace.h"

namespace kavrel {

// Restraint flags 1..6 (translation X, Y, Z, rotation about X, Y, Z); element 0 unused.
using Restraints = std::array<bool, 7>;

// The restraint presets of the fast buttons.
Restraints fixedSupport();    // all six
Restraints pinnedSupport();   // the three translations
Restraints verticalRoller();  // translation Z only
Restraints freeJoint();       // none

// The FIX flags of the first selected node (all clear without a selection).
Restraints restraintsOfFirstSelected(const Model& m);

// Sets the six FIX entries of every selected node to the flags, redraws (the selection still
// highlighted), then empties the node selection. Settlements on the directions it frees are
// removed and named through the message hook (dropFreedSettlements).
void ASSIGN_RESTRAINTS(Workspace& ws, const Restraints& fix);

enum class LoadOption { Add = 0, Replace = 1, Delete = 2 };

// The values F1..F6 in elements 1..6; element 0 unused.
using JointLoadValues = std::array<double, 7>;

// The first joint load record of the first selected node (table order), or 0.
int firstJointLoadOfFirstSelected(const Model& m);

// Applies the values to the joint loads of caseName on every selected node: Add adds them to
// every matching record (TY 1, the node, the case name) or appends a record when there is
// none; Replace overwrites or appends likewise; Delete zeroes the matching records and
// appends nothing. Then the view labels the joint loads of that case, the node selection is
// emptied and the model redrawn. An empty caseName (no load case to choose) changes nothing
// and says so through the message hook; the result is then false.
bool ASSIGN_JOINT_LOADS(Workspace& ws, const std::string& caseName, LoadOption option,
                        const JointLoadValues& values);

// Sets (or, with remove, zeroes) the masses M 1..3 of every selected node, empties the node
// selection and redraws. masses holds M 1..3 in elements 1..3.
void ASSIGN_MASSES(Workspace& ws, bool remove, const std::array<double, 4>& masses);

// The spring supports of the first selected node (all 0 without a selection): 1..3 N/mm along
// global X, Y, Z; 4..6 N mm/rad about them.
using JointSprings = std::array<double, 7>;
JointSprings springsOfFirstSelected(const Model& m);

// Sets the six spring stiffnesses of every selected node (0 = no spring), empties the node
// selection and redraws, as one undo step; a negative or non-finite stiffness, or no node selected, changes
// nothing and is returned as the reason ("" when done).
std::string ASSIGN_JOINT_SPRINGS(Workspace& ws, const JointSprings& k);

}  // namespace kavrel
