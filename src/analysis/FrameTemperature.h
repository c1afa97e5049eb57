// Temperature loads on frames (TLOAD with TY = LOAD_TEMPERATURE): F1 = T, a uniform change of
// temperature (degrees), F2 = T2 and F3 = T3, the differences of temperature between the faces
// of the section across its depth along the frame's stored axes 2 and 3 (the face on the
// positive side of the axis minus the face on the negative side, degrees). With the material's
// coefficient of thermal expansion alpha (TMAT::A, 1/degree) the free member would stretch by
// alpha T and bend with the curvatures alpha T2 / h2 and alpha T3 / h3, h2 and h3 the depths of
// its section along axes 2 and 3 (sectionDepths).
//
// The member clamped at both ends is held against that: its clamp forces are -K d, d the end
// displacements of the free member held at node I (J moves by alpha T L along the member and
// turns and deflects by its curvature) and K the member's stiffness. The curvature is uniform,
// so the clamps exert a uniform moment and no shear, whatever the shear deformation: a
// fixed-fixed bar heated by T carries N = -E A alpha T (compression), one heated by T2 the
// moment E I33 alpha T2 / h2. As with distributed loads the clamp forces (condensed for end
// releases) are subtracted from the load vector as equivalent joint loads and added to the
// member end forces after the solution.
#pragma once

#include <string>
#include <vector>

#include "analysis/FrameLoads.h"
#include "model/Model.h"

namespace kavrel {

// The depths of a section across which T2 and T3 act: along axis 2 the outside depth (T1 of a
// rectangle, I, box; a pipe's diameter), along axis 3 the width (T2; the wider flange of an I;
// a pipe's diameter). A general section has no outline: the depths of the rectangle with its
// area and moments of inertia, sqrt(12 I33 / A) and sqrt(12 I22 / A) (a rectangle's own).
struct SectionDepths {
    double h2 = 0, h3 = 0;
};
SectionDepths sectionDepths(const TSECTION& s);

// The clamp forces of a temperature record on its frame, in the analysis axes and the FF6
// convention (zero for a record that is not a temperature load). Raises ELoadError when its
// frame does not exist or its material has no coefficient of thermal expansion (A = 0) while
// the record is not zero, EFrameError for a frame the analysis refuses.
FrameEndVector temperatureFixedEnd(const Model& m, const TLOAD& load);

// Adds the equivalent joint loads of every temperature load of case `name` to F (indexed
// 1..6 * NUM_NODE), condensed for the frames' end releases.
void addTemperatureLoadsToForce(const Model& m, const std::string& name, std::vector<double>& F);

// Adds the clamp forces of every temperature load of case `name` to FF6 of its frame.
void addTemperatureFixedEndForces(Model& m, const std::string& name);

}  // namespace kavrel
