// The frame element: rotation and transformation, the shear-deformable local stiffness checked
// against closed forms, the triple product, and the frames the analysis refuses.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "AnalysisModels.h"
#include "analysis/AnalysisErrors.h"
#include "analysis/ElementStiffness.h"

using namespace kavrel;
using namespace analysis_test;

namespace {

using Vec3 = std::array<double, 3>;

// One frame from (0,0,0) to `to`, section 1 with chosen derived properties.
Model oneFrame(const Vec3& to, double ang = 0) {
    Model m = newModel();
    addNode(m, 0, 0, 0);
    addNode(m, to[0], to[1], to[2]);
    addFrame(m, 1, 2, 1, ang);
    CALC_MAT_G(m);
    CALC_FRAME_SEC(m);
    return m;
}

Vec3 row(const MATRX2& r, int i) { return {r(i, 1), r(i, 2), r(i, 3)}; }

void expectVec(const Vec3& actual, const Vec3& expected, const std::string& what) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-12) << what << " component " << i;
}

}  // namespace

TEST(AnalysisElement, RotationOfHorizontalAndVerticalMembers) {
    struct Case {
        const char* what;
        Vec3 to;
        Vec3 r1, r2, r3;
    };
    const Case cases[] = {
        {"along +X, stored axis 2 = +Z", {1000, 0, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {"vertical up, stored axis 2 = +X", {0, 0, 3000}, {0, 0, 1}, {-1, 0, 0}, {0, -1, 0}},
        {"along +Y, stored axis 2 = +Z", {0, 1000, 0}, {0, 1, 0}, {0, 0, -1}, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        Model m = oneFrame(c.to);
        ElementWork w;
        FORM_T1_MATRIX(m, 1, w);
        expectVec(row(w.ROT_MATRIX, 1), c.r1, c.what);
        expectVec(row(w.ROT_MATRIX, 2), c.r2, c.what);
        expectVec(row(w.ROT_MATRIX, 3), c.r3, c.what);
        // Four copies of the rotation on the diagonal, zero elsewhere.
        for (int i = 1; i <= 12; ++i)
            for (int j = 1; j <= 12; ++j) {
                const bool sameBlock = (i - 1) / 3 == (j - 1) / 3;
                const double expected = sameBlock ? w.ROT_MATRIX((i - 1) % 3 + 1, (j - 1) % 3 + 1) : 0.0;
                EXPECT_EQ(w.TRANSF_MATRIX(i, j), expected) << c.what << " (" << i << "," << j << ")";
            }
    }
}

TEST(AnalysisElement, AnalysisAxesAreTheStoredAxesReversed) {
    // Inclined members at several angles: rows 2 and 3 are minus the stored axes 2 and 3.
    const Vec3 tos[] = {{1000, 2000, 3000}, {-1500, 200, -700}, {0, 0, -2500}, {3000, -4000, 0}};
    for (const Vec3& to : tos)
        for (const double ang : {0.0, 30.0, 90.0, 225.0}) {
            Model m = oneFrame(to, ang);
            ElementWork w;
            FORM_T1_MATRIX(m, 1, w);
            const TFRAME& f = m.FRAME[1];
            expectVec(row(w.ROT_MATRIX, 2), {-f.TX, -f.TY, -f.TZ}, "axis 2");
            expectVec(row(w.ROT_MATRIX, 3), {-f.GX, -f.GY, -f.GZ}, "axis 3");
        }
}

TEST(AnalysisElement, StaleStoredAxisStillGivesAnOrthonormalSystem) {
    Model m = oneFrame({1000, 0, 0});
    m.NODE[2].Z = 400;   // moved after the axes were computed
    ElementWork w;
    FORM_T1_MATRIX(m, 1, w);
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) {
            double dot = 0;
            for (int k = 1; k <= 3; ++k) dot += w.ROT_MATRIX(i, k) * w.ROT_MATRIX(j, k);
            EXPECT_NEAR(dot, i == j ? 1.0 : 0.0, 1e-14) << i << "," << j;
        }
    // Right-handed: row 3 = row 1 x row 2.
    const Vec3 a = row(w.ROT_MATRIX, 1), b = row(w.ROT_MATRIX, 2);
    expectVec(row(w.ROT_MATRIX, 3), {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]},
              "axis 3");
}

TEST(AnalysisElement, LocalStiffnessHasTheRigidBodyModesAndSymmetry) {
    Model m = oneFrame({2500, 1000, 1500}, 20);
    ElementWork w;
    FORM_FRAME_STIFF(m, 1, w);
    const MATRX2& k = w.LOCAL_STIFF;
    const double L = frameLength(m, 1);
    for (int i = 1; i <= 12; ++i)
        for (int j = 1; j <= 12; ++j) EXPECT_EQ(k(i, j), k(j, i));
    // Rigid motions in the analysis axes: translations, and rotations about node I.
    std::array<std::array<double, 13>, 6> modes{};
    for (int d = 1; d <= 3; ++d) modes[d - 1][d] = modes[d - 1][d + 6] = 1;
    modes[3][4] = modes[3][10] = 1;                         // twist
    modes[4][5] = modes[4][11] = 1, modes[4][9] = -L;       // about axis 2: J moves along -3
    modes[5][6] = modes[5][12] = 1, modes[5][8] = L;        // about axis 3: J moves along +2
    double scale = 0;
    for (int i = 1; i <= 12; ++i) scale = std::max(scale, std::fabs(k(i, i)));
    for (const auto& mode : modes)
        for (int i = 1; i <= 12; ++i) {
            double f = 0;
            for (int j = 1; j <= 12; ++j) f += k(i, j) * mode[static_cast<std::size_t>(j)];
            EXPECT_NEAR(f, 0.0, 1e-12 * scale * L) << "row " << i;
        }
    EXPECT_NEAR(k(6, 2) + k(12, 2), L * k(2, 2), 1e-12 * L * k(2, 2));
    EXPECT_NEAR(k(5, 3) + k(11, 3), -L * k(3, 3), 1e-12 * L * k(3, 3));
}

TEST(AnalysisElement, CantileverFlexibilityIncludesShear) {
    // Fix end I and invert the end-J block of each bending plane: the tip deflection under a
    // unit shear is L^3 / (3 E I) + L / (G As) and the tip rotation under a unit moment L / (E I).
    Model m = oneFrame({3000, 0, 0});
    ElementWork w;
    FORM_FRAME_STIFF(m, 1, w);
    const MATRX2& k = w.LOCAL_STIFF;
    const TSECTION& s = m.SEC[1];
    const double E = m.MAT[1].E, G = m.MAT[1].G, L = 3000;
    struct Plane {
        int u, r;
        double I, As;
    };
    for (const Plane& p : {Plane{8, 12, s.B3, s.S2}, Plane{9, 11, s.B2, s.S3}}) {
        const double det = k(p.u, p.u) * k(p.r, p.r) - k(p.u, p.r) * k(p.r, p.u);
        const double deflection = k(p.r, p.r) / det;
        const double rotation = k(p.u, p.u) / det;
        EXPECT_NEAR(deflection, L * L * L / (3 * E * p.I) + L / (G * p.As), 1e-12 * deflection);
        EXPECT_NEAR(rotation, L / (E * p.I), 1e-12 * rotation);
    }
    EXPECT_DOUBLE_EQ(k(1, 1), E * s.A / L);
    EXPECT_DOUBLE_EQ(k(4, 4), G * s.T / L);
}

TEST(AnalysisElement, VeryLargeShearAreasGiveTheClassicalMatrix) {
    Model m = oneFrame({4000, 0, 0});
    m.SEC[1].S2 = m.SEC[1].S3 = 1e20;
    ElementWork w;
    FORM_FRAME_STIFF(m, 1, w);
    const double E = m.MAT[1].E, L = 4000, B2 = m.SEC[1].B2, B3 = m.SEC[1].B3;
    EXPECT_NEAR(w.LOCAL_STIFF(5, 5), 4 * E * B2 / L, 1e-9 * 4 * E * B2 / L);
    EXPECT_NEAR(w.LOCAL_STIFF(11, 5), 2 * E * B2 / L, 1e-9 * 2 * E * B2 / L);
    EXPECT_NEAR(w.LOCAL_STIFF(2, 2), 12 * E * B3 / (L * L * L), 1e-9 * 12 * E * B3 / (L * L * L));
}

TEST(AnalysisElement, SquareSectionBendsAlikeInBothPlanes) {
    Model m = oneFrame({2000, 500, 800});
    m.SEC[1].T1 = m.SEC[1].T2 = 300;
    CALC_FRAME_SEC(m);
    ElementWork w;
    FORM_FRAME_STIFF(m, 1, w);
    const MATRX2& k = w.LOCAL_STIFF;
    EXPECT_EQ(k(2, 2), k(3, 3));
    EXPECT_EQ(k(5, 5), k(6, 6));
    EXPECT_EQ(k(6, 2), -k(5, 3));
    EXPECT_EQ(k(11, 5), k(12, 6));
}

TEST(AnalysisElement, GlobalStiffnessCouplesVerticalTranslationWithTheStrongAxis) {
    // Along +X with stored axis 2 = +Z: Z translations carry the B3/S2 terms, Y the B2/S3 ones.
    Model m = oneFrame({3000, 0, 0});
    ElementWork w;
    FORM_FRAME_STIFF(m, 1, w);
    FORM_T1_MATRIX(m, 1, w);
    FORM_TKT_MATRIX(12, 12, w.LOCAL_STIFF, w.ELEM_GLOBAL_STIFF, w.TRANSF_MATRIX);
    const TSECTION& s = m.SEC[1];
    const double E = m.MAT[1].E, G = m.MAT[1].G, L = 3000;
    const double phi3 = 12 * E * s.B3 / (G * s.S2 * L * L), phi2 = 12 * E * s.B2 / (G * s.S3 * L * L);
    const double a3 = 12 * E * s.B3 / (L * L * L) / (1 + phi3), a2 = 12 * E * s.B2 / (L * L * L) / (1 + phi2);
    EXPECT_NEAR(w.ELEM_GLOBAL_STIFF(3, 3), a3, 1e-12 * a3);
    EXPECT_NEAR(w.ELEM_GLOBAL_STIFF(2, 2), a2, 1e-12 * a2);
    EXPECT_GT(s.B3, 5 * s.B2);
}

TEST(AnalysisElement, ReversedStoredAxisLeavesTheGlobalStiffnessUnchanged) {
    Model m = oneFrame({1200, -800, 2500}, 35);
    ElementWork w;
    FORM_FRAME_STIFF(m, 1, w);
    FORM_T1_MATRIX(m, 1, w);
    FORM_TKT_MATRIX(12, 12, w.LOCAL_STIFF, w.ELEM_GLOBAL_STIFF, w.TRANSF_MATRIX);
    const MATRX2 before = w.ELEM_GLOBAL_STIFF;
    TFRAME& f = m.FRAME[1];
    f.TX = -f.TX, f.TY = -f.TY, f.TZ = -f.TZ;
    FORM_T1_MATRIX(m, 1, w);
    FORM_TKT_MATRIX(12, 12, w.LOCAL_STIFF, w.ELEM_GLOBAL_STIFF, w.TRANSF_MATRIX);
    for (int i = 1; i <= 12; ++i)
        for (int j = 1; j <= 12; ++j) EXPECT_EQ(w.ELEM_GLOBAL_STIFF(i, j), before(i, j)) << i << "," << j;
}

TEST(AnalysisElement, TripleProductOfSmallMatrices) {
    // T is 3 x 2, K 3 x 3: R = T' K T by hand.
    MATRX2 T(4, 3), K(4, 4), R(3, 3);
    const double t[3][2] = {{1, 2}, {0, 1}, {3, -1}};
    const double k[3][3] = {{2, 1, 0}, {1, 3, 1}, {0, 1, 4}};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 2; ++j) T(i + 1, j + 1) = t[i][j];
        for (int j = 0; j < 3; ++j) K(i + 1, j + 1) = k[i][j];
    }
    R(1, 1) = R(2, 2) = 99;
    FORM_TKT_MATRIX(2, 3, K, R, T);
    // K T = [[2, 5], [4, 4], [12, -3]]; T' (K T) = [[38, -4], [-4, 17]].
    EXPECT_EQ(R(1, 1), 38);
    EXPECT_EQ(R(1, 2), -4);
    EXPECT_EQ(R(2, 1), -4);
    EXPECT_EQ(R(2, 2), 17);
}

