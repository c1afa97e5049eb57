// Support reactions of a load case: the forces and moments the supports exert on the structure,
// in global axes, at every node with a restrained degree of freedom or a spring support (a
// spring's force, -k u, is its reaction; it sits in the spring's direction with the restraints'). At such a node the
// reaction balances the member end forces (FF6) of the frames meeting there and the joint loads
// of the case applied there: R = sum of the end forces in global axes - applied loads, kept in
// the restrained directions only (a free direction carries no reaction). A node restrained
// because no frame uses it carries just the loads applied to it, so usually zero.
//
// The analysis writes them to react_KJ.out beside the other result files: one line per
// restrained node in node order, the node number and FX FY FZ MX MY MZ, each value as "%0.5E ".
#pragma once

#include <array>
#include <string>
#include <vector>

#include "analysis/AnalysisRun.h"
#include "analysis/ElementStiffness.h"
#include "model/Model.h"

namespace kavrel {

struct Reaction {
    int node = 0;
    std::array<double, 7> R{};   // 1..6: FX FY FZ (N), MX MY MZ (N mm), global axes
};

// Totals of forces (1..3) and of moments about the global origin (4..6).
using Totals = std::array<double, 7>;

// Reactions of load case KJ from the FF6 the frames hold now (the case just solved).
std::vector<Reaction> computeReactions(const Model& m, int KJ, ElementWork& w);

// "react_<KJ>.out" (with the side's suffix before ".out").
std::string reactionResultFileName(int KJ, ResultSide side = ResultSide::Value);

// The lines of the reaction file.
std::vector<std::string> reactionResultLines(const std::vector<Reaction>& reactions);

// The reactions of case KJ from react_KJ.out in `folder` (all-or-nothing, errors as the other
// readers; a node number that is not a node of the model fails too).
std::vector<Reaction> LOAD_REACTION_DATA(const Model& m, const std::string& folder, int KJ,
                                         ResultSide side = ResultSide::Value);

// Sum of the reactions: forces, and moments about the global origin (each reaction's moment
// plus the moment of its force at its node).
Totals reactionTotals(const Model& m, const std::vector<Reaction>& reactions);

// Sum of the loads of case KJ, forces and moments about the global origin: joint loads at their
// nodes and distributed and concentrated frame loads by distributedLoadResultant (settlements
// and temperature loads apply no load: their reactions balance among themselves). Loads on records that do not
// exist are left out. For a linear combination (KJ > NUM_CASE) the factored sum of its cases';
// zero for an envelope.
Totals appliedLoadTotals(const Model& m, int KJ);

// The resultant of a distributed frame load (TY 2) or a concentrated one (TY 3, at its point): its total force (the trapezoid's area along
// the direction the analysis and the OpenSees export give DIR), the point where it acts and a
// couple. When F1 and F2 are not of opposite signs the point is the centroid of the trapezoid
// along the member and the couple zero; otherwise the point is the middle of the loaded range
// and the couple the moment of the load about it. False when the frame or its nodes do not
// exist.
bool distributedLoadResultant(const Model& m, const TLOAD& l, std::array<double, 3>& force,
                              std::array<double, 3>& point, std::array<double, 3>& couple);

}  // namespace kavrel
