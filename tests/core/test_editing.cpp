// Editing primitives: proximity box, duplicate rules, swap-with-last removal and re-pointing.
#include <gtest/gtest.h>

#include <random>

#include "RecordingUi.h"
#include "model/Editing.h"
#include "workspace/Workspace.h"

using namespace kavrel;

namespace {

struct Fixture {
    RecordingUi ui;
    Workspace ws{ui};
    // A reference to the model inside this fixture's own ws, so ws must be declared first. A
    // copied fixture would still refer to the model of the original.
    Model& m = ws.model;

    // Nodes 1..n at x = 1000 * (k - 1).
    void nodesOnALine(int n) {
        // A failed ASSERT leaves just this method, and the test that called it goes on. The
        // spacing of 1000 keeps the nodes far outside each other's 10 mm box, so number k is
        // certain to be at 1000 * (k - 1).
        for (int k = 1; k <= n; ++k) ASSERT_EQ(ADD_NEW_NODE(ws.model, *ws.ui, 1000.0 * (k - 1), 0, 0), k);
    }
    // Writes the record straight into the table and returns its number, so a test can look at the
    // same record after an edit. F1 and F6 are both set so that zeroing can be checked at the
    // first and the last component.
    int jointLoad(int node, double f1) {
        const int k = m.NUM_LOAD + 1;
        m.setLoadCount(k);
        m.LOAD[k].TY = LOAD_JOINT;
        m.LOAD[k].NUM = node;
        m.LOAD[k].LCASE = "DEAD";
        m.LOAD[k].F1 = f1;
        m.LOAD[k].F6 = f1;
        return k;
    }
    std::pair<int, int> ends(int f) const { return {m.FRAME[f].I, m.FRAME[f].J}; }
};

}  // namespace

TEST(AddNewNode, ProximityIsAStrictTenMillimetreBox) {
    struct Case {
        double x, y, z;
        bool added;
    };
    // One axis at 10 or more is enough to make a point new: (9.9, 9.9, 10) is added, while (9, 9,
    // 9.999) is refused although it is about 16 away from the origin.
    const Case cases[] = {
        {5, 5, 5, false},   {10, 0, 0, true},     {9, 9, 9.999, false}, {-9.999, 0, 0, false},
        {0, -10, 0, true},  {9.9, 9.9, 10, true}, {0, 0, 0, false},     {7, 7, -10.5, true},
    };
    for (const Case& c : cases) {
        Fixture f;
        ADD_NEW_NODE(f.ws.model, *f.ws.ui, 0, 0, 0);
        // The result is the new node's number, or 0 when an existing node is too near.
        const int k = ADD_NEW_NODE(f.ws.model, *f.ws.ui, c.x, c.y, c.z);
        EXPECT_EQ(k != 0, c.added) << c.x << "," << c.y << "," << c.z;
        EXPECT_EQ(f.m.NUM_NODE, c.added ? 2 : 1);
        EXPECT_EQ(f.ui.panels[3], c.added ? "2" : "1");  // refreshed either way
    }
}

TEST(AddNewNode, KeepsCoordinatesUnroundedAndRedrawsNothing) {
    Fixture f;
    ADD_NEW_NODE(f.ws.model, *f.ws.ui, 1.23456789, -2.5, 3e-7);
    EXPECT_EQ(f.m.NODE[1].X, 1.23456789);
    EXPECT_EQ(f.m.NODE[1].Z, 3e-7);
    // Redrawing is left to the caller, so adding many nodes in a row costs no redraws.
    EXPECT_EQ(f.ui.fullRedraws + f.ui.fastRedraws, 0);
}

