// Member end releases, truss members and spring supports: the condensed member against closed
// forms (propped cantilever, a pinned beam in a portal, with the shear term), a plane truss
// against its hand solution, a torsion release, a beam on springs, the refusals, and the
// RELEASE and SPRING blocks of the model file.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "AnalysisModels.h"
#include "analysis/AnalysisErrors.h"
#include "analysis/MemberStations.h"
#include "analysis/ModalAnalysis.h"
#include "analysis/Reactions.h"
#include "analysis/Releases.h"
#include "analysis/Stability.h"
#include "base/Errors.h"
#include "io/S2kReader.h"
#include "io/S2kWriter.h"
#include "model/EndReleases.h"

using namespace kavrel;
using namespace analysis_test;

namespace {

void release(Model& m, int f, std::initializer_list<int> actions) {
    for (const int e : actions) m.FRAME[static_cast<std::size_t>(f)].REL[static_cast<std::size_t>(e)] = 1;
}

// Bending in the plane of a horizontal frame along X and the vertical Z (its axis 2): I = B3,
// shear area S2 and the shear parameter phi = 12 E I / (G As L^2).
struct Plane {
    double EI, GAs, phi;
};
Plane verticalPlane(const Model& m, double L) {
    const TSECTION& s = m.SEC[1];
    const double E = m.MAT[1].E, G = m.MAT[1].G;
    return {E * s.B3, G * s.S2, 12 * E * s.B3 / (G * s.S2 * L * L)};
}

}  // namespace

TEST(EndReleases, ProppedCantileverByAMomentReleaseAtAFixedNode) {
    // Both nodes fully fixed; M3 released at node J makes the member a propped cantilever
    // under its uniform load w (down). With the shear term the prop takes
    // R = w L (3 + phi) / (8 + 2 phi) and the clamp moment is w L^2 / 2 - R L. The member's
    // own end rotation at J is w L^3 / (6 EI) - R L^2 / (2 EI) while the node does not turn.
    Model m = newModel();
    const double L = 3000, w = 12;
    addNode(m, 0, 0, 0), addNode(m, L, 0, 0);
    fixAll(m, 1), fixAll(m, 2);
    addFrame(m, 1, 2);
    release(m, 1, {12});
    addCase(m, "DEAD");
    m.setLoadCount(1);
    m.LOAD[1] = uniformFrameLoad(1, "DEAD", LOAD_DIR_GLOBAL_Z, -w);
    solveCase(m, 1);
    const Plane p = verticalPlane(m, L);
    ASSERT_GT(p.phi, 0.05);   // the shear term matters at this span
    const double R = w * L * (3 + p.phi) / (8 + 2 * p.phi);
    const auto& F = m.FRAME[1].FF6;
    EXPECT_EQ(F[12], 0.0);
    EXPECT_FALSE(std::signbit(F[12]));
    EXPECT_NEAR(std::fabs(F[8]), R, 1e-9 * w * L);
    EXPECT_NEAR(std::fabs(F[2]), w * L - R, 1e-9 * w * L);
    EXPECT_NEAR(std::fabs(F[6]), w * L * L / 2 - R * L, 1e-9 * w * L * L);

    const std::vector<MemberLoadPiece> pieces = frameLoadPieces(m, 1, "DEAD");
    const FrameEndVector own = memberOwnEndDisplacements(m, 1, m.FRAME[1].DD6, pieces);
    EXPECT_EQ(m.FRAME[1].DD6[12], 0.0);
    const double theta = std::fabs(w * L * L * L / (6 * p.EI) - R * L * L / (2 * p.EI));
    EXPECT_NEAR(std::fabs(own[12]), theta, 1e-9 * theta);
    for (std::size_t e = 1; e <= 11; ++e) EXPECT_EQ(own[e], m.FRAME[1].DD6[e]) << e;
}

