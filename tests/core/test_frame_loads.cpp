// Distributed frame loads in the analysis: the direction each DIR gives against the OpenSees
// script's reading of the same record, cantilevers and fixed-ended beams in space against closed
// forms (with the shear term), a portal frame against a hand calculation, equilibrium of every
// frame and of the whole of a loaded building, a case that holds both kinds of loads, and the
// distributed-load case of the multi-storey example.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <sstream>

#include "AnalysisModels.h"
#include "Vec3.h"
#include "analysis/AnalysisErrors.h"
#include "analysis/AnalysisRun.h"
#include "analysis/FrameLoads.h"
#include "io/S2kReader.h"
#include "workspace/WorkspaceFiles.h"
#include "io/TextFile.h"
#include "workspace/Workspace.h"
#include "opensees/TclWriter.h"

using namespace kavrel;
using namespace analysis_test;
using namespace vec3_test;

namespace {


void expectVec(const V3& actual, const V3& expected, double tol, const std::string& what) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], tol) << what << ", component " << i;
}


// Axis 1 of frame f and its stored axes 2 and 3: the directions DIR 1, 2, 3 name.
V3 storedAxis(const Model& m, int f, int dir) {
    const TFRAME& fr = m.FRAME[f];
    if (dir == 2) return {fr.TX, fr.TY, fr.TZ};
    if (dir == 3) return {fr.GX, fr.GY, fr.GZ};
    const V3 d = add(nodeAt(m, fr.J), scale(nodeAt(m, fr.I), -1));
    return scale(d, 1 / norm(d));
}

V3 translation(const GlobalSystem& sys, int n) { return {disp(sys, n, 1), disp(sys, n, 2), disp(sys, n, 3)}; }
V3 rotation(const GlobalSystem& sys, int n) { return {disp(sys, n, 4), disp(sys, n, 5), disp(sys, n, 6)}; }

// The end forces of frame f (FF6) in global axes: force and moment at node I, then at node J.
struct GlobalEnds {
    V3 forceI, momentI, forceJ, momentJ;
};
GlobalEnds globalEnds(const Model& m, int f) {
    ElementWork w;
    FORM_T1_MATRIX(m, f, w);
    std::array<double, 13> g{};
    for (int j = 1; j <= 12; ++j)
        for (int i = 1; i <= 12; ++i) g[j] += w.TRANSF_MATRIX(i, j) * m.FRAME[f].FF6[i];
    return {{g[1], g[2], g[3]}, {g[4], g[5], g[6]}, {g[7], g[8], g[9]}, {g[10], g[11], g[12]}};
}

