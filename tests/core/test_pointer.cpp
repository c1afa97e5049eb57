// Pointer modes, node picking, box selection, add-frame mode, right and middle buttons, the
// Delete key and the selection commands, driven through the core event handlers.
#include <gtest/gtest.h>

#include <algorithm>

#include "RecordingUi.h"
#include "model/Editing.h"
#include "workspace/Workspace.h"
#include "workspace/Pointer.h"
#include "view/Projection.h"

using namespace kavrel;

namespace {

struct Ui : RecordingUi {
    std::vector<std::string> windows;
    bool bandVisible = false;
    void showWindow(const std::string& name) override { windows.push_back(name); }
    void rubberBand(bool visible, int, int, int, int) override { bandVisible = visible; }
};

struct Scene {
    Ui ui;
    Workspace ws{ui};
    Model& m = ws.model;

    // Nodes placed directly at screen points, for the pick and reference-point rules.
    int nodeAt(int x, int y) {
        const int k = m.NUM_NODE + 1;
        m.setNodeCount(k);
        m.NODE[k].DX = x;
        m.NODE[k].DY = y;
        m.NODE[k].X = 1000.0 * k;   // distinct coordinates
        m.NODE[k].SHOW_ITEM = FLAG_TRUE;
        m.invalidateNodeIndex();
        return k;
    }
    int frame(int i, int j) {
        const int k = m.NUM_FRAME + 1;
        m.setFrameCount(k);
        m.FRAME[k].I = i;
        m.FRAME[k].J = j;
        m.FRAME[k].SECNUM = 1;
        m.FRAME[k].SHOW_ITEM = FLAG_TRUE;
        return k;
    }
    // A box drag with the left button.
    void box(int x1, int y1, int x2, int y2, bool ctrl = false) {
        mouseDown(ws, MouseButton::Left, ctrl, x1, y1);
        mouseMove(ws, x2, y2);
        mouseUp(ws, MouseButton::Left, ctrl, x2, y2);
    }
    std::vector<int> selFrames() const {
        return std::vector<int>(m.SEL_FRAME.begin() + 1, m.SEL_FRAME.begin() + 1 + m.NUM_SEL_FRAME);
    }
    std::vector<int> selNodes() const {
        return std::vector<int>(m.SEL_NODE.begin() + 1, m.SEL_NODE.begin() + 1 + m.NUM_SEL_NODE);
    }
};

}  // namespace

TEST(Pointer, PickTakesTheLowestVisibleNodeInTheHalfOpenBox) {
    Scene s;
    s.nodeAt(105, 100);
    s.nodeAt(100, 100);
    s.nodeAt(90, 90);
    EXPECT_EQ(pickNode(s.m, 100, 100), 1);   // not the nearer node 2
    s.m.NODE[1].SHOW_ITEM = FLAG_FALSE;
    EXPECT_EQ(pickNode(s.m, 100, 100), 2);
    EXPECT_EQ(pickNode(s.m, 95, 90), 3);     // node 2's DY = 100 is outside [80, 100)
    EXPECT_EQ(pickNode(s.m, 80, 80), 0);     // node 3's DX = 90 is outside [70, 90)
    s.m.NODE[2].SHOW_ITEM = FLAG_FALSE;
    EXPECT_EQ(pickNode(s.m, 100, 100), 3);   // DX = x - 10 and DY = y - 10 are inside
}

TEST(Pointer, FrameReferencePointTruncatesTowardZero) {
    Scene s;
    s.nodeAt(10, 10);
    s.nodeAt(13, 21);
    s.nodeAt(-3, 0);
    s.nodeAt(0, 0);
    s.frame(1, 2);
    s.frame(3, 4);
    int x, y;
    frameReferencePoint(s.m, 1, x, y);
    EXPECT_EQ(x, 11);
    EXPECT_EQ(y, 15);
    frameReferencePoint(s.m, 2, x, y);
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, 0);
}

