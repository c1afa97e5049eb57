// Support reactions: a cantilever and a pinned portal frame against hand calculations, the
// balance of reactions and loads on a generated space frame run through the whole analysis
// (react_N.out written and read back), and the load totals of distributed frame loads.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "AnalysisModels.h"
#include "analysis/AnalysisRun.h"
#include "analysis/Reactions.h"
#include "analysis/ResultFiles.h"
#include "io/TextFile.h"

using namespace kavrel;
using namespace analysis_test;
namespace fs = std::filesystem;

namespace {

const Reaction& at(const std::vector<Reaction>& r, int node) {
    for (const Reaction& x : r)
        if (x.node == node) return x;
    static const Reaction none;
    ADD_FAILURE() << "no reaction at node " << node;
    return none;
}

// Forces within tolForce, moments within tolMoment.
void expectR(const Reaction& r, const std::array<double, 6>& expected, double tolForce, double tolMoment) {
    for (std::size_t d = 1; d <= 6; ++d)
        EXPECT_NEAR(r.R[d], expected[d - 1], d <= 3 ? tolForce : tolMoment) << "node " << r.node << ", " << d;
}

}  // namespace

TEST(Reactions, CantileverCarriesTheTipLoadToItsSupport) {
    const double L = 3000, P = 1000, Q = 400, T = 2e5;
    Model m = newModel();
    addNode(m, 0, 0, 0);
    addNode(m, L, 0, 0);
    addFrame(m, 1, 2);
    fixAll(m, 1);
    addCase(m, "DEAD");
    addJointLoad(m, "DEAD", 2, 0, Q, -P, T);
    solveCase(m, 1);
    ElementWork w;
    const std::vector<Reaction> r = computeReactions(m, 1, w);
    ASSERT_EQ(r.size(), 1u);
    // FY = -Q, FZ = P, MX = -T, MY = -P L, MZ = -Q L.
    expectR(at(r, 1), {0, -Q, P, -T, -P * L, -Q * L}, 1e-6 * P, 1e-6 * P * L);
}

TEST(Reactions, PinnedPortalFrameAgainstStatics) {
    const double B = 6000, H = 3500, P = 10000, W = 50000;
    Model m = newModel();
    addNode(m, 0, 0, 0);
    addNode(m, 0, 0, H);
    addNode(m, B, 0, H);
    addNode(m, B, 0, 0);
    addFrame(m, 1, 2);
    addFrame(m, 2, 3);
    addFrame(m, 4, 3);
    for (const int n : {1, 4}) fix(m, n, {1, 2, 3, 4, 6});   // pinned about Y
    addCase(m, "WIND");
    addJointLoad(m, "WIND", 2, P, 0, 0);
    addCase(m, "DEAD");
    addJointLoad(m, "DEAD", 2, 0, 0, -W);
    addJointLoad(m, "DEAD", 3, 0, 0, -W);

    ElementWork w;
    solveCase(m, 1);
    std::vector<Reaction> r = computeReactions(m, 1, w);
    ASSERT_EQ(r.size(), 2u);
    // Overturning: V2 = P H / B up at the far column, V1 the same down; the horizontal
    // reactions share P; nothing about the free pin axis.
    EXPECT_NEAR(at(r, 1).R[3], -P * H / B, 1e-6 * P);
    EXPECT_NEAR(at(r, 4).R[3], P * H / B, 1e-6 * P);
    EXPECT_NEAR(at(r, 1).R[1] + at(r, 4).R[1], -P, 1e-6 * P);
    EXPECT_LT(at(r, 1).R[1], 0);
    EXPECT_EQ(at(r, 1).R[5], 0);
    EXPECT_EQ(at(r, 4).R[5], 0);

    solveCase(m, 2);
    r = computeReactions(m, 2, w);
    expectR(at(r, 1), {0, 0, W, 0, 0, 0}, 1e-6 * W, 1e-6 * W * H);
    EXPECT_NEAR(at(r, 4).R[3], W, 1e-6 * W);
    EXPECT_NEAR(at(r, 1).R[1], -at(r, 4).R[1], 1e-6 * W);   // equal and opposite
}