TEST(EndReleases, PinnedBeamInAPortalIsSimplySupported) {
    // Columns fixed at their feet, the beam pinned to both (M3 released at both ends) under w:
    // the beam's end moments are 0, its mid-span deflection relative to its ends is
    // 5 w L^4 / (384 EI) + w L^2 / (8 G As), its own end rotations w L^3 / (24 EI), and the
    // columns take w L / 2 each and no moment.
    Model m = newModel();
    const double L = 3000, h = 3500, w = 20;
    addNode(m, 0, 0, 0), addNode(m, 0, 0, h), addNode(m, L, 0, h), addNode(m, L, 0, 0);
    fixAll(m, 1), fixAll(m, 4);
    for (const int n : {2, 3}) fix(m, n, {2, 4, 6});   // the portal stays in its plane
    addFrame(m, 1, 2), addFrame(m, 2, 3), addFrame(m, 4, 3);
    release(m, 2, {6, 12});
    addCase(m, "DEAD");
    m.setLoadCount(1);
    m.LOAD[1] = uniformFrameLoad(2, "DEAD", LOAD_DIR_GLOBAL_Z, -w);
    const GlobalSystem sys = solveCase(m, 1);
    const Plane p = verticalPlane(m, L);
    const auto& B = m.FRAME[2].FF6;
    EXPECT_EQ(B[6], 0.0);
    EXPECT_EQ(B[12], 0.0);
    EXPECT_NEAR(std::fabs(B[2]), w * L / 2, 1e-9 * w * L);
    EXPECT_NEAR(std::fabs(B[8]), w * L / 2, 1e-9 * w * L);
    for (const int c : {1, 3}) {
        EXPECT_NEAR(std::fabs(m.FRAME[static_cast<std::size_t>(c)].FF6[7]), w * L / 2, 1e-9 * w * L);
        for (const std::size_t e : {5u, 6u, 11u, 12u}) EXPECT_NEAR(m.FRAME[static_cast<std::size_t>(c)].FF6[e], 0.0, 1e-6 * w * L * L);
    }

    // Deflection along the member from its own end values.
    const std::vector<MemberLoadPiece> pieces = frameLoadPieces(m, 2, "DEAD");
    const FrameEndVector own = memberOwnEndDisplacements(m, 2, m.FRAME[2].DD6, pieces);
    const double rotation = w * L * L * L / (24 * p.EI);
    EXPECT_NEAR(std::fabs(own[6]), rotation, 1e-9 * rotation);
    EXPECT_NEAR(std::fabs(own[12]), rotation, 1e-9 * rotation);
    EXPECT_LT(std::fabs(disp(sys, 2, 5)), 1e-3 * rotation);   // the column top hardly turns
    const MemberDeflection d = memberDeflection(L, memberRigidity(m, 2), own, pieces);
    const double sag = (d.values(0)[1] + d.values(L)[1]) / 2 - d.values(L / 2)[1];
    const double expected = 5 * w * L * L * L * L / (384 * p.EI) + w * L * L / (8 * p.GAs);
    EXPECT_NEAR(sag, expected, 1e-9 * expected);

    // The diagram and its stations: exactly 0 at both released ends, w L^2 / 8 at mid-span.
    for (int k = 1; k <= 3; ++k) m.FRAME[static_cast<std::size_t>(k)].FF6 = endForcesToFile(m.FRAME[static_cast<std::size_t>(k)].FF6);
    const std::vector<MemberDiagram> diagrams = memberDiagrams(m, {{"DEAD", 1}});
    EXPECT_EQ(diagrams[2].value(COMP_M3, 0), 0.0);
    EXPECT_EQ(diagrams[2].value(COMP_M3, L), 0.0);
    EXPECT_NEAR(std::fabs(diagrams[2].value(COMP_M3, L / 2)), w * L * L / 8, 1e-9 * w * L * L);
    const ComponentExtremes e = componentExtremes(diagrams[2], COMP_M3);
    EXPECT_EQ(std::min(std::fabs(e.max.value), std::fabs(e.min.value)), 0.0);
}

