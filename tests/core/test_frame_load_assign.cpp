// Assigning distributed loads to the selected frames: add, replace and delete, gravity,
// absolute distances turned into relative ones, refusals before any change, one undo step.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "RecordingUi.h"
#include "commands/FrameLoadAssign.h"
#include "model/Editing.h"
#include "workspace/UndoStep.h"

using namespace kavrel;

namespace {

// Frame 1 along X 4000 long, frame 2 along Z 3000 long, frame 3 from (4000, 0, 3000) to
// (8000, 3000, 3000), 5000 long (a 3-4-5 triangle, so every length is exact); DEAD and LIVE.
struct Fixture {
    RecordingUi ui;
    Workspace ws{ui};
    Model& m = ws.model;
    Fixture() {
        ADD_NEW_NODE(m, *ws.ui, 0, 0, 0);
        ADD_NEW_NODE(m, *ws.ui, 4000, 0, 0);
        ADD_NEW_NODE(m, *ws.ui, 4000, 0, 3000);
        ADD_NEW_NODE(m, *ws.ui, 8000, 3000, 3000);
        ADD_NEW_FRAME(m, *ws.ui, 1, 2);
        ADD_NEW_FRAME(m, *ws.ui, 2, 3);
        ADD_NEW_FRAME(m, *ws.ui, 3, 4);
        m.clearModified();
    }
    void select(std::initializer_list<int> frames) {
        for (int f : frames) m.selectFrame(f);
    }
    void addFrameLoad(int frame, const char* lcase, int dir, double w) {
        m.setLoadCount(m.NUM_LOAD + 1);
        m.LOAD[m.NUM_LOAD] = uniformFrameLoad(frame, lcase, dir, w);
    }
    void addJointLoad(int node, const char* lcase, double fx) {
        m.setLoadCount(m.NUM_LOAD + 1);
        TLOAD& l = m.LOAD[m.NUM_LOAD];
        l.NUM = node, l.TY = LOAD_JOINT, l.LCASE = lcase, l.F1 = fx;
    }
    // The frame loads of a case on a frame, in table order.
    std::vector<TLOAD> loadsOn(int frame, const std::string& lcase) const {
        std::vector<TLOAD> out;
        for (int i = 1; i <= m.NUM_LOAD; ++i)
            if (m.LOAD[i].TY == LOAD_FRAME && m.LOAD[i].NUM == frame && m.LOAD[i].LCASE == lcase)
                out.push_back(m.LOAD[i]);
        return out;
    }
};

FrameLoadAssignment load(const char* lcase, int dir, double w1, double w2, LoadOption option) {
    FrameLoadAssignment a;
    a.caseName = lcase;
    a.direction = dir;
    a.startValue = w1;
    a.endValue = w2;
    a.option = option;
    return a;
}

}  // namespace

TEST(FrameLoadAssign, AddKeepsWhatIsThereAndGravityActsDownwards) {
    Fixture f;
    f.addFrameLoad(1, "DEAD", LOAD_DIR_2, -3);
    f.addJointLoad(2, "DEAD", 100);
    f.select({1, 3, 1});   // frame 1 twice: loaded once
    ASSERT_EQ(ASSIGN_FRAME_LOADS(f.ws, load("DEAD", FRAME_LOAD_GRAVITY, 10, 10, LoadOption::Add)), "");
    ASSERT_EQ(f.m.NUM_LOAD, 4);
    const auto on1 = f.loadsOn(1, "DEAD");
    ASSERT_EQ(on1.size(), 2u);
    EXPECT_EQ(on1[0], uniformFrameLoad(1, "DEAD", LOAD_DIR_2, -3));   // untouched
    EXPECT_EQ(on1[1], uniformFrameLoad(1, "DEAD", LOAD_DIR_GLOBAL_Z, -10));
    EXPECT_EQ(f.m.LOAD[4], uniformFrameLoad(3, "DEAD", LOAD_DIR_GLOBAL_Z, -10));
    EXPECT_EQ(f.m.LOAD[2].TY, LOAD_JOINT);
    // The view shows the case; the selection is emptied; the model is modified and redrawn.
    EXPECT_EQ(f.ws.display.SHOW_LOAD_CASE, 1);
    EXPECT_EQ(f.ws.display.SHOW_LOAD_KIND, 1);
    EXPECT_EQ(f.m.NUM_SEL_FRAME, 0);
    EXPECT_TRUE(f.m.modified());
    EXPECT_GE(f.ui.fullRedraws, 1);
}

