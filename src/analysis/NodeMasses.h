// The translational masses of every node, from the model and its mass source (TMASS_SOURCE):
//   joints:    the joint masses TNODE::M[1..3];
//   materials: each frame's mass, mass per unit volume x section area x length, half at each
//              end, in X, Y and Z alike;
//   load cases times their factors: the downward part of each joint load of the case, and of
//              each end share of its frame loads (the vertical reactions the load would give on
//              the member simply supported at its ends, its self-weight and area loads
//              included), divided by g = GRAVITY, in X, Y and Z alike. Upward loads add no mass.
// The modal analysis, the OpenSees export and the node information all take their masses here.
#pragma once

#include <array>
#include <vector>

#include "model/Model.h"

namespace kavrel {

// Entry n (1..NUM_NODE; 0 unused) holds the masses of node n along X, Y, Z in [1..3] (N s2/mm,
// tonnes; [0] unused). Raises ELoadError for an area load its panel no longer carries.
std::vector<std::array<double, 4>> nodeMasses(const Model& m);

// nodeMasses for what a window shows (the master of a diaphragm, its centre of mass): the joint
// masses where the mass source cannot be worked out (an area load its panel no longer carries,
// which the analysis reports).
std::vector<std::array<double, 4>> nodeMassesToShow(const Model& m);

// True when the masses are the joint masses alone (the mass source of a model without the block).
bool jointMassesOnly(const Model& m);

}  // namespace kavrel