TEST(EndReleases, PlaneTrussCarriesAxialForcesOnly) {
    // A triangle of truss members in the X-Z plane, 4 m span, 1.5 m high, load P down at the
    // apex: each diagonal (2.5 m) takes P / (2 sin t) = P / 1.2 in compression and the chord
    // 2 P / 3 in tension. The nodes are held against turning (a truss has no rotational
    // stiffness at its nodes) and out of the plane.
    Model m = newModel();
    const double P = 60000;
    addNode(m, 0, 0, 0), addNode(m, 4000, 0, 0), addNode(m, 2000, 0, 1500);
    for (int n = 1; n <= 3; ++n) fix(m, n, {2, 4, 5, 6});
    fix(m, 1, {1, 3});
    fix(m, 2, {3});
    addFrame(m, 1, 2), addFrame(m, 1, 3), addFrame(m, 2, 3);
    for (int f = 1; f <= 3; ++f) setTrussReleases(m.FRAME[static_cast<std::size_t>(f)]);
    addCase(m, "DEAD");
    addJointLoad(m, "DEAD", 3, 0, 0, -P);
    solveCase(m, 1);
    const double expected[4] = {0, 2 * P / 3, -P / 1.2, -P / 1.2};
    for (int f = 1; f <= 3; ++f) {
        const auto& F = m.FRAME[static_cast<std::size_t>(f)].FF6;
        EXPECT_NEAR(F[7], expected[f], 1e-9 * P) << "frame " << f;
        EXPECT_NEAR(F[1], -expected[f], 1e-9 * P) << "frame " << f;
        for (const std::size_t e : {5u, 6u, 11u, 12u, 10u}) EXPECT_EQ(F[e], 0.0) << "frame " << f << " end action " << e;
        for (const std::size_t e : {2u, 3u, 8u, 9u}) EXPECT_NEAR(F[e], 0.0, 1e-9 * P) << "frame " << f;
    }
}

TEST(EndReleases, TorsionReleaseSendsTheTorqueToTheOtherMember) {
    // Two collinear members fixed at their far ends, a torque M at the node between them.
    // Without a release they share it by G J / L; with T released at the second member's end
    // at the node, the first takes it all and the node turns by M L1 / (G J), while the
    // second member's own end does not turn at all.
    for (const bool released : {false, true}) {
        Model m = newModel();
        const double L1 = 2000, L2 = 3000, M = 5e6;
        addNode(m, 0, 0, 0), addNode(m, L1, 0, 0), addNode(m, L1 + L2, 0, 0);
        fixAll(m, 1), fixAll(m, 3);
        addFrame(m, 1, 2), addFrame(m, 2, 3);
        if (released) release(m, 2, {4});
        addCase(m, "DEAD");
        addJointLoad(m, "DEAD", 2, 0, 0, 0, M);
        const GlobalSystem sys = solveCase(m, 1);
        const double GJ = m.MAT[1].G * m.SEC[1].T;
        const double share1 = released ? 1.0 : L2 / (L1 + L2);
        EXPECT_NEAR(std::fabs(m.FRAME[1].FF6[10]), share1 * M, 1e-9 * M) << released;
        EXPECT_NEAR(std::fabs(m.FRAME[2].FF6[4]), (1 - share1) * M, 1e-9 * M) << released;
        EXPECT_NEAR(disp(sys, 2, 4), share1 * M * L1 / GJ, 1e-9 * M * L1 / GJ) << released;
        if (released) {
            EXPECT_EQ(m.FRAME[2].FF6[4], 0.0);
            EXPECT_NEAR(m.FRAME[2].FF6[10], 0.0, 1e-12 * M);
            const FrameEndVector own = memberOwnEndDisplacements(m, 2, m.FRAME[2].DD6, {});
            EXPECT_NEAR(own[4], 0.0, 1e-12 * M * L1 / GJ);
            EXPECT_NEAR(m.FRAME[2].DD6[4], M * L1 / GJ, 1e-9 * M * L1 / GJ);
        }
    }
}

