// Distributed frame loads (TLOAD with TY = 2) in the analysis. A record loads frame NUM from
// relative distance RD1 to RD2 along DIR, F1 per unit length at RD1 going linearly to F2 at RD2.
// DIR 1..3 are local axes; DIR 4, 5, 6 (LOAD_DIR_GLOBAL_X/Y/Z) are the global axes X, Y, Z, a
// load per unit member length (not per length projected on a plane) whose components along the
// analysis axes (the frame's transformation) are then loaded as the local loads are: a gravity
// load of g per metre on a member inclined at angle t to the horizontal weighs g L in all, with
// g cos t across the member and g sin t along it.
//
// Direction and sign, the same as the OpenSees export gives the record: DIR 1 is axis 1 (from
// node I to node J), DIR 2 and DIR 3 are the frame's stored (drawn) axes 2 and 3, and a positive
// value acts along the positive axis. The analysis axes 2 and 3 point the other way (see
// ElementStiffness.h), so in analysis axes a value v is (v, 0, 0), (0, -v, 0) or (0, 0, -v); a
// global load g becomes R g with R the analysis axes below. The global direction of a local
// load is taken from the analysis rotation (ROT_MATRIX), which is also the orientation OpenSees
// builds from the exported vector; the two agree even after a node was moved without the stored
// axes being recomputed. A record whose DIR is outside 1..6 carries no load, as the export
// writes no line for it.
//
// The member is clamped at both ends for the load. Its fixed-end forces are those of the
// prismatic shear-deformable (Timoshenko) member the element stiffness describes, with the same
// shear parameters phi = 12 E I / (G As L^2) of its two bending planes: they follow from the
// compatibility of the end deflection and rotation of the cantilever, bending and shear
// deflection included (pieceFixedEnd). A uniform load over the whole member gives w L / 2 and
// w L^2 / 12 whatever phi; a partial or varying one depends on phi. Axially the member is a bar
// clamped at both ends; there is no distributed torque. The fixed-end forces are subtracted
// from the load vector as equivalent joint loads in global axes, and added to the member end
// forces FF6 after the solution.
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

// A frame load on its member in the analysis axes: from A to B (mm from node I along axis 1)
// the load per unit length goes linearly from QA to QB (components along analysis axes 1, 2,
// 3; global directions projected on them, per unit member length).
//
// A concentrated load (a point load record) is a piece with `point` set: the force QA (N, along
// the analysis axes) at A, with B = A and QB zero.
struct MemberLoadPiece {
    double A = 0, B = 0;
    Axes3 QA{0, 0, 0}, QB{0, 0, 0};
    bool point = false;
};

// The piece of a frame load record, distributed or concentrated (zero for a record that is
// neither). Raises
// ELoadError when its frame or an end node does not exist.
MemberLoadPiece frameLoadPiece(const Model& m, const TLOAD& load);

// The pieces of every frame load (distributed or concentrated) of load case `name` on frame
// `frame`, in record order.
std::vector<MemberLoadPiece> frameLoadPieces(const Model& m, int frame, const std::string& name);

// The rows are the analysis axes 1, 2, 3 of frame k in global components, as FORM_T1_MATRIX
// makes them (axis 1 from I to J; axis 2 the stored axis 2 reversed and made perpendicular to
// the member; axis 3 = 1 x 2), computed without the frame's section. The frame and its end
// nodes must exist; coinciding ends or a stored axis 2 parallel to the member raise the
// floating-point error.
std::array<Axes3, 3> frameAnalysisAxes(const Model& m, int k);

// True for a frame load along a global axis (DIR 4, 5, 6).
bool isGlobalFrameLoad(const TLOAD& load);

// The shear parameters of frame k's two bending planes, as FORM_FRAME_STIFF computes them:
// phi12 = 12 E I3 / (G As2 L^2) for bending in the plane of axes 1 and 2 (about axis 3),
// phi13 = 12 E I2 / (G As3 L^2) in the plane of axes 1 and 3. Raises EFrameError for a frame
// the analysis refuses, and the floating-point error where the stiffness does (G or a shear
// area zero).
struct MemberShear {
    double phi12 = 0, phi13 = 0;
};
MemberShear frameShearParameters(const Model& m, int k);

// Fixed-end forces, in the analysis axes and the FF6 sign convention (forces of the clamps on
// the member), of a piece on a member of length L with the shear parameters phi (zero for a
// member without shear deformation). Exact for the linear load and for a concentrated one (its
// moments about node I are those of the force at its point); a few dozen flops.
FrameEndVector pieceFixedEnd(double L, const MemberLoadPiece& p, const MemberShear& phi);

// The same for a load q per unit length (analysis axes) over the whole member: axial and shear
// forces -q L / 2 at each end, moments q L^2 / 12 (no shear parameter: they do not depend on it).
FrameEndVector frameLoadLocalFixedEnd(double L, const Axes3& q);

// The fixed-end forces of a frame load record on its frame (zero for a record that is not a
// frame force load, distributed or concentrated, or has no direction).
//
// This and the functions below raise ELoadError when the record's frame, or one of that frame's
// end nodes, does not exist.
FrameEndVector frameLoadLocalFixedEnd(const Model& m, const TLOAD& load);

// The resultant of a record (a concentrated one: its force, first moment force x distance): the
// unit global vector of its direction, its total along it (N),
// and the first moment of the load about node I along the member, the sum of (distance from I)
// x (load), N mm: the total acts at firstMoment / total from node I when it is not zero (the
// centroid of the trapezoid); when it is zero the load is a couple of firstMoment about
// (axis 1 x direction). Needs only the frame's end nodes and stored axis 2, not its section (for
// load totals of any model); zero for a frame whose ends coincide or a record of no direction.
// A stored axis 2 parallel to the member (or never computed) raises the floating-point error, as
// in the analysis.
struct FrameLoadResultant {
    Axes3 direction{0, 0, 0};
    double total = 0;
    double firstMoment = 0;
};
FrameLoadResultant frameLoadResultant(const Model& m, const TLOAD& load);

// The total force of a record in global axes (N).
Axes3 frameLoadTotalForce(const Model& m, const TLOAD& load);

// The equivalent joint loads of a record in global axes: forces and moments 1..6 at node I,
// 7..12 at node J (minus the fixed-end forces turned into global axes).
FrameEndVector frameLoadGlobalJointLoads(const Model& m, const TLOAD& load);

// The same for fixed-end forces f (analysis axes) of frame k: minus f turned into global axes.
FrameEndVector globalJointLoads(const Model& m, int k, const FrameEndVector& f);

// Adds the equivalent joint loads of every frame load of the load case named `name` to F
// (indexed 1..6 * NUM_NODE), in record order. A frame load of that case naming no frame raises
// ELoadError.
void addFrameLoadsToForce(const Model& m, const std::string& name, std::vector<double>& F);

// Adds the fixed-end forces of every frame load of the load case named `name` to FF6 of its
// frame, in record order. A frame load of that case naming no frame raises ELoadError.
void addFrameLoadFixedEndForces(Model& m, const std::string& name);

}  // namespace kavrel
