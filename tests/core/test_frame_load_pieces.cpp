// Partial and trapezoidal frame loads: clamped-end forces against textbook closed forms and
// against influence lines integrated numerically (slender members), against the flexibility
// method integrated numerically (a deep member, shear deformation), the equivalent joint loads of
// records in every direction on members in every orientation, a building against the same
// building with its loaded members cut into many short ones carrying the load as joint loads,
// load totals, and the OpenSees lines of such loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <sstream>

#include "AnalysisModels.h"
#include "Vec3.h"
#include "analysis/FrameLoads.h"
#include "analysis/Reactions.h"
#include "opensees/TclWriter.h"
#include "view/InfoText.h"
#include "io/S2kReader.h"
#include "io/S2kWriter.h"
#include "workspace/Workspace.h"

using namespace kavrel;
using namespace analysis_test;
using namespace vec3_test;

namespace {


// Composite Simpson rule of f over [a, b] with n (even) intervals.
double simpson(const std::function<double(double)>& f, double a, double b, int n = 2000) {
    if (!(b > a)) return 0;
    const double h = (b - a) / n;
    double s = f(a) + f(b);
    for (int i = 1; i < n; ++i) s += f(a + i * h) * (i % 2 ? 4 : 2);
    return s * h / 3;
}

// A linear load from fa at x = a to fb at x = b, zero outside.
struct Linear {
    double a, b, fa, fb;
    double operator()(double x) const {
        if (x < a || x > b) return 0;
        return fa + (fb - fa) * (x - a) / (b - a);
    }
};

// Clamped-end forces of a transverse load p (along +v) on a slender clamped beam from the
// influence lines of its end reactions (Euler-Bernoulli): shears at I and J, moments at I and
// J positive turning axis 1 towards v.
struct PlaneEnds {
    double vI, mI, vJ, mJ;
};
PlaneEnds eulerBernoulliEnds(const Linear& p, double L) {
    const auto in = [&](const std::function<double(double)>& g) { return simpson([&](double x) { return p(x) * g(x); }, p.a, p.b); };
    return {-in([&](double x) { return (L - x) * (L - x) * (L + 2 * x) / (L * L * L); }),
            -in([&](double x) { return x * (L - x) * (L - x) / (L * L); }),
            -in([&](double x) { return x * x * (3 * L - 2 * x) / (L * L * L); }),
            in([&](double x) { return x * x * (L - x) / (L * L); })};
}

// The same for a shear-deformable beam by the flexibility method, integrated numerically: the
// cantilever clamped at I deflects at J by the integral of M m / EI + V / GAs (m = L - x, the
// moment of a unit force at J) and turns by the integral of M / EI, with M(x) and V(x) the
// moment and shear of the load beyond x; the force and moment at J that undo both follow from
// the cantilever's flexibility (L^3 / 3 EI + L / GAs, L^2 / 2 EI, L / EI), the forces at I from
// equilibrium.
PlaneEnds timoshenkoEnds(const Linear& p, double L, double EI, double GAs) {
    const auto M = [&](double x) { return simpson([&](double s) { return p(s) * (s - x); }, std::max(x, p.a), p.b, 200); };
    const auto V = [&](double x) { return simpson([&](double s) { return p(s); }, std::max(x, p.a), p.b, 200); };
    const double deflection = simpson([&](double x) { return M(x) * (L - x) / EI + V(x) / GAs; }, 0, L, 400);
    const double turn = simpson([&](double x) { return M(x) / EI; }, 0, L, 400);
    const double f11 = L * L * L / (3 * EI) + L / GAs, f12 = L * L / (2 * EI), f22 = L / EI;
    const double det = f11 * f22 - f12 * f12;
    PlaneEnds e{};
    e.vJ = -(f22 * deflection - f12 * turn) / det;
    e.mJ = -(-f12 * deflection + f11 * turn) / det;
    const double total = simpson(p, p.a, p.b), first = simpson([&](double x) { return p(x) * x; }, p.a, p.b);
    e.vI = -total - e.vJ;
    e.mI = -e.mJ - e.vJ * L - first;
    return e;
}

// The FF6 entries of a load along analysis axis `axis` (0, 1, 2) from the plane values.
void expectPlane(const FrameEndVector& f, int axis, const PlaneEnds& e, double tol, const std::string& what) {
    if (axis == 1) {
        EXPECT_NEAR(f[2], e.vI, tol) << what;
        EXPECT_NEAR(f[8], e.vJ, tol) << what;
        EXPECT_NEAR(f[6], e.mI, tol * 1e4) << what;
        EXPECT_NEAR(f[12], e.mJ, tol * 1e4) << what;
    } else {
        // A moment about axis 2 turns axis 3 towards axis 1: the other sense.
        EXPECT_NEAR(f[3], e.vI, tol) << what;
        EXPECT_NEAR(f[9], e.vJ, tol) << what;
        EXPECT_NEAR(f[5], -e.mI, tol * 1e4) << what;
        EXPECT_NEAR(f[11], -e.mJ, tol * 1e4) << what;
    }
}

MemberLoadPiece piece(int axis, double A, double B, double qa, double qb) {
    MemberLoadPiece p;
    p.A = A, p.B = B;
    p.QA[static_cast<std::size_t>(axis)] = qa;
    p.QB[static_cast<std::size_t>(axis)] = qb;
    return p;
}

TLOAD frameLoad(int f, int dir, double rd1, double rd2, double f1, double f2, const std::string& lcase = "DEAD") {
    TLOAD l = uniformFrameLoad(f, lcase, dir, f1);
    l.RD1 = rd1, l.RD2 = rd2, l.F2 = f2;
    return l;
}

void addLoad(Model& m, const TLOAD& l) {
    m.setLoadCount(m.NUM_LOAD + 1);
    m.LOAD[m.NUM_LOAD] = l;
}

// The global load per unit length of a record at distance x from node I of its frame: along
// the stored axis DIR (1 from I to J) or the global axis.
V3 globalDirection(const Model& m, const TLOAD& l) {
    const TFRAME& f = m.FRAME[l.NUM];
    switch (l.DIR) {
        case 1: {
            const V3 d = add(nodeAt(m, f.J), scale(nodeAt(m, f.I), -1));
            return scale(d, 1 / norm(d));
        }
        case 2: return {f.TX, f.TY, f.TZ};
        case 3: return {f.GX, f.GY, f.GZ};
        case 4: return {1, 0, 0};
        case 5: return {0, 1, 0};
        default: return {0, 0, 1};
    }
}

// The equivalent joint loads (global axes, 1..6 at I, 7..12 at J) of a load p(x) u per unit
// length (x from node I) on a slender clamped member along e1 of length L, worked out from the
// influence lines: the part of u along the member goes to the ends in proportion (L - x) / L
// and x / L; the part across it, by the beam's reaction influence lines, with the end moments
// about e1 x u_perp.
std::array<double, 13> slenderJointLoads(const V3& e1, double L, const V3& u, const Linear& p) {
    const V3 along = scale(e1, dot(u, e1)), across = add(u, scale(along, -1)), turn = cross(e1, across);
    const auto in = [&](const std::function<double(double)>& k) { return simpson([&](double x) { return p(x) * k(x); }, p.a, p.b); };
    const double toI = in([&](double x) { return (L - x) / L; }), toJ = in([&](double x) { return x / L; });
    const double vI = in([&](double x) { return (L - x) * (L - x) * (L + 2 * x) / (L * L * L); });
    const double vJ = in([&](double x) { return x * x * (3 * L - 2 * x) / (L * L * L); });
    const double mI = in([&](double x) { return x * (L - x) * (L - x) / (L * L); });
    const double mJ = in([&](double x) { return x * x * (L - x) / (L * L); });
    const V3 forceI = add(scale(along, toI), scale(across, vI)), forceJ = add(scale(along, toJ), scale(across, vJ));
    std::array<double, 13> g{};
    for (std::size_t i = 0; i < 3; ++i) {
        g[1 + i] = forceI[i];
        g[7 + i] = forceJ[i];
        g[4 + i] = turn[i] * mI;
        g[10 + i] = -turn[i] * mJ;
    }
    return g;
}

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string t; in >> t;) w.push_back(t);
    return w;
}

}  // namespace