// Checks, for the end forces the last solution left in the frames, under the loads of case
// `lcase`: every frame balances its end forces and its distributed loads (forces, and moments
// about the origin); at every free degree of freedom the members' end forces add up to the
// joint loads; and the support reactions balance everything applied to the structure. The
// applied loads are taken from the records and the stored axes, independently of the analysis.
void expectBalanced(const Model& m, const std::string& lcase) {
    std::vector<V3> frameForce(static_cast<std::size_t>(m.NUM_FRAME) + 1), frameMoment = frameForce;
    V3 appliedForce{}, appliedMoment{};
    double loadScale = 0;
    for (int r = 1; r <= m.NUM_LOAD; ++r) {
        const TLOAD& l = m.LOAD[r];
        if (l.LCASE != lcase) continue;
        if (l.TY == LOAD_FRAME) {
            // The trapezoid from F1 at RD1 to F2 at RD2 along the stored axis or the global
            // one: its area times the direction at node I, plus the moment of its first
            // moment about I (Simpson's rule, exact for it) along the member.
            const TFRAME& f = m.FRAME[l.NUM];
            const double L = frameLength(m, l.NUM);
            const double a = l.RD1 * L, b = l.RD2 * L;
            const V3 u = l.DIR <= 3 ? storedAxis(m, l.NUM, l.DIR) : V3{l.DIR == 4 ? 1.0 : 0.0, l.DIR == 5 ? 1.0 : 0.0, l.DIR == 6 ? 1.0 : 0.0};
            const double middle = 0.5 * (l.F1 + l.F2);
            const double area = (b - a) / 6 * (l.F1 + 4 * middle + l.F2);
            const double first = (b - a) / 6 * (l.F1 * a + 4 * middle * 0.5 * (a + b) + l.F2 * b);
            const V3 total = scale(u, area);
            const V3 couple = scale(cross(storedAxis(m, l.NUM, 1), u), first);
            const V3 moment = add(cross(nodeAt(m, f.I), total), couple);
            frameForce[l.NUM] = add(frameForce[l.NUM], total);
            frameMoment[l.NUM] = add(frameMoment[l.NUM], moment);
            appliedForce = add(appliedForce, total);
            appliedMoment = add(appliedMoment, moment);
            loadScale = std::max(loadScale, std::max(norm(total), norm(couple) / L));
        } else if (l.TY == LOAD_JOINT) {
            const V3 force = {l.F1, l.F2, l.F3};
            appliedForce = add(appliedForce, force);
            appliedMoment = add(appliedMoment, add(cross(nodeAt(m, l.NUM), force), {l.F4, l.F5, l.F6}));
            loadScale = std::max(loadScale, norm(force));
        }
    }
    ASSERT_GT(loadScale, 0.0);

    double size = 0;
    for (int n = 1; n <= m.NUM_NODE; ++n) size = std::max(size, norm(nodeAt(m, n)));
    const double forceTol = 1e-7 * loadScale, momentTol = forceTol * size;

    std::vector<V3> nodeForce(static_cast<std::size_t>(m.NUM_NODE) + 1), nodeMoment = nodeForce;
    for (int f = 1; f <= m.NUM_FRAME; ++f) {
        const TFRAME& fr = m.FRAME[f];
        const GlobalEnds e = globalEnds(m, f);
        const V3 force = add(add(e.forceI, e.forceJ), frameForce[f]);
        const V3 moment = add(add(add(e.momentI, e.momentJ), frameMoment[f]),
                              add(cross(nodeAt(m, fr.I), e.forceI), cross(nodeAt(m, fr.J), e.forceJ)));
        expectVec(force, {0, 0, 0}, forceTol, "forces on frame " + std::to_string(f));
        expectVec(moment, {0, 0, 0}, momentTol, "moments on frame " + std::to_string(f));
        nodeForce[fr.I] = add(nodeForce[fr.I], e.forceI);
        nodeForce[fr.J] = add(nodeForce[fr.J], e.forceJ);
        nodeMoment[fr.I] = add(nodeMoment[fr.I], e.momentI);
        nodeMoment[fr.J] = add(nodeMoment[fr.J], e.momentJ);
    }
    // What the nodes receive from outside: joint loads, and reactions where they are held (a
    // joint load on a restrained direction goes straight into the support).
    std::vector<std::array<double, 7>> joint(static_cast<std::size_t>(m.NUM_NODE) + 1, std::array<double, 7>{});
    for (int r = 1; r <= m.NUM_LOAD; ++r) {
        const TLOAD& l = m.LOAD[r];
        if (l.LCASE != lcase || l.TY != LOAD_JOINT) continue;
        const double v[7] = {0, l.F1, l.F2, l.F3, l.F4, l.F5, l.F6};
        for (int d = 1; d <= 6; ++d) joint[l.NUM][d] += v[d];
    }
    V3 reactionForce{}, reactionMoment{};
    for (int n = 1; n <= m.NUM_NODE; ++n) {
        V3 reaction{}, reactionM{};
        for (int d = 1; d <= 6; ++d) {
            const double members = d <= 3 ? nodeForce[n][d - 1] : nodeMoment[n][d - 4];
            if (m.NODE[n].FIX[d] != 1) {
                EXPECT_NEAR(members, joint[n][d], d <= 3 ? forceTol : momentTol) << "node " << n << ", " << d;
                continue;
            }
            (d <= 3 ? reaction[d - 1] : reactionM[d - 4]) = members - joint[n][d];
        }
        reactionForce = add(reactionForce, reaction);
        reactionMoment = add(reactionMoment, add(reactionM, cross(nodeAt(m, n), reaction)));
    }
    expectVec(add(reactionForce, appliedForce), {0, 0, 0}, 10 * forceTol, "reactions and applied forces");
    expectVec(add(reactionMoment, appliedMoment), {0, 0, 0}, 10 * momentTol, "reactions and applied moments");
}

std::vector<std::string> split(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

}  // namespace

