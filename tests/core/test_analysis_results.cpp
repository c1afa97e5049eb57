// Displacements and member end forces against closed forms: the cantilever (bending with its
// shear term, axial, torsion) in many orientations, a portal frame against a hand calculation,
// and equilibrium of every frame and every node of a generated space frame.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>

#include "AnalysisModels.h"

using namespace kavrel;
using namespace analysis_test;

namespace {

using Vec3 = std::array<double, 3>;

Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

void expectVec(const Vec3& actual, const Vec3& expected, double tol, const std::string& what) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], tol) << what << ", component " << i;
}

// Cantilever from node 1 (all restrained) at the origin to node 2 at `to`, section 1.
Model cantilever(const Vec3& to, double ang = 0, int sec = 1) {
    Model m = newModel();
    addNode(m, 0, 0, 0);
    addNode(m, to[0], to[1], to[2]);
    addFrame(m, 1, 2, sec, ang);
    fixAll(m, 1);
    addCase(m, "DEAD");
    return m;
}

}  // namespace

TEST(AnalysisResults, CantileverTipLoadWithShearDeformation) {
    const double L = 3000, P = 1000;
    Model m = cantilever({L, 0, 0});
    addJointLoad(m, "DEAD", 2, 0, 0, -P);
    const GlobalSystem sys = solveCase(m, 1);
    const TSECTION& s = m.SEC[1];
    const double E = m.MAT[1].E, G = m.MAT[1].G;
    const auto& dd = m.FRAME[1].DD6;
    const auto& ff = m.FRAME[1].FF6;
    const double tip = P * (L * L * L / (3 * E * s.B3) + L / (G * s.S2));
    EXPECT_NEAR(dd[8], tip, 1e-10 * tip);   // along analysis axis 2, which is -Z
    EXPECT_NEAR(disp(sys, 2, 3), -tip, 1e-10 * tip);
    EXPECT_NEAR(dd[12], P * L * L / (2 * E * s.B3), 1e-10 * P * L * L / (2 * E * s.B3));
    const std::array<double, 13> forces = {0, 0, -P, 0, 0, 0, -P * L, 0, P, 0, 0, 0, 0};
    for (int i = 1; i <= 12; ++i) EXPECT_NEAR(ff[i], forces[i], 1e-9 * P * L) << "FF6 " << i;
    for (int i : {1, 2, 3, 4, 5, 6, 7, 9, 10, 11}) EXPECT_NEAR(dd[i], 0.0, 1e-12 * tip) << "DD6 " << i;
}

TEST(AnalysisResults, CantileverAxialAndTorsion) {
    const double L = 3000;
    struct Case {
        const char* what;
        double fx, mx;
        int dd;
        double ddValue;        // filled from the section below
        std::array<double, 13> ff;
    };
    Model probe = cantilever({L, 0, 0});
    CALC_MAT_G(probe);
    CALC_FRAME_SEC(probe);
    const double EA = probe.MAT[1].E * probe.SEC[1].A, GT = probe.MAT[1].G * probe.SEC[1].T;
    const Case cases[] = {
        {"compression", -1000, 0, 7, -1000 * L / EA, {0, 1000, 0, 0, 0, 0, 0, -1000, 0, 0, 0, 0, 0}},
        {"tension", 2500, 0, 7, 2500 * L / EA, {0, -2500, 0, 0, 0, 0, 0, 2500, 0, 0, 0, 0, 0}},
        {"torque", 0, 4e6, 10, 4e6 * L / GT, {0, 0, 0, 0, -4e6, 0, 0, 0, 0, 0, 4e6, 0, 0}},
    };
    for (const Case& c : cases) {
        Model m = cantilever({L, 0, 0});
        addJointLoad(m, "DEAD", 2, c.fx, 0, 0, c.mx);
        solveCase(m, 1);
        const auto& dd = m.FRAME[1].DD6;
        for (int i = 1; i <= 12; ++i) {
            EXPECT_NEAR(dd[i], i == c.dd ? c.ddValue : 0.0, 1e-10 * std::fabs(c.ddValue)) << c.what << ", DD6 " << i;
            EXPECT_NEAR(m.FRAME[1].FF6[i], c.ff[i], 1e-9 * 4e6) << c.what << ", FF6 " << i;
        }
    }
}

