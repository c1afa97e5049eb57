// Replicate, move, extrude, merge and add node.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "RecordingUi.h"
#include "commands/Geometry.h"
#include "model/Editing.h"
#include "model/LocalAxes.h"

using namespace kavrel;

namespace {

struct Fixture {
    RecordingUi ui;
    Workspace ws{ui};
    Model& m = ws.model;
    int node(double x, double y, double z) { return ADD_NEW_NODE(ws.model, *ws.ui, x, y, z); }
    int frame(int i, int j) { return ADD_NEW_FRAME2(ws.model, m.NODE[i].X, m.NODE[i].Y, m.NODE[i].Z,
                                                     m.NODE[j].X, m.NODE[j].Y, m.NODE[j].Z); }
    // A node or frame put straight into the tables (no proximity rule).
    int rawNode(double x, double y, double z) {
        m.setNodeCount(m.NUM_NODE + 1);
        m.NODE[m.NUM_NODE].X = x, m.NODE[m.NUM_NODE].Y = y, m.NODE[m.NUM_NODE].Z = z;
        return m.NUM_NODE;
    }
    int rawFrame(int i, int j) {
        m.setFrameCount(m.NUM_FRAME + 1);
        m.FRAME[m.NUM_FRAME].I = i, m.FRAME[m.NUM_FRAME].J = j;
        return m.NUM_FRAME;
    }
    std::array<double, 3> at(int k) const { return {m.NODE[k].X, m.NODE[k].Y, m.NODE[k].Z}; }
    std::pair<int, int> ends(int f) const { return {m.FRAME[f].I, m.FRAME[f].J}; }
};

using P3 = std::array<double, 3>;
using Ends = std::pair<int, int>;

}  // namespace

TEST(Replicate, NodesAndFrames) {
    Fixture f;
    f.node(0, 0, 0);
    f.m.selectNode(1);
    ASSERT_TRUE(REPLICATE(f.ws, {1000, 0, 0}, 3, false));
    ASSERT_EQ(f.m.NUM_NODE, 4);
    EXPECT_EQ(f.at(4), (P3{3000, 0, 0}));
    EXPECT_EQ(f.m.NUM_SEL_NODE, 0);

    // The only frame, from (0,0,0) to (0,0,3000), twice upwards by 3000.
    Fixture g;
    g.node(0, 0, 0);
    g.node(0, 0, 3000);
    g.frame(1, 2);
    g.m.FRAME[1].SECNUM = 2;
    g.m.FRAME[1].ANG = 45;
    g.m.selectFrame(1);
    ASSERT_TRUE(REPLICATE(g.ws, {0, 0, 3000}, 2, false));
    ASSERT_EQ(g.m.NUM_NODE, 4);
    EXPECT_EQ(g.at(3), (P3{0, 0, 6000}));
    EXPECT_EQ(g.at(4), (P3{0, 0, 9000}));
    ASSERT_EQ(g.m.NUM_FRAME, 3);
    EXPECT_EQ(g.ends(2), (Ends{2, 3}));
    EXPECT_EQ(g.ends(3), (Ends{3, 4}));
    EXPECT_EQ(g.m.FRAME[3].SECNUM, 2);   // the copies keep the section and the angle
    EXPECT_EQ(g.m.FRAME[3].ANG, 45);
    EXPECT_EQ(g.m.NUM_SEL_FRAME, 0);

    Fixture none;
    EXPECT_FALSE(REPLICATE(none.ws, {1, 2, 3}, 2, true));
}

TEST(Replicate, DeleteOriginalRemovesExactlyTheSelectedFrames) {
    // With the last frame selected and an unselected twin of a selected frame ahead of it.
    for (int n : {1, 2}) {
        Fixture f;
        for (int k = 0; k < 6; ++k) f.node(1000.0 * k, 0, 0);
        f.frame(1, 2);   // 1: twin of frame 3, not selected
        f.frame(2, 3);   // 2
        f.frame(1, 2);   // 3: selected
        f.frame(3, 4);   // 4
        f.frame(4, 5);   // 5: selected
        for (int k = 1; k <= 5; ++k) f.m.FRAME[k].ANG = k;   // identity of each record
        f.m.selectFrame(5);
        f.m.selectFrame(3);
        f.m.selectFrame(3);   // listed twice: still one frame
        ASSERT_TRUE(REPLICATE(f.ws, {0, 5000, 0}, n, true));
        EXPECT_EQ(f.m.NUM_FRAME, 3 + 2 * n) << n;
        // The originals left, and the copies with the angles of frames 3 and 5.
        std::multiset<double> kept, copies;
        for (int k = 1; k <= f.m.NUM_FRAME; ++k)
            (f.m.NODE[f.m.FRAME[k].I].Y == 0 ? kept : copies).insert(f.m.FRAME[k].ANG);
        EXPECT_EQ(kept, (std::multiset<double>{1, 2, 4})) << n;
        EXPECT_EQ(copies.count(3), static_cast<std::size_t>(n));
        EXPECT_EQ(copies.count(5), static_cast<std::size_t>(n));
        EXPECT_GE(f.m.NUM_NODE, 6);
        EXPECT_EQ(f.ui.panels[5], std::to_string(f.m.NUM_FRAME));
    }
}

