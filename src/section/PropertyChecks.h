// The rules a material, a section and a frame must keep before anything is derived from them.
// The material and section windows check a record before they store it, the s2k reader when it
// reads one, the analysis and the Tcl export before they compute anything. Each check returns
// the first rule the record breaks as a message that names the record and the rule, or an
// empty text when the record keeps them all.
//
//   material: E > 0 and finite; -1 < U < 0.5 (Poisson's ratio); the coefficient of thermal
//             expansion A finite, zero or positive
//   section:  a known shape (1 rectangle, 2 I / wide flange, 3 box / tube, 4 pipe, 5 general);
//             every dimension the shape uses > 0 and finite (a general section's shear areas
//             As2, As3 >= 0: zero is no shear deformation); I: the web thinner than the height
//             minus both flanges (T4 < T1 - T3 - T6); box: each wall thinner than half the
//             side across it (T3 < T1 / 2, T4 < T2 / 2); pipe: the wall no thicker than the
//             radius (T2 <= T1 / 2); a material that exists
//   joint mass: finite, zero or positive (each of the three directions)
//   frame:    end nodes, section and the section's material that exist; ends apart
#pragma once

#include <string>

#include "base/Errors.h"
#include "model/Model.h"

namespace kavrel {

// A material or section that breaks a rule; the text names it and the rule.
class EPropertyError : public Error {
public:
    using Error::Error;
};

std::string materialRefusal(const TMAT& mat);

// One joint mass value (t): "the mass is -1; a joint mass must be a finite number, zero or
// positive", or an empty text. The caller puts the joint or the box before it.
std::string jointMassRefusal(double mass);

// The shape and dimension rules only (what the section's geometric properties need).
std::string sectionShapeRefusal(const TSECTION& s);

// The shape and dimension rules, then the material: MAT must name a material of `m`.
std::string sectionRefusal(const Model& m, const TSECTION& s);

// Frame k of `m` ("Frame 3: ..."): its end nodes, its section and that section's material
// exist, and its ends are not at the same point.
std::string frameRefusal(const Model& m, int k);

// Materials 1..NUM_MAT, then sections 1..NUM_SEC: raises EPropertyError with the first
// refusal. Frames are not checked here.
void CHECK_PROPERTIES(const Model& m);

}  // namespace kavrel