TEST(AnalysisElement, FramesTheAnalysisCannotUseAreNamed) {
    struct Case {
        const char* what;
        void (*breakIt)(Model&);
        const char* message;
    };
    const Case cases[] = {
        {"missing section", [](Model& m) { m.FRAME[2].SECNUM = 7; }, "Frame 2: section 7 does not exist"},
        {"section without material", [](Model& m) { m.SEC[2].MAT = 3; },
         "Frame 2: material 3 of section S2 does not exist"},
        {"coincident ends", [](Model& m) { m.NODE[3].X = 1000, m.NODE[3].Z = 0; },
         "Frame 2: its end nodes 2 and 3 are at the same point"},
        {"same node twice", [](Model& m) { m.FRAME[2].J = 2; },
         "Frame 2: its end nodes 2 and 2 are at the same point"},
        {"missing end node", [](Model& m) { m.FRAME[2].J = 4; }, "Frame 2: end node 4 does not exist"},
    };
    for (const Case& c : cases) {
        Model m = newModel();
        addNode(m, 0, 0, 0);
        addNode(m, 1000, 0, 0);
        addNode(m, 1000, 0, 1000);
        addFrame(m, 1, 2);
        addFrame(m, 2, 3, addSection(m, SHAPE_RECT, 400, 400));
        c.breakIt(m);
        EXPECT_NO_THROW(checkFrame(m, 1)) << c.what;
        try {
            checkFrame(m, 2);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const EFrameError& e) {
            EXPECT_STREQ(e.what(), c.message) << c.what;
            EXPECT_EQ(e.frame(), 2);
        }
    }
}

TEST(AnalysisElement, FloatingPointFailuresRaiseTheirErrors) {
    struct Case {
        const char* what;
        void (*breakIt)(Model&);
        const char* message;
    };
    const Case cases[] = {
        {"zero shear modulus", [](Model& m) { m.MAT[1].G = 0; }, "Floating point division by zero"},
        {"stored axis 2 along the member", [](Model& m) { m.FRAME[1].TX = 1, m.FRAME[1].TZ = 0; },
         "Invalid floating point operation"},
        {"stored axes never computed", [](Model& m) { m.FRAME[1].TZ = 0; }, "Invalid floating point operation"},
    };
    for (const Case& c : cases) {
        Model m = oneFrame({1000, 0, 0});
        c.breakIt(m);
        ElementWork w;
        try {
            FORM_FRAME_STIFF(m, 1, w);
            FORM_T1_MATRIX(m, 1, w);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const EMathError& e) {
            EXPECT_STREQ(e.what(), c.message) << c.what;
        }
    }
}