TEST(FrameLoadPieces, SlenderBeamsFollowTheTextbookFormulas) {
    // phi = 0: the Euler-Bernoulli beam. The closed forms of the textbooks, w per unit length:
    //   triangle 0 at I to w at J: reactions 3 w L / 20 and 7 w L / 20, moments w L^2 / 30 and
    //   w L^2 / 20; uniform over the first half: 13 w L / 32 and 3 w L / 32, 11 w L^2 / 192 and
    //   5 w L^2 / 192; uniform over the whole: w L / 2 and w L^2 / 12 (exactly).
    const double L = 6000, w = -12.5;
    struct Case {
        const char* name;
        double a, b, fa, fb;
        PlaneEnds ends;   // clamp forces for a load along +v
    };
    const Case cases[] = {
        {"triangle rising", 0, L, 0, w, {-3 * w * L / 20, -w * L * L / 30, -7 * w * L / 20, w * L * L / 20}},
        {"triangle falling", 0, L, w, 0, {-7 * w * L / 20, -w * L * L / 20, -3 * w * L / 20, w * L * L / 30}},
        {"first half", 0, L / 2, w, w, {-13 * w * L / 32, -11 * w * L * L / 192, -3 * w * L / 32, 5 * w * L * L / 192}},
        {"second half", L / 2, L, w, w, {-3 * w * L / 32, -5 * w * L * L / 192, -13 * w * L / 32, 11 * w * L * L / 192}},
        {"whole", 0, L, w, w, {-w * L / 2, -w * L * L / 12, -w * L / 2, w * L * L / 12}},
    };
    for (const Case& c : cases)
        for (int axis = 1; axis <= 2; ++axis) {
            const FrameEndVector f = pieceFixedEnd(L, piece(axis, c.a, c.b, c.fa, c.fb), MemberShear{});
            expectPlane(f, axis, c.ends, 1e-9 * std::fabs(w) * L, std::string(c.name) + ", axis " + std::to_string(axis + 1));
            for (const std::size_t i : {1u, 4u, 7u, 10u}) EXPECT_EQ(f[i], 0.0) << c.name << ", " << i;
        }
    // The whole-member uniform load keeps its closed form to the last bit, shear or not.
    const FrameEndVector u = pieceFixedEnd(L, piece(1, 0, L, w, w), MemberShear{3.5, 0.7});
    EXPECT_EQ(u[2], -w * L / 2);
    EXPECT_EQ(u[6], -w * (L * L / 12));
    EXPECT_EQ(u[12], w * (L * L / 12));

    // Any range and end values, axially and across, against the influence lines integrated.
    const Linear loads[] = {{1500, 4500, 3, 3}, {0, 2000, -4, 7}, {2500, 6000, 10, -2}, {600, 900, 1, 5}, {0, 6000, 2, 9}};
    for (const Linear& p : loads) {
        const std::string what = "load from " + std::to_string(p.a) + " to " + std::to_string(p.b);
        for (int axis = 0; axis <= 2; ++axis) {
            const FrameEndVector f = pieceFixedEnd(L, piece(axis, p.a, p.b, p.fa, p.fb), MemberShear{});
            const double tol = 1e-9 * L * 10;
            if (axis == 0) {
                // A bar clamped at both ends: end J carries the integral of p x / L.
                const double toJ = simpson([&](double x) { return p(x) * x / L; }, p.a, p.b);
                EXPECT_NEAR(f[7], -toJ, tol) << what;
                EXPECT_NEAR(f[1], -(simpson(p, p.a, p.b) - toJ), tol) << what;
                for (const std::size_t i : {2u, 3u, 5u, 6u, 8u, 9u, 11u, 12u}) EXPECT_EQ(f[i], 0.0) << what;
            } else {
                expectPlane(f, axis, eulerBernoulliEnds(p, L), tol, what + ", axis " + std::to_string(axis + 1));
            }
        }
    }
}

