// The five record types of the model tables: nodes, frames, sections, materials, loads.
// Field names are the program's own vocabulary; arrays that the program numbers from 1
// keep an unused element 0 so that FIX[1] is U1, M[1] is the mass in U1 and so on.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kavrel {

// Flags are 32-bit integers: true = -1, false = 0.
using Flag = std::int32_t;
inline constexpr Flag FLAG_TRUE = -1;
inline constexpr Flag FLAG_FALSE = 0;

// Colour as 0x00BBGGRR.
using Color = std::uint32_t;

struct TNODE {
    double X = 0, Y = 0, Z = 0;                 // global coordinates, mm
    double MX = 0, MY = 0, MZ = 0;              // displayed translations, mm
    double RX = 0, RY = 0, RZ = 0;              // displayed rotations, rad
    std::int32_t DX = 0, DY = 0;                // position on the drawing surface, px
    std::array<std::int32_t, 7> FIX{};          // 1..6: U1 U2 U3 R1 R2 R3, 1 = restrained
    std::array<double, 4> M{};                  // 1..3: translational masses
    Flag SHOW_ITEM = FLAG_FALSE;
    Flag USED = FLAG_FALSE;                     // scratch: end of at least one frame
    Flag DEL = FLAG_FALSE;                      // scratch: marked for deletion
    // 1..6: spring supports along U1 U2 U3 (N/mm) and about R1 R2 R3 (N mm/rad), global axes;
    // 0 = no spring.
    std::array<double, 7> SPRING{};

    bool operator==(const TNODE&) const = default;
};

struct TFRAME {
    std::int32_t SECNUM = 0;
    std::int32_t I = 0, J = 0;                  // end nodes
    double ANG = 0;                             // local-axis angle, degrees
    double TX = 0, TY = 0, TZ = 0;              // local axis 2
    double GX = 0, GY = 0, GZ = 0;              // local axis 3
    std::int32_t EX = 0, EY = 0;                // midpoint on the drawing surface
    std::int32_t FX = 0, FY = 0;                // tip of the drawn axis 2
    std::int32_t PX = 0, PY = 0;                // tip of the drawn axis 3
    std::array<double, 13> DD6{};               // 1..12 end deformations
    std::array<double, 13> FF6{};               // 1..12 end forces
    Flag SHOW_ITEM = FLAG_FALSE;
    Flag DEL = FLAG_FALSE;
    // End releases: REL[d] = 1 frees end action d of the member from its node, d = 1..6 the
    // axial force P, the shears V2 and V3, the torque T and the moments M2 and M3 (the frame's
    // local axes) at node I, 7..12 the same at node J (the FF6 order). RELK[d] ties a released
    // moment (d = 5, 6, 11, 12) back to its node by a rotational spring of that stiffness
    // (N mm/rad, partial fixity); 0 leaves it free.
    std::array<std::int32_t, 13> REL{};
    std::array<double, 13> RELK{};

    bool operator==(const TFRAME&) const = default;
};

// Section shapes.
inline constexpr int SHAPE_RECT = 1;
inline constexpr int SHAPE_I = 2;
inline constexpr int SHAPE_BOX = 3;
inline constexpr int SHAPE_PIPE = 4;
// A general section: no shape, its properties typed as they stand (from a steel table, say),
// kept in T1..T6 in the model file's order: T1 = A, T2 = As2, T3 = As3 (mm2), T4 = J,
// T5 = I22, T6 = I33 (mm4). A zero shear area means no shear deformation in that direction.
inline constexpr int SHAPE_GENERAL = 5;

// The coefficient of thermal expansion a new material starts with (steel and concrete alike,
// 1/degree), which model files always carried.
inline constexpr double DEFAULT_THERMAL_EXPANSION = 0.0000117;

struct TSECTION {
    std::int32_t SHAPE = 0;
    double T1 = 0, T2 = 0, T3 = 0, T4 = 0, T5 = 0, T6 = 0;
    std::int32_t MAT = 0;
    std::string NAME;
    Color COLOR = 0;
    double A = 0, B2 = 0, B3 = 0, S2 = 0, S3 = 0, T = 0;   // derived properties
    double G = 0;                                          // derived: shear modulus of MAT

    bool operator==(const TSECTION&) const = default;
};

struct TMAT {
    std::string NAME;
    std::int32_t TY = 0;                        // 1 = linear elastic
    double E = 0;
    double U = 0;
    double G = 0;                               // derived: E / 2 / (1 + U)
    Color COLOR = 0;
    double W = 0;                               // weight per unit volume, N/mm3
    double M = 0;                               // mass per unit volume, N s2/mm4 (t/mm3)
    double A = 0;                               // coefficient of thermal expansion, 1/degree

    bool operator==(const TMAT&) const = default;
};

// Load kinds.
inline constexpr int LOAD_JOINT = 1;
inline constexpr int LOAD_FRAME = 2;
// A concentrated force on a frame: F1 (N) along DIR at relative distance RD1 from node I.
inline constexpr int LOAD_POINT = 3;
// A prescribed displacement of a node's restrained directions (a support settlement): F1..F3
// along global X, Y, Z (mm), F4..F6 about them (rad).
inline constexpr int LOAD_DISPLACEMENT = 4;
// A temperature change of a frame: F1 uniform (degrees), F2 and F3 the differences between the
// faces across the section along axes 2 and 3 (degrees; see FrameTemperature.h).
inline constexpr int LOAD_TEMPERATURE = 5;

