// Distributed frame loads (TLOAD with TY = 2) in the analysis: each record is loaded as its
// uniform equivalent F1 (frameLoadUniformEquivalent, N/mm) along direction DIR of frame NUM,
// over the whole member. DIR 1..3 are local
// axes; DIR 4, 5, 6 (LOAD_DIR_GLOBAL_X/Y/Z) are the global axes X, Y, Z, a load per unit member
// length whose components along the analysis axes (the frame's transformation) are then loaded
// as the local loads are.
//
// Direction and sign, the same as the OpenSees export gives the record: DIR 1 is axis 1 (from
// node I to node J), DIR 2 and DIR 3 are the frame's stored (drawn) axes 2 and 3, and a positive
// F1 acts along the positive axis. The analysis axes 2 and 3 point the other way (see
// ElementStiffness.h), so in analysis axes the load per unit length is (F1, 0, 0), (0, -F1, 0)
// or (0, 0, -F1); a global load g becomes R g with R the analysis axes below. The global
// direction of a local load is taken from the analysis rotation (ROT_MATRIX), which
// is also the orientation OpenSees builds from the exported vector; the two agree even after a
// node was moved without the stored axes being recomputed. A record whose DIR is not 1, 2 or 3
// outside 1..6 carries no load, as the export writes no line for it.
//
// The member is clamped at both ends for the load: its fixed-end forces (axial F1 L / 2 at each
// end, shears w L / 2, moments w L^2 / 12; shear deformation does not change them for a uniform
// load on a prismatic member) are subtracted from the load vector as equivalent joint loads in
// global axes, and added to the member end forces FF6 after the solution.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "analysis/ElementStiffness.h"
#include "model/Model.h"

namespace kavrel {

// Three components along axes 1, 2, 3 (local or global).
using Axes3 = std::array<double, 3>;
// Twelve end values in the FF6 order (1..6 at node I, 7..12 at node J); entry 0 unused.
using FrameEndVector = std::array<double, 13>;

// The uniform load over the whole member with the same total as a record: (RD2 - RD1) times
// the mean of F1 and F2. The analysis loads every frame load record as this uniform load.
double frameLoadUniformEquivalent(const TLOAD& load);

// A frame load on its member in the analysis axes: from A to B (mm from node I along axis 1)
// the load per unit length goes linearly from QA to QB (components along analysis axes 1, 2,
// 3; global directions projected as frameLoadLocalIntensity does, per unit member length).
struct MemberLoadPiece {
    double A = 0, B = 0;
    Axes3 QA{0, 0, 0}, QB{0, 0, 0};
};

// The piece of a frame load record (zero for a record that is not a frame load). Raises
// ELoadError when its frame or an end node does not exist.
MemberLoadPiece frameLoadPiece(const Model& m, const TLOAD& load);

// The pieces of every frame load of load case `name` on frame `frame`, in record order.
std::vector<MemberLoadPiece> frameLoadPieces(const Model& m, int frame, const std::string& name);

// The load per unit length of a frame load record in the analysis axes: (w, 0, 0),
// (0, -w, 0), (0, 0, -w) for DIR 1, 2, 3 with w its uniform equivalent; zero for any other DIR or record type (the global
// directions need the frame: see the overload with the model).
Axes3 frameLoadLocalIntensity(const TLOAD& load);

// The rows are the analysis axes 1, 2, 3 of frame k in global components, as FORM_T1_MATRIX
// makes them (axis 1 from I to J; axis 2 the stored axis 2 reversed and made perpendicular to
// the member; axis 3 = 1 x 2), computed without the frame's section. The frame and its end
// nodes must exist; coinciding ends or a stored axis 2 parallel to the member raise the
// floating-point error.
std::array<Axes3, 3> frameAnalysisAxes(const Model& m, int k);

// True for a frame load along a global axis (DIR 4, 5, 6).
bool isGlobalFrameLoad(const TLOAD& load);

// The same for any direction: a global load F1 along X, Y or Z is projected on the analysis
// axes of its frame. Zero for a frame whose ends coincide.
Axes3 frameLoadLocalIntensity(const Model& m, const TLOAD& load);

// Fixed-end forces, in the analysis axes and the FF6 sign convention (forces of the clamps on
// the member), of a load q per unit length (analysis axes) on a member of length L.
FrameEndVector frameLoadLocalFixedEnd(double L, const Axes3& q);

// The same for a frame load record on its frame.
//
// This and the functions below raise ELoadError when the record's frame, or one of that frame's
// end nodes, does not exist.
FrameEndVector frameLoadLocalFixedEnd(const Model& m, const TLOAD& load);

// The load per unit length of a record in global axes (N/mm); times frameLength it is the
// record's total force, which acts at the middle of the frame. Needs only the frame's end nodes
// and stored axis 2, not its section (for load totals of any model); zero for a frame whose
// ends coincide. A stored axis 2 parallel to the member (or never computed) raises the
// floating-point error, as in the analysis.
Axes3 frameLoadGlobalIntensity(const Model& m, const TLOAD& load);

// The total force of a record in global axes (N).
Axes3 frameLoadTotalForce(const Model& m, const TLOAD& load);

// The equivalent joint loads of a record in global axes: forces and moments 1..6 at node I,
// 7..12 at node J (minus the fixed-end forces turned into global axes).
FrameEndVector frameLoadGlobalJointLoads(const Model& m, const TLOAD& load, ElementWork& w);

// Adds the equivalent joint loads of every frame load of the load case named `name` to F
// (indexed 1..6 * NUM_NODE), in record order. A frame load of that case naming no frame raises
// ELoadError.
void addFrameLoadsToForce(const Model& m, const std::string& name, std::vector<double>& F);

// Adds the fixed-end forces of every frame load of the load case named `name` to FF6 of its
// frame, in record order. A frame load of that case naming no frame raises ELoadError.
void addFrameLoadFixedEndForces(Model& m, const std::string& name);

}  // namespace kavrel