TEST(FrameLoadPieces, DeepBeamWithShearDeformationAgainstTheFlexibilityMethod) {
    // A deep member (phi of order 1): a partial load's clamp forces depend on the shear
    // deformation; the whole-member uniform load's do not.
    const double L = 2000, EI = 2.5e13;
    for (const double phi : {0.0, 0.3, 2.4}) {
        const double GAs = phi == 0 ? 1e300 : 12 * EI / (phi * L * L);
        const Linear loads[] = {{0, L, -20, -20}, {0, L, 0, -30}, {500, 1500, -20, -20}, {200, 1100, 15, -40}, {1200, L, -5, -25}};
        for (const Linear& p : loads) {
            const std::string what = "phi " + std::to_string(phi) + ", load from " + std::to_string(p.a) + " to " + std::to_string(p.b);
            const PlaneEnds e = timoshenkoEnds(p, L, EI, GAs);
            for (int axis = 1; axis <= 2; ++axis) {
                MemberShear s;
                (axis == 1 ? s.phi12 : s.phi13) = phi;
                expectPlane(pieceFixedEnd(L, piece(axis, p.a, p.b, p.fa, p.fb), s), axis, e, 1e-7 * 40 * L, what);
            }
        }
    }
    // Shear deformation moves the moments of a partial load towards those of a simple
    // distribution: a load on the first half, phi = 2.4, against the slender beam.
    const FrameEndVector slender = pieceFixedEnd(L, piece(1, 0, L / 2, -10, -10), MemberShear{});
    const FrameEndVector deep = pieceFixedEnd(L, piece(1, 0, L / 2, -10, -10), MemberShear{2.4, 0});
    EXPECT_GT(std::fabs(deep[12] - slender[12]), 1e-3 * std::fabs(slender[12]));

    // The frame's own shear parameters are those of its stiffness: E I3 / (G As2) over L^2.
    Model m = newModel();
    const int sec = addSection(m, SHAPE_RECT, 1200, 400);
    addNode(m, 0, 0, 0);
    addNode(m, 0, 1800, 0);
    addFrame(m, 1, 2, sec, 20);
    CALC_MAT_G(m);
    CALC_FRAME_SEC(m);
    const TSECTION& s = m.SEC[sec];
    const double E = m.MAT[1].E, G = m.MAT[1].G, Lm = 1800;
    const MemberShear phi = frameShearParameters(m, 1);
    EXPECT_NEAR(phi.phi12, 12 * E * s.B3 / (G * s.S2 * Lm * Lm), 1e-12 * phi.phi12);
    EXPECT_NEAR(phi.phi13, 12 * E * s.B2 / (G * s.S3 * Lm * Lm), 1e-12 * phi.phi13);
    EXPECT_GT(std::max(phi.phi12, phi.phi13), 0.5);   // deep indeed
    for (int dir = 2; dir <= 3; ++dir) {
        // Stored axis 2 or 3: analysis axis 2 or 3 reversed.
        const TLOAD l = frameLoad(1, dir, 0.1, 0.6, 8, -3);
        const Linear p{0.1 * Lm, 0.6 * Lm, -8, 3};
        const double EIp = E * (dir == 2 ? s.B3 : s.B2), GAp = G * (dir == 2 ? s.S2 : s.S3);
        expectPlane(frameLoadLocalFixedEnd(m, l), dir - 1, timoshenkoEnds(p, Lm, EIp, GAp), 1e-7 * 8 * Lm, "DIR " + std::to_string(dir));
    }
}