TEST(AnalysisResults, CantileverInAnyOrientationFollowsTheClosedForms) {
    // An I section (different inertias and shear areas about the two axes) in several member
    // directions and local-axis angles, loaded at the tip along each stored axis and twisted.
    // The tip moves along the load by the closed form and turns about the expected axis.
    struct Orientation {
        Vec3 to;
        double ang;
    };
    const Orientation orientations[] = {
        {{3000, 0, 0}, 0}, {{0, 2500, 0}, 30}, {{0, 0, 3500}, 0}, {{0, 0, -3500}, 90},
        {{1000, 2000, -1500}, 45}, {{-3000, 500, 2000}, -60},
    };
    for (const Orientation& o : orientations) {
        Model m = cantilever(o.to, o.ang);
        m.FRAME[1].SECNUM = addSection(m, SHAPE_I, 400, 200, 20, 10);
        const TFRAME& f = m.FRAME[1];
        const double L = std::sqrt(o.to[0] * o.to[0] + o.to[1] * o.to[1] + o.to[2] * o.to[2]);
        const Vec3 e1 = {o.to[0] / L, o.to[1] / L, o.to[2] / L};
        const Vec3 t2 = {f.TX, f.TY, f.TZ}, t3 = {f.GX, f.GY, f.GZ};
        Model props = m;
        CALC_MAT_G(props);
        CALC_FRAME_SEC(props);
        const TSECTION& s = props.SEC[2];
        const double E = props.MAT[1].E, G = props.MAT[1].G, P = 1500, T = 2e6;
        struct Load {
            const char* what;
            Vec3 force, moment;
            Vec3 move, turn;   // expected tip translation and rotation
        };
        const double d2 = P * (L * L * L / (3 * E * s.B3) + L / (G * s.S2));
        const double d3 = P * (L * L * L / (3 * E * s.B2) + L / (G * s.S3));
        const double r2 = P * L * L / (2 * E * s.B3), r3 = P * L * L / (2 * E * s.B2);
        const auto scale = [](const Vec3& v, double k) { return Vec3{v[0] * k, v[1] * k, v[2] * k}; };
        const Load loads[] = {
            {"along axis 2", scale(t2, P), {}, scale(t2, d2), scale(cross(e1, t2), r2)},
            {"along axis 3", scale(t3, P), {}, scale(t3, d3), scale(cross(e1, t3), r3)},
            {"along axis 1", scale(e1, P), {}, scale(e1, P * L / (E * s.A)), {}},
            {"twist", {}, scale(e1, T), {}, scale(e1, T * L / (G * s.T))},
        };
        for (const Load& ld : loads) {
            Model run = m;
            addJointLoad(run, "DEAD", 2, ld.force[0], ld.force[1], ld.force[2], ld.moment[0], ld.moment[1], ld.moment[2]);
            const GlobalSystem sys = solveCase(run, 1);
            const std::string what = std::string(ld.what) + ", member to (" + std::to_string(o.to[0]) + ", " +
                                     std::to_string(o.to[1]) + ", " + std::to_string(o.to[2]) + ") at " +
                                     std::to_string(o.ang);
            expectVec({disp(sys, 2, 1), disp(sys, 2, 2), disp(sys, 2, 3)}, ld.move, 1e-9 * std::max(d2, d3), what);
            expectVec({disp(sys, 2, 4), disp(sys, 2, 5), disp(sys, 2, 6)}, ld.turn, 1e-9 * std::max(r2, r3), what);
        }
    }
}

TEST(AnalysisResults, FrameBetweenRestrainedNodesCarriesNothing) {
    // Frames 1 and 2 hold the loaded node 2; frame 3 joins the two fixed nodes 1 and 4.
    Model m = cantilever({3000, 0, 0});
    addNode(m, 3000, 0, 3000);
    addFrame(m, 2, 3);
    fixAll(m, 3);
    addNode(m, -3000, 0, 0);
    addFrame(m, 1, 4);
    fixAll(m, 4);
    addJointLoad(m, "DEAD", 2, 100, 200, -300, 4e4, 5e4, 6e4);
    solveCase(m, 1);
    for (int i = 1; i <= 12; ++i) {
        EXPECT_EQ(m.FRAME[3].DD6[i], 0.0) << i;
        EXPECT_EQ(m.FRAME[3].FF6[i], 0.0) << i;
    }
}