// Loads that name a node (NUM a node number) and loads that name a frame.
inline constexpr bool isNodeLoad(int TY) { return TY == LOAD_JOINT || TY == LOAD_DISPLACEMENT; }
inline constexpr bool isMemberLoad(int TY) { return TY == LOAD_FRAME || TY == LOAD_POINT || TY == LOAD_TEMPERATURE; }
// Frame loads that act as forces along the member (distributed or concentrated).
inline constexpr bool isMemberForceLoad(int TY) { return TY == LOAD_FRAME || TY == LOAD_POINT; }

// Frame load directions (TLOAD::DIR): the frame's local axes 1 (from I to J), 2 and 3, and the
// global axes X, Y and Z (a load per unit member length along a global axis; gravity is -Z).
inline constexpr int LOAD_DIR_1 = 1;
inline constexpr int LOAD_DIR_2 = 2;
inline constexpr int LOAD_DIR_3 = 3;
inline constexpr int LOAD_DIR_GLOBAL_X = 4;
inline constexpr int LOAD_DIR_GLOBAL_Y = 5;
inline constexpr int LOAD_DIR_GLOBAL_Z = 6;

// A joint load holds the forces F1..F3 (N) and moments F4..F6 (N mm) along global X, Y, Z.
// A frame load (TY = LOAD_FRAME) holds a load per unit length (N/mm) along DIR over the part of
// the member from relative distance RD1 to RD2 (measured from node I, 0 <= RD1 < RD2 <= 1):
// F1 at RD1 and F2 at RD2, varying linearly between (F1 == F2 for a uniform load); F3..F6 are
// unused. RD1 and RD2 are unused by joint loads. A point load (TY = LOAD_POINT) uses DIR, F1 and
// RD1 (0 <= RD1 <= 1); a settlement or a temperature load F1..F6 as above.
struct TLOAD {
    std::int32_t NUM = 0;                       // node (joint load) or frame (frame load)
    std::int32_t TY = 0;                        // 1 joint, 2 distributed, 3 point, 4 settlement, 5 temperature
    std::string LCASE;
    std::int32_t DIR = 0;                       // frame loads: LOAD_DIR_1 .. LOAD_DIR_GLOBAL_Z
    double F1 = 0, F2 = 0, F3 = 0, F4 = 0, F5 = 0, F6 = 0;
    double RD1 = 0, RD2 = 1;                    // frame loads: the loaded range

    bool operator==(const TLOAD&) const = default;
};

// A frame load of w per unit length along DIR over the whole of frame `frame`.
inline TLOAD uniformFrameLoad(int frame, std::string lcase, int dir, double w) {
    TLOAD l;
    l.NUM = frame;
    l.TY = LOAD_FRAME;
    l.LCASE = std::move(lcase);
    l.DIR = dir;
    l.F1 = w;
    l.F2 = w;
    return l;
}

// Load combinations. A linear combination adds its terms' results times their factors; an
// envelope takes, value by value, the largest and smallest of its terms' results (times their
// factors).
inline constexpr int COMBO_ADD = 1;
inline constexpr int COMBO_ENVELOPE = 2;

// One term of a combination: a load case or another combination, by name, and its factor.
struct TCOMBO_TERM {
    std::string NAME;
    double SF = 1;

    bool operator==(const TCOMBO_TERM&) const = default;
};

struct TCOMBO {
    std::string NAME;
    std::int32_t TYPE = COMBO_ADD;
    std::vector<TCOMBO_TERM> TERMS;

    bool operator==(const TCOMBO&) const = default;
};

// Where the masses of the modal analysis come from: the joint masses (TNODE::M), the members'
// materials (mass density x area x length, half at each end) and load cases times factors
// (their downward loads divided by g). A model without a MASS SOURCE block uses the joint
// masses alone.
struct TMASS_SOURCE {
    bool JOINTS = true;
    bool MATERIALS = false;
    std::vector<TCOMBO_TERM> CASES;   // load case name and factor

    bool operator==(const TMASS_SOURCE&) const = default;
};

// Floor area loads: a panel of frames in one horizontal plane, its corner nodes in order, loaded
// downward by Q (N/mm2, negative = downward as a UZ load) in load case LCASE, carried by its edge
// frames one-way along DIR (AREA_DIR_X or AREA_DIR_Y) or two-way.
inline constexpr int AREA_ONE_WAY = 1;
inline constexpr int AREA_TWO_WAY = 2;
inline constexpr int AREA_DIR_X = 1;
inline constexpr int AREA_DIR_Y = 2;

struct TAREA_LOAD {
    std::vector<int> NODES;
    std::string LCASE;
    double Q = 0;
    std::int32_t DIST = AREA_TWO_WAY;
    std::int32_t DIR = 0;             // one-way only

    bool operator==(const TAREA_LOAD&) const = default;
};

// A rigid floor diaphragm: the nodes whose translations in X and Y and rotation about Z follow
// one master point in the X-Y plane (model/Diaphragms.h). NAME is unique among diaphragms
// (compared without regard to case); NODES are node numbers, each in at most one diaphragm.
struct TDIAPHRAGM {
    std::string NAME;
    std::vector<std::int32_t> NODES;

    bool operator==(const TDIAPHRAGM&) const = default;
};

}  // namespace kavrel
