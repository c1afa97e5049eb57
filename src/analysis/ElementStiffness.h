// The frame element: its 12 x 12 shear-deformable (Timoshenko) stiffness in the analysis axes,
// the rotation and transformation matrices between those axes and the global ones, and the
// triple product that turns the local stiffness into global axes.
//
// Element degrees of freedom, local and global alike: 1..3 translations along axes 1..3,
// 4..6 rotations about axes 1..3, at node I; 7..12 the same at node J. Analysis axis 1 runs
// from I to J; analysis axes 2 and 3 are the reverse of the stored (drawn) axes 2 and 3.
#pragma once

#include <array>
#include <vector>

#include "analysis/Matrix.h"
#include "model/Model.h"

namespace kavrel {

// The element work storage: allocated once (zero-filled) and overwritten frame by frame.
struct ElementWork {
    MATRX2 LOCAL_STIFF{13, 13};        // element stiffness in the analysis axes
    MATRX2 ELEM_GLOBAL_STIFF{13, 13};  // element stiffness in global axes
    MATRX2 TRANSF_MATRIX{13, 13};      // local = TRANSF_MATRIX x global
    MATRX2 ROT_MATRIX{4, 4};           // rows: the analysis axes in global components
    std::array<double, 13> ELEM_DISP_GLOBAL{};
    std::array<double, 13> ELEM_DISP_LOCAL{};
    std::array<double, 13> ELEM_FORCE_LOCAL{};
    // Second-order (P-Delta) analysis: when set, entry f is the axial force of frame f (N,
    // tension positive; entry 0 unused), and FORM_FRAME_STIFF adds the frame's geometric
    // stiffness for it to LOCAL_STIFF before the releases are condensed. Null: first order.
    const std::vector<double>* AXIAL_FORCE = nullptr;
};

// Raises EFrameError naming frame KI when one of its end nodes, its section or its section's
// material does not exist, or when its two ends are at the same point (frameRefusal).
void checkFrame(const Model& m, int KI);

// Distance between the end nodes of frame KI (current coordinates).
double frameLength(const Model& m, int KI);

// LOCAL_STIFF of frame KI from its length, its section (A, B2, B3, S2, S3, T) and its
// material's E and G. A zero shear area (S2 or S3) leaves out the shear deformation of that
// plane (phi = 0). Division by zero (G = 0) raises the floating-point error; so does a value
// that overflows.
// A frame with end releases gets its stiffness condensed for them (Releases.h); with
// w.AXIAL_FORCE set, the geometric stiffness of the frame's axial force is added first, so the
// releases apply to it too.
void FORM_FRAME_STIFF(const Model& m, int KI, ElementWork& w);

// The member's stiffness as above before any release is condensed out: k at least 13 x 13.
void FORM_MEMBER_STIFF(const Model& m, int KI, MATRX2& k);

// The consistent geometric stiffness of frame KI under the axial force N (tension positive) in
// the analysis axes, into g (at least 13 x 13, overwritten): N times the integral of the
// squared slopes of the member's deflection, interpolated as the shear-deformable stiffness
// interpolates it, in each bending plane (shear parameter phi of that plane):
//     N / (1 + phi)^2 x [ (6/5 + 2 phi + phi^2) / L   1/10                        ...
//                         1/10                        L (2/15 + phi/6 + phi^2/12)  ...
//                         ...  the rotation pair -L (1/30 + phi/6 + phi^2/12) ]
// It holds the P-delta of the member itself (its curvature between the ends) as well as the
// P-Delta of its chord: a rigid rotation t gives end shears -+N t. The torsional term (N Ip / A)
// is left out: the element has no warping stiffness, and with it a column of open section would
// buckle in torsion far below its real torsional-flexural load.
void FORM_GEOMETRIC_STIFF(const Model& m, int KI, double N, MATRX2& g);

// ROT_MATRIX and TRANSF_MATRIX of frame KI: axis 1 from the current node coordinates, axis 2
// from the stored axis 2 reversed and made perpendicular to the member. A stored axis 2
// parallel to the member (or never computed) raises the floating-point error.
void FORM_T1_MATRIX(const Model& m, int KI, ElementWork& w);

// R = transpose(T) x K x T with K m x m, T m x n, R n x n (1-based, R at least
// (n + 1) x (n + 1)). Sums run in index order.
void FORM_TKT_MATRIX(int n, int m, const MATRX2& K, MATRX2& R, const MATRX2& T);

}  // namespace kavrel
