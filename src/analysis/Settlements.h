// Support settlements: prescribed displacements of restrained directions in a load case
// (TLOAD with TY = LOAD_DISPLACEMENT, F1..F3 mm along global X, Y, Z and F4..F6 rad about them).
//
// The analysis keeps a restrained direction as the equation 1 * u = value (value 0 without a
// settlement). A settlement d of such directions acts on the rest of the structure as the
// equivalent loads -K_fd d on the free directions: each frame with an end on a settled
// direction contributes minus its stiffness in global axes (condensed for its end releases, as
// assembled) times the settled displacements of its two ends. Springs on a settled direction
// are overridden by its restraint and take nothing. Member end forces then come from the end
// displacements as for any case, and the reactions from the member end forces, so both include
// the settlement's effect.
#pragma once

#include <string>
#include <vector>

#include "model/Model.h"

namespace kavrel {

// The settlements of load case `name` summed per node: entry (k - 1) * 6 + d for direction d of
// node k, indexed 1..6 * NUM_NODE (element 0 unused); empty when the case settles nothing.
// Raises ELoadError for a settlement record naming a node that does not exist, and for a
// non-zero value on a direction its node leaves free, naming the record.
std::vector<double> caseSettlements(const Model& m, const std::string& name);

// Adds the equivalent loads of the settlements of case `name` to F (indexed 1..6 * NUM_NODE) on
// the free directions and puts each settled value on its restrained equation. The restrained
// equations' entries of F must be 0 before (FORM_FORCE_ARRAY clears them). Every frame must be
// valid (checkFrame).
void addSettlementLoads(const Model& m, const std::string& name, std::vector<double>& F);

}  // namespace kavrel