TEST(FrameLoadAssign, EveryDirectionIsStoredAsChosen) {
    const struct {
        int choice, dir;
        double f1, f2;
    } cases[] = {{LOAD_DIR_1, LOAD_DIR_1, 2, 5},
                 {LOAD_DIR_2, LOAD_DIR_2, 2, 5},
                 {LOAD_DIR_3, LOAD_DIR_3, 2, 5},
                 {LOAD_DIR_GLOBAL_X, LOAD_DIR_GLOBAL_X, 2, 5},
                 {LOAD_DIR_GLOBAL_Y, LOAD_DIR_GLOBAL_Y, 2, 5},
                 {LOAD_DIR_GLOBAL_Z, LOAD_DIR_GLOBAL_Z, 2, 5},
                 {FRAME_LOAD_GRAVITY, LOAD_DIR_GLOBAL_Z, -2, -5}};
    for (const auto& c : cases) {
        Fixture f;
        f.select({2});
        ASSERT_EQ(ASSIGN_FRAME_LOADS(f.ws, load("LIVE", c.choice, 2, 5, LoadOption::Add)), "");
        ASSERT_EQ(f.m.NUM_LOAD, 1);
        const TLOAD& l = f.m.LOAD[1];
        EXPECT_EQ(l.DIR, c.dir) << c.choice;
        EXPECT_EQ(l.F1, c.f1) << c.choice;
        EXPECT_EQ(l.F2, c.f2) << c.choice;
        EXPECT_EQ(f.ws.display.SHOW_LOAD_CASE, 2);
    }
    // A gravity trapezoid from zero starts at +0, not -0 (written to the file as "0").
    Fixture f;
    f.select({2});
    ASSERT_EQ(ASSIGN_FRAME_LOADS(f.ws, load("LIVE", FRAME_LOAD_GRAVITY, 0, 4, LoadOption::Add)), "");
    EXPECT_FALSE(std::signbit(f.m.LOAD[1].F1));
}

TEST(FrameLoadAssign, ReplaceAndDeleteTouchOnlyThatCaseOnTheSelectedFrames) {
    Fixture f;
    f.addFrameLoad(1, "DEAD", LOAD_DIR_2, -1);
    f.addFrameLoad(1, "LIVE", LOAD_DIR_2, -2);
    f.addFrameLoad(2, "DEAD", LOAD_DIR_1, -3);
    f.addFrameLoad(1, "DEAD", LOAD_DIR_GLOBAL_X, 4);   // another direction of the same case
    f.addJointLoad(1, "DEAD", 100);
    f.addFrameLoad(3, "DEAD", LOAD_DIR_2, -6);

    // Replace on frames 1 and 3: both DEAD loads of frame 1 (all directions) and the one of
    // frame 3 go; frame 2, the LIVE load and the joint load stay, in their order.
    f.select({1, 3});
    ASSERT_EQ(ASSIGN_FRAME_LOADS(f.ws, load("DEAD", LOAD_DIR_3, 7, 7, LoadOption::Replace)), "");
    ASSERT_EQ(f.m.NUM_LOAD, 5);
    EXPECT_EQ(f.m.LOAD.size(), 6u);
    EXPECT_EQ(f.m.LOAD[1], uniformFrameLoad(1, "LIVE", LOAD_DIR_2, -2));
    EXPECT_EQ(f.m.LOAD[2], uniformFrameLoad(2, "DEAD", LOAD_DIR_1, -3));
    EXPECT_EQ(f.m.LOAD[3].TY, LOAD_JOINT);
    EXPECT_EQ(f.m.LOAD[4], uniformFrameLoad(1, "DEAD", LOAD_DIR_3, 7));
    EXPECT_EQ(f.m.LOAD[5], uniformFrameLoad(3, "DEAD", LOAD_DIR_3, 7));

    // Delete on frames 2 and 3 in DEAD: their DEAD loads go, nothing is appended, and the
    // values are not looked at (zero would otherwise be refused).
    f.select({2, 3});
    ASSERT_EQ(ASSIGN_FRAME_LOADS(f.ws, load("DEAD", LOAD_DIR_1, 0, 0, LoadOption::Delete)), "");
    ASSERT_EQ(f.m.NUM_LOAD, 3);
    EXPECT_EQ(f.m.LOAD[1], uniformFrameLoad(1, "LIVE", LOAD_DIR_2, -2));
    EXPECT_EQ(f.m.LOAD[2].TY, LOAD_JOINT);
    EXPECT_EQ(f.m.LOAD[3], uniformFrameLoad(1, "DEAD", LOAD_DIR_3, 7));
    EXPECT_EQ(f.m.NUM_SEL_FRAME, 0);

    // Delete where there is nothing of the case: nothing changes, and it is no error.
    f.select({2});
    ASSERT_EQ(ASSIGN_FRAME_LOADS(f.ws, load("LIVE", LOAD_DIR_1, 0, 0, LoadOption::Delete)), "");
    EXPECT_EQ(f.m.NUM_LOAD, 3);
}

