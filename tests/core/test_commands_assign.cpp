// Joint assignments: restraints, joint loads, masses.
#include <gtest/gtest.h>

#include "RecordingUi.h"
#include "commands/JointAssign.h"
#include "model/Editing.h"

using namespace kavrel;

namespace {

// Three nodes on a line with two frames; DEAD and LIVE cases.
struct Fixture {
    RecordingUi ui;
    Workspace ws{ui};
    Model& m = ws.model;
    Fixture() {
        ADD_NEW_NODE(ws, 0, 0, 0);
        ADD_NEW_NODE(ws, 3000, 0, 0);
        ADD_NEW_NODE(ws, 3000, 0, 3000);
        ADD_NEW_FRAME(ws, 1, 2);
        ADD_NEW_FRAME(ws, 2, 3);
    }
    void select(std::initializer_list<int> nodes) {
        for (int n : nodes) m.selectNode(n);
    }
    TLOAD& addLoad(int node, const char* lcase, double f1) {
        m.setLoadCount(m.NUM_LOAD + 1);
        TLOAD& l = m.LOAD[m.NUM_LOAD];
        l.NUM = node, l.TY = LOAD_JOINT, l.LCASE = lcase, l.F1 = f1;
        return l;
    }
};

JointLoadValues fx(double v) {
    JointLoadValues d{};
    d[1] = v;
    return d;
}

}  // namespace

TEST(Restraints, FastButtonsAndAssignment) {
    struct Case {
        Restraints r;
        std::array<int, 6> fix;
    } cases[] = {{fixedSupport(), {1, 1, 1, 1, 1, 1}},
                 {pinnedSupport(), {1, 1, 1, 0, 0, 0}},
                 {verticalRoller(), {0, 0, 1, 0, 0, 0}},
                 {freeJoint(), {0, 0, 0, 0, 0, 0}}};
    for (const Case& c : cases) {
        Fixture f;
        f.m.NODE[3].FIX = {0, 1, 1, 1, 1, 1, 1};
        f.select({1, 3});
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
    EXPECT_EQ(f.m.NODE[2].FIX, (std::array<std::int32_t, 7>{0, 0, 0, 0, 0, 1, 0}));
}

TEST(JointLoads, AddReplaceDelete) {
    Fixture f;
    f.addLoad(1, "LIVE", 7);
    // Add twice to a node without a DEAD record: one record with the sum.
    f.select({2});
    ASSERT_TRUE(ASSIGN_JOINT_LOADS(f.ws, "DEAD", LoadOption::Add, fx(10)));
    f.select({2});
    ASSERT_TRUE(ASSIGN_JOINT_LOADS(f.ws, "DEAD", LoadOption::Add, fx(10)));
    ASSERT_EQ(f.m.NUM_LOAD, 2);
    EXPECT_EQ(f.m.LOAD[2].NUM, 2);
    EXPECT_EQ(f.m.LOAD[2].TY, LOAD_JOINT);
    EXPECT_EQ(f.m.LOAD[2].LCASE, "DEAD");
    EXPECT_EQ(f.m.LOAD[2].DIR, 0);
    EXPECT_DOUBLE_EQ(f.m.LOAD[2].F1, 20);
    EXPECT_EQ(f.ws.display.SHOW_LOAD_CASE, 1);
    EXPECT_EQ(f.ws.display.SHOW_LOAD_KIND, 1);
    EXPECT_EQ(f.m.NUM_SEL_NODE, 0);

    // Replace on a node with a DEAD record and one without: one change, one new record.
    JointLoadValues all{0, 1, 2, 3, 4, 5, 6};
    f.select({2, 3});
    ASSERT_TRUE(ASSIGN_JOINT_LOADS(f.ws, "DEAD", LoadOption::Replace, all));
    ASSERT_EQ(f.m.NUM_LOAD, 3);
    for (int k : {2, 3}) {
        const TLOAD& l = f.m.LOAD[k];
        EXPECT_EQ(l.NUM, k);
        EXPECT_EQ((std::array<double, 6>{l.F1, l.F2, l.F3, l.F4, l.F5, l.F6}),
                  (std::array<double, 6>{1, 2, 3, 4, 5, 6}));
    }

    // Delete zeroes this case's records, appends nothing, leaves other cases alone.
    f.select({1, 2});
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
    ASSIGN_MASSES(f.ws, true, {0, 9, 9, 9});
    EXPECT_EQ(f.m.NODE[3].M, (std::array<double, 4>{}));
    EXPECT_EQ(f.m.NODE[1].M[2], 2.5);
}