TEST(AddNewFrame, RejectsSelfLoopsDuplicatesAndMissingNodesButAlwaysRedraws) {
    Fixture f;
    f.nodesOnALine(5);
    // This frame is the one that the later calls collide with. Of the five refused calls, (2, 5)
    // and (5, 2) show that a duplicate is found in either direction, and 0 and 6 lie just outside
    // the node numbers 1 to 5.
    EXPECT_EQ(ADD_NEW_FRAME(f.ws.model, *f.ws.ui, 5, 2), 1);
    EXPECT_EQ(ADD_NEW_FRAME(f.ws.model, *f.ws.ui, 3, 3), 0);
    EXPECT_EQ(ADD_NEW_FRAME(f.ws.model, *f.ws.ui, 2, 5), 0);
    EXPECT_EQ(ADD_NEW_FRAME(f.ws.model, *f.ws.ui, 5, 2), 0);
    EXPECT_EQ(ADD_NEW_FRAME(f.ws.model, *f.ws.ui, 0, 1), 0);
    EXPECT_EQ(ADD_NEW_FRAME(f.ws.model, *f.ws.ui, 1, 6), 0);
    EXPECT_EQ(f.m.NUM_FRAME, 1);
    // Six calls give six redraws, five of them for frames that were not added.
    EXPECT_EQ(f.ui.fullRedraws, 6);
    const TFRAME& fr = f.m.FRAME[1];
    EXPECT_EQ(fr.SECNUM, 1);
    EXPECT_EQ(fr.SHOW_ITEM, FLAG_TRUE);
    // Local axes are computed: member along -X gives axis 3 = +Y.
    EXPECT_NEAR(fr.TZ, 1.0, 1e-12);
    EXPECT_NEAR(fr.GY, 1.0, 1e-12);
}

TEST(AddNewFrame2, JoinsLowestNumberedNearNodesEvenWhenDegenerate) {
    Fixture f;
    f.nodesOnALine(3);
    ADD_NEW_NODE(f.ws.model, *f.ws.ui, 2005, 0, 0);   // too near node 3: not added
    // The index does not notice a coordinate written directly into the table, so
    // invalidateNodeIndex() has to follow, or later lookups could miss node 4.
    f.m.setNodeCount(4);              // a twin of node 2 at the same place, added by hand
    f.m.NODE[4].X = 1000;
    f.m.invalidateNodeIndex();
    // The first point is within 10 of both node 2 and its twin node 4, and the lower number wins.
    // Unlike ADD_NEW_FRAME, this function checks neither for equal ends nor for duplicates.
    EXPECT_EQ(ADD_NEW_FRAME2(f.ws.model, 1003, 2, -1, 4, 4, 4), 1);
    EXPECT_EQ(f.ends(1), std::make_pair(2, 1));
    EXPECT_EQ(ADD_NEW_FRAME2(f.ws.model, 1000, 0, 0, 1001, 0, 0), 2);  // same node at both ends
    EXPECT_EQ(f.ends(2), std::make_pair(2, 2));
    EXPECT_EQ(ADD_NEW_FRAME2(f.ws.model, 1003, 2, -1, 4, 4, 4), 3);    // duplicates are added
    EXPECT_EQ(ADD_NEW_FRAME2(f.ws.model, 500, 0, 0, 0, 0, 0), 0);      // no node near P
    EXPECT_EQ(f.m.NUM_FRAME, 3);
    EXPECT_EQ(f.ui.fullRedraws, 0);
}

TEST(DeleteFrame, MatchesEndsInOrderAndSwapsInTheLast) {
    Fixture f;
    f.nodesOnALine(5);
    ADD_NEW_FRAME(f.ws.model, *f.ws.ui, 2, 5);
    ADD_NEW_FRAME(f.ws.model, *f.ws.ui, 1, 2);
    ADD_NEW_FRAME(f.ws.model, *f.ws.ui, 3, 4);
    // The frame was added as 2 to 5, so the reversed pair does not match and nothing is removed.
    // ADD_NEW_FRAME, in contrast, treats the two directions as the same frame.
    EXPECT_FALSE(DELETE_FRAME(f.ws.model, *f.ws.ui, 5, 2));
    EXPECT_EQ(f.m.NUM_FRAME, 3);
    EXPECT_TRUE(DELETE_FRAME(f.ws.model, *f.ws.ui, 2, 5));
    EXPECT_EQ(f.m.NUM_FRAME, 2);
    // Frame 3 has taken number 1, so frame numbers held from before a removal may name a different
    // frame after it.
    EXPECT_EQ(f.ends(1), std::make_pair(3, 4));
    EXPECT_EQ(f.ui.panels[5], "2");
    EXPECT_TRUE(DELETE_FRAME(f.ws.model, *f.ws.ui, 1, 2));   // the last one: nothing moves
    EXPECT_EQ(f.m.NUM_FRAME, 1);
    EXPECT_EQ(f.ends(1), std::make_pair(3, 4));
    // Slot 0 is unused, so the table is one longer than the count; the removed slot must be cut
    // off, not just left behind.
    EXPECT_EQ(f.m.FRAME.size(), 2u);
}

