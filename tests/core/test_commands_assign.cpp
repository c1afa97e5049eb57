// Joint and frame assignments: restraints, joint loads, masses, local-axis angles, selection
// by section.
#include <gtest/gtest.h>

#include <cmath>

#include "RecordingUi.h"
#include "commands/FrameAssign.h"
#include "commands/JointAssign.h"
#include "model/Editing.h"
#include "model/LocalAxes.h"

using namespace kavrel;

namespace {

// Three nodes on a line with two frames; DEAD and LIVE cases.
struct Fixture {
    RecordingUi ui;
    // Declared after ui and before m, since members are set up in this order: the workspace needs
    // the user interface, and m refers to the model inside the workspace.
    Workspace ws{ui};
    Model& m = ws.model;
    Fixture() {
        ADD_NEW_NODE(ws.model, *ws.ui, 0, 0, 0);
        ADD_NEW_NODE(ws.model, *ws.ui, 3000, 0, 0);
        ADD_NEW_NODE(ws.model, *ws.ui, 3000, 0, 3000);
        ADD_NEW_FRAME(ws.model, *ws.ui, 1, 2);
        ADD_NEW_FRAME(ws.model, *ws.ui, 2, 3);
    }
    void select(std::initializer_list<int> nodes) {
        for (int n : nodes) m.selectNode(n);
    }
    // Writes a record straight into the model, without the assign command, so neither the
    // selection nor the displayed load case changes.
    TLOAD& addLoad(int node, const char* lcase, double f1) {
        m.setLoadCount(m.NUM_LOAD + 1);
        TLOAD& l = m.LOAD[m.NUM_LOAD];
        l.NUM = node, l.TY = LOAD_JOINT, l.LCASE = lcase, l.F1 = f1;
        return l;
    }
};

// The components count from 1, so slot 0 stays unused and d[1] is F1.
JointLoadValues fx(double v) {
    JointLoadValues d{};
    d[1] = v;
    return d;
}

}  // namespace

TEST(Restraints, FastButtonsAndAssignment) {
    struct Case {
        Restraints r;
        // Counts from 0, while FIX in the model counts from 1 with slot 0 unused; hence the k - 1
        // in the comparison.
        std::array<int, 6> fix;
    } cases[] = {{fixedSupport(), {1, 1, 1, 1, 1, 1}},
                 {pinnedSupport(), {1, 1, 1, 0, 0, 0}},
                 {verticalRoller(), {0, 0, 1, 0, 0, 0}},
                 {freeJoint(), {0, 0, 0, 0, 0, 0}}};
    for (const Case& c : cases) {
        Fixture f;
        // Starts with every direction fixed, so the check also shows that directions missing from
        // the new support are released and not merely left as they were.
        f.m.NODE[3].FIX = {0, 1, 1, 1, 1, 1, 1};
        f.select({1, 3});
        // Node 1 was selected first and is free; node 3 with its restraints does not count.
        ASSERT_EQ(restraintsOfFirstSelected(f.m)[1], false);
        ASSIGN_RESTRAINTS(f.ws, c.r);
        for (int n : {1, 3})
            for (int k = 1; k <= 6; ++k) EXPECT_EQ(f.m.NODE[n].FIX[k], c.fix[k - 1]);
        EXPECT_EQ(f.m.NODE[2].FIX, (std::array<std::int32_t, 7>{}));
        EXPECT_EQ(f.m.NUM_SEL_NODE, 0);
        EXPECT_GE(f.ui.fullRedraws, 1);
    }
    Fixture f;
    f.m.NODE[2].FIX[3] = 1;
    f.select({2});
    EXPECT_EQ(restraintsOfFirstSelected(f.m), verticalRoller());
    Restraints ry{};
    ry[5] = true;
    ASSIGN_RESTRAINTS(f.ws, ry);
    // The assignment replaces: direction 3, set before, is gone and only 5 remains.
    EXPECT_EQ(f.m.NODE[2].FIX, (std::array<std::int32_t, 7>{0, 0, 0, 0, 0, 1, 0}));
}