TEST(FrameLoadAssign, RangesRelativeAndAbsolute) {
    // Absolute distances are divided by each frame's own length: 1500 to 3000 mm is 0.5 to
    // 1 on the 3000 mm frame 2 and 0.375 to 0.75 on the 4000 mm frame 1; on frame 3 (5000 mm)
    // 0.3 to 0.6.
    Fixture f;
    FrameLoadAssignment a = load("DEAD", LOAD_DIR_2, -4, -8, LoadOption::Add);
    a.absolute = true;
    a.start = 1500;
    a.end = 3000;
    f.select({2, 1, 3});
    ASSERT_EQ(ASSIGN_FRAME_LOADS(f.ws, a), "");
    ASSERT_EQ(f.m.NUM_LOAD, 3);
    const struct {
        int frame;
        double rd1, rd2;
    } want[] = {{2, 0.5, 1}, {1, 0.375, 0.75}, {3, 0.3, 0.6}};
    for (int i = 0; i < 3; ++i) {
        const TLOAD& l = f.m.LOAD[i + 1];
        EXPECT_EQ(l.NUM, want[i].frame);
        EXPECT_DOUBLE_EQ(l.RD1, want[i].rd1) << want[i].frame;
        EXPECT_DOUBLE_EQ(l.RD2, want[i].rd2) << want[i].frame;
        EXPECT_EQ(l.F1, -4);   // at the start of the range
        EXPECT_EQ(l.F2, -8);
    }

    // Relative distances are stored as given.
    a.absolute = false;
    a.start = 0.25;
    a.end = 0.5;
    f.select({1});
    ASSERT_EQ(ASSIGN_FRAME_LOADS(f.ws, a), "");
    EXPECT_EQ(f.m.LOAD[4].RD1, 0.25);
    EXPECT_EQ(f.m.LOAD[4].RD2, 0.5);

    // An end a few hundredths of a millimetre past the end of the frame (a length read off
    // rounded) is the end of the frame.
    a.absolute = true;
    a.start = 0;
    a.end = 4000.04;
    f.select({1});
    ASSERT_EQ(ASSIGN_FRAME_LOADS(f.ws, a), "");
    EXPECT_EQ(f.m.LOAD[5].RD1, 0);
    EXPECT_EQ(f.m.LOAD[5].RD2, 1);
}