TEST(EndReleases, PartialFixityLiesBetweenPinnedAndFixed) {
    // A propped cantilever whose released end keeps a rotational spring k: with k = 0 the
    // clamp moment at I is that of the pinned end; as k grows it goes to the fixed-fixed
    // w L^2 / 12; the spring's moment is k times the difference of node and member rotations
    // (the node is fixed: k times the member's own rotation).
    const double L = 3000, w = 12;
    double previous = -1;
    for (const double k : {0.0, 1e9, 1e11, 1e13, 1e16}) {
        Model m = newModel();
        addNode(m, 0, 0, 0), addNode(m, L, 0, 0);
        fixAll(m, 1), fixAll(m, 2);
        addFrame(m, 1, 2);
        release(m, 1, {12});
        m.FRAME[1].RELK[12] = k;
        addCase(m, "DEAD");
        m.setLoadCount(1);
        m.LOAD[1] = uniformFrameLoad(1, "DEAD", LOAD_DIR_GLOBAL_Z, -w);
        solveCase(m, 1);
        const double mJ = std::fabs(m.FRAME[1].FF6[12]);
        EXPECT_GT(mJ, previous) << k;
        previous = mJ;
        const FrameEndVector own = memberOwnEndDisplacements(m, 1, m.FRAME[1].DD6, frameLoadPieces(m, 1, "DEAD"));
        EXPECT_NEAR(mJ, k * std::fabs(own[12]), 1e-8 * w * L * L) << k;
        if (k == 0) {
            EXPECT_EQ(mJ, 0.0);
        }
        if (k == 1e16) {
            EXPECT_NEAR(mJ, w * L * L / 12, 1e-5 * w * L * L);
        }
    }
}

TEST(SpringSupports, BeamOnTwoSpringsTakesTheStaticReactions) {
    // A beam on two vertical springs, a load P at a: the springs carry P (L - a) / L and P a / L
    // (statically determinate) and settle by those over their stiffness; the reactions list
    // them (-k u) and balance the load; nothing but the springs holds the beam vertically.
    Model m = newModel();
    const double L = 6000, a = 2000, P = 30000, k1 = 1000, k2 = 4000;
    addNode(m, 0, 0, 0), addNode(m, a, 0, 0), addNode(m, L, 0, 0);
    for (const int n : {1, 3}) fix(m, n, {2, 4, 6});
    fix(m, 1, {1});
    m.NODE[1].SPRING[3] = k1;
    m.NODE[3].SPRING[3] = k2;
    addFrame(m, 1, 2), addFrame(m, 2, 3);
    addCase(m, "DEAD");
    addJointLoad(m, "DEAD", 2, 0, 0, -P);
    const GlobalSystem sys = solveCase(m, 1);
    EXPECT_NO_THROW(CHECK_SUPPORTS(m, sys));
    const double R1 = P * (L - a) / L, R3 = P * a / L;
    EXPECT_NEAR(disp(sys, 1, 3), -R1 / k1, 1e-9 * R1 / k1);
    EXPECT_NEAR(disp(sys, 3, 3), -R3 / k2, 1e-9 * R3 / k2);
    ElementWork w;
    const std::vector<Reaction> r = computeReactions(m, 1, w);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].node, 1);
    EXPECT_EQ(r[1].node, 3);
    EXPECT_NEAR(r[0].R[3], -k1 * disp(sys, 1, 3), 1e-9 * P);
    EXPECT_NEAR(r[1].R[3], -k2 * disp(sys, 3, 3), 1e-9 * P);
    const Totals t = reactionTotals(m, r), loads = appliedLoadTotals(m, 1);
    for (std::size_t i = 1; i <= 6; ++i) EXPECT_NEAR(t[i] + loads[i], 0.0, 1e-9 * P * L) << i;

    // Without the springs the beam is free to drop: the support check names it.
    m.NODE[1].SPRING[3] = m.NODE[3].SPRING[3] = 0;
    ElementWork w2;
    const GlobalSystem loose = assembleSystem(m, w2);
    EXPECT_THROW(CHECK_SUPPORTS(m, loose), EUnstableStructure);
}

