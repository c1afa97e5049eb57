// Internal forces and deflections along a frame, exactly, from its end forces (FF6), its end
// displacements and the distributed loads on it (MemberLoadPiece, linear between breakpoints).
//
// Values follow the frame result table (opensees/ResultTables.h) on the end forces as the frame
// result file holds them (LOAD_FRAME_FORCE_DATA: file column j into FF6[j]): at node I the
// table shows P = -F1, V2 = F3, V3 = F2, T = -F4, M2 = F6, M3 = F5 and at node J P = F7,
// V2 = -F9, V3 = -F8, T = F10, M2 = -F12, M3 = -F11; the diagram joins the two continuously.
// The file holds, per end, the analysis-axis forces A (MemberForces.h) as A1, A3, A2, A4, A6,
// -A5 (frameResultLines). In the frame's stored (drawn) axes 1, 2, 3 that means, for the force
// and moment that the part of the member beyond a section (larger x) exerts on the part before
// it:
//   P  the axial force, positive in tension;
//   V2 the shear along axis 2 and V3 the shear along axis 3 (positive along the axis);
//   T  the torque about axis 1;
//   M3 the moment about axis 3 (bending in the 1-2 plane; positive stretches the side of -2:
//      a beam whose axis 2 points up sags under a positive M3) and M2 minus the moment about
//      axis 2 (bending in the 1-3 plane; positive stretches the side of -3).
// Along x (from node I): dM3/dx = -V2, dM2/dx = -V3, dV2/dx = -q2, dV3/dx = -q3, dP/dx = -q1
// with q the load per unit length in stored axes.
//
// Within each segment between breakpoints (member ends, ends of load pieces) the load is
// linear, so shears and the axial force are quadratic and moments cubic: a component is kept
// as its polynomial per segment, and its extremes are the segment ends and the zeros of its
// derivative inside (the zeros of the shear for the moments), found in closed form.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "analysis/FrameLoads.h"
#include "model/Model.h"

namespace kavrel {

// The components, in the frame table's column order.
enum FrameComponent : int { COMP_P = 0, COMP_V2 = 1, COMP_V3 = 2, COMP_T = 3, COMP_M2 = 4, COMP_M3 = 5 };
inline constexpr int FRAME_COMPONENT_COUNT = 6;
using ComponentValues = std::array<double, FRAME_COMPONENT_COUNT>;

// "P", "V2", "V3", "T", "M2", "M3".
const char* frameComponentName(int component);

// A linear set of load cases: each case's loads and results times its factor. A load case is
// the set {(name, 1)}; a linear combination is its expansion into cases.
struct LoadSetTerm {
    std::string caseName;
    double factor = 1;
};
using LoadSet = std::vector<LoadSetTerm>;

// The load pieces of a load set on every frame (index 1..NUM_FRAME; entry 0 empty), each
// piece's values times its case's factor, in record order; one pass over the load records.
// Raises ELoadError as frameLoadPiece does.
std::vector<std::vector<MemberLoadPiece>> loadSetPieces(const Model& m, const LoadSet& set);

// The diagrams of one member: per segment [X[s], X[s + 1]] the cubic c0 + c1 t + c2 t^2 + c3 t^3
// of each component in t = x - X[s].
struct MemberDiagram {
    double L = 0;
    std::vector<double> X;   // breakpoints, X.front() = 0, X.back() = L
    std::vector<std::array<std::array<double, 4>, FRAME_COMPONENT_COUNT>> C;
    // Components released at node I ([0]) and node J ([1]): exactly 0 at that end.
    std::array<std::array<bool, FRAME_COMPONENT_COUNT>, 2> released{};