TEST(FrameLoadPieces, EquivalentJointLoadsInEveryDirectionAndOrientation) {
    // Slender members (shear areas raised a millionfold); the equivalent joint loads of a
    // partial trapezoid along local 1, 2, 3 and global X, Y, Z against slenderJointLoads, worked
    // out in global axes from the load per unit member length.
    struct Member {
        V3 to;
        double ang;
    };
    const Member members[] = {{{5000, 0, 0}, 0},       {{0, 0, 3500}, 0},         {{0, 0, -3500}, 90},
                              {{4000, 0, 3000}, 30},   {{1000, 2000, -1500}, 45}, {{-3000, 500, 2000}, -60}};
    for (const Member& mem : members)
        for (int dir = 1; dir <= 6; ++dir) {
            Model m = newModel();
            const int sec = addSection(m, SHAPE_I, 400, 200, 20, 10);
            addNode(m, 100, -200, 300);
            addNode(m, 100 + mem.to[0], -200 + mem.to[1], 300 + mem.to[2]);
            addFrame(m, 1, 2, sec, mem.ang);
            CALC_MAT_G(m);
            CALC_FRAME_SEC(m);
            m.SEC[sec].S2 *= 1e6, m.SEC[sec].S3 *= 1e6;
            const TLOAD l = frameLoad(1, dir, 0.15, 0.8, -6, 2.5);
            addLoad(m, l);
            const FrameEndVector g = frameLoadGlobalJointLoads(m, l);

            const double L = norm(mem.to);
            const V3 e1 = scale(mem.to, 1 / L), u = globalDirection(m, l);
            const Linear p{0.15 * L, 0.8 * L, -6, 2.5};
            const std::array<double, 13> expected = slenderJointLoads(e1, L, u, p);
            const std::string what = "DIR " + std::to_string(dir) + ", member to (" + std::to_string(mem.to[0]) + ", " +
                                     std::to_string(mem.to[1]) + ", " + std::to_string(mem.to[2]) + ") at " + std::to_string(mem.ang);
            const double ftol = 1e-6 * 6 * L, mtol = ftol * L;
            for (int i = 1; i <= 12; ++i)
                EXPECT_NEAR(g[i], expected[i], (i - 1) % 6 < 3 ? ftol : mtol) << what << ", " << i;
            // The totals: the trapezoid's area along the direction.
            const V3 total = frameLoadTotalForce(m, l);
            const V3 expectedTotal = scale(u, 0.65 * L * (-6 + 2.5) / 2);
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(total[i], expectedTotal[i], 1e-9 * 6 * L) << what << ", total " << i;
        }
}