TEST(SpringSupports, NodeHeldOnlyBySpringsInEveryDirection) {
    // A cantilever whose only support is a node on six springs: the springs take the load and
    // its moment, each displacement is the spring force over its stiffness.
    Model m = newModel();
    addNode(m, 0, 0, 0), addNode(m, 2000, 0, 0);
    const std::array<double, 7> k = {0, 1e4, 2e4, 3e4, 1e10, 2e10, 3e10};
    m.NODE[1].SPRING = k;
    addFrame(m, 1, 2);
    addCase(m, "DEAD");
    addJointLoad(m, "DEAD", 2, 100, 200, -300);
    const GlobalSystem sys = solveCase(m, 1);
    EXPECT_NO_THROW(CHECK_SUPPORTS(m, sys));
    EXPECT_NEAR(disp(sys, 1, 1), 100 / k[1], 1e-9);
    EXPECT_NEAR(disp(sys, 1, 2), 200 / k[2], 1e-9);
    EXPECT_NEAR(disp(sys, 1, 3), -300 / k[3], 1e-9);
    // Moments at node 1 of the tip load 2000 mm along X: about Y +600000, about Z +400000.
    EXPECT_NEAR(disp(sys, 1, 5), 300 * 2000 / k[5], 1e-15);
    EXPECT_NEAR(disp(sys, 1, 6), 200 * 2000 / k[6], 1e-15);
}

TEST(EndReleases, ReleaseSetsThatFreeTheMemberAreRefusedWithTheFrame) {
    struct Case {
        std::initializer_list<int> actions;
        const char* word;
    };
    const Case cases[] = {{{1, 7}, "P is released at both ends"},
                          {{4, 10}, "T is released at both ends"},
                          {{2, 8}, "V2 is released at both ends"},
                          {{3, 9, 5}, "V3 is released at both ends"},
                          {{2, 6, 12}, "free to move by itself"}};   // a shear and both moments of a plane
    for (const Case& c : cases) {
        Model m = newModel();
        addNode(m, 0, 0, 0), addNode(m, 3000, 0, 0);
        fixAll(m, 1), fixAll(m, 2);
        addFrame(m, 1, 2);
        addFrame(m, 1, 2);
        release(m, 2, c.actions);
        ElementWork w;
        try {
            assembleSystem(m, w);
            ADD_FAILURE() << c.word;
        } catch (const EFrameError& e) {
            EXPECT_EQ(e.frame(), 2);
            EXPECT_NE(std::string(e.what()).find("Frame 2: "), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.word), std::string::npos) << e.what();
        }
    }
}

TEST(EndReleases, NodeLeftWithoutRotationalStiffnessIsNamed) {
    // Two beams meet at node 2, both pinned there about both bending axes: nothing holds the
    // node against turning about Y or Z (R2 first). Restraining R2 and R3 there cures it.
    Model m = newModel();
    addNode(m, 0, 0, 0), addNode(m, 3000, 0, 0), addNode(m, 6000, 0, 0);
    fixAll(m, 1), fixAll(m, 3);
    addFrame(m, 1, 2), addFrame(m, 2, 3);
    release(m, 1, {11, 12});
    release(m, 2, {5, 6});
    ElementWork w;
    try {
        assembleSystem(m, w);
        ADD_FAILURE() << "no refusal";
    } catch (const EUnstableStructure& e) {
        EXPECT_EQ(e.node(), 2);
        EXPECT_EQ(e.dof(), 5);
        EXPECT_NE(std::string(e.what()).find("node 2, R2"), std::string::npos) << e.what();
    }
    fix(m, 2, {5, 6});
    addCase(m, "DEAD");
    addJointLoad(m, "DEAD", 2, 0, 0, -1000);
    EXPECT_NO_THROW(solveCase(m, 1));
    EXPECT_NEAR(std::fabs(m.FRAME[1].FF6[8]), 500, 1e-9 * 1000);
}