// Every redraw reprojects the model, so the box tests place their nodes through the projection.
TEST(Pointer, BoxSelectionEdgesCtrlAndEmptyClicks) {
    Scene s;
    // Start-up view: node (x mm, y mm) -> (431 + x / 5, 360 - y / 5).
    ADD_NEW_NODE(s.ws.model, *s.ws.ui, 0, 0, 0);        // (431, 360)
    ADD_NEW_NODE(s.ws.model, *s.ws.ui, 500, 0, 0);      // (531, 360)
    ADD_NEW_NODE(s.ws.model, *s.ws.ui, 500, -500, 0);   // (531, 460)
    ADD_NEW_FRAME(s.ws.model, *s.ws.ui, 1, 2);          // reference (481, 360)
    ADD_NEW_FRAME(s.ws.model, *s.ws.ui, 2, 3);          // reference (531, 410)
    requestFullRedraw(s.ws);

    modeSelectNode(s.ws);
    s.box(431, 300, 531, 400);          // left edge through node 1, right edge through node 2
    EXPECT_EQ(s.selNodes(), std::vector<int>{1});
    EXPECT_EQ(s.ui.panels[11], "Num Select Nodes = 1");
    EXPECT_EQ(s.ws.OPERATION, OP_SELECT_NODE);
    EXPECT_FALSE(s.ui.bandVisible);
    s.box(600, 420, 400, 300);          // dragged up-left; nodes 1 and 2, not 1 twice
    EXPECT_EQ(s.selNodes(), (std::vector<int>{1, 2}));

    modeSelectFrame(s.ws);
    EXPECT_EQ(s.m.NUM_SEL_FRAME, 0);
    s.box(470, 350, 540, 420);
    EXPECT_EQ(s.selFrames(), (std::vector<int>{1, 2}));
    s.box(520, 400, 540, 420, true);    // Ctrl removes frame 2 and adds nothing
    EXPECT_EQ(s.selFrames(), std::vector<int>{1});
    s.box(100, 100, 100, 100);          // a click: nothing selected, count reported
    EXPECT_EQ(s.selFrames(), std::vector<int>{1});
    EXPECT_EQ(s.ui.panels[11], "Num Select Beams = 1");
}

TEST(Pointer, AddFrameModePicksTwoNodes) {
    Scene s;
    for (int k = 0; k < 9; ++k) ADD_NEW_NODE(s.ws.model, *s.ws.ui, 100.0 * k, 0, 0);
    requestFullRedraw(s.ws);
    modeAddFrame(s.ws);
    EXPECT_EQ(s.ui.panels[1], "Add Frame");
    mouseDown(s.ws, MouseButton::Left, false, 431, 500);    // empty space: nothing
    EXPECT_EQ(s.ws.OPERATION, OP_ADD_FRAME_I);
    const TNODE& n5 = s.m.NODE[5];
    mouseDown(s.ws, MouseButton::Left, false, n5.DX + 1, n5.DY + 1);
    EXPECT_EQ(s.ui.panels[11], "ADD FRAME = 5,0");
    EXPECT_EQ(s.ws.OPERATION, OP_ADD_FRAME_J);
    const TNODE& n9 = s.m.NODE[9];
    mouseDown(s.ws, MouseButton::Left, false, n9.DX, n9.DY);
    ASSERT_EQ(s.m.NUM_FRAME, 1);
    EXPECT_EQ(s.m.FRAME[1].I, 5);
    EXPECT_EQ(s.m.FRAME[1].J, 9);
    EXPECT_EQ(s.ws.OPERATION, OP_ADD_FRAME_I);
    EXPECT_EQ(s.ws.ADD_NODE_I, 0);
}

TEST(Pointer, RightAndMiddleButtons) {
    Scene s;
    ADD_NEW_NODE(s.ws.model, *s.ws.ui, 0, 0, 0);
    ADD_NEW_NODE(s.ws.model, *s.ws.ui, 500, 0, 0);
    for (int k = 0; k < 3; ++k) ADD_NEW_FRAME2(s.ws.model, 0, 0, 0, 500, 0, 0);
    requestFullRedraw(s.ws);
    // Three frames and one node selected: both selections cleared, no window.
    for (int f = 1; f <= 3; ++f) s.m.selectFrame(f);
    s.m.selectNode(1);
    modeSelectNode(s.ws);
    s.m.selectNode(1);
    mouseDown(s.ws, MouseButton::Right, false, 0, 0);
    EXPECT_EQ(s.m.NUM_SEL_FRAME, 0);
    EXPECT_EQ(s.m.NUM_SEL_NODE, 0);
    EXPECT_TRUE(s.ui.windows.empty());
    EXPECT_EQ(s.ws.OPERATION, OP_NONE);
    // One node and one frame: both windows.
    s.m.selectNode(2);
    s.m.selectFrame(1);
    mouseDown(s.ws, MouseButton::Right, false, 0, 0);
    EXPECT_EQ(s.ui.windows, (std::vector<std::string>{"Form34", "Form9"}));

    // Middle drag in Select Node mode pans and leaves Pan mode active.
    modeSelectNode(s.ws);
    const double panX = s.ws.view.VIEW_PAN_X;
    const int fast = s.ui.fastRedraws;
    mouseDown(s.ws, MouseButton::Middle, false, 100, 100);
    mouseMove(s.ws, 110, 100);
    mouseMove(s.ws, 120, 100);
    EXPECT_EQ(s.ui.fastRedraws, fast + 2);
    mouseUp(s.ws, MouseButton::Middle, false, 125, 100);
    EXPECT_DOUBLE_EQ(s.ws.view.VIEW_PAN_X, panX - 25 * 5.0);
    EXPECT_EQ(s.ws.OPERATION, OP_PAN);
    EXPECT_EQ(s.ui.panels[1], "Pan");

    // Deformation display: a right click picks a node for the displacement window.
    s.ws.display.DISPLAY_MODE = "Deformation";
    s.ui.windows.clear();
    mouseDown(s.ws, MouseButton::Right, false, s.m.NODE[2].DX, s.m.NODE[2].DY);
    EXPECT_EQ(s.selNodes(), std::vector<int>{2});
    EXPECT_EQ(s.ui.windows, std::vector<std::string>{"Form22"});
    EXPECT_EQ(s.ui.panels[11], "Show Deformation");
}