TEST(FrameLoadAssign, RefusalsChangeNothing) {
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* what;
        FrameLoadAssignment a;
        std::vector<const char*> said;   // parts of the refusal
    } cases[] = {
        {"no case", load("", LOAD_DIR_2, 1, 1, LoadOption::Add), {"no load case"}},
        {"unknown case", load("WIND", LOAD_DIR_2, 1, 1, LoadOption::Add), {"'WIND'"}},
        {"case compared exactly", load("dead", LOAD_DIR_2, 1, 1, LoadOption::Delete), {"'dead'"}},
        {"direction", load("DEAD", 0, 1, 1, LoadOption::Add), {"direction"}},
        {"zero load", load("DEAD", LOAD_DIR_2, 0, 0, LoadOption::Replace), {"both zero"}},
        {"not finite", load("DEAD", LOAD_DIR_2, 1, nan, LoadOption::Add), {"end value", "finite"}},
        {"negative start", [] {
             auto a = load("DEAD", LOAD_DIR_2, 1, 1, LoadOption::Add);
             a.start = -0.1;
             return a;
         }(), {"start distance -0.1", "negative"}},
        {"start after end", [] {
             auto a = load("DEAD", LOAD_DIR_2, 1, 1, LoadOption::Add);
             a.start = 0.6, a.end = 0.4;
             return a;
         }(), {"start distance 0.6", "less than the end distance 0.4"}},
        {"empty range", [] {
             auto a = load("DEAD", LOAD_DIR_2, 1, 1, LoadOption::Add);
             a.start = 0.5, a.end = 0.5;
             return a;
         }(), {"less than"}},
        {"relative past 1", [] {
             auto a = load("DEAD", LOAD_DIR_2, 1, 1, LoadOption::Add);
             a.end = 1.5;
             return a;
         }(), {"end distance 1.5", "more than 1"}},
        // Frames 1 (4000 mm) and 2 (3000 mm) are selected: 3500 mm fits the first only.
        {"absolute past a frame", [] {
             auto a = load("DEAD", LOAD_DIR_2, 1, 1, LoadOption::Add);
             a.absolute = true, a.start = 0, a.end = 3500;
             return a;
         }(), {"end distance 3500 mm", "frame 2", "3000.0 mm long"}},
        {"absolute start at the end", [] {
             auto a = load("DEAD", LOAD_DIR_2, 1, 1, LoadOption::Add);
             a.absolute = true, a.start = 3000, a.end = 3000.01;
             return a;
         }(), {"start distance 3000 mm", "frame 2"}},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.addFrameLoad(1, "DEAD", LOAD_DIR_2, -1);
        f.select({1, 2});
        const Model before = f.m;
        const std::string said = ASSIGN_FRAME_LOADS(f.ws, c.a);
        for (const char* part : c.said)
            EXPECT_NE(said.find(part), std::string::npos) << c.what << ": " << said;
        EXPECT_TRUE(sameModelData(before, f.m)) << c.what;   // the selection too
        EXPECT_FALSE(f.m.modified()) << c.what;
        EXPECT_EQ(f.ws.history.size(), 0u) << c.what;
        EXPECT_EQ(f.ws.display.SHOW_LOAD_CASE, 0) << c.what;
    }
    // Nothing selected.
    Fixture f;
    const std::string said = ASSIGN_FRAME_LOADS(f.ws, load("DEAD", LOAD_DIR_2, 1, 1, LoadOption::Add));
    EXPECT_NE(said.find("No frame is selected"), std::string::npos) << said;
    EXPECT_EQ(f.m.NUM_LOAD, 0);
    // A frame whose ends coincide takes relative distances only.
    ADD_NEW_NODE(f.m, *f.ws.ui, 0, 5000, 0);
    f.m.setFrameCount(4);
    f.m.FRAME[4] = f.m.FRAME[1];
    f.m.FRAME[4].I = f.m.FRAME[4].J = 5;
    f.select({4});
    FrameLoadAssignment a = load("DEAD", LOAD_DIR_2, 1, 1, LoadOption::Add);
    a.absolute = true, a.start = 0, a.end = 1;
    EXPECT_NE(ASSIGN_FRAME_LOADS(f.ws, a).find("Frame 4 has no length"), std::string::npos);
    a.absolute = false;
    EXPECT_EQ(ASSIGN_FRAME_LOADS(f.ws, a), "");
}

TEST(FrameLoadAssign, OneUndoStepRestoresTheTableAndTheSelection) {
    for (LoadOption option : {LoadOption::Add, LoadOption::Replace, LoadOption::Delete}) {
        Fixture f;
        f.addFrameLoad(1, "DEAD", LOAD_DIR_2, -1);
        f.addFrameLoad(2, "DEAD", LOAD_DIR_2, -2);
        f.addFrameLoad(3, "LIVE", LOAD_DIR_2, -3);
        f.select({1, 3});
        const Model before = f.m;
        ASSERT_EQ(ASSIGN_FRAME_LOADS(f.ws, load("DEAD", LOAD_DIR_1, 5, 6, option)), "");
        ASSERT_FALSE(sameModelData(before, f.m));
        const Model after = f.m;
        ASSERT_EQ(f.ws.history.size(), 1u);
        EXPECT_EQ(f.ws.history.undoName(), "Frame Load");
        ASSERT_TRUE(UNDO(f.ws));
        EXPECT_TRUE(sameModelData(before, f.m)) << static_cast<int>(option);
        EXPECT_EQ(f.m.NUM_SEL_FRAME, 2);
        ASSERT_TRUE(REDO(f.ws));
        EXPECT_TRUE(sameModelData(after, f.m)) << static_cast<int>(option);
    }
}
