// Nodes at the same place that no frame joins: found exactly (against a scan of every pair),
// said by the reader, the analysis and the DXF import, selected for Merge and joined by it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>

#include "AnalysisModels.h"
#include "RecordingUi.h"
#include "analysis/AnalysisRun.h"
#include "commands/Geometry.h"
#include "model/CoincidentNodes.h"
#include "workspace/Pointer.h"
#include "workspace/Workspace.h"
#include "workspace/WorkspaceFiles.h"

using namespace kavrel;
using analysis_test::addCase;
using analysis_test::addFrame;
using analysis_test::addJointLoad;
using analysis_test::addNode;
using analysis_test::fixAll;
using analysis_test::freshFolder;
using analysis_test::newModel;

namespace {

// Every pair a < b, the slow way: the coordinates as the file writes them (tenths of a
// millimetre, half to even) compared one pair at a time, pairs joined by a frame left out.
std::vector<NodePair> everyPair(const Model& m) {
    std::vector<NodePair> out;
    const auto t = [](double v) { return std::nearbyint(v * 10.0); };
    for (int a = 1; a <= m.NUM_NODE; ++a)
        for (int b = a + 1; b <= m.NUM_NODE; ++b) {
            const TNODE &p = m.NODE[a], &q = m.NODE[b];
            if (t(p.X) != t(q.X) || t(p.Y) != t(q.Y) || t(p.Z) != t(q.Z)) continue;
            bool joined = false;
            for (int f = 1; f <= m.NUM_FRAME; ++f)
                joined |= (m.FRAME[f].I == a && m.FRAME[f].J == b) || (m.FRAME[f].I == b && m.FRAME[f].J == a);
            // Of several nodes at one place, each later one is paired with the first.
            bool firstThere = true;
            for (int c = 1; c < a; ++c)
                firstThere &= !(t(m.NODE[c].X) == t(p.X) && t(m.NODE[c].Y) == t(p.Y) && t(m.NODE[c].Z) == t(p.Z));
            if (!joined && firstThere) out.push_back({a, b});
        }
    return out;
}

// A portal whose right beam end is a second node on top of the right column's node 3: the
// beam is a cantilever, the column a cantilever of its own.
const char* kHiddenCantilever =
    "SYSTEM\r\n  DOF=UX,UY,UZ,RX,RY,RZ  LENGTH=mm  FORCE=N\r\n\r\n"
    "JOINT\r\n  1  X=0  Y=0  Z=0\r\n  2  X=0  Y=0  Z=3000\r\n  3  X=6000  Y=0  Z=3000\r\n"
    "  4  X=6000  Y=0  Z=0\r\n  5  X=6000.02  Y=0  Z=3000\r\n\r\n"
    "RESTRAINT\r\n  ADD=1  DOF=U1,U2,U3,R1,R2,R3\r\n  ADD=4  DOF=U1,U2,U3,R1,R2,R3\r\n\r\n"
    "MATERIAL\r\n  NAME=CONC  IDES=S  W=7.681955E-05\r\n    T=0  E=25500.0  U=0.2  A=.0000117  FY=344.7379\r\n\r\n"
    "FRAME SECTION\r\n  NAME=B200X500 MAT=CONC SH=R T=500.00,200.00\r\n\r\n"
    "FRAME\r\n  1  J=1,2  SEC=B200X500  NSEG=2  ANG=0\r\n  2  J=2,5  SEC=B200X500  NSEG=2  ANG=0\r\n"
    "  3  J=4,3  SEC=B200X500  NSEG=2  ANG=0\r\n\r\n"
    "LOAD\r\n  NAME=DEAD\r\n    TYPE=FORCE\r\n      ADD=2  UX=1000\r\n\r\nEND\r\n";

std::string tempFile(const std::string& name, const std::string& text) {
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "kavrel_coincident";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

}  // namespace

TEST(CoincidentNodes, FoundAsEveryPairIsCompared) {
    struct Case {
        const char* what;
        std::vector<std::array<double, 3>> nodes;
        std::vector<std::pair<int, int>> frames;
        std::vector<NodePair> expected;
    };
    const std::vector<Case> cases = {
        {"apart", {{0, 0, 0}, {0, 0, 0.1}}, {}, {}},
        {"same place", {{0, 0, 0}, {1000, 0, 0}, {1000, 0, 0}}, {}, {{2, 3}}},
        {"joined by a frame", {{0, 0, 0}, {0, 0, 0}}, {{2, 1}}, {}},
        {"written alike", {{1000.06, 0, 0}, {1000.14, 0, 0}}, {}, {{1, 2}}},
        {"written apart though closer", {{1000.04, 0, 0}, {1000.06, 0, 0}}, {}, {}},
        {"three at one place", {{5, 5, 5}, {0, 0, 0}, {5, 5, 5}, {5, 5, 5}}, {{1, 3}}, {{1, 4}}},
        {"beyond any file", {{NAN, 0, 0}, {NAN, 0, 0}, {1e300, 0, 0}, {1e300, 0, 0}}, {}, {}},
    };
    for (const Case& c : cases) {
        Model m = newModel();
        for (const auto& p : c.nodes) addNode(m, p[0], p[1], p[2]);
        for (const auto& [i, j] : c.frames) addFrame(m, i, j);
        EXPECT_EQ(coincidentNodePairs(m), c.expected) << c.what;
    }

    // A seeded cloud on a coarse lattice, so that many nodes share places, some joined.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> cell(0, 6);
    std::uniform_real_distribution<double> jitter(-0.04, 0.04);
    Model m = newModel();
    for (int k = 0; k < 600; ++k)
        addNode(m, cell(rng) * 1000.0 + jitter(rng), cell(rng) * 500.0, cell(rng) * 0.1);
    for (int k = 1; k + 7 <= m.NUM_NODE; k += 3) addFrame(m, k, k + 7);
    const std::vector<NodePair> slow = everyPair(m);
    ASSERT_FALSE(slow.empty());
    EXPECT_EQ(coincidentNodePairs(m), slow);
}

TEST(CoincidentNodes, WarningListsTenPairsAndTheCount) {
    EXPECT_EQ(coincidentNodesWarning({}), "");
    EXPECT_EQ(coincidentNodesWarning({{2, 5}}).rfind("Nodes 2 and 5 lie at the same place and no frame joins them", 0), 0u);
    std::vector<NodePair> many;
    for (int k = 1; k <= 12; ++k) many.push_back({k, 100 + k});
    const std::string w = coincidentNodesWarning(many);
    EXPECT_NE(w.find("12 pairs of nodes lie at the same place (1 and 101, 2 and 102"), std::string::npos) << w;
    EXPECT_NE(w.find("10 and 110 and 2 more)"), std::string::npos) << w;
    EXPECT_EQ(w.find("11 and 111"), std::string::npos) << w;
    EXPECT_NE(w.find("Select > Coincident Nodes"), std::string::npos);
}

TEST(CoincidentNodes, ReaderAndAnalysisSayItAndMergeJoinsThem) {
    RecordingUi ui;
    Workspace ws(ui);
    const std::string path = tempFile("hidden.s2k", kHiddenCantilever);
    const std::string warning = openModelFile(ws, path);
    EXPECT_NE(warning.find("hidden.s2k: Nodes 3 and 5 lie at the same place"), std::string::npos) << warning;
    ASSERT_EQ(ws.model.NUM_NODE, 5);

    std::vector<std::string> memo;
    ElementWork work;
    runAnalysis(ws.model, work, freshFolder("coincident"), [&](const std::string& l) { memo.push_back(l); });
    ASSERT_FALSE(memo.empty());
    EXPECT_EQ(memo.front().rfind("WARNING: Nodes 3 and 5 lie at the same place", 0), 0u) << memo.front();

    // Select > Coincident Nodes, then Merge Selected Points: one node at the corner, the
    // portal whole again, and nothing more to say.
    EXPECT_EQ(SELECT_COINCIDENT_NODES(ws), 1);
    EXPECT_EQ(ws.model.selectedNodes(), (std::vector<int>{3, 5}));
    EXPECT_EQ(MERGE_SELECTED_NODES(ws, 1), 1);
    EXPECT_EQ(ws.model.NUM_NODE, 4);
    EXPECT_TRUE(coincidentNodePairs(ws.model).empty());
    EXPECT_EQ(ws.model.FRAME[2].J, ws.model.FRAME[3].J);
    EXPECT_EQ(SELECT_COINCIDENT_NODES(ws), 0);
    EXPECT_EQ(ui.panels[11].rfind("No coincident nodes", 0), 0u) << ui.panels[11];

    memo.clear();
    runAnalysis(ws.model, work, freshFolder("coincident"), [&](const std::string& l) { memo.push_back(l); });
    for (const std::string& l : memo) EXPECT_EQ(l.find("WARNING"), std::string::npos) << l;
}