TEST(AnalysisResults, PortalFrameSwayAgainstAHandCalculation) {
    // Portal in the XZ plane: columns 400 x 400 from (0,0,0) and (6000,0,0) up 4000 mm, beam
    // 300 x 600 (600 deep, vertical) between their tops, bases fully fixed, H = 20000 N along
    // +X at the top of the left column. Axial stiffnesses are raised a millionfold so that the
    // columns and the beam keep their lengths, as the hand calculation assumes.
    //
    // Unknowns: sway D of both tops along X, rotation q of both tops about +Y (equal by
    // antisymmetry). With phi = 12 E I / (G As l^2), a member's end stiffnesses in its plane
    // are (E I / (1 + phi)) times
    //   12 / l^3 (end shear per end deflection), 6 / l^2 (end moment per end deflection),
    //   (4 + phi) / l (moment per own rotation), (2 - phi) / l (moment per far-end rotation).
    // Column tops (base fixed), with v = u_X and rotation q about +Y (which turns +Z to +X):
    //   shear  = kc (12 D / h^3 - 6 q / h^2),  moment = kc (-6 D / h^2 + (4 + phic) q / h),
    //   kc = E Ic / (1 + phic).
    // Beam (both ends turn by q, no chord rotation): end moment = kb (4 + phib + 2 - phib) q / L
    //   = 6 kb q / L, kb = E Ib / (1 + phib).
    // Horizontal equilibrium of the beam:  2 kc (12 D / h^3 - 6 q / h^2) = H
    // Moment equilibrium of each top:      kc (-6 D / h^2 + (4 + phic) q / h) + 6 kb q / L = 0
    // End forces: each column shears H / 2; base moment kc (-6 D / h^2 + (2 - phic) q / h);
    // the beam end moments 6 kb q / L make its shear 12 kb q / L^2, the axial force of the
    // columns (tension in the left one); the beam carries H / 2 in compression.
    const double h = 4000, L = 6000, H = 20000;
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
    addCase(m, "WIND");
    addJointLoad(m, "WIND", 2, H, 0, 0);
    const GlobalSystem sys = solveCase(m, 1, [](Model& mm) {
        for (int s = 1; s <= mm.NUM_SEC; ++s) mm.SEC[s].A *= 1e6;
    });

    const double E = 25500, G = 10625;
    const double Ic = 400.0 * 400 * 400 * 400 / 12, Asc = 400.0 * 400 * 5 / 6;
    const double Ib = 300.0 * 600 * 600 * 600 / 12, Asb = 300.0 * 600 * 5 / 6;
    const double phic = 12 * E * Ic / (G * Asc * h * h), phib = 12 * E * Ib / (G * Asb * L * L);
    const double kc = E * Ic / (1 + phic), kb = E * Ib / (1 + phib);
    // [a11 a12; a21 a22] [D; q] = [H; 0]
    const double a11 = 2 * kc * 12 / (h * h * h), a12 = -2 * kc * 6 / (h * h);
    const double a21 = -kc * 6 / (h * h), a22 = kc * (4 + phic) / h + 6 * kb / L;
    const double det = a11 * a22 - a12 * a21;
    const double D = H * a22 / det, q = -H * a21 / det;
    const double baseMoment = kc * (-6 * D / (h * h) + (2 - phic) * q / h);
    const double beamMoment = 6 * kb * q / L;
    const double columnAxial = 2 * beamMoment / L;

    for (const int top : {2, 3}) {
        EXPECT_NEAR(disp(sys, top, 1), D, 1e-7 * D) << "sway of node " << top;
        EXPECT_NEAR(disp(sys, top, 5), q, 1e-7 * q) << "rotation of node " << top;
        EXPECT_NEAR(disp(sys, top, 2), 0.0, 1e-12 * D);
    }
    EXPECT_NEAR(disp(sys, 2, 3), 0.0, 1e-6 * D);
    // Columns: analysis axis 2 is -X, axis 3 is -Y for a vertical member (stored 2 = +X).
    for (const int c : {1, 3}) {
        const auto& ff = m.FRAME[c].FF6;
        EXPECT_NEAR(ff[2], H / 2, 1e-7 * H) << "column " << c;
        EXPECT_NEAR(ff[8], -H / 2, 1e-7 * H) << "column " << c;
        EXPECT_NEAR(ff[6], -baseMoment, 1e-7 * std::fabs(baseMoment)) << "column " << c;
    }
    EXPECT_NEAR(m.FRAME[1].FF6[1], -columnAxial, 1e-6 * columnAxial);   // tension
    EXPECT_NEAR(m.FRAME[3].FF6[1], columnAxial, 1e-6 * columnAxial);    // compression
    EXPECT_NEAR(m.FRAME[2].FF6[1], H / 2, 1e-6 * H);                    // beam in compression
    // Beam: stored axis 3 is -Y, so analysis axis 3 is +Y, the sense in which its ends turn.
    EXPECT_NEAR(m.FRAME[2].FF6[6], beamMoment, 1e-7 * beamMoment);
    EXPECT_NEAR(m.FRAME[2].FF6[12], beamMoment, 1e-7 * beamMoment);
    EXPECT_NEAR(m.FRAME[2].FF6[8], -2 * beamMoment / L, 1e-7 * beamMoment / L);
}