TEST(DeleteFrame, DistributedLoadsFollowTheirFrames) {
    // Frame 1 is removed and frame 3 moves into its number: frame 1's load goes, frame 3's
    // loads now name frame 1, frame 2's load and the joint load on node 3 stay as they were.
    Fixture f;
    f.nodesOnALine(5);
    ADD_NEW_FRAME(f.ws.model, *f.ws.ui, 1, 2);
    ADD_NEW_FRAME(f.ws.model, *f.ws.ui, 2, 3);
    ADD_NEW_FRAME(f.ws.model, *f.ws.ui, 3, 4);
    // Frame loads get the same value in F1 and F2, joint loads get 0 in F2.
    const auto load = [](int ty, int num, double f1) {
        TLOAD l;
        l.TY = ty, l.NUM = num, l.F1 = f1, l.F2 = ty == LOAD_FRAME ? f1 : 0, l.LCASE = "DEAD";
        return l;
    };
    f.m.setLoadCount(5);
    f.m.LOAD[1] = load(LOAD_FRAME, 3, 30);
    f.m.LOAD[2] = load(LOAD_FRAME, 1, 10);
    f.m.LOAD[3] = load(LOAD_JOINT, 3, 5);
    f.m.LOAD[4] = load(LOAD_FRAME, 2, 20);
    f.m.LOAD[5] = load(LOAD_FRAME, 3, 31);
    EXPECT_TRUE(DELETE_FRAME(f.ws.model, *f.ws.ui, 1, 2));
    ASSERT_EQ(f.m.NUM_LOAD, 4);
    // The remaining records keep their order, unlike the frames, where the last one fills the gap.
    // The loads of removed frame 1 have to go before those of frame 3 are renumbered to 1, since
    // afterwards the two could not be told apart.
    const std::pair<int, double> expected[] = {{1, 30}, {3, 5}, {2, 20}, {1, 31}};
    for (int r = 1; r <= 4; ++r) {
        EXPECT_EQ(f.m.LOAD[r].NUM, expected[r - 1].first) << r;
        EXPECT_EQ(f.m.LOAD[r].F1, expected[r - 1].second) << r;
    }
    // The NUM of a joint load is a node number, so its 3 must not be renumbered together with
    // frame 3.
    EXPECT_EQ(f.m.LOAD[2].TY, LOAD_JOINT);
    EXPECT_EQ(f.ends(1), std::make_pair(3, 4));
}