TEST(Move, NodesInPlaceAndFramesReplacedInReverseSlots) {
    Fixture f;
    for (int k = 0; k <= 10; ++k) f.node(1000.0 * k, 0, 0);
    for (int k = 1; k <= 10; ++k) f.frame(k, k + 1);
    f.m.FRAME[3].SECNUM = 2;
    f.m.selectFrame(3);
    f.m.selectFrame(7);
    ASSERT_TRUE(MOVE_SELECTION(f.ws, {0, 0, 3000}));
    ASSERT_EQ(f.m.NUM_FRAME, 10);
    const auto zOf = [&](int fr) { return f.m.NODE[f.m.FRAME[fr].I].Z; };
    EXPECT_EQ(zOf(3), 3000);
    EXPECT_EQ(f.m.NODE[f.m.FRAME[3].I].X, 6000);   // the copy of frame 7
    EXPECT_EQ(f.m.NODE[f.m.FRAME[7].I].X, 2000);   // the copy of frame 3
    EXPECT_EQ(f.m.FRAME[7].SECNUM, 2);             // with its section
    EXPECT_EQ(f.m.FRAME[3].SECNUM, 1);
    EXPECT_EQ(f.m.NUM_NODE, 11 + 4);   // old end nodes stay
    EXPECT_EQ(f.m.NUM_SEL_FRAME, 0);

    // By (5, 0, 0): the shifted points fall on the old nodes, the frame keeps its number.
    Fixture g;
    g.node(0, 0, 0);
    g.node(0, 0, 3000);
    g.node(0, 5000, 0);
    g.frame(1, 2);
    g.frame(3, 1);
    g.m.FRAME[1].SECNUM = 3;
    g.m.FRAME[1].ANG = 30;
    g.m.selectFrame(1);
    ASSERT_TRUE(MOVE_SELECTION(g.ws, {5, 0, 0}));
    EXPECT_EQ(g.m.NUM_FRAME, 2);
    EXPECT_EQ(g.ends(1), (Ends{1, 2}));
    EXPECT_EQ(g.m.FRAME[1].SECNUM, 3);
    EXPECT_EQ(g.m.FRAME[1].ANG, 30);
    EXPECT_EQ(g.ends(2), (Ends{3, 1}));

    // Nodes and frames: nodes first, frames from the moved positions; the frames at a moved
    // node follow it and get fresh local axes.
    Fixture h;
    h.node(0, 0, 0);
    h.node(1000, 0, 0);
    h.frame(1, 2);
    const double tz = h.m.FRAME[1].TZ;
    h.m.selectNode(2);
    h.m.selectNode(2);   // listed twice: moved once
    ASSERT_TRUE(MOVE_SELECTION(h.ws, {-1000, 0, 1000}));
    EXPECT_EQ(h.at(2), (P3{0, 0, 1000}));
    EXPECT_EQ(h.m.NUM_SEL_NODE, 0);
    EXPECT_NE(h.m.FRAME[1].TZ, tz);   // now a column: axis 2 no longer vertical
    EXPECT_EQ(ADD_NEW_NODE(h.ws.model, *h.ws.ui, 0, 0, 1000), 0);   // the proximity index saw the move
}

