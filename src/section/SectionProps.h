// Derived section properties (area, inertias, shear areas, torsional constant) and the shear
// modulus of materials.
#pragma once

#include <optional>

#include "model/Model.h"

namespace kavrel {

// The derived values of one section (mm^2, mm^4): area, moments of inertia about local axes 2
// and 3 (I22, I33), shear areas for shear along axes 2 and 3 (As2, As3), torsional constant J.
struct SectionProperties {
    double A = 0, B2 = 0, B3 = 0, S2 = 0, S3 = 0, T = 0;
};

// The properties of a section from its shape and dimensions, without storing them; nothing for
// a shape other than 1..5 (a general section's are its typed T1..T6, Records.h). Raises the floating-point errors (division by zero, overflow).
//
// The I section (h = T1, top flange bt = T2 by tt = T3, web tw = T4, bottom flange bb = T5 by
// tb = T6) is computed as typed. With both flanges alike it is the doubly symmetric closed
// form; otherwise, with the web height hw = h - tt - tb and yc the centroid's height above the
// bottom face (moment of the three rectangles' areas over A):
//   A   = bt tt + bb tb + hw tw
//   I33 = sum over the three rectangles of b d^3 / 12 + (b d) (their centre's height - yc)^2
//   I22 = tt bt^3 / 12 + tb bb^3 / 12 + hw tw^3 / 12            (axis 2 is the web's plane)
//   J   = (bt tt^3 + bb tb^3 + (h - tt/2 - tb/2) tw^3) / 3        (thin open section: the sum
//         of b t^3 / 3 over the flanges and the web between the flanges' mid-planes)
//   As2 = h tw                                                    (the web over the full height)
//   As3 = 5/6 (bt tt + bb tb)                                     (5/6 of the flanges' area)
// Each reduces to the doubly symmetric form when the flanges are alike.
std::optional<SectionProperties> sectionProperties(const TSECTION& s);

// G = E / 2 / (1 + U) for every material.
void CALC_MAT_G(Model& m);

// A, B2, B3, S2, S3, T and G of section k from its shape and dimensions. A section of an
// unknown shape is left unchanged. Division by zero (a box with a zero wall, a rectangle with
// both sides zero) raises the floating-point error and leaves the section unchanged.
void CALC_ONE_FRAME_SEC(Model& m, int k);

// CALC_ONE_FRAME_SEC for sections 1..NUM_SEC in order.
void CALC_FRAME_SEC(Model& m);

}  // namespace kavrel
