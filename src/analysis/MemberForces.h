// Member end deformations and forces of a load case: each frame's end displacements turned
// into its analysis axes (DD6) and multiplied by its local stiffness (FF6), plus the fixed-end
// forces of the distributed loads on the frame (FrameLoads.h).
//
// Both vectors follow the stiffness convention: a component is positive along (or about) the
// positive analysis axis at either end; 1..6 at node I, 7..12 at node J. A member in tension
// has FF6[1] < 0 and FF6[7] > 0.
#pragma once

#include <vector>

#include "analysis/ElementStiffness.h"
#include "model/Model.h"

namespace kavrel {

// DD6 of frame KI from the displacements u (indexed 1..NEQ, as GLOBAL_FORCE after solving).
void CALC_ONE_FRAME_DEFORMATION(Model& m, int KI, const std::vector<double>& u, ElementWork& w);
// CALC_ONE_FRAME_DEFORMATION for frames 1..NUM_FRAME in order.
void CALC_FRAME_DEFORMATION(Model& m, const std::vector<double>& u, ElementWork& w);

// FF6 of frame KI from its DD6.
void CALC_ONE_FRAME_INTER_FORCE(Model& m, int KI, ElementWork& w);
// CALC_ONE_FRAME_INTER_FORCE for frames 1..NUM_FRAME in order, then the fixed-end forces of
// the frame loads (distributed, concentrated) and temperature loads of load case KJ (named
// LOAD_CASE[KJ - 1]) added to FF6, so that FF6 holds the real end forces of a loaded member.
// KJ = 0 adds no loads (a mode shape's member forces).
void CALC_FRAME_INTER_FORCE(Model& m, ElementWork& w, int KJ);

}  // namespace kavrel