TEST(DeleteNodeFrame, RemovesEveryFrameAtTheNodeAndZeroesItsLoads) {
    Fixture f;
    f.nodesOnALine(5);
    // Frames at node 3 placed so that later ones move into examined numbers.
    ADD_NEW_FRAME(f.ws.model, *f.ws.ui, 3, 1);
    ADD_NEW_FRAME(f.ws.model, *f.ws.ui, 1, 2);
    ADD_NEW_FRAME(f.ws.model, *f.ws.ui, 2, 3);
    ADD_NEW_FRAME(f.ws.model, *f.ws.ui, 4, 5);
    ADD_NEW_FRAME(f.ws.model, *f.ws.ui, 3, 4);
    ADD_NEW_FRAME(f.ws.model, *f.ws.ui, 5, 3);
    const int l3 = f.jointLoad(3, 10);
    const int l1 = f.jointLoad(1, 20);
    // Removing frame 1 brings frame 6, which is 5 to 3, into number 1. A forward pass that moved
    // straight on to number 2 would leave it in place, so a number has to be examined again after
    // each removal. Frames 1-2 and 4-5 are the two that remain.
    DELETE_NODE_FRAME(f.ws.model, *f.ws.ui, 3);
    ASSERT_EQ(f.m.NUM_FRAME, 2);
    for (int k = 1; k <= 2; ++k) EXPECT_TRUE(f.m.FRAME[k].I != 3 && f.m.FRAME[k].J != 3);
    // The node itself stays, and so do its load records, whose values become 0.
    EXPECT_EQ(f.m.NUM_NODE, 5);
    EXPECT_EQ(f.m.LOAD[l3].F1, 0.0);
    EXPECT_EQ(f.m.LOAD[l3].F6, 0.0);
    EXPECT_EQ(f.m.LOAD[l1].F1, 20.0);

    f.jointLoad(4, 5);
    DELETE_NODE_FRAME(f.ws.model, *f.ws.ui, 2);  // node 2 has frame 1-2 only
    EXPECT_EQ(f.m.NUM_FRAME, 1);
    Fixture g;
    g.nodesOnALine(2);
    const int l = g.jointLoad(2, 9);
    DELETE_NODE_FRAME(g.ws.model, *g.ws.ui, 2);  // no frames: loads zeroed all the same
    EXPECT_EQ(g.m.LOAD[l].F1, 0.0);
}

TEST(DeleteNode, RenumbersTheLastNodeIntoTheGap) {
    Fixture f;
    f.nodesOnALine(5);
    ADD_NEW_FRAME(f.ws.model, *f.ws.ui, 5, 3);
    ADD_NEW_FRAME(f.ws.model, *f.ws.ui, 4, 5);
    // One load sits on the node to be removed and one on the last node, because the two are
    // treated differently: the first is zeroed, the second keeps its values and gets the new
    // number.
    const int onRemoved = f.jointLoad(2, 7);
    const int onLast = f.jointLoad(5, 8);
    f.m.NODE[5].FIX[1] = 1;
    // This point is well inside the 10 mm box of node 2, yet it must not match: removal compares
    // coordinates exactly.
    EXPECT_FALSE(DELETE_NODE(f.ws.model, 1000.001, 0, 0));  // exact match only
    EXPECT_TRUE(DELETE_NODE(f.ws.model, 1000, 0, 0));
    EXPECT_EQ(f.m.NUM_NODE, 4);
    // Node 5 moves into number 2 with its whole record, including FIX. Frames that ended at 5 must
    // now end at 2, so 5-3 becomes 2-3 and 4-5 becomes 4-2.
    EXPECT_EQ(f.m.NODE[2].X, 4000.0);
    EXPECT_EQ(f.m.NODE[2].FIX[1], 1);
    EXPECT_EQ(f.ends(1), std::make_pair(2, 3));
    EXPECT_EQ(f.ends(2), std::make_pair(4, 2));
    EXPECT_EQ(f.m.LOAD[onLast].NUM, 2);
    EXPECT_EQ(f.m.LOAD[onLast].F1, 8.0);
    EXPECT_EQ(f.m.LOAD[onRemoved].NUM, 2);   // zero-valued record on the node that took number 2
    EXPECT_EQ(f.m.LOAD[onRemoved].F1, 0.0);
    // The moved node is still found where it stands.
    EXPECT_EQ(ADD_NEW_NODE(f.ws.model, *f.ws.ui, 4000, 0, 0), 0);
    // The place of the removed node is free again, so a node can be added there and takes the next
    // number.
    EXPECT_EQ(ADD_NEW_NODE(f.ws.model, *f.ws.ui, 1000, 0, 0), 5);
}

TEST(DeleteNode, LastNodeMovesNothingAndLeavesNoLoadOnAMissingNode) {
    Fixture f;
    f.nodesOnALine(3);
    ADD_NEW_FRAME(f.ws.model, *f.ws.ui, 1, 2);
    f.jointLoad(3, 4);
    f.jointLoad(1, 6);
    EXPECT_TRUE(DELETE_NODE(f.ws.model, 2000, 0, 0));
    EXPECT_EQ(f.m.NUM_NODE, 2);
    EXPECT_EQ(f.ends(1), std::make_pair(1, 2));
    // The load on node 3 is dropped because no node takes over that number. In the previous test
    // number 2 was filled again, so its zeroed record could stay. The load on node 1 moves up to
    // record 1.
    ASSERT_EQ(f.m.NUM_LOAD, 1);
    EXPECT_EQ(f.m.LOAD[1].NUM, 1);
}