namespace {

// A uniform load record on frame f (kind 2) of case "DEAD" along local direction dir.
TLOAD frameLoad(int f, int dir, double w) {
    TLOAD l;
    l = uniformFrameLoad(f, "DEAD", dir, w);
    return l;
}
void addLoad(Model& m, const TLOAD& l) {
    m.setLoadCount(m.NUM_LOAD + 1);
    m.LOAD[m.NUM_LOAD] = l;
}
// The frame loads of frame f as (direction, value) pairs, in table order.
std::vector<std::pair<int, double>> loadsOn(const Model& m, int f) {
    std::vector<std::pair<int, double>> out;
    for (int r = 1; r <= m.NUM_LOAD; ++r)
        if (m.LOAD[r].TY == LOAD_FRAME && m.LOAD[r].NUM == f) out.push_back({m.LOAD[r].DIR, m.LOAD[r].F1});
    return out;
}

// Two beams along X at z = 3000 and one column: beam 2 has section 2, angle 30 and two loads,
// beam 3 section 3, angle 90 and one load; the column has a load and a joint load at node 2.
struct Loaded : Fixture {
    Loaded() {
        node(0, 0, 0);
        node(0, 0, 3000);
        node(6000, 0, 3000);
        node(12000, 0, 3000);
        frame(1, 2);
        frame(2, 3);
        frame(3, 4);
        m.setSectionCount(3);
        m.FRAME[2].SECNUM = 2, m.FRAME[2].ANG = 30;
        m.FRAME[3].SECNUM = 3, m.FRAME[3].ANG = 90;
        CALC_FRAME_TRANSF(m, 2);
        CALC_FRAME_TRANSF(m, 3);
        addLoad(m, frameLoad(2, 2, -10));
        addLoad(m, frameLoad(1, 1, -1));
        addLoad(m, frameLoad(3, 3, 5));
        addLoad(m, frameLoad(2, 1, 2));
        TLOAD joint;
        joint.NUM = 2, joint.TY = LOAD_JOINT, joint.LCASE = "DEAD", joint.F3 = -100;
        addLoad(m, joint);
    }
};

using Loads = std::vector<std::pair<int, double>>;

}  // namespace

TEST(Replicate, CopiesKeepSectionAngleAndDistributedLoads) {
    Loaded f;
    const TFRAME beam2 = f.m.FRAME[2];
    f.m.selectFrame(3);
    f.m.selectFrame(2);
    ASSERT_TRUE(REPLICATE(f.ws, {0, 0, 3000}, 2, false));
    ASSERT_EQ(f.m.NUM_FRAME, 7);
    // Copies in selection order, f = 1, 2 each: frame 3 -> 4, 5; frame 2 -> 6, 7.
    for (int k : {4, 5}) {
        EXPECT_EQ(f.m.FRAME[k].SECNUM, 3) << k;
        EXPECT_EQ(f.m.FRAME[k].ANG, 90) << k;
        EXPECT_EQ(loadsOn(f.m, k), (Loads{{3, 5}})) << k;
    }
    for (int k : {6, 7}) {
        EXPECT_EQ(f.m.FRAME[k].SECNUM, 2) << k;
        EXPECT_EQ(f.m.FRAME[k].ANG, 30) << k;
        EXPECT_EQ(loadsOn(f.m, k), (Loads{{2, -10}, {1, 2}})) << k;
        // Local axes of the angle: a parallel beam has the source's axes.
        EXPECT_DOUBLE_EQ(f.m.FRAME[k].TY, beam2.TY) << k;
        EXPECT_DOUBLE_EQ(f.m.FRAME[k].TZ, beam2.TZ) << k;
    }
    EXPECT_NE(beam2.TY, 0.0);   // the angle does turn axis 2
    // The originals keep theirs; the column and the joint load are untouched.
    EXPECT_EQ(loadsOn(f.m, 2), (Loads{{2, -10}, {1, 2}}));
    EXPECT_EQ(loadsOn(f.m, 1), (Loads{{1, -1}}));
    EXPECT_EQ(f.m.NUM_LOAD, 5 + 2 * 1 + 2 * 2);

    // With "Delete Original" the copies keep the loads and the originals' loads go with them.
    Loaded g;
    g.m.selectFrame(2);
    ASSERT_TRUE(REPLICATE(g.ws, {0, 5000, 0}, 1, true));
    ASSERT_EQ(g.m.NUM_FRAME, 3);
    // Frame 2 removed, the last frame (the copy, 4) moved into number 2.
    EXPECT_EQ(g.m.NODE[g.m.FRAME[2].I].Y, 5000);
    EXPECT_EQ(g.m.FRAME[2].SECNUM, 2);
    EXPECT_EQ(g.m.FRAME[2].ANG, 30);
    EXPECT_EQ(loadsOn(g.m, 2), (Loads{{2, -10}, {1, 2}}));
    EXPECT_EQ(loadsOn(g.m, 3), (Loads{{3, 5}}));
    EXPECT_EQ(loadsOn(g.m, 4), Loads{});
    EXPECT_EQ(g.m.NUM_LOAD, 5);
}