TEST(FrameLoads, DirectionIsTheOneTheOpenSeesScriptGives) {
    // OpenSees builds the element's axes from the transformation vector v of its geomTransf
    // line: x from I to J, y = v x x normalised, z = x x y; its beamUniform numbers are Wy, Wz,
    // Wx. The load the analysis applies must be the load the script applies.
    struct Member {
        V3 to;
        double ang;
    };
    const Member members[] = {{{3000, 0, 0}, 0},    {{0, 2500, 0}, 30},       {{0, 0, 3500}, 0},
                              {{0, 0, -3500}, 90},  {{1000, 2000, -1500}, 45}, {{-3000, 500, 2000}, -60}};
    for (const Member& mem : members)
        for (const bool moved : {false, true})
            for (int dir = 1; dir <= 3; ++dir) {
                Model m = newModel();
                addNode(m, 0, 0, 0);
                addNode(m, mem.to[0], mem.to[1], mem.to[2]);
                addFrame(m, 1, 2, 1, mem.ang);
                // A node moved after the axes were computed: the stored axis 2 is no longer
                // perpendicular to the member, and both readings must still agree.
                if (moved) m.NODE[2].X += 700, m.NODE[2].Z -= 400;
                addCase(m, "DEAD");
                addFrameLoad(m, "DEAD", 1, dir, -2.5);
                CALC_MAT_G(m);
                CALC_FRAME_SEC(m);
                std::vector<std::string> tcl;
                GEN_ELEMENT(m, tcl);
                GEN_ANALYSIS(m, 1, tcl);
                const auto transf = std::find_if(tcl.begin(), tcl.end(), [](const std::string& s) { return s.rfind("geomTransf", 0) == 0; });
                const auto load = std::find_if(tcl.begin(), tcl.end(), [](const std::string& s) { return s.rfind("eleLoad", 0) == 0; });
                ASSERT_NE(transf, tcl.end());
                ASSERT_NE(load, tcl.end());
                const auto t = split(*transf), l = split(*load);
                ASSERT_EQ(t.size(), 6u);
                ASSERT_EQ(l.size(), 8u);
                const V3 v = {std::stod(t[3]), std::stod(t[4]), std::stod(t[5])};
                const V3 x = storedAxis(m, 1, 1);
                V3 y = cross(v, x);
                y = scale(y, 1 / norm(y));
                const V3 z = cross(x, y);
                const double Wy = std::stod(l[5]), Wz = std::stod(l[6]), Wx = std::stod(l[7]);
                const V3 script = add(add(scale(x, Wx), scale(y, Wy)), scale(z, Wz));

                const std::string what = "DIR " + std::to_string(dir) + ", member to (" + std::to_string(mem.to[0]) + ", " +
                                         std::to_string(mem.to[1]) + ", " + std::to_string(mem.to[2]) + ") at " +
                                         std::to_string(mem.ang) + (moved ? ", node moved" : "");
                const V3 total = frameLoadTotalForce(m, m.LOAD[1]);
                expectVec(total, scale(script, frameLength(m, 1)), 1e-12 * 2.5 * frameLength(m, 1), what);
                if (!moved) expectVec(total, scale(storedAxis(m, 1, dir), -2.5 * frameLength(m, 1)), 1e-12 * 2.5 * frameLength(m, 1), what);
                // The equivalent joint loads the analysis applies carry the same total force.
                const auto g = frameLoadGlobalJointLoads(m, m.LOAD[1]);
                expectVec({g[1] + g[7], g[2] + g[8], g[3] + g[9]}, total, 1e-12 * 2.5 * frameLength(m, 1), what + ", joint loads");
            }
}