    // Value of a component at x (clamped into 0..L).
    double value(int component, double x) const;
    ComponentValues values(double x) const;
};

// The diagram of a member of length L with end forces A in the analysis axes (the FF6 of the
// analysis, MemberForces.h) and load pieces (analysis axes, as frameLoadPieces gives them;
// parts outside 0..L are ignored).
MemberDiagram memberDiagram(double L, const FrameEndVector& FF6, const std::vector<MemberLoadPiece>& pieces);

struct ExtremeValue {
    double x = 0;       // mm from node I
    double value = 0;
};
struct ComponentExtremes {
    ExtremeValue max, min;
};

// The largest and smallest value of a component along the member and where they occur (the
// first place along x for a value reached over a length, e.g. a constant).
ComponentExtremes componentExtremes(const MemberDiagram& d, int component);

// The n equal stations 0, L / (n - 1), ..., L (n >= 2).
std::vector<double> stationPositions(double L, int n);

// Number of stations of the Frame Stations table: the default and the limits.
inline constexpr int DEFAULT_STATIONS = 11;
inline constexpr int MIN_STATIONS = 2;
inline constexpr int MAX_STATIONS = 1001;

// The end forces in the analysis axes from those of the frame result file, and back.
FrameEndVector endForcesFromFile(const FrameEndVector& file);
FrameEndVector endForcesToFile(const FrameEndVector& analysis);

// The diagrams of every frame (index 1..NUM_FRAME, entry 0 unused) from FF6 as read from the
// frame result file of the load set (LOAD_FRAME_FORCE_DATA) and the set's loads. A frame
// whose ends are missing or coincide gets an empty diagram (L = 0, no segments).
std::vector<MemberDiagram> memberDiagrams(const Model& m, const LoadSet& set);

// The stiffness of a member for its deflection: E A, G J, E I22, E I33 and the shear
// stiffnesses G As2, G As3 (a zero shear area: no shear deformation).
struct MemberRigidity {
    double EA = 0, GJ = 0, EI2 = 0, EI3 = 0, GAs2 = 0, GAs3 = 0;
};

// The rigidity of frame k from its section's shape and its material (E, U). Raises
// EFrameError (via checkFrame) for a missing node, section or material.
MemberRigidity memberRigidity(const Model& m, int k);

// Displacements along a member in its stored local axes: u1 along the member, u2 and u3 along
// axes 2 and 3, twist about axis 1 (rad); per segment a polynomial of degree 5 in t = x - X[s].
struct MemberDeflection {
    double L = 0;
    std::vector<double> X;
    std::vector<std::array<std::array<double, 6>, 4>> C;   // u1, u2, u3, twist

    std::array<double, 4> values(double x) const;
};

// The deflection of a member of length L from its end displacements DD6 (analysis axes, the
// element order of FF6) and its loads (analysis axes): the Timoshenko member's exact solution
// (curvature M / EI and shear strain V / GAs integrated, with the end forces that make both
// ends meet their displacements and rotations).
//
// Temperature loads add their free strains: the uniform strain alpha T along the member and the
// curvatures k2 = v'' and k3 = w'' of the deflections v, w along analysis axes 2 and 3
// (FrameTemperature.h); zero by default.
struct MemberThermal {
    double strain = 0, k2 = 0, k3 = 0;
};
MemberDeflection memberDeflection(double L, const MemberRigidity& r, const FrameEndVector& DD6,
                                  const std::vector<MemberLoadPiece>& pieces, const MemberThermal& thermal = {});

// The free thermal strains of frame k under the temperature loads of a load set (each times its
// case's factor); zero without any. Raises as temperatureFixedEnd does.
MemberThermal memberThermal(const Model& m, int k, const LoadSet& set);

// DD6 of frame k from the node displacements held by the model (MX..RZ of its end nodes, as
// LOAD_DEFORMATION_DATA reads them) turned into the frame's analysis axes.
FrameEndVector frameEndDisplacements(const Model& m, int k);

// MX, MY, MZ, RX, RY, RZ of one node.
using NodeDisplacement = std::array<double, 6>;

// The same from displacements held apart from the model: u[n] for node n (1..NUM_NODE).
FrameEndVector frameEndDisplacements(const Model& m, int k, const std::vector<NodeDisplacement>& u);

}  // namespace kavrel