TEST(Move, MovedFramesKeepSectionAngleAndDistributedLoads) {
    Loaded f;
    f.m.selectFrame(2);
    f.m.selectFrame(3);
    ASSERT_TRUE(MOVE_SELECTION(f.ws, {0, 4000, 0}));
    ASSERT_EQ(f.m.NUM_FRAME, 3);
    // The copies take the numbers in reverse order: frame 2's slot holds the moved frame 3.
    EXPECT_EQ(f.m.NODE[f.m.FRAME[2].I].X, 6000);
    EXPECT_EQ(f.m.NODE[f.m.FRAME[2].I].Y, 4000);
    EXPECT_EQ(f.m.FRAME[2].SECNUM, 3);
    EXPECT_EQ(f.m.FRAME[2].ANG, 90);
    EXPECT_EQ(loadsOn(f.m, 2), (Loads{{3, 5}}));
    EXPECT_EQ(f.m.NODE[f.m.FRAME[3].I].X, 0);
    EXPECT_EQ(f.m.FRAME[3].SECNUM, 2);
    EXPECT_EQ(f.m.FRAME[3].ANG, 30);
    EXPECT_EQ(loadsOn(f.m, 3), (Loads{{2, -10}, {1, 2}}));
    // The column and the joint load stay as they were.
    EXPECT_EQ(loadsOn(f.m, 1), (Loads{{1, -1}}));
    EXPECT_EQ(f.m.NUM_LOAD, 5);
    int joints = 0;
    for (int r = 1; r <= f.m.NUM_LOAD; ++r)
        if (f.m.LOAD[r].TY == LOAD_JOINT) {
            ++joints;
            EXPECT_EQ(f.m.LOAD[r].NUM, 2);
            EXPECT_EQ(f.m.LOAD[r].F3, -100);
        }
    EXPECT_EQ(joints, 1);
}

TEST(ReplicateAndMove, NothingToDoIsSaidAndChangesNothing) {
    struct Case {
        const char* what;
        bool (*run)(Workspace&);
        const char* message;
    };
    const Case cases[] = {
        {"replicate 0 times", [](Workspace& ws) { return REPLICATE(ws, {0, 0, 3000}, 0, true); },
         "Replicate: the number of copies is 0; it must be at least 1. Nothing was changed."},
        {"replicate -2 times", [](Workspace& ws) { return REPLICATE(ws, {0, 0, 3000}, -2, false); },
         "Replicate: the number of copies is -2; it must be at least 1. Nothing was changed."},
        {"replicate by nothing", [](Workspace& ws) { return REPLICATE(ws, {0, 0, 0}, 3, true); },
         "Replicate: dx, dy and dz are all 0, so every copy would lie on its original. Nothing was changed."},
        {"move by nothing", [](Workspace& ws) { return MOVE_SELECTION(ws, {0, 0, 0}); },
         "Move: Delta X, Delta Y and Delta Z are all 0. Nothing was moved."},
    };
    for (const Case& c : cases) {
        Loaded f;
        f.m.selectNode(1);
        f.m.selectFrame(2);
        f.m.clearModified();
        const Model before = f.m;
        EXPECT_FALSE(c.run(f.ws)) << c.what;
        EXPECT_EQ(f.ui.messages, std::vector<std::string>{c.message}) << c.what;
        EXPECT_EQ(f.m.NUM_NODE, before.NUM_NODE) << c.what;
        EXPECT_EQ(f.m.NUM_FRAME, before.NUM_FRAME) << c.what;
        EXPECT_EQ(f.m.NUM_LOAD, before.NUM_LOAD) << c.what;
        EXPECT_EQ(f.m.NUM_SEL_NODE, 1) << c.what;   // the selection stays for another try
        EXPECT_EQ(f.m.NUM_SEL_FRAME, 1) << c.what;
        EXPECT_FALSE(f.m.modified()) << c.what;
    }
    // A small offset is an offset: nodes move by it.
    Loaded g;
    g.m.selectNode(4);
    EXPECT_TRUE(MOVE_SELECTION(g.ws, {0, 0, 0.5}));
    EXPECT_EQ(g.at(4), (P3{12000, 0, 3000.5}));
}