TEST(DeleteNode2AndMerge, RepointReferences) {
    Fixture f;
    f.nodesOnALine(4);
    ADD_NEW_FRAME(f.ws.model, *f.ws.ui, 1, 2);
    ADD_NEW_FRAME(f.ws.model, *f.ws.ui, 2, 4);
    const int l2 = f.jointLoad(2, 1);
    const int l4 = f.jointLoad(4, 1);
    // The first number is the node that is kept. Node 2 loses its frames and loads but remains in
    // the table, which is why the count is still 4 and a separate DELETE_NODE2 follows.
    MERGE_NODE(f.ws.model, 3, 2);   // everything of node 2 goes to node 3
    EXPECT_EQ(f.ends(1), std::make_pair(1, 3));
    EXPECT_EQ(f.ends(2), std::make_pair(3, 4));
    EXPECT_EQ(f.m.LOAD[l2].NUM, 3);
    EXPECT_EQ(f.m.NUM_NODE, 4);
    EXPECT_TRUE(DELETE_NODE2(f.ws.model, 2));
    EXPECT_EQ(f.m.NUM_NODE, 3);
    // Node 4 has moved into number 2, so the frame 3-4 now reads 3-2 and the load on node 4 names
    // node 2.
    EXPECT_EQ(f.ends(2), std::make_pair(3, 2));
    EXPECT_EQ(f.m.LOAD[l4].NUM, 2);
    EXPECT_EQ(f.m.LOAD[l4].F1, 1.0);   // DELETE_NODE2 zeroes nothing
    // Out-of-range numbers change nothing.
    EXPECT_FALSE(DELETE_NODE2(f.ws.model, 0));
    // Three nodes are left, so 4 is the first number past the end.
    EXPECT_FALSE(DELETE_NODE2(f.ws.model, 4));
    // Had this taken effect, frame 1 would start at node 9, which does not exist.
    MERGE_NODE(f.ws.model, 9, 1);
    MERGE_NODE(f.ws.model, 1, 0);
    EXPECT_EQ(f.ends(1), std::make_pair(1, 3));
    EXPECT_EQ(f.m.NUM_NODE, 3);
}

TEST(AutoClearPoints, RemovesExactlyTheUnusedNodes) {
    Fixture f;
    f.nodesOnALine(3);            // nothing uses node 1
    ADD_NEW_FRAME(f.ws.model, *f.ws.ui, 2, 3);
    // Node 4: an unused twin of the used node 2. Removing "the node at its coordinates" would
    // take node 2 and leave frame 1 pointing at whatever moved into its number.
    f.m.setNodeCount(4);
    f.m.NODE[4].X = 1000;
    f.m.invalidateNodeIndex();
    ADD_NEW_NODE(f.ws.model, *f.ws.ui, 9000, 0, 0);   // node 5, unused
    AUTO_CLEAR_POINTS(f.ws.model, *f.ws.ui);
    ASSERT_EQ(f.m.NUM_NODE, 2);
    // Nodes may have been renumbered while the table was cleared, so the ends are checked by their
    // coordinates.
    const TFRAME& fr = f.m.FRAME[1];
    EXPECT_EQ(f.m.NODE[fr.I].X, 1000.0);
    EXPECT_EQ(f.m.NODE[fr.J].X, 2000.0);
    EXPECT_NE(fr.I, fr.J);
    // One redraw comes from ADD_NEW_FRAME and one from AUTO_CLEAR_POINTS, however many nodes the
    // latter removes.
    EXPECT_EQ(f.ui.fullRedraws, 2);

    Fixture all;                       // every node used: nothing changes
    all.nodesOnALine(3);
    ADD_NEW_FRAME(all.ws.model, *all.ws.ui, 1, 2);
    ADD_NEW_FRAME(all.ws.model, *all.ws.ui, 2, 3);
    AUTO_CLEAR_POINTS(all.ws.model, *all.ws.ui);
    EXPECT_EQ(all.m.NUM_NODE, 3);

    Fixture none;                      // no frames: every node goes
    none.nodesOnALine(4);
    AUTO_CLEAR_POINTS(none.ws.model, *none.ws.ui);
    EXPECT_EQ(none.m.NUM_NODE, 0);
}