TEST(JointLoads, AddReplaceDelete) {
    Fixture f;
    f.addLoad(1, "LIVE", 7);
    // Add twice to a node without a DEAD record: one record with the sum.
    f.select({2});
    ASSERT_TRUE(ASSIGN_JOINT_LOADS(f.ws, "DEAD", LoadOption::Add, fx(10)));
    // Each successful assignment clears the selection, so the node has to be selected again before
    // the next one.
    f.select({2});
    ASSERT_TRUE(ASSIGN_JOINT_LOADS(f.ws, "DEAD", LoadOption::Add, fx(10)));
    ASSERT_EQ(f.m.NUM_LOAD, 2);
    EXPECT_EQ(f.m.LOAD[2].NUM, 2);
    EXPECT_EQ(f.m.LOAD[2].TY, LOAD_JOINT);
    EXPECT_EQ(f.m.LOAD[2].LCASE, "DEAD");
    EXPECT_EQ(f.m.LOAD[2].DIR, 0);
    EXPECT_DOUBLE_EQ(f.m.LOAD[2].F1, 20);
    // The display switches to the case just assigned; DEAD is case 1.
    EXPECT_EQ(f.ws.display.SHOW_LOAD_CASE, 1);
    EXPECT_EQ(f.ws.display.SHOW_LOAD_KIND, 1);
    EXPECT_EQ(f.m.NUM_SEL_NODE, 0);

    // Replace on a node with a DEAD record and one without: one change, one new record.
    JointLoadValues all{0, 1, 2, 3, 4, 5, 6};
    f.select({2, 3});
    ASSERT_TRUE(ASSIGN_JOINT_LOADS(f.ws, "DEAD", LoadOption::Replace, all));
    ASSERT_EQ(f.m.NUM_LOAD, 3);
    // Record k belongs to node k here: record 1 is the LIVE load of node 1, record 2 was made for
    // node 2 above, and record 3 is the new one for node 3.
    for (int k : {2, 3}) {
        const TLOAD& l = f.m.LOAD[k];
        EXPECT_EQ(l.NUM, k);
        EXPECT_EQ((std::array<double, 6>{l.F1, l.F2, l.F3, l.F4, l.F5, l.F6}),
                  (std::array<double, 6>{1, 2, 3, 4, 5, 6}));
    }

    // Delete zeroes this case's records, appends nothing, leaves other cases alone.
    f.select({1, 2});
    // The values 99 are ignored when deleting. Node 1 has a LIVE record, which stays in the list
    // with zeros; node 2 has only a DEAD record and keeps it.
    ASSERT_TRUE(ASSIGN_JOINT_LOADS(f.ws, "LIVE", LoadOption::Delete, fx(99)));
    EXPECT_EQ(f.m.NUM_LOAD, 3);
    EXPECT_DOUBLE_EQ(f.m.LOAD[1].F1, 0);
    EXPECT_DOUBLE_EQ(f.m.LOAD[2].F1, 1);
    EXPECT_EQ(f.ws.display.SHOW_LOAD_CASE, 2);
}

TEST(JointLoads, CaseNumberIsTheFirstMatchAndNoCaseChangesNothing) {
    Fixture f;
    f.m.NUM_CASE = 3;
    f.m.LOAD_CASE[2] = "DEAD";   // the name stands twice
    f.select({1});
    ASSERT_TRUE(ASSIGN_JOINT_LOADS(f.ws, "DEAD", LoadOption::Add, fx(1)));
    EXPECT_EQ(f.ws.display.SHOW_LOAD_CASE, 1);

    f.select({1});
    // Without a case name nothing is assigned: one message is shown, and the selection stays so
    // that the user can try again. The one record is from the call above.
    EXPECT_FALSE(ASSIGN_JOINT_LOADS(f.ws, "", LoadOption::Add, fx(1)));
    EXPECT_EQ(f.m.NUM_LOAD, 1);
    EXPECT_EQ(f.m.NUM_SEL_NODE, 1);
    EXPECT_EQ(f.ui.messages.size(), 1u);
}

TEST(JointLoads, FirstRecordOfTheFirstSelectedNode) {
    Fixture f;
    f.addLoad(2, "LIVE", 1);
    f.addLoad(3, "DEAD", 2);
    f.addLoad(3, "LIVE", 3);
    // Node 3 is selected first, so it wins over the lower node number 2. It has records 2 and 3,
    // and the lower record is returned. Records count from 1, so 0 below means none.
    f.select({3, 2});
    EXPECT_EQ(firstJointLoadOfFirstSelected(f.m), 2);
    f.m.NUM_SEL_NODE = 0;
    f.select({1});
    EXPECT_EQ(firstJointLoadOfFirstSelected(f.m), 0);
}