TEST(FrameLoadPieces, BuildingAgainstTheSameBuildingWithItsLoadedMembersCut) {
    // A two-storey building with braces and turned members; partial and trapezoidal loads in all
    // six directions. The same building with every loaded member cut into n short members
    // (same section and angle), each carrying its share of the load as joint loads at its two
    // ends (the simple-beam reactions of its piece of the load): as n grows the joint
    // displacements and the end forces of the members that were not cut approach those of the
    // exact clamped-end forces, the error falling with 1 / n^2.
    const auto build = [](Model& m) {
        const int col = addSection(m, SHAPE_RECT, 700, 400);   // deep enough for shear to count
        const int beam = addSection(m, SHAPE_I, 600, 250, 16, 10);
        const int brace = addSection(m, SHAPE_PIPE, 150, 8);
        const Building b{2, 2, 2};
        addBuilding(m, b, col, beam);
        addFrame(m, buildingNode(b, 0, 0, 0), buildingNode(b, 1, 0, 1), brace);
        addFrame(m, buildingNode(b, 1, 1, 1), buildingNode(b, 0, 1, 2), brace, 25);
        for (int f = 1; f <= m.NUM_FRAME; f += 3) {
            m.FRAME[f].ANG = 20.0 * f;
            CALC_FRAME_TRANSF(m, f);
        }
        addCase(m, "DEAD");
    };
    Model exact = newModel();
    build(exact);
    std::uint32_t seed = 77;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<double>(seed >> 8) / static_cast<double>(1u << 24);
    };
    std::vector<int> loaded;
    for (int f = 1; f <= exact.NUM_FRAME; f += 2) {
        const double a = 0.4 * next(), b = 0.6 + 0.4 * next();
        addLoad(exact, frameLoad(f, 1 + (f / 2) % 6, a, b, 20 * next() - 10, 20 * next() - 10));
        if (f % 3 == 0) addLoad(exact, frameLoad(f, 1 + (f + 3) % 6, next() * 0.5, 1, 10 * next(), -10 * next()));
        loaded.push_back(f);
    }
    const int originalNodes = exact.NUM_NODE, originalFrames = exact.NUM_FRAME;
    const GlobalSystem exactSys = solveCase(exact, 1);
    std::vector<FrameEndVector> exactEnds;
    for (int f = 0; f <= originalFrames; ++f) exactEnds.push_back(exact.FRAME[f].FF6);

    double previous = 0;
    for (const int n : {4, 16, 64}) {
        Model cut = newModel();
        build(cut);
        // The loads go to joint loads; each loaded frame becomes n pieces (the first keeps the
        // frame's number, its end J moves to the first new node).
        for (const int f : loaded) {
            const TFRAME orig = cut.FRAME[f];
            const V3 a = nodeAt(cut, orig.I), d = add(nodeAt(cut, orig.J), scale(a, -1));
            const double L = norm(d);
            std::vector<int> nodes{orig.I};
            for (int k = 1; k < n; ++k) {
                const V3 p = add(a, scale(d, static_cast<double>(k) / n));
                nodes.push_back(addNode(cut, p[0], p[1], p[2]));
            }
            nodes.push_back(orig.J);
            cut.FRAME[f].J = nodes[1];
            CALC_FRAME_TRANSF(cut, f);
            for (int k = 1; k < n; ++k) addFrame(cut, nodes[k], nodes[k + 1], orig.SECNUM, orig.ANG);
            for (int r = 1; r <= exact.NUM_LOAD; ++r) {
                const TLOAD& l = exact.LOAD[r];
                if (l.NUM != f) continue;
                const V3 u = globalDirection(exact, l);
                const Linear p{l.RD1 * L, l.RD2 * L, l.F1, l.F2};
                for (int k = 0; k < n; ++k) {
                    const double x0 = L * k / n, x1 = L * (k + 1) / n;
                    const double lo = std::max(x0, p.a), hi = std::min(x1, p.b);
                    if (!(hi > lo)) continue;
                    // Exact for the linear piece: Simpson's rule on the overlap.
                    const double toEnd = simpson([&](double x) { return p(x) * (x - x0) / (x1 - x0); }, lo, hi, 2);
                    const double total = simpson(p, lo, hi, 2);
                    const V3 fi = scale(u, total - toEnd), fj = scale(u, toEnd);
                    addJointLoad(cut, "DEAD", nodes[static_cast<std::size_t>(k)], fi[0], fi[1], fi[2]);
                    addJointLoad(cut, "DEAD", nodes[static_cast<std::size_t>(k) + 1], fj[0], fj[1], fj[2]);
                }
            }
        }
        const GlobalSystem cutSys = solveCase(cut, 1);
        double err = 0, scaleD = 0;
        for (int node = 1; node <= originalNodes; ++node)
            for (int d = 1; d <= 6; ++d) {
                // Rotations weighted by a storey height to compare with translations.
                const double k = d <= 3 ? 1 : 3500;
                err = std::max(err, k * std::fabs(disp(cutSys, node, d) - disp(exactSys, node, d)));
                scaleD = std::max(scaleD, k * std::fabs(disp(exactSys, node, d)));
            }
        double errF = 0, scaleF = 0;
        for (int f = 1; f <= originalFrames; ++f) {
            if (std::find(loaded.begin(), loaded.end(), f) != loaded.end()) continue;
            for (int i = 1; i <= 12; ++i) {
                const double k = (i - 1) % 6 < 3 ? 3500 : 1;
                errF = std::max(errF, k * std::fabs(cut.FRAME[f].FF6[i] - exactEnds[f][i]));
                scaleF = std::max(scaleF, k * std::fabs(exactEnds[f][i]));
            }
        }
        ASSERT_GT(scaleD, 0.0);
        const double rel = std::max(err / scaleD, errF / scaleF);
        SCOPED_TRACE("n = " + std::to_string(n) + ", relative difference " + std::to_string(rel));
        if (previous > 0) {
            EXPECT_LT(rel, previous / 10);   // 1 / n^2: 16 times smaller for 4 times n
        }
        previous = rel;
        if (n == 64) {
            EXPECT_LT(rel, 1e-3);
        }
    }
}