TEST(Reactions, ReactionsAndLoadsBalanceOnAGeneratedSpaceFrame) {
    const fs::path dir = fs::path(testing::TempDir()) / "kavrel_reactions_building";
    fs::remove_all(dir);
    fs::create_directories(dir);
    Model m = newModel();
    const int beams = addSection(m, SHAPE_I, 400, 200, 12, 8);
    addBuilding(m, Building{3, 2, 3}, 1, beams);
    for (int f = 1; f <= m.NUM_FRAME; f += 3) {
        m.FRAME[f].ANG = 30.0 * f;   // rotated members
        CALC_FRAME_TRANSF(m, f);
    }
    const int lonely = addNode(m, 50000, 0, 0);   // no frame: restrained by the run
    addCase(m, "DEAD");
    addCase(m, "WIND");
    const Building b{3, 2, 3};
    for (int j = 0; j < b.ny; ++j)
        for (int i = 0; i < b.nx; ++i) addJointLoad(m, "DEAD", buildingNode(b, i, j, 3), 0, 0, -20000 - 1000 * i);
    addJointLoad(m, "WIND", buildingNode(b, 0, 0, 2), 15000, 4000, 0, 1e6, 0, -2e6);
    addJointLoad(m, "WIND", buildingNode(b, 2, 1, 3), 8000, 0, 3000);
    addJointLoad(m, "WIND", buildingNode(b, 1, 0, 0), 5000, 0, 0);   // straight into a support

    ElementWork w;
    runAnalysis(m, w, dir.string(), [](const std::string&) {});
    for (int KJ = 1; KJ <= 2; ++KJ) {
        const std::vector<Reaction> r = LOAD_REACTION_DATA(m, dir.string(), KJ);
        ASSERT_EQ(r.size(), 7u);   // six base nodes and the lonely one, in node order
        EXPECT_EQ(r.back().node, lonely);
        for (std::size_t d = 1; d <= 6; ++d) EXPECT_EQ(r.back().R[d], 0);
        const Totals reacted = reactionTotals(m, r), applied = appliedLoadTotals(m, KJ);
        for (std::size_t d = 1; d <= 3; ++d) EXPECT_NEAR(reacted[d] + applied[d], 0, 1.0) << KJ << " " << d;
        for (std::size_t d = 4; d <= 6; ++d) EXPECT_NEAR(reacted[d] + applied[d], 0, 1e4) << KJ << " " << d;
    }
    EXPECT_EQ(readTextFile((dir / "react_2.out").string()).lines[0].substr(0, 2), "1 ");
}

TEST(Reactions, DistributedFrameLoadsCountAsTheirTotalAtTheMidpoint) {
    Model m = newModel();
    addNode(m, 0, 0, 3000);
    addNode(m, 6000, 0, 3000);
    addFrame(m, 1, 2, 1, 30);
    addCase(m, "DEAD");
    const TFRAME& f = m.FRAME[1];
    const struct {
        int dir;
        std::array<double, 3> unit;
    } cases[] = {{1, {1, 0, 0}}, {2, {f.TX, f.TY, f.TZ}}, {3, {f.GX, f.GY, f.GZ}}};
    for (const auto& c : cases) {
        m.setLoadCount(0);
        addJointLoad(m, "DEAD", 1, -2, 0, 0, 0, 0, 0, LOAD_FRAME);   // w = -2 N/mm
        m.LOAD[1].DIR = c.dir;
        m.LOAD[1].F2 = -2;
        const Totals t = appliedLoadTotals(m, 1);
        const double total = -2.0 * 6000;
        for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(t[i + 1], total * c.unit[i], 1e-9) << c.dir;
        // Moment about the origin of that force at (3000, 0, 3000).
        const double x = 3000, z = 3000;
        const double fx = total * c.unit[0], fy = total * c.unit[1], fz = total * c.unit[2];
        EXPECT_NEAR(t[4], -z * fy, 1e-6) << c.dir;
        EXPECT_NEAR(t[5], z * fx - x * fz, 1e-6) << c.dir;
        EXPECT_NEAR(t[6], x * fy, 1e-6) << c.dir;
    }
}
