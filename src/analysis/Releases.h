// End releases in the analysis: static condensation of a member's released end actions.
//
// A released end action belongs to the member, not to its node: the member gets a degree of
// freedom of its own there (its own end rotation, say), tied to the node's by nothing, or by
// the partial-fixity spring RELK. Those degrees of freedom carry no load from outside, so they
// are condensed out of the member before assembly: with the node degrees of freedom e and the
// member's own i,
//     K* = Kee - Kei Kii^-1 Kie,     f* = fe - Kei Kii^-1 fi
// for the 12 x 12 stiffness and the clamping forces f of its loads (both in the analysis axes).
// The rows and columns of a fully released action are then exactly zero, so its end force comes
// out as exactly 0, and the member's own end displacements are recovered as
//     ui = -Kii^-1 (Kie ue + fi).
// The assembly, the member forces, the modal analysis and the combinations all see the
// condensed member and never a release.
#pragma once

#include <vector>

#include "analysis/FrameLoads.h"
#include "analysis/Matrix.h"
#include "model/Model.h"

namespace kavrel {

// Condenses the released end actions of frame k out of K (its 12 x 12 stiffness in the analysis
// axes, 1-based, as FORM_FRAME_STIFF forms it before releases, the geometric stiffness of a
// P-Delta analysis included). Raises EFrameError naming the frame when its releases leave it
// free to move by itself.
void condenseReleasedStiffness(const Model& m, int k, MATRX2& K);

// The geometric stiffness G of frame k (12 x 12, analysis axes, in and out) carried onto the
// node degrees of freedom by the displacements the condensation of K (the member's stiffness
// before condensation) gives the released actions: G* = T' G T with u_i = -Kii^-1 Kie u_e. The
// buckling analysis needs K* and G* apart (its problem is linear in the load factor), where the
// condensation of K + G would not be; the projection is the Ritz approximation of the released
// member with the shapes of its first-order stiffness, exact as the member is subdivided.
void condenseReleasedGeometric(const Model& m, int k, const MATRX2& K, MATRX2& G);

// The clamping forces f (analysis axes) of a load on frame k condensed for its releases; f as
// it is for a frame without releases.
FrameEndVector condenseReleasedFixedEnd(const Model& m, int k, const FrameEndVector& f);

// The member's own end displacements (analysis axes) of frame k from its nodes' displacements
// D (analysis axes, DD6) and its loads (analysis axes): D itself where nothing is released; at
// a released action, the member's own end displacement or rotation.
FrameEndVector memberOwnEndDisplacements(const Model& m, int k, const FrameEndVector& D,
                                         const std::vector<MemberLoadPiece>& pieces);

}  // namespace kavrel