TEST(FrameLoadPieces, TotalsUseTheResultantOfTheTrapezoidAtItsCentroid) {
    // A frame along X from (1000, 0, 3000), 6 m, axis 2 = +Z. A load along U2 from RD 0.25 to
    // 0.75, 4 N/mm at the start and 8 N/mm at the end: area 3000 x 6 = 18000 N along +Z, its
    // centroid 1500 + 3000 (4 + 2 x 8) / (3 (4 + 8)) = 3166.67 mm from node I. With -8 at the
    // end instead (opposite signs): total 3000 x (-2) = -6000 N, and a first moment about node
    // I of 3000 / 6 x (4 (3000 + 4500) - 8 (1500 + 9000)) = -2.7e7 N mm, a moment about
    // X x Z = -Y.
    Model m = newModel();
    addNode(m, 1000, 0, 3000);
    addNode(m, 7000, 0, 3000);
    addFrame(m, 1, 2);
    addCase(m, "DEAD");
    addLoad(m, frameLoad(1, 2, 0.25, 0.75, 4, 8));
    Totals t = appliedLoadTotals(m, 1);
    const double x = 1000 + 1500 + 3000.0 * (4 + 16) / 36;
    EXPECT_NEAR(t[3], 18000, 1e-9);
    EXPECT_NEAR(t[1], 0, 1e-9);
    EXPECT_NEAR(t[5], -x * 18000 + 3000 * 0, 1e-6);   // moment about Y of +Z at (x, 0, 3000)

    m.LOAD[1].F2 = -8;
    t = appliedLoadTotals(m, 1);
    const double aboutI = 3000.0 / 6 * (4 * (3000 + 4500) - 8 * (1500 + 9000));
    EXPECT_NEAR(aboutI, -2.7e7, 1e-6);
    EXPECT_NEAR(t[3], -6000, 1e-9);
    // Moment about the origin: node I's moment of the force plus the load's own moment about I.
    EXPECT_NEAR(t[5], -1000 * -6000.0 - aboutI, 1e-5);
    EXPECT_NEAR(t[4], 0, 1e-9);
    EXPECT_NEAR(t[6], 0, 1e-9);

    // Equal and opposite end values: no force, a pure couple.
    m.LOAD[1].F2 = -4;
    t = appliedLoadTotals(m, 1);
    EXPECT_NEAR(t[3], 0, 1e-9);
    EXPECT_NEAR(t[5], -3000.0 / 6 * (4 * (3000 + 4500) - 4 * (1500 + 9000)), 1e-5);
}

