// The mass source command (Define > Mass Source) and the area load command (Assign > Area
// Loads): the checks of what a window gives and the change of the model.
#pragma once

#include <string>
#include <vector>

#include "model/Model.h"

namespace kavrel {

// Why the mass source cannot be the model's: a load case that does not exist or is named twice,
// a factor that is negative or not finite. Empty when it can.
std::string massSourceRefusal(const Model& m, const TMASS_SOURCE& source);

// Makes `source` the model's mass source unless massSourceRefusal refuses it (then returns the
// reason and changes nothing). Marks the model changed when it differs.
std::string SET_MASS_SOURCE(Model& m, const TMASS_SOURCE& source);

// What an Assign > Area Loads click did: the panels loaded, and those refused with their reasons.
struct AreaLoadAssignment {
    int loaded = 0;
    std::vector<std::string> refused;
};

// Finds the closed panels of the selected frames (or, with no frame selected, of the frames
// whose both ends are selected nodes) and gives each an area load of Q (N/mm2, a UZ value:
// negative is downward) in load case `lcase`, one-way along `dir` or two-way. A panel that
// already has an area load of that case gets the new one in its place. Panels that
// areaLoadRefusal refuses (not convex, ...) are listed with their reason; nothing is assigned
// when the case does not exist or the values are wrong (the reason is the only entry of
// `refused`). Q = 0 removes the panels' area loads of that case.
AreaLoadAssignment ASSIGN_AREA_LOADS(Model& m, const std::string& lcase, double Q, int dist, int dir);

// The frames ASSIGN_AREA_LOADS works on: the selected frames, or those whose ends are both
// selected nodes when no frame is selected.
std::vector<int> areaLoadFrames(const Model& m);

}  // namespace kavrel
