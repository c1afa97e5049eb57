// New-model defaults, table sizing and selection limits.
#include <gtest/gtest.h>

#include "model/Editing.h"
#include "workspace/Workspace.h"

using namespace kavrel;

TEST(ModelStore, NewModelDefaults) {
    Workspace ws;
    const Model& m = ws.model;
    EXPECT_EQ(m.NUM_NODE, 0);
    EXPECT_EQ(m.NUM_FRAME, 0);
    ASSERT_EQ(m.NUM_MAT, 1);
    EXPECT_EQ(m.MAT[1].NAME, "CONC");
    EXPECT_EQ(m.MAT[1].E, 25500.0);
    EXPECT_EQ(m.MAT[1].U, 0.2);
    EXPECT_EQ(m.MAT[1].COLOR, 65280u);
    EXPECT_EQ(m.MAT[1].TY, 0);
    EXPECT_EQ(m.MAT[1].G, 0.0);
    ASSERT_EQ(m.NUM_SEC, 1);
    EXPECT_EQ(m.SEC[1].NAME, "B200X500");
    EXPECT_EQ(m.SEC[1].SHAPE, SHAPE_RECT);
    EXPECT_EQ(m.SEC[1].T1, 500.0);
    EXPECT_EQ(m.SEC[1].T2, 200.0);
    EXPECT_EQ(m.SEC[1].MAT, 1);
    EXPECT_EQ(m.SEC[1].COLOR, 65280u);
    ASSERT_EQ(m.NUM_CASE, 2);
    EXPECT_EQ(m.LOAD_CASE[0], "DEAD");  // load case 1
    EXPECT_EQ(m.LOAD_CASE[1], "LIVE");
    EXPECT_EQ(m.NUM_LOAD, 0);
    EXPECT_EQ(m.LOAD.size(), 1u);
}

TEST(ModelStore, NewModelForgetsEverythingOfTheOldOne) {
    Workspace ws;
    Model& m = ws.model;
    ADD_NEW_NODE(ws.model, *ws.ui, 0, 0, 0);
    m.NODE[1].FIX[3] = 1;
    m.NODE[1].M[2] = 7;
    m.NODE[1].MX = 3;
    m.NODE[1].DEL = FLAG_TRUE;
    m.MAT[1].NAME = "STEEL";
    m.NUM_CASE = 5;
    m.LOAD_CASE[4] = "WIND";
    m.selectNode(1);

    BUILD_NEW_FILE(m);
    EXPECT_EQ(m.NUM_CASE, 2);
    EXPECT_EQ(m.LOAD_CASE[4], "WIND");   // outside the count, kept
    EXPECT_EQ(m.MAT[1].NAME, "CONC");
    EXPECT_EQ(m.NUM_SEL_NODE, 1);        // selections are kept ...
    EXPECT_TRUE(m.selectedNodes().empty());  // ... but never name a missing node

    ASSERT_EQ(ADD_NEW_NODE(ws.model, *ws.ui, 0, 0, 0), 1);
    const TNODE& n = m.NODE[1];
    EXPECT_EQ(n.FIX, (std::array<std::int32_t, 7>{}));
    EXPECT_EQ(n.M, (std::array<double, 4>{}));
    EXPECT_EQ(n.MX, 0.0);
    EXPECT_EQ(n.DEL, FLAG_FALSE);
    EXPECT_EQ(n.SHOW_ITEM, FLAG_TRUE);
}

TEST(ModelStore, GetBlankClearsOnlyTheFourCounts) {
    Model m;
    BUILD_NEW_FILE(m);
    m.setLoadCount(3);
    m.NUM_CASE = 4;
    m.selectFrame(2);
    GET_BLANK(m);
    EXPECT_EQ(m.NUM_NODE, 0);
    EXPECT_EQ(m.NUM_FRAME, 0);
    EXPECT_EQ(m.NUM_MAT, 0);
    EXPECT_EQ(m.NUM_SEC, 0);
    EXPECT_EQ(m.NUM_LOAD, 3);
    EXPECT_EQ(m.NUM_CASE, 4);
    EXPECT_EQ(m.NUM_SEL_FRAME, 1);
}

TEST(ModelStore, RedimensionedRecordsStartZero) {
    Model m;
    m.setFrameCount(3);
    m.FRAME[3].ANG = 45;
    m.FRAME[3].FF6[12] = 9;
    m.setFrameCount(2);
    m.setFrameCount(3);
    EXPECT_EQ(m.FRAME.size(), 4u);
    EXPECT_EQ(m.FRAME[3].ANG, 0.0);
    EXPECT_EQ(m.FRAME[3].FF6[12], 0.0);
}

TEST(ModelStore, SelectionsStopAtTheirCapacity) {
    Model m;
    for (int k = 1; k <= MAX_SELECTION; ++k) ASSERT_TRUE(m.selectNode(k));
    EXPECT_FALSE(m.selectNode(1));
    EXPECT_EQ(m.NUM_SEL_NODE, MAX_SELECTION);
    EXPECT_EQ(m.SEL_NODE[MAX_SELECTION], MAX_SELECTION);
    for (int k = 1; k <= MAX_SELECTION; ++k) ASSERT_TRUE(m.selectFrame(k));
    EXPECT_FALSE(m.selectFrame(5));
    EXPECT_EQ(m.NUM_SEL_FRAME, MAX_SELECTION);
}

TEST(ModelStore, SelectedNumbersBeyondTheCountsAreSkipped) {
    Workspace ws;
    Model& m = ws.model;
    ADD_NEW_NODE(ws.model, *ws.ui, 0, 0, 0);
    ADD_NEW_NODE(ws.model, *ws.ui, 100, 0, 0);
    m.selectNode(2);
    m.selectNode(7);
    m.selectNode(0);
    m.selectNode(1);
    EXPECT_EQ(m.selectedNodes(), (std::vector<int>{2, 1}));
    m.NUM_SEL_NODE = 123456;   // a corrupted count still reads inside the list
    EXPECT_NO_THROW((void)m.selectedNodes());
    EXPECT_TRUE(m.nodeSelected(2));
}
