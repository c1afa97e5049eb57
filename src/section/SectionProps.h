// Derived section properties (area, inertias, shear areas, torsional constant) and the shear
// modulus of materials.
#pragma once

#include "model/Model.h"

namespace kavrel {

// G = E / 2 / (1 + U) for every material.
void CALC_MAT_G(Model& m);

// A, B2, B3, S2, S3, T and G of section k from its shape and dimensions. A section of an
// unknown shape is left unchanged. Division by zero (a box with a zero wall, a rectangle with
// both sides zero) raises the floating-point error and leaves the section unchanged.
void CALC_ONE_FRAME_SEC(Model& m, int k);

// CALC_ONE_FRAME_SEC for sections 1..NUM_SEC in order.
void CALC_FRAME_SEC(Model& m);

}  // namespace kavrel