TEST(AddFrameSelectedTwoPoints, PairsInSelectionOrderAndClearsTheSelection) {
    Fixture f;
    f.nodesOnALine(4);
    f.m.selectNode(3);
    f.m.selectNode(1);
    f.m.selectNode(4);
    ADD_FRAME_SELECTED_TWO_POINTS(f.ws.model, *f.ws.ui);
    ASSERT_EQ(f.m.NUM_FRAME, 1);
    // The pair is taken in the order of selection, so the frame runs from 3 to 1. Node 4 has no
    // partner: it gives no frame, and its selection is cleared too.
    EXPECT_EQ(f.ends(1), std::make_pair(3, 1));
    EXPECT_EQ(f.m.NUM_SEL_NODE, 0);
    EXPECT_EQ(f.ui.fullRedraws, 1);

    f.m.selectNode(2);
    f.m.selectNode(99);   // names no node: the pair is skipped
    // Node 2 is selected a second time on purpose. The list keeps repeats, so the pairs are (2,
    // 99) and (2, 4); if the repeat were dropped, the second pair would not exist.
    f.m.selectNode(2);
    f.m.selectNode(4);
    ADD_FRAME_SELECTED_TWO_POINTS(f.ws.model, *f.ws.ui);
    EXPECT_EQ(f.m.NUM_FRAME, 2);
    EXPECT_EQ(f.ends(2), std::make_pair(2, 4));
}

// The proximity index must answer exactly what a scan of the table answers, through any mix of
// additions and removals.
TEST(NodeIndex, AgreesWithALinearScan) {
    Fixture f;
    // The fixed seed makes a failing run repeatable.
    std::mt19937 rng(7);
    // The range is small compared with the 10 mm box, and z is narrowed further to -15 to 15, so
    // near hits are frequent. Negative coordinates are included on purpose.
    std::uniform_real_distribution<double> coord(-60, 60);
    // The reference answer: the lowest numbered node inside the strict box, or 0. The index has to
    // return the same number, not just some node that is near.
    auto scanNear = [&](double x, double y, double z) {
        for (int k = 1; k <= f.m.NUM_NODE; ++k) {
            const TNODE& n = f.m.NODE[k];
            if (std::fabs(n.X - x) < 10 && std::fabs(n.Y - y) < 10 && std::fabs(n.Z - z) < 10)
                return k;
        }
        return 0;
    };
    for (int step = 0; step < 4000; ++step) {
        const double x = coord(rng), y = coord(rng), z = coord(rng) / 4;
        switch (rng() % 4) {
            case 0:
            case 1: {
                // Worked out before the call, because adding the node changes both the count and
                // the result of the scan.
                const int expected = scanNear(x, y, z) == 0 ? f.m.NUM_NODE + 1 : 0;
                ASSERT_EQ(ADD_NEW_NODE(f.ws.model, *f.ws.ui, x, y, z), expected);
                break;
            }
            case 2:
                // With no nodes there is nothing to pick, and the modulo below would divide by
                // zero.
                if (f.m.NUM_NODE > 0) {
                    const int k = 1 + static_cast<int>(rng() % f.m.NUM_NODE);
                    if (rng() % 2)
                        DELETE_NODE(f.ws.model, f.m.NODE[k].X, f.m.NODE[k].Y, f.m.NODE[k].Z);
                    else
                        DELETE_NODE2(f.ws.model, k);
                }
                break;
            default:
                // Compares the index with the scan directly, without changing the model in
                // between.
                ASSERT_EQ(f.m.nodeIndex().findNear(f.m.NODE, x, y, z), scanNear(x, y, z));
        }
    }
}