TEST(EndReleases, ModalAnalysisSeesThePinnedTie) {
    // A cantilever column (fixed base, height h) with a tip mass along X, tied at its tip by a
    // horizontal bar along X to a fixed support, the bar pinned at the column (M2, M3 released
    // there): the column's tip is free to turn, so omega^2 = (1 / (h^3 / (3 E I) + h / (G As))
    // + E A / L) / m. Without the release the bar would hold the tip against turning.
    const double h = 3000, L = 2000, mass = 4;
    Model m = newModel();
    addNode(m, 0, 0, 0), addNode(m, 0, 0, h), addNode(m, L, 0, h);
    fixAll(m, 1), fixAll(m, 3);
    addFrame(m, 1, 2), addFrame(m, 2, 3);
    release(m, 2, {5, 6});
    m.NODE[2].M[1] = mass;
    ElementWork w;
    ModalOptions o;
    o.modes = 1;
    const ModalResult r = computeModes(m, w, o, [](const std::string&) {});
    ASSERT_EQ(r.modes.size(), 1u);
    const TSECTION& s = m.SEC[1];
    const double E = m.MAT[1].E, G = m.MAT[1].G;
    // The column bends about global Y; its stored axis 2 is global X, so I = B3 with As = S2.
    const double column = 1 / (h * h * h / (3 * E * s.B3) + h / (G * s.S2));
    const double expected = (column + E * s.A / L) / mass;
    EXPECT_NEAR(r.modes[0].omega2, expected, 1e-9 * expected);
    EXPECT_NEAR(r.modes[0].T, 2 * std::numbers::pi / std::sqrt(expected), 1e-9 * r.modes[0].T);
}

// ---- the model file -------------------------------------------------------------------------

namespace {

std::vector<std::string> releaseFile(const std::vector<std::string>& extra) {
    std::vector<std::string> t = {"JOINT", "  1  X=0  Y=0  Z=0", "  2  X=0  Y=0  Z=3000", "  3  X=4000  Y=0  Z=3000",
                                  "  4  X=4000  Y=0  Z=0", "  5  X=8000  Y=0  Z=3000", "",
                                  "MATERIAL", "  NAME=CONC  IDES=S  W=0", "    T=0  E=25500  U=0.2", "",
                                  "FRAME SECTION", "  NAME=B  MAT=CONC  SH=R  T=500,200", "",
                                  "FRAME", "  11  J=1,2  SEC=B", "  12  J=2,3  SEC=B", "  13  J=4,3  SEC=B", "  14  J=3,5  SEC=B", "",
                                  "LOAD", "  NAME=DEAD", ""};   // lines 1..23
    t.insert(t.end(), extra.begin(), extra.end());
    t.emplace_back("END");
    return t;
}

Model readLines(const std::vector<std::string>& lines, S2kReadNotes* notes = nullptr) {
    std::array<Color, 17> colors{};
    return readS2kModel(lines, colors, "m.s2k", notes);
}

}  // namespace