TEST(Extrude, ChainsOfFramesFromEachNode) {
    Fixture f;
    f.node(0, 0, 0);
    f.node(5000, 0, 0);
    f.m.selectNode(1);
    f.m.selectNode(2);
    EXTRUDE(f.ws, {0, 0, 3000}, 2);
    ASSERT_EQ(f.m.NUM_NODE, 6);
    EXPECT_EQ(f.at(3), (P3{0, 0, 3000}));
    EXPECT_EQ(f.at(6), (P3{5000, 0, 6000}));
    ASSERT_EQ(f.m.NUM_FRAME, 4);
    EXPECT_EQ(f.ends(1), (Ends{1, 3}));
    EXPECT_EQ(f.ends(2), (Ends{3, 4}));
    EXPECT_EQ(f.ends(3), (Ends{2, 5}));
    EXPECT_EQ(f.ends(4), (Ends{5, 6}));
    EXPECT_EQ(f.m.NUM_SEL_NODE, 0);
}

TEST(Merge, ThreeNodesAndToleranceZero) {
    Fixture f;
    f.rawNode(0, 0, 0);     // 1
    f.rawNode(5, 0, 0);     // 2: within 10 of node 1
    f.rawNode(500, 0, 0);   // 3
    f.rawNode(0, 3000, 0);  // 4
    f.rawFrame(2, 4);
    f.rawFrame(3, 4);
    f.m.setLoadCount(1);
    f.m.LOAD[1] = {2, LOAD_JOINT, "DEAD", 0, 10, 0, 0, 0, 0, 0};
    for (int k : {1, 2, 3}) f.m.selectNode(k);
    EXPECT_EQ(MERGE_SELECTED_NODES(f.ws, 10), 1);
    ASSERT_EQ(f.m.NUM_NODE, 3);
    // Node 4 moved into number 2.
    EXPECT_EQ(f.at(2), (P3{0, 3000, 0}));
    EXPECT_EQ(f.ends(1), (Ends{1, 2}));
    EXPECT_EQ(f.ends(2), (Ends{3, 2}));
    EXPECT_EQ(f.m.LOAD[1].NUM, 1);
    EXPECT_EQ(f.m.NUM_SEL_NODE, 0);

    Fixture g;
    g.rawNode(0, 0, 0);
    g.rawNode(0.001, 0, 0);
    g.rawNode(0, 0, 0);   // 1 and 3 share a place, 2 does not
    for (int k : {1, 2, 3, 1}) g.m.selectNode(k);   // node 1 listed twice: it is not merged into itself
    EXPECT_EQ(MERGE_SELECTED_NODES(g.ws, 0), 1);
    EXPECT_EQ(g.m.NUM_NODE, 2);
    EXPECT_EQ(g.at(2), (P3{0.001, 0, 0}));
}

TEST(Merge, ANodeCaughtByAMergedNodeGoesToTheSurvivor) {
    // Selection a, b, c on a line 8 apart: b is merged into a; c, within 10 of b only, must
    // not end up on the removed b.
    Fixture f;
    f.rawNode(0, 0, 0);
    f.rawNode(8, 0, 0);
    f.rawNode(16, 0, 0);
    f.rawNode(0, 5000, 0);
    f.rawFrame(3, 4);
    for (int k : {1, 2, 3}) f.m.selectNode(k);
    EXPECT_EQ(MERGE_SELECTED_NODES(f.ws, 10), 2);
    ASSERT_EQ(f.m.NUM_NODE, 2);
    EXPECT_EQ(f.at(1), (P3{0, 0, 0}));
    EXPECT_EQ(f.ends(1), (Ends{1, 2}));
}

