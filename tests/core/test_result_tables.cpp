// The result tables' text: exact layout of the node and frame tables (dashes, headings,
// columns, the frame table's sign changes), rows for the selection in selection order, and the
// reactions table with its sums.
#include <gtest/gtest.h>

#include "analysis/Reactions.h"
#include "model/Model.h"
#include "opensees/ResultTables.h"

using namespace kavrel;

namespace {

Model withNodesAndFrames(int nodes, int frames) {
    Model m;
    BUILD_NEW_FILE(m);
    m.setNodeCount(nodes);
    m.setFrameCount(frames);
    return m;
}

}  // namespace

TEST(ResultTables, NodeTableLayout) {
    Model m = withNodesAndFrames(8, 0);
    m.NODE[3].MX = -1234.56;
    m.NODE[3].RZ = 0.000125;
    const std::vector<std::string> t = nodeTableLines(m);
    ASSERT_EQ(t.size(), 5u + 8u);
    const std::string dashes(97, '-');
    EXPECT_EQ(t[0], dashes);
    EXPECT_EQ(t[1], "  Nodal Displacement" + std::string(33, ' '));
    EXPECT_EQ(t[2], dashes);
    EXPECT_EQ(t[3], "     Node            Ux             Uy             Uz            Rx             Ry             Rz");
    EXPECT_EQ(t[4], dashes);
    const std::string zero = "     0.000E+000";   // "%0.4E": four significant digits
    EXPECT_EQ(t[7], "       3    -1.235E+003" + zero + zero + zero + zero + "     1.250E-004");
    EXPECT_EQ(t[7].size(), 98u);

    // Selected nodes 7 and 3, in that order.
    m.selectNode(7);
    m.selectNode(3);
    const std::vector<std::string> sel = nodeTableLines(m);
    ASSERT_EQ(sel.size(), 7u);
    EXPECT_EQ(sel[5].substr(0, 8), "       7");
    EXPECT_EQ(sel[6].substr(0, 8), "       3");

    // An empty model: the five heading lines only.
    EXPECT_EQ(nodeTableLines(withNodesAndFrames(0, 0)).size(), 5u);
}

TEST(ResultTables, FrameTableRowsAndSigns) {
    Model m = withNodesAndFrames(0, 12);
    auto& F = m.FRAME[12].FF6;
    for (int j = 1; j <= 12; ++j) F[static_cast<std::size_t>(j)] = j * 1000.0;
    const std::vector<std::string> t = frameTableLines(m);
    ASSERT_EQ(t.size(), 5u + 24u);
    const std::string dashes(102, '-');
    EXPECT_EQ(t[0], dashes);
    EXPECT_EQ(t[1], "  Frame Inter-Force" + std::string(83, ' '));
    EXPECT_EQ(t[3],
              " Frame   Sec              P             V2             V3              T             M2             M3");
    auto cell = [](const char* s) { return std::string(15 - std::string(s).size(), ' ') + s; };
    // End I: -F1, F3, F2, -F4, F6, F5; end J: F7, -F9, -F8, F10, -F12, -F11.
    EXPECT_EQ(t[27], "    12     I" + cell("-1.000E+003") + cell("3.000E+003") + cell("2.000E+003") +
                         cell("-4.000E+003") + cell("6.000E+003") + cell("5.000E+003"));
    EXPECT_EQ(t[28], "     _     J" + cell("7.000E+003") + cell("-9.000E+003") + cell("-8.000E+003") +
                         cell("1.000E+004") + cell("-1.200E+004") + cell("-1.100E+004"));
    EXPECT_EQ(t[27].size(), 102u);
    // A zero whose sign is changed is shown as a plain zero.
    std::string zeros;
    for (int k = 0; k < 6; ++k) zeros += "     0.000E+000";
    EXPECT_EQ(t[5], "     1     I" + zeros);
}

TEST(ResultTables, ReactionTableListsTheReactionsAndBalancesTheLoads) {
    Model m = withNodesAndFrames(2, 0);
    m.NODE[2].X = 1000;
    m.setLoadCount(1);
    m.LOAD[1].NUM = 2, m.LOAD[1].TY = LOAD_JOINT, m.LOAD[1].LCASE = "DEAD", m.LOAD[1].F3 = -500;
    std::vector<Reaction> r(1);
    r[0].node = 1;
    r[0].R[3] = 500;
    r[0].R[5] = -500000;
    const std::vector<std::string> t = reactionTableLines(m, 1, r);
    EXPECT_EQ(t[3], "     Node            FX             FY             FZ            MX             MY             MZ");
    EXPECT_EQ(t[5].substr(0, 38), "       1     0.000E+000     0.000E+000");
    EXPECT_EQ(t[6], std::string(97, '-'));
    // Sum of the reactions and of the loads, moments about the origin: the load's moment is
    // (1000, 0, 0) x (0, 0, -500) = (0, 500000, 0).
    EXPECT_EQ(t[7], "     Sum     0.000E+000     0.000E+000     5.000E+002     0.000E+000    -5.000E+005     0.000E+000");
    EXPECT_EQ(t[8], "    Load     0.000E+000     0.000E+000    -5.000E+002     0.000E+000     5.000E+005     0.000E+000");
}