TEST(ReleaseFile, BlocksReadAndWrittenBackExactly) {
    // Frame labels 11..14 are frames 1..4; the written file numbers them so.
    S2kReadNotes notes;
    const Model m = readLines(releaseFile({"RELEASE", "  ADD=12  I=M2,M3  J=M3", "  ADD=14  I=m2,M3,T  J=M2,M3  KJ3=2.5E+10",
                                           "", "SPRING", "  ADD=5  U1=1000  U2=1000  U3=50000  R1=0  R2=0  R3=0",
                                           "  ADD=2  R3=1.25e9", ""}),
                              &notes);
    EXPECT_TRUE(notes.unused.empty());
    const TFRAME& f2 = m.FRAME[2];
    EXPECT_EQ(f2.REL, (std::array<std::int32_t, 13>{0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 1}));
    const TFRAME& f4 = m.FRAME[4];
    EXPECT_EQ(f4.REL, (std::array<std::int32_t, 13>{0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 1, 1}));
    EXPECT_EQ(f4.RELK[12], 2.5e10);
    EXPECT_FALSE(hasReleases(m.FRAME[1]));
    EXPECT_EQ(m.NODE[5].SPRING, (std::array<double, 7>{0, 1000, 1000, 50000, 0, 0, 0}));
    EXPECT_EQ(m.NODE[2].SPRING[6], 1.25e9);

    const std::vector<std::string> lines = s2kLines(m);
    const auto at = std::find(lines.begin(), lines.end(), "RELEASE");
    ASSERT_NE(at, lines.end());
    EXPECT_EQ(std::vector<std::string>(at, lines.end()),
              (std::vector<std::string>{"RELEASE", "  ADD=2  I=M2,M3  J=M3", "  ADD=4  I=M2,M3,T  J=M2,M3  KJ3=2.5E+10", "",
                                        "SPRING", "  ADD=2  U1=0  U2=0  U3=0  R1=0  R2=0  R3=1.25E+09",
                                        "  ADD=5  U1=1000  U2=1000  U3=50000  R1=0  R2=0  R3=0", "", "END"}));
    const Model back = readLines(lines);
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(back.FRAME[k], m.FRAME[k]) << k;
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(back.NODE[k], m.NODE[k]) << k;
    EXPECT_EQ(s2kLines(back), lines);

    // A model without releases or springs writes neither block.
    const std::vector<std::string> plain = s2kLines(readLines(releaseFile({})));
    EXPECT_EQ(std::find(plain.begin(), plain.end(), "RELEASE"), plain.end());
    EXPECT_EQ(std::find(plain.begin(), plain.end(), "SPRING"), plain.end());
}

TEST(ReleaseFile, HostileLinesAreRefusedWithTheirLine) {
    struct Case {
        std::vector<std::string> block;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"RELEASE", "  ADD=12  I=M2,Q"}, "m.s2k, line 25: The release of frame 2 names the end action \"Q\""},
        {{"RELEASE", "  ADD=99  I=M2"}, "m.s2k, line 25: The release refers to frame 99"},
        {{"RELEASE", "  I=M2"}, "m.s2k, line 25: The release line has no ADD= value"},
        {{"RELEASE", "  ADD=12  J=M2  KJ3=5"}, "m.s2k, line 25: The release of frame 2: KJ3= is the spring of a released M3 at node J"},
        {{"RELEASE", "  ADD=12  I=M3  KI3=-1"}, "m.s2k, line 25: The release of frame 2: KI3=-1 must be a stiffness of 0 or more"},
        {{"RELEASE", "  ADD=12  I=M3  KI3=1.2.3"}, "m.s2k, line 25: '1.2.3' is not a valid floating point value"},
        {{"SPRING", "  ADD=77  U1=5"}, "m.s2k, line 25: The spring refers to joint 77"},
        {{"SPRING", "  ADD=1  U1=-5"}, "m.s2k, line 25: The spring of joint 1: U1=-5 must be a stiffness of 0 or more"},
        {{"SPRING", "  ADD=1  U3=abc"}, "m.s2k, line 25: 'abc' is not a valid floating point value"},
    };
    for (const Case& c : cases) {
        try {
            readLines(releaseFile(c.block));
            ADD_FAILURE() << c.message;
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
    // An unknown key is listed as not used; the line's releases are kept.
    S2kReadNotes notes;
    const Model m = readLines(releaseFile({"RELEASE", "  ADD=12  I=M2  COLOR=RED"}), &notes);
    ASSERT_EQ(notes.unused.size(), 1u);
    EXPECT_EQ(notes.unused[0].line, 25);
    EXPECT_EQ(m.FRAME[2].REL[5], 1);
}