TEST(AnalysisResults, EveryFrameAndEveryNodeIsInEquilibrium) {
    // A three-storey building with diagonal braces, turned members and arbitrary loads.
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
    addCase(m, "MIX");
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<double>(seed >> 8) / static_cast<double>(1u << 24) * 2 - 1;
    };
    for (int n = 1; n <= m.NUM_NODE; ++n)
        addJointLoad(m, "MIX", n, 1e4 * next(), 1e4 * next(), 1e4 * next(), 1e7 * next(), 1e7 * next(), 1e7 * next());
    const GlobalSystem sys = solveCase(m, 1);
    GlobalSystem loads;
    SET_SYSTEM(m, loads);
    FORM_FORCE_ARRAY(m, 1, loads);

    // Each frame: forces balance along every axis and moments balance about node J.
    std::vector<double> nodal(static_cast<std::size_t>(sys.NEQ) + 1, 0.0);
    ElementWork w;
    for (int f = 1; f <= m.NUM_FRAME; ++f) {
        const auto& ff = m.FRAME[f].FF6;
        const double L = frameLength(m, f);
        double forceScale = 0, momentScale = 0;
        for (int i = 1; i <= 12; ++i) ((i - 1) % 6 < 3 ? forceScale : momentScale) =
            std::max((i - 1) % 6 < 3 ? forceScale : momentScale, std::fabs(ff[i]));
        const double tol = 1e-9 * (forceScale * L + momentScale);
        for (int i = 1; i <= 4; ++i) EXPECT_NEAR(ff[i] + ff[i + 6], 0.0, tol / L) << "frame " << f << ", " << i;
        EXPECT_NEAR(ff[6] + ff[12] + L * ff[8], 0.0, tol) << "frame " << f;
        EXPECT_NEAR(ff[5] + ff[11] - L * ff[9], 0.0, tol) << "frame " << f;
        // End forces in global axes, summed at the nodes.
        FORM_T1_MATRIX(m, f, w);
        for (int j = 1; j <= 12; ++j) {
            double g = 0;
            for (int i = 1; i <= 12; ++i) g += w.TRANSF_MATRIX(i, j) * ff[i];
            const int node = j <= 6 ? m.FRAME[f].I : m.FRAME[f].J;
            nodal[static_cast<std::size_t>(node - 1) * 6 + (j - 1) % 6 + 1] += g;
        }
    }
    // Each free degree of freedom: the member end forces add up to the load.
    for (int e = 1; e <= sys.NEQ; ++e) {
        const int n = (e - 1) / 6 + 1, d = (e - 1) % 6 + 1;
        if (m.NODE[n].FIX[d] == 1) continue;
        EXPECT_NEAR(nodal[e], loads.GLOBAL_FORCE[e], 1e-6 * (d <= 3 ? 1e4 : 1e7)) << "node " << n << ", " << d;
    }
}