TEST(Pointer, RotateDragAndWheel) {
    Scene s;
    modeRotate(s.ws);
    mouseDown(s.ws, MouseButton::Left, false, 0, 0);
    EXPECT_EQ(s.ws.OPERATION, OP_ROTATING);
    mouseUp(s.ws, MouseButton::Left, false, s.ws.view.W / 2, 0);
    EXPECT_DOUBLE_EQ(s.ws.view.VIEW_ANG_Z, 90);
    EXPECT_EQ(s.ws.OPERATION, OP_ROTATE);
    const int full = s.ui.fullRedraws;
    wheelDown(s.ws);
    EXPECT_DOUBLE_EQ(s.ws.view.VIEW_SCALE, 4.5);
    wheelUp(s.ws);
    EXPECT_DOUBLE_EQ(s.ws.view.VIEW_SCALE, 5.0);
    EXPECT_EQ(s.ui.fullRedraws, full + 2);
}

TEST(Pointer, DeleteKeyRemovesSelectedFramesThenExactlyTheSelectedNodes) {
    Scene s;
    ADD_NEW_NODE(s.ws.model, *s.ws.ui, 0, 0, 0);
    ADD_NEW_NODE(s.ws.model, *s.ws.ui, 1000, 0, 0);
    ADD_NEW_FRAME(s.ws.model, *s.ws.ui, 1, 2);
    ADD_NEW_FRAME2(s.ws.model, 0, 0, 0, 1000, 0, 0);
    s.m.selectFrame(1);
    s.m.selectFrame(2);
    keyDown(s.ws, KEY_DELETE);
    EXPECT_EQ(s.m.NUM_FRAME, 0);
    EXPECT_EQ(s.m.NUM_SEL_FRAME, 0);
    keyDown(s.ws, 65);   // other keys do nothing
    EXPECT_EQ(s.m.NUM_NODE, 2);

    // A quick grid made twice: node 3 is an unselected twin of the selected node 1's place.
    Scene t;
    ADD_NEW_NODE(t.ws.model, *t.ws.ui, 0, 0, 0);        // 1
    ADD_NEW_NODE(t.ws.model, *t.ws.ui, 1000, 0, 0);     // 2
    t.m.setNodeCount(4);
    t.m.NODE[3].X = 1000;               // 3: twin of node 2
    t.m.NODE[4].X = 2000;               // 4
    t.m.invalidateNodeIndex();
    ADD_NEW_FRAME(t.ws.model, *t.ws.ui, 3, 4);          // frame at the twin
    ADD_NEW_FRAME(t.ws.model, *t.ws.ui, 1, 4);
    t.m.selectNode(2);
    keyDown(t.ws, KEY_DELETE);
    ASSERT_EQ(t.m.NUM_NODE, 3);
    ASSERT_EQ(t.m.NUM_FRAME, 2);        // node 2 had no frames
    for (int f = 1; f <= 2; ++f) {
        const TFRAME& fr = t.m.FRAME[f];
        ASSERT_TRUE(t.m.validNode(fr.I) && t.m.validNode(fr.J));
        EXPECT_NE(fr.I, fr.J);
    }
    // The frame of the twin still runs from x = 1000 to x = 2000.
    EXPECT_EQ(t.m.NODE[t.m.FRAME[1].I].X, 1000.0);
    EXPECT_EQ(t.m.NODE[t.m.FRAME[1].J].X, 2000.0);
    EXPECT_EQ(t.m.NUM_SEL_NODE, 0);

    // Several selected nodes, one of them last: all of them and only they go.
    Scene u;
    for (int k = 0; k < 6; ++k) ADD_NEW_NODE(u.ws.model, *u.ws.ui, 1000.0 * k, 0, 0);
    ADD_NEW_FRAME(u.ws.model, *u.ws.ui, 1, 2);
    ADD_NEW_FRAME(u.ws.model, *u.ws.ui, 5, 6);
    u.m.selectNode(6);
    u.m.selectNode(2);
    u.m.selectNode(3);
    keyDown(u.ws, KEY_DELETE);
    ASSERT_EQ(u.m.NUM_NODE, 3);
    std::vector<double> xs;
    for (int k = 1; k <= 3; ++k) xs.push_back(u.m.NODE[k].X);
    std::sort(xs.begin(), xs.end());
    EXPECT_EQ(xs, (std::vector<double>{0, 3000, 4000}));
    EXPECT_EQ(u.m.NUM_FRAME, 0);
}