TEST(Masses, ReplaceAndDelete) {
    Fixture f;
    f.select({1, 3});
    ASSIGN_MASSES(f.ws, false, {0, 1.5, 2.5, 3.5});
    for (int n : {1, 3}) EXPECT_EQ(f.m.NODE[n].M, (std::array<double, 4>{0, 1.5, 2.5, 3.5}));
    EXPECT_EQ(f.m.NODE[2].M, (std::array<double, 4>{}));
    EXPECT_EQ(f.m.NUM_SEL_NODE, 0);
    f.select({3});
    // With true the masses are cleared and the given values, here 9, have no effect.
    ASSIGN_MASSES(f.ws, true, {0, 9, 9, 9});
    EXPECT_EQ(f.m.NODE[3].M, (std::array<double, 4>{}));
    EXPECT_EQ(f.m.NODE[1].M[2], 2.5);
}

TEST(FrameAngle, SetAndRotateRecomputeTheAxes) {
    Fixture f;
    f.m.selectFrame(2);
    // With true the angle is added to the present one, so two calls give 60; with false, as
    // further down, it replaces whatever was stored.
    ASSIGN_FRAME_ANGLE(f.ws, true, 30);
    f.m.selectFrame(2);
    ASSIGN_FRAME_ANGLE(f.ws, true, 30);
    EXPECT_DOUBLE_EQ(f.m.FRAME[2].ANG, 60);
    EXPECT_DOUBLE_EQ(f.m.FRAME[1].ANG, 0);

    // 350 + 30 is stored as 380 and gives the axes of 20 degrees.
    f.m.FRAME[1].ANG = 350;
    f.m.selectFrame(1);
    ASSIGN_FRAME_ANGLE(f.ws, true, 30);
    EXPECT_DOUBLE_EQ(f.m.FRAME[1].ANG, 380);
    Model twenty = f.m;
    twenty.FRAME[1].ANG = 20;
    // Changing ANG alone leaves the stored axes as they were, so they are recomputed here for the
    // comparison.
    CALC_FRAME_TRANSF(twenty, 1);
    const TFRAME &a = f.m.FRAME[1], &b = twenty.FRAME[1];
    for (auto [p, q] : {std::pair{a.TX, b.TX}, {a.TY, b.TY}, {a.TZ, b.TZ}, {a.GX, b.GX},
                        {a.GY, b.GY}, {a.GZ, b.GZ}})
        EXPECT_NEAR(p, q, 1e-12);
    EXPECT_GT(std::abs(a.TY) + std::abs(a.GY), 0.1);   // really turned away from 0 degrees
    EXPECT_EQ(f.ws.display.SHOW_FRAME_AXIS, FLAG_TRUE);
    EXPECT_EQ(f.m.NUM_SEL_FRAME, 0);

    f.m.selectFrame(1);
    f.m.selectFrame(2);
    ASSIGN_FRAME_ANGLE(f.ws, false, -15);
    EXPECT_DOUBLE_EQ(f.m.FRAME[1].ANG, -15);
    EXPECT_DOUBLE_EQ(f.m.FRAME[2].ANG, -15);
}

TEST(SelectBySections, FramesOfEverySectionInFrameOrder) {
    Fixture f;
    // Only sections 1 to 3 exist, so number 9 below is out of range both on frame 5 and in the
    // list of wanted sections.
    f.m.setSectionCount(3);
    for (int k = 3; k <= 5; ++k) ADD_NEW_NODE(f.ws.model, *f.ws.ui, 1000.0 * k, 5000, 0);
    for (int k = 4; k <= 6; ++k) ADD_NEW_FRAME(f.ws.model, *f.ws.ui, k - 1, k);
    // Frames 1..5 with sections 2, 3, 1, 2, 9 (out of range).
    const int secs[] = {2, 3, 1, 2, 9};
    for (int k = 1; k <= 5; ++k) f.m.FRAME[k].SECNUM = secs[k - 1];
    f.m.FRAME[4].DEL = FLAG_TRUE;
    f.m.selectFrame(1);
    // Sections 2 and 3 stand on frames 1, 2 and 4. They are selected in frame order, not in the
    // order of the list, and frame 1, selected before, appears only once. Frame 5 stays out
    // although 9 is asked for. An empty list, as below, just clears the selection.
    SELECT_BY_SECTIONS(f.ws, {3, 2, 9, 0});
    ASSERT_EQ(f.m.NUM_SEL_FRAME, 3);
    EXPECT_EQ(f.m.SEL_FRAME[1], 1);
    EXPECT_EQ(f.m.SEL_FRAME[2], 2);
    EXPECT_EQ(f.m.SEL_FRAME[3], 4);
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(f.m.FRAME[k].DEL, FLAG_FALSE);
    SELECT_BY_SECTIONS(f.ws, {});
    EXPECT_EQ(f.m.NUM_SEL_FRAME, 0);
}