TEST(FrameLoads, EquivalentJointLoadsOfTheUserGuideExample) {
    // A 6 m beam along +X at angle 0 (axis 2 = +Z, axis 3 = -Y), as the user guide shows it.
    struct Case {
        int dir;
        double w;
        std::array<double, 13> joint;   // 1..6 at node I, 7..12 at node J, global axes
    };
    const Case cases[] = {
        {2, -20, {0, 0, 0, -60000, 0, 6e7, 0, 0, 0, -60000, 0, -6e7, 0}},
        {3, -20, {0, 0, 60000, 0, 0, 0, 6e7, 0, 60000, 0, 0, 0, -6e7}},
        {1, 5, {0, 15000, 0, 0, 0, 0, 0, 15000, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Model m = newModel();
        addNode(m, 0, 0, 4000);
        addNode(m, 6000, 0, 4000);
        addFrame(m, 1, 2);
        addFrameLoad(m, "DEAD", 1, c.dir, c.w);
        const auto g = frameLoadGlobalJointLoads(m, m.LOAD[1]);
        for (int i = 1; i <= 12; ++i) EXPECT_NEAR(g[i], c.joint[i], 1e-6) << "DIR " << c.dir << ", " << i;
    }
}

TEST(FrameLoads, CantileverAndFixedBeamInSpaceFollowTheClosedForms) {
    // An I section (different inertias and shear areas about its two axes) along several
    // directions and local-axis angles, loaded with a uniform w along each local direction.
    // Cantilever: tip deflection w L^4 / (8 E I) + w L^2 / (2 G As), rotation w L^3 / (6 E I),
    // axial tip movement w L^2 / (2 E A); clamp force -w L, moment w L^2 / 2.
    // Beam fixed at both ends, in two halves: mid-span deflection w L^4 / (384 E I) +
    // w L^2 / (8 G As), axial w L^2 / (8 E A); end forces w L / 2 and w L^2 / 12, mid-span
    // moment w L^2 / 24, no shear at mid-span.
    struct Member {
        V3 to;
        double ang;
    };
    const Member members[] = {{{3000, 0, 0}, 0}, {{0, 0, 3500}, 0}, {{0, 0, -3500}, 90},
                              {{1000, 2000, -1500}, 45}, {{-3000, 500, 2000}, -60}};
    const double w = -2.5;
    for (const Member& mem : members)
        for (const bool fixedBeam : {false, true})
            for (int dir = 1; dir <= 3; ++dir) {
                Model m = newModel();
                const int sec = addSection(m, SHAPE_I, 400, 200, 20, 10);
                addNode(m, 0, 0, 0);
                fixAll(m, 1);
                addCase(m, "DEAD");
                if (fixedBeam) {
                    addNode(m, mem.to[0] / 2, mem.to[1] / 2, mem.to[2] / 2);
                    addNode(m, mem.to[0], mem.to[1], mem.to[2]);
                    fixAll(m, 3);
                    addFrame(m, 1, 2, sec, mem.ang);
                    addFrame(m, 2, 3, sec, mem.ang);
                    addFrameLoad(m, "DEAD", 1, dir, w);
                    addFrameLoad(m, "DEAD", 2, dir, w);
                } else {
                    addNode(m, mem.to[0], mem.to[1], mem.to[2]);
                    addFrame(m, 1, 2, sec, mem.ang);
                    addFrameLoad(m, "DEAD", 1, dir, w);
                }
                const GlobalSystem sys = solveCase(m, 1);
                const std::string what = std::string(fixedBeam ? "fixed beam" : "cantilever") + ", DIR " + std::to_string(dir) +
                                         ", member to (" + std::to_string(mem.to[0]) + ", " + std::to_string(mem.to[1]) + ", " +
                                         std::to_string(mem.to[2]) + ") at " + std::to_string(mem.ang);

                const TSECTION& s = m.SEC[sec];
                const double E = m.MAT[1].E, G = m.MAT[1].G, L = norm(mem.to);
                const V3 e1 = storedAxis(m, 1, 1), u = storedAxis(m, 1, dir), n = cross(e1, u);
                const double EI = dir == 2 ? E * s.B3 : E * s.B2, GAs = dir == 2 ? G * s.S2 : G * s.S3;
                double move = 0, turn = 0;
                if (dir == 1) {
                    move = w * L * L / (E * s.A) / (fixedBeam ? 8 : 2);
                } else if (fixedBeam) {
                    move = w * std::pow(L, 4) / (384 * EI) + w * L * L / (8 * GAs);
                } else {
                    move = w * std::pow(L, 4) / (8 * EI) + w * L * L / (2 * GAs);
                    turn = w * L * L * L / (6 * EI);
                }
                const double moveTol = 1e-9 * std::fabs(move), turnTol = 1e-9 * std::fabs(w * L * L * L / (6 * EI));
                expectVec(translation(sys, 2), scale(u, move), moveTol, what + ", node 2");
                expectVec(rotation(sys, 2), scale(n, turn), turnTol, what + ", node 2");

                const GlobalEnds e = globalEnds(m, 1);
                const double forceTol = 1e-9 * std::fabs(w) * L, momentTol = forceTol * L;
                if (fixedBeam) {
                    expectVec(e.forceI, scale(u, -w * L / 2), forceTol, what + ", force at the clamp");
                    expectVec(e.momentI, scale(n, -w * L * L / 12), momentTol, what + ", moment at the clamp");
                    expectVec(e.forceJ, {0, 0, 0}, forceTol, what + ", force at mid-span");
                    expectVec(e.momentJ, scale(n, -w * L * L / 24), momentTol, what + ", moment at mid-span");
                } else {
                    expectVec(e.forceI, scale(u, -w * L), forceTol, what + ", force at the clamp");
                    expectVec(e.momentI, scale(n, -w * L * L / 2), momentTol, what + ", moment at the clamp");
                    expectVec(e.forceJ, {0, 0, 0}, forceTol, what + ", force at the tip");
                    expectVec(e.momentJ, {0, 0, 0}, momentTol, what + ", moment at the tip");
                }
            }
}

// A load along a global axis (UX, UY, UZ in the file) per unit member length, on inclined and
// skew beams fixed at both ends (in two halves), checked by hand: the load g splits into its
// part along the member, g . e1 (axial), and its parts along the stored axes 2 and 3, g . u,
// each bending the beam about its own axis. Mid-span movement: the sum of
// (g . u) (L^4 / (384 E I) + L^2 / (8 G As)) u over axes 2 and 3, and (g . e1) L^2 / (8 E A) e1;
// end force at the clamp -g L / 2; clamp moment -(L^2 / 12) e1 x g_perpendicular.
// Worked for the first member, (4000, 0, 3000), L = 5000, UZ = -2: axial -1.2 N/mm,
// perpendicular (0.96, 0, -1.28) (1.6 N/mm), clamp force (0, 0, 5000) N, clamp moment
// (0, -3.333E+006, 0) N mm.
TEST(FrameLoads, GlobalLoadsOnInclinedBeamsAgainstAHandCalculation) {
    struct Member {
        V3 to;
        double ang;
    };
    const Member members[] = {{{4000, 0, 3000}, 0}, {{4000, 0, 3000}, 30}, {{1000, 2000, -1500}, 45},
                              {{0, 0, 3500}, 0}};
    const double w = -2;
    {
        // The worked figures of the comment, independent of the loops below.
        Model m = newModel();
        const int sec = addSection(m, SHAPE_I, 400, 200, 20, 10);
        addNode(m, 0, 0, 0);
        addNode(m, 4000, 0, 3000);
        addFrame(m, 1, 2, sec, 0);
        const TLOAD l = uniformFrameLoad(1, "DEAD", LOAD_DIR_GLOBAL_Z, w);
        const FrameEndVector f = frameLoadLocalFixedEnd(m, l);
        const FrameEndVector g = frameLoadGlobalJointLoads(m, l);
        // Equivalent joint loads are minus the clamp forces: w L / 2 downwards at each end,
        // moments -/+ w_perp L^2 / 12 about global Y.
        expectVec({g[1], g[2], g[3]}, {0, 0, -5000}, 1e-9, "joint load at I");
        expectVec({g[4], g[5], g[6]}, {0, 1.6 * 5000.0 * 5000.0 / 12, 0}, 1e-6, "joint moment at I");
        expectVec({g[10], g[11], g[12]}, {0, -1.6 * 5000.0 * 5000.0 / 12, 0}, 1e-6, "joint moment at J");
        EXPECT_NEAR(f[1], 1.2 * 5000 / 2, 1e-9);  // axial clamp force: -q1 L / 2 with q1 = -1.2
    }
    for (const Member& mem : members)
        for (const int dir : {LOAD_DIR_GLOBAL_X, LOAD_DIR_GLOBAL_Y, LOAD_DIR_GLOBAL_Z}) {
            Model m = newModel();
            const int sec = addSection(m, SHAPE_I, 400, 200, 20, 10);
            addNode(m, 0, 0, 0);
            addNode(m, mem.to[0] / 2, mem.to[1] / 2, mem.to[2] / 2);
            addNode(m, mem.to[0], mem.to[1], mem.to[2]);
            fixAll(m, 1);
            fixAll(m, 3);
            addCase(m, "DEAD");
            addFrame(m, 1, 2, sec, mem.ang);
            addFrame(m, 2, 3, sec, mem.ang);
            addFrameLoad(m, "DEAD", 1, dir, w);
            addFrameLoad(m, "DEAD", 2, dir, w);
            const GlobalSystem sys = solveCase(m, 1);
            const std::string what = "DIR " + std::to_string(dir) + ", member to (" + std::to_string(mem.to[0]) +
                                     ", " + std::to_string(mem.to[1]) + ", " + std::to_string(mem.to[2]) + ") at " +
                                     std::to_string(mem.ang);

            V3 gv{0, 0, 0};
            gv[static_cast<std::size_t>(dir - LOAD_DIR_GLOBAL_X)] = w;
            const TSECTION& s = m.SEC[sec];
            const double E = m.MAT[1].E, G = m.MAT[1].G, L = norm(mem.to);
            const V3 e1 = storedAxis(m, 1, 1), u2 = storedAxis(m, 1, 2), u3 = storedAxis(m, 1, 3);
            const auto dot = [](const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
            const double ga = dot(gv, e1), g2 = dot(gv, u2), g3 = dot(gv, u3);
            V3 move = scale(e1, ga * L * L / (8 * E * s.A));
            move = add(move, scale(u2, g2 * (std::pow(L, 4) / (384 * E * s.B3) + L * L / (8 * G * s.S2))));
            move = add(move, scale(u3, g3 * (std::pow(L, 4) / (384 * E * s.B2) + L * L / (8 * G * s.S3))));
            expectVec(translation(sys, 2), move, 1e-9 * norm(move) + 1e-15, what + ", mid-span");
            expectVec(rotation(sys, 2), {0, 0, 0}, 1e-12, what + ", mid-span rotation");

            const GlobalEnds e = globalEnds(m, 1);
            const V3 perpendicular = add(gv, scale(e1, -ga));
            const double forceTol = 1e-9 * std::fabs(w) * L, momentTol = forceTol * L;
            expectVec(e.forceI, scale(gv, -L / 2), forceTol, what + ", force at the clamp");
            expectVec(e.momentI, scale(cross(e1, perpendicular), -L * L / 12), momentTol, what + ", clamp moment");
            // The total the reactions check uses: w L along the global axis.
            expectVec(frameLoadTotalForce(m, m.LOAD[1]), scale(gv, L / 2), forceTol, what + ", total");
        }
}

TEST(FrameLoads, PortalFrameWithALoadedBeamAgainstAHandCalculation) {
    // Portal in the XZ plane: columns 400 x 400 from (0,0,0) and (L,0,0) up h, beam 300 x 600
    // (600 deep) between their tops, bases fixed, a uniform w downward on the beam (DIR 2 with
    // F1 = -w: the beam's axis 2 is +Z). Axial stiffnesses are raised a millionfold so that the
    // members keep their lengths, as the hand calculation assumes.
    //
    // By symmetry there is no sway; the left top turns by q about +Y, the right one by -q.
    // Beam: fixed-end moment w L^2 / 12; turning its ends by q and -q adds
    //   kb ((4 + phib) - (2 - phib)) q / L = 2 E Ib q / L  (kb = E Ib / (1 + phib)).
    // Column (base fixed, top turned by q): top moment kc (4 + phic) q / h, base moment
    //   kc (2 - phic) q / h, shear 6 kc q / h^2 (kc = E Ic / (1 + phic)).
    // Moment equilibrium of the top joint: kc (4 + phic) q / h + 2 E Ib q / L = w L^2 / 12.
    // The column shear is the beam's axial force (compression); each column carries w L / 2.
    const double h = 4000, L = 6000, w = 30;
    Model m = newModel();
    const int col = addSection(m, SHAPE_RECT, 400, 400);
    const int beam = addSection(m, SHAPE_RECT, 600, 300);
    addNode(m, 0, 0, 0);
    addNode(m, 0, 0, h);
    addNode(m, L, 0, h);
    addNode(m, L, 0, 0);
    addFrame(m, 1, 2, col);
    addFrame(m, 2, 3, beam);
    addFrame(m, 4, 3, col);
    fixAll(m, 1);
    fixAll(m, 4);
    addCase(m, "DEAD");
    addFrameLoad(m, "DEAD", 2, 2, -w);
    const GlobalSystem sys = solveCase(m, 1, [](Model& mm) {
        for (int s = 1; s <= mm.NUM_SEC; ++s) mm.SEC[s].A *= 1e6;
    });

    const double E = 25500, G = 10625;
    const double Ic = 400.0 * 400 * 400 * 400 / 12, Asc = 400.0 * 400 * 5 / 6;
    const double Ib = 300.0 * 600 * 600 * 600 / 12;
    const double phic = 12 * E * Ic / (G * Asc * h * h);
    const double kc = E * Ic / (1 + phic);
    const double q = (w * L * L / 12) / (kc * (4 + phic) / h + 2 * E * Ib / L);
    const double beamEnd = w * L * L / 12 - 2 * E * Ib * q / L;   // hogging moment at the beam ends
    const double topMoment = kc * (4 + phic) * q / h, baseMoment = kc * (2 - phic) * q / h;
    const double shear = 6 * kc * q / (h * h);

    EXPECT_NEAR(disp(sys, 2, 5), q, 1e-7 * q);
    EXPECT_NEAR(disp(sys, 3, 5), -q, 1e-7 * q);
    for (const int top : {2, 3}) {
        EXPECT_NEAR(disp(sys, top, 1), 0.0, 1e-6 * q * h) << "sway of node " << top;
        EXPECT_NEAR(disp(sys, top, 3), 0.0, 1e-6 * q * h) << "settlement of node " << top;
    }

    // Beam: analysis axis 2 is -Z, axis 3 is +Y (the sense in which its left end turns).
    const auto& fb = m.FRAME[2].FF6;
    EXPECT_NEAR(fb[2], -w * L / 2, 1e-7 * w * L);   // the joints push the beam up
    EXPECT_NEAR(fb[8], -w * L / 2, 1e-7 * w * L);
    EXPECT_NEAR(fb[6], -beamEnd, 1e-7 * beamEnd);
    EXPECT_NEAR(fb[12], beamEnd, 1e-7 * beamEnd);
    EXPECT_NEAR(fb[1], shear, 1e-6 * shear);        // compression
    EXPECT_NEAR(fb[7], -shear, 1e-6 * shear);
    // Columns: analysis axis 2 is -X, axis 3 is -Y; each carries half the load in compression
    // and is pushed inward at its base.
    for (const int c : {1, 3}) {
        const auto& ff = m.FRAME[c].FF6;
        const double side = c == 1 ? -1 : 1;   // the left top turns by -q about axis 3
        EXPECT_NEAR(ff[1], w * L / 2, 1e-7 * w * L) << "column " << c;
        EXPECT_NEAR(ff[2], side * shear, 1e-6 * shear) << "column " << c;
        EXPECT_NEAR(ff[6], side * baseMoment, 1e-7 * baseMoment) << "column " << c;
        EXPECT_NEAR(ff[12], side * topMoment, 1e-7 * topMoment) << "column " << c;
    }
}

TEST(FrameLoads, LoadedBuildingBalancesAndACaseOfBothKindsSumsThem) {
    // A three-storey building with braces and turned members; case FRAME holds distributed
    // loads in every direction, uniform and over part of the frame varying along it (two or
    // three records on some frames), case JOINT joint loads, and case
    // BOTH all of those records interleaved.
    Model m = newModel();
    const int col = addSection(m, SHAPE_RECT, 500, 400);
    const int beam = addSection(m, SHAPE_I, 450, 200, 16, 9);
    const int brace = addSection(m, SHAPE_PIPE, 150, 8);
    const Building b{3, 2, 3};
    addBuilding(m, b, col, beam);
    for (int k = 1; k <= b.levels; ++k) {
        addFrame(m, buildingNode(b, 0, 0, k - 1), buildingNode(b, 1, 0, k), brace);
        addFrame(m, buildingNode(b, 2, 1, k - 1), buildingNode(b, 2, 0, k), brace, 25);
    }
    for (int f = 1; f <= m.NUM_FRAME; f += 4) {
        m.FRAME[f].ANG = 15.0 * f;
        CALC_FRAME_TRANSF(m, f);
    }
    const int FRAME = addCase(m, "FRAME"), JOINT = addCase(m, "JOINT"), BOTH = addCase(m, "BOTH");
    std::uint32_t seed = 2024;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<double>(seed >> 8) / static_cast<double>(1u << 24) * 2 - 1;
    };
    for (int f = 1; f <= m.NUM_FRAME; ++f) {
        addFrameLoad(m, "FRAME", f, 1 + f % 3, 5 * next());
        if (f % 5 == 0) addFrameLoad(m, "FRAME", f, 1 + (f + 1) % 3, 5 * next());
        if (f % 2 == 0) {
            // Over part of the frame, varying, in any of the six directions.
            addFrameLoad(m, "FRAME", f, 1 + f % 6, 5 * next());
            TLOAD& l = m.LOAD[m.NUM_LOAD];
            l.RD1 = 0.2 * (1 + next()), l.RD2 = 0.75 + 0.25 * next(), l.F2 = 5 * next();
        }
    }
    for (int n = 1; n <= m.NUM_NODE; ++n)
        addJointLoad(m, "JOINT", n, 1e4 * next(), 1e4 * next(), 1e4 * next(), 1e7 * next(), 1e7 * next(), 1e7 * next());
    for (int r = 1, records = m.NUM_LOAD; r <= records; ++r) {
        const int from = r % 2 ? (r + 1) / 2 : records - r / 2 + 1;   // 1, last, 2, last - 1, ...
        m.setLoadCount(m.NUM_LOAD + 1);
        m.LOAD[m.NUM_LOAD] = m.LOAD[from];
        m.LOAD[m.NUM_LOAD].LCASE = "BOTH";
    }

    std::vector<GlobalSystem> solved(4);
    std::vector<std::vector<std::array<double, 13>>> ends(4);
    for (const int KJ : {FRAME, JOINT, BOTH}) {
        SCOPED_TRACE(m.LOAD_CASE[KJ - 1]);
        solved[KJ] = solveCase(m, KJ);
        expectBalanced(m, m.LOAD_CASE[KJ - 1]);
        for (int f = 0; f <= m.NUM_FRAME; ++f) ends[KJ].push_back(m.FRAME[f].FF6);
    }
    double dmax = 0, fmax = 0;
    for (int e = 1; e <= solved[BOTH].NEQ; ++e) dmax = std::max(dmax, std::fabs(solved[BOTH].GLOBAL_FORCE[e]));
    for (int f = 1; f <= m.NUM_FRAME; ++f)
        for (int i = 1; i <= 12; ++i) fmax = std::max(fmax, std::fabs(ends[BOTH][f][i]));
    for (int e = 1; e <= solved[BOTH].NEQ; ++e)
        EXPECT_NEAR(solved[BOTH].GLOBAL_FORCE[e], solved[FRAME].GLOBAL_FORCE[e] + solved[JOINT].GLOBAL_FORCE[e], 1e-9 * dmax)
            << "equation " << e;
    for (int f = 1; f <= m.NUM_FRAME; ++f)
        for (int i = 1; i <= 12; ++i)
            EXPECT_NEAR(ends[BOTH][f][i], ends[FRAME][f][i] + ends[JOINT][f][i], 1e-9 * fmax) << "frame " << f << ", " << i;
}

TEST(FrameLoads, LoadOnAMissingFrameIsRefusedAndTotalsNeedNoSection) {
    Model m = newModel();
    addNode(m, 0, 0, 0);
    addNode(m, 3000, 0, 0);
    addFrame(m, 1, 2);
    fixAll(m, 1);
    addCase(m, "DEAD");
    addFrameLoad(m, "DEAD", 2, 2, -1);
    ElementWork w;
    GlobalSystem sys = assembleSystem(m, w);
    try {
        FORM_FORCE_ARRAY(m, 1, sys);
        FAIL() << "no error";
    } catch (const ELoadError& e) {
        EXPECT_STREQ(e.what(), "Load record 1 of case DEAD: frame 2 does not exist");
    }
    EXPECT_THROW(frameLoadTotalForce(m, m.LOAD[1]), ELoadError);

    // The total of a load on a frame whose section is missing: the geometry is enough.
    m.LOAD[1].NUM = 1;
    m.FRAME[1].SECNUM = 0;
    expectVec(frameLoadTotalForce(m, m.LOAD[1]), {0, 0, -3000}, 1e-9, "total");
}

TEST(FrameLoads, MultiStoreyDeadLoadReachesTheSupportsWithEitherSolver) {
    // The example's DEAD case is made only of -20 N/mm along axis 2 (+Z) of its 36 beams:
    // 3 levels of 6 beams of 6 m and 6 of 5 m, 3 x 66 m in all, 3.96e6 N downward. The load
    // vector and the member end forces do not depend on the solver.
    for (const SolverKind solver : {SolverKind::Cholesky, SolverKind::SparSolv}) {
        SCOPED_TRACE(solverName(solver));
        Workspace ws;
        openModelFile(ws, std::string(KAVREL_EXAMPLES) + "/multi_storey.s2k");
        Model& m = ws.model;
        ASSERT_EQ(m.LOAD_CASE[0], "DEAD");
        m.NUM_CASE = 1;   // the run keeps the end forces of its last case
        const std::filesystem::path folder =
            std::filesystem::path(testing::TempDir()) / ("kavrel_frame_loads_" + std::string(solverName(solver)));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        ElementWork work;
        AnalysisOptions options;
        options.solver = solver;
        runAnalysis(m, work, folder.string(), [](const std::string&) {}, options);

        expectBalanced(m, "DEAD");
        double vertical = 0;
        for (int f = 1; f <= m.NUM_FRAME; ++f) {
            const GlobalEnds e = globalEnds(m, f);
            if (m.NODE[m.FRAME[f].I].FIX[3] == 1) vertical += e.forceI[2];
            if (m.NODE[m.FRAME[f].J].FIX[3] == 1) vertical += e.forceJ[2];
        }
        EXPECT_NEAR(vertical, 3.96e6, 1e-6 * 3.96e6);

        // The result files hold the sinking joints and the loaded members' end forces.
        const std::vector<std::string> nodes = readTextFile((folder / nodeResultFileName(1)).string()).lines;
        const std::vector<std::string> frames = readTextFile((folder / frameResultFileName(1)).string()).lines;
        ASSERT_EQ(nodes.size(), 36u);
        ASSERT_EQ(frames.size(), 63u);
        EXPECT_LT(std::stod(split(nodes[32 - 1])[2]), -0.1);   // the middle node of the top level
        const auto beam = split(frames[52 - 1]);               // a top-level beam of 6 m
        ASSERT_EQ(beam.size(), 12u);
        // Shear along axis 2 (third column) at node I: about the share of a simply supported
        // span, 20 x 6000 / 2, give or take the continuity; and a hogging end moment.
        EXPECT_GT(std::fabs(std::stod(beam[2])), 0.5 * 60000);
        EXPECT_NE(std::stod(beam[4]), 0.0);   // moment about axis 3 at node I
    }
}