namespace {
// The merge command step by step through MERGE_NODE and DELETE_NODE2 (with every catch going
// to the survivor): the command's bulk version must give the same tables.
void mergeStepByStep(Workspace& ws, double t) {
    Model& m = ws.model;
    std::vector<int> sel;
    for (int n : m.selectedNodes())
        if (std::find(sel.begin(), sel.end(), n) == sel.end()) sel.push_back(n);
    std::vector<int> into(static_cast<std::size_t>(m.NUM_NODE) + 1, 0);
    for (int k = 1; k <= m.NUM_NODE; ++k) m.NODE[k].DEL = FLAG_FALSE;
    for (std::size_t j = 0; j < sel.size(); ++j) {
        const int a = sel[j];
        const int keeper = into[a] ? into[a] : a;
        for (std::size_t i = j + 1; i < sel.size(); ++i) {
            const int b = sel[i];
            if (into[b]) continue;
            const double dx = m.NODE[a].X - m.NODE[b].X, dy = m.NODE[a].Y - m.NODE[b].Y,
                         dz = m.NODE[a].Z - m.NODE[b].Z;
            if (std::sqrt(dx * dx + dy * dy + dz * dz) > t) continue;
            m.NODE[b].DEL = FLAG_TRUE;
            into[b] = keeper;
            MERGE_NODE(ws.model, keeper, b);
        }
    }
    int marked = 0;
    for (int k = 1; k <= m.NUM_NODE; ++k) marked += m.NODE[k].DEL ? 1 : 0;
    int removed = 0;
    while (removed < marked) {
        const int start = m.NUM_NODE;
        for (int p = 1; p <= start; ++p) {
            if (p > m.NUM_NODE || !m.NODE[p].DEL) continue;
            DELETE_NODE2(ws.model, p);
            ++removed;
        }
    }
    m.NUM_SEL_NODE = 0;
}
}  // namespace

TEST(Merge, SameTablesAsTheStepByStepMerge) {
    std::mt19937 rng(7);
    // Points on a 100 mm lattice, each shifted 0, 15 or 30 along X: exact doubles for t = 0,
    // chains 15 apart (caught through merged nodes) for t = 20.
    for (double t : {0.0, 20.0, 60.0}) {
        Fixture a;
        std::uniform_int_distribution<int> cell(0, 6);
        std::uniform_int_distribution<int> shift(0, 2);
        for (int k = 0; k < 300; ++k) {
            a.m.setNodeCount(a.m.NUM_NODE + 1);
            TNODE& n = a.m.NODE[a.m.NUM_NODE];
            n.X = 100.0 * cell(rng) + 15.0 * shift(rng);
            n.Y = 100.0 * cell(rng);
            n.Z = (k % 5 == 0) ? n.X : 0;
            n.FIX[1] = k;
        }
        std::uniform_int_distribution<int> pick(1, 300);
        for (int k = 0; k < 400; ++k) {
            a.m.setFrameCount(a.m.NUM_FRAME + 1);
            a.m.FRAME[a.m.NUM_FRAME].I = pick(rng);
            a.m.FRAME[a.m.NUM_FRAME].J = pick(rng);
        }
        for (int k = 0; k < 100; ++k) {
            a.m.setLoadCount(a.m.NUM_LOAD + 1);
            a.m.LOAD[a.m.NUM_LOAD].TY = LOAD_JOINT;
            a.m.LOAD[a.m.NUM_LOAD].NUM = pick(rng);
        }
        for (int k = 0; k < 250; ++k) a.m.selectNode(pick(rng));
        Fixture b;
        b.m = a.m;
        b.m.invalidateNodeIndex();
        const int removed = MERGE_SELECTED_NODES(a.ws, t);
        mergeStepByStep(b.ws, t);
        EXPECT_GT(removed, 20);
        ASSERT_EQ(a.m.NUM_NODE, b.m.NUM_NODE) << t;
        for (int k = 1; k <= a.m.NUM_NODE; ++k) ASSERT_EQ(a.m.NODE[k].FIX[1], b.m.NODE[k].FIX[1]) << k;
        for (int k = 1; k <= a.m.NUM_FRAME; ++k) {
            ASSERT_EQ(a.ends(k), b.ends(k)) << k;
            ASSERT_TRUE(a.m.validNode(a.m.FRAME[k].I) && a.m.validNode(a.m.FRAME[k].J));
        }
        for (int k = 1; k <= a.m.NUM_LOAD; ++k) ASSERT_EQ(a.m.LOAD[k].NUM, b.m.LOAD[k].NUM) << k;
    }
}

TEST(AddNode, AddsOnlyAwayFromExistingNodes) {
    Fixture f;
    f.node(0, 0, 0);
    EXPECT_EQ(ADD_SINGLE_NODE(f.ws, 5, 0, 0), 0);
    EXPECT_EQ(ADD_SINGLE_NODE(f.ws, 10, 0, 0), 2);
    EXPECT_EQ(f.m.NUM_NODE, 2);
    EXPECT_GE(f.ui.fullRedraws, 2);
}