TEST(FrameLoadPieces, OpenSeesLinesOfPartialAndVaryingLoads) {
    // Frame 1 along X, 6 m, axis 2 = +Z. A partial uniform load is one -beamUniform line with
    // aOverL and bOverL; a varying one is the partial uniform load of its start value (none for
    // a start value of zero) and the rest as joint loads: a triangle from 0 at I to -10 N/mm at J along +Z (a member without
    // shear deformation, as OpenSees's element) puts 3 w L / 20 = -9000 N at I and
    // 7 w L / 20 = -21000 N at J, moments w L^2 / 30 and w L^2 / 20 (1.2e7 and 1.8e7 N mm) about
    // Y, turning the ends downwards.
    Model m = newModel();
    addNode(m, 0, 0, 0);
    addNode(m, 6000, 0, 0);
    addFrame(m, 1, 2);
    addCase(m, "DEAD");
    addLoad(m, frameLoad(1, 3, 0.25, 0.5, 3, 3));
    addLoad(m, frameLoad(1, 2, 0, 1, 0, -10));
    addLoad(m, frameLoad(1, 1, 0.5, 1, 2, 2));
    CALC_MAT_G(m);
    CALC_FRAME_SEC(m);
    std::vector<std::string> tcl;
    GEN_ANALYSIS(m, 1, tcl);
    const std::vector<std::string> expected = {
        "eleLoad -ele 1 -type -beamUniform -3.000E+000 0 0 2.500E-001 5.000E-001",
        "# frame 1: the part of its load growing from 0 to -1.000E+001 as clamped-end forces on its nodes",
        "load 1 0.000E+000 0.000E+000 -9.000E+003 0.000E+000 1.200E+007 0.000E+000",
        "load 2 0.000E+000 0.000E+000 -2.100E+004 0.000E+000 -1.800E+007 0.000E+000",
        "eleLoad -ele 1 -type -beamUniform 0 0 2.000E+000 5.000E-001 1.000E+000",
    };
    ASSERT_GE(tcl.size(), 3 + expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(tcl[3 + i], expected[i]) << i;
}

TEST(FrameLoadPieces, FrameInformationListsTheLoadsAsGiven) {
    Model m = newModel();
    addNode(m, 0, 0, 0);
    addNode(m, 6000, 0, 0);
    addFrame(m, 1, 2);
    addFrame(m, 2, 1);
    addLoad(m, frameLoad(1, 2, 0.25, 0.75, -20, -10));
    addLoad(m, frameLoad(1, LOAD_DIR_GLOBAL_Z, 0, 1, -3, -3, "LIVE"));
    addLoad(m, frameLoad(1, 0, 0, 1, 1, 1, "LIVE"));   // no direction
    EXPECT_EQ(frameLoadLines(m, 1), (std::vector<std::string>{"DEAD: U2=-20.000,-10.000 N/mm over RD=0.250,0.750",
                                                               "LIVE: UZ=-3.000,-3.000 N/mm over RD=0.000,1.000",
                                                               "LIVE: U?=1.000,1.000 N/mm over RD=0.000,1.000"}));
    EXPECT_EQ(frameLoadLines(m, 2), std::vector<std::string>{"No frame loads"});
    EXPECT_TRUE(frameLoadLines(m, 3).empty());
}

TEST(FrameLoadPieces, OpenSeesScriptLoadsAVaryingLoadAsTheAnalysisOfASlenderMemberDoes) {
    // What the script gives OpenSees for a varying load over part of a skew member (the partial
    // uniform eleLoad read in OpenSees's element axes, whose joint-load equivalent on a member
    // without shear deformation is worked out independently, plus the two joint load lines)
    // adds up to the joint-load equivalent of the whole trapezoid on that member.
    for (const int dir : {1, 2, 3, LOAD_DIR_GLOBAL_X, LOAD_DIR_GLOBAL_Z}) {
        Model m = newModel();
        addNode(m, 0, 0, 0);
        addNode(m, 1000, 2000, -1500);
        addFrame(m, 1, 2, 1, 45);
        addCase(m, "DEAD");
        addLoad(m, frameLoad(1, dir, 0.2, 0.9, -6, 3));
        CALC_MAT_G(m);
        CALC_FRAME_SEC(m);
        std::vector<std::string> tcl;
        GEN_ELEMENT(m, tcl);
        GEN_ANALYSIS(m, 1, tcl);
        const auto transf = std::find_if(tcl.begin(), tcl.end(), [](const std::string& t) { return t.rfind("geomTransf", 0) == 0; });
        const auto ele = std::find_if(tcl.begin(), tcl.end(), [](const std::string& t) { return t.rfind("eleLoad", 0) == 0; });
        ASSERT_NE(transf, tcl.end());
        ASSERT_NE(ele, tcl.end());
        const auto t = words(*transf), w = words(*ele);
        ASSERT_EQ(w.size(), 10u);
        const double L = std::sqrt(1000.0 * 1000 + 2000.0 * 2000 + 1500.0 * 1500);
        const V3 x = {1000 / L, 2000 / L, -1500 / L}, v = {std::stod(t[3]), std::stod(t[4]), std::stod(t[5])};
        V3 y = cross(v, x);
        y = scale(y, 1 / norm(y));
        const V3 z = cross(x, y);
        const V3 uniform = add(add(scale(y, std::stod(w[5])), scale(z, std::stod(w[6]))), scale(x, std::stod(w[7])));
        const double a = std::stod(w[8]) * L, b = std::stod(w[9]) * L;
        EXPECT_DOUBLE_EQ(a, 0.2 * L);
        EXPECT_DOUBLE_EQ(b, 0.9 * L);
        std::array<double, 13> script = slenderJointLoads(x, L, uniform, Linear{a, b, 1, 1});
        for (int end = 0; end < 2; ++end) {
            const std::string node = end == 0 ? "load 1 " : "load 2 ";
            const auto line = std::find_if(tcl.begin(), tcl.end(), [&](const std::string& s) { return s.rfind(node, 0) == 0; });
            ASSERT_NE(line, tcl.end()) << node;
            const auto f = words(*line);
            ASSERT_EQ(f.size(), 8u);
            for (int i = 1; i <= 6; ++i) script[static_cast<std::size_t>(6 * end + i)] += std::stod(f[static_cast<std::size_t>(i + 1)]);
        }
        const std::array<double, 13> whole = slenderJointLoads(x, L, globalDirection(m, m.LOAD[1]), Linear{0.2 * L, 0.9 * L, -6, 3});
        // The script's numbers have five significant digits.
        double big = 0;
        for (int i = 1; i <= 12; ++i) big = std::max(big, std::fabs(whole[i]) / ((i - 1) % 6 < 3 ? 1 : L));
        for (int i = 1; i <= 12; ++i)
            EXPECT_NEAR(script[i], whole[i], 1e-4 * big * ((i - 1) % 6 < 3 ? 1 : L)) << "DIR " << dir << ", " << i;
    }
}

TEST(FrameLoadPieces, AModelFileKeepsItsLoadsAndAnalysesAsBefore) {
    // A continuous beam over two spans written to the file's lines and read back: the uniform
    // whole-span records keep their closed-form clamping forces to the last bit (what the
    // analysis has always used for them), and the model read back, with partial and varying
    // loads too, analyses exactly as the one written.
    Model m = newModel();
    addNode(m, 0, 0, 0);
    addNode(m, 6000, 0, 0);
    addNode(m, 12000, 0, 0);
    fixAll(m, 1);
    fixAll(m, 3);
    addFrame(m, 1, 2);
    addFrame(m, 2, 3);
    addCase(m, "DEAD");
    addFrameLoad(m, "DEAD", 1, 2, -20);
    addFrameLoad(m, "DEAD", 2, 3, 5);
    addLoad(m, frameLoad(2, 2, 0.25, 0.75, -10, -30));
    addLoad(m, frameLoad(1, LOAD_DIR_GLOBAL_Y, 0.5, 1, 0, 8));
    Workspace ws;
    Model back = readS2kModel(s2kLines(m), ws.display.COLOR_TABLE);
    ASSERT_EQ(back.NUM_LOAD, 4);
    // -20 N/mm on 6 m across axis 2 (analysis axis 2 reversed): 60000 N and 6e7 N mm.
    const FrameEndVector f = frameLoadLocalFixedEnd(back, back.LOAD[1]);
    EXPECT_EQ(f[2], -60000.0);
    EXPECT_EQ(f[8], -60000.0);
    EXPECT_EQ(f[6], -6e7);
    EXPECT_EQ(f[12], 6e7);

    const GlobalSystem a = solveCase(m, 1), b = solveCase(back, 1);
    for (int e = 1; e <= 18; ++e) EXPECT_EQ(a.GLOBAL_FORCE[static_cast<std::size_t>(e)], b.GLOBAL_FORCE[static_cast<std::size_t>(e)]) << e;
    for (int k = 1; k <= 2; ++k) EXPECT_EQ(m.FRAME[k].FF6, back.FRAME[k].FF6) << k;
    EXPECT_GT(std::fabs(disp(a, 2, 2)), 0.0);   // the UY load moves the middle node sideways
}