TEST(Pointer, SelectionCommands) {
    Scene s;
    for (int k = 0; k < 6; ++k) ADD_NEW_NODE(s.ws.model, *s.ws.ui, 1000.0 * k, 0, 0);
    for (int k = 1; k <= 5; ++k) ADD_NEW_FRAME(s.ws.model, *s.ws.ui, k, k + 1);
    INVERT_SELECTION(s.ws);   // nothing selected: nothing changes
    EXPECT_EQ(s.m.NUM_SEL_FRAME, 0);
    s.m.selectFrame(2);
    INVERT_SELECTION(s.ws);
    EXPECT_EQ(s.selFrames(), (std::vector<int>{1, 3, 4, 5}));
    SELECT_ALL(s.ws);
    EXPECT_EQ(s.selFrames(), (std::vector<int>{1, 2, 3, 4, 5}));
    CLEAR_SELECTION(s.ws);
    EXPECT_EQ(s.m.NUM_SEL_FRAME + s.m.NUM_SEL_NODE, 0);

    s.m.selectFrame(2);   // nodes 2, 3
    SHOW_SELECTION_ONLY(s.ws);
    for (int f = 1; f <= 5; ++f) EXPECT_EQ(s.m.FRAME[f].SHOW_ITEM != 0, f == 2) << f;
    for (int n = 1; n <= 6; ++n) EXPECT_EQ(s.m.NODE[n].SHOW_ITEM != 0, n == 2 || n == 3) << n;
    s.m.selectNode(4);    // frames between visible nodes reappear: 2 and 3
    SHOW_SELECTION_ONLY(s.ws);
    for (int f = 1; f <= 5; ++f) EXPECT_EQ(s.m.FRAME[f].SHOW_ITEM != 0, f == 2 || f == 3) << f;
    SHOW_ALL(s.ws);
    for (int f = 1; f <= 5; ++f) EXPECT_TRUE(s.m.FRAME[f].SHOW_ITEM);
}

TEST(Pointer, SelectionsStopAtTheLimit) {
    Scene s;
    const int n = MAX_SELECTION + 5;
    s.m.setNodeCount(2);
    s.m.NODE[2].X = 1000;
    s.m.setFrameCount(n);
    for (int f = 1; f <= n; ++f) {
        s.m.FRAME[f].I = 1;
        s.m.FRAME[f].J = 2;
        s.m.FRAME[f].SHOW_ITEM = FLAG_TRUE;
    }
    SELECT_ALL(s.ws);
    EXPECT_EQ(s.m.NUM_SEL_FRAME, MAX_SELECTION);
    EXPECT_NE(s.ui.panels[11].find("limit"), std::string::npos);
    s.m.NUM_SEL_FRAME = 0;
    requestFullRedraw(s.ws);
    modeSelectFrame(s.ws);
    s.box(0, 0, 2000, 2000);
    EXPECT_EQ(s.m.NUM_SEL_FRAME, MAX_SELECTION);
    EXPECT_NE(s.ui.panels[11].find("limit"), std::string::npos);
    s.m.NUM_SEL_FRAME = 1;
    s.m.SEL_FRAME[1] = 3;
    INVERT_SELECTION(s.ws);
    EXPECT_EQ(s.m.NUM_SEL_FRAME, MAX_SELECTION);
}
