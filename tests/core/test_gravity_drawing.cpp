// Show Loads with self-weight and area loads: a loaded panel is hatched at 45 degrees inside its
// outline with its load written, and the beams around it get the arrows of the frame loads the
// area load makes; the self-weight of a case is drawn as a uniform load on every frame.
#include <gtest/gtest.h>

#include <algorithm>

#include "RecordingCanvas.h"
#include "RecordingUi.h"
#include "model/Editing.h"
#include "view/LoadDrawing.h"
#include "view/Projection.h"
#include "view/Render.h"
#include "workspace/Workspace.h"

using namespace kavrel;

namespace {

constexpr Color kArrow = rgb(240, 240, 240);   // the dark scheme's load colour

// Seen from above (XY view), 10 mm a pixel: a square panel 4000 x 4000 at Z = 0.
struct Scene {
    RecordingUi ui;
    Workspace ws{ui};
    Model& m = ws.model;
    RecordingCanvas c;

    Scene() {
        for (const auto& p : {std::array<double, 2>{0, 0}, {4000, 0}, {4000, 4000}, {0, 4000}}) ADD_NEW_NODE(m, *ws.ui, p[0], p[1], 0);
        for (int k = 1; k <= 4; ++k) ADD_NEW_FRAME(m, *ws.ui, k, k % 4 + 1);
        ws.view.W = 862;
        ws.view.H = 721;
        ws.view.VIEW_SCALE = 10;
        ws.view.VIEW_PAN_X = ws.view.VIEW_PAN_Y = 0;
        ws.view.VIEW_ANG_Z = 0;
        ws.view.VIEW_ANG_X = 0;
        ws.display.SHOW_LOAD_CASE = 1;   // DEAD
        ws.display.SHOW_LOAD_KIND = 1;
    }
    void draw() {
        c.calls.clear();
        DRAW_STRU(ws, c);
    }
    bool wrote(const std::string& text) const {
        const auto t = c.texts();
        return std::find(t.begin(), t.end(), text) != t.end();
    }
};

}  // namespace

TEST(GravityDrawing, AreaLoadPanelIsHatchedWithItsValue) {
    Scene s;
    TAREA_LOAD a;
    a.NODES = {1, 2, 3, 4};
    a.LCASE = "DEAD";
    a.Q = -0.005;
    s.m.AREA_LOAD.push_back(a);
    s.draw();
    int lo = 1 << 30, hi = -(1 << 30), top = 1 << 30, bottom = -(1 << 30);
    for (int n = 1; n <= 4; ++n) {
        lo = std::min(lo, s.m.NODE[n].DX), hi = std::max(hi, s.m.NODE[n].DX);
        top = std::min(top, s.m.NODE[n].DY), bottom = std::max(bottom, s.m.NODE[n].DY);
    }
    ASSERT_GT(hi - lo, 300);
    int hatch = 0;
    for (const DrawCall& d : s.c.of(DrawCall::Line)) {
        if (d.pen.color != kArrow || std::abs(d.x2 - d.x1) < 3 || std::abs(std::abs(d.x2 - d.x1) - std::abs(d.y2 - d.y1)) > 1)
            continue;
        ++hatch;
        for (const int x : {d.x1, d.x2}) EXPECT_TRUE(x >= lo - 1 && x <= hi + 1) << x;
        for (const int y : {d.y1, d.y2}) EXPECT_TRUE(y >= top - 1 && y <= bottom + 1) << y;
    }
    // 400 pixels square, lines 8 pixels apart across its 800-pixel diagonal span of x - y.
    EXPECT_GE(hatch, 90);
    EXPECT_TRUE(s.wrote("0.005 N/mm2"));
    // The four beams carry the triangles: shownLoads gives their pieces, 2 each.
    EXPECT_EQ(shownLoads(s.m, "DEAD").size(), 8u);
    EXPECT_TRUE(shownLoads(s.m, "LIVE").empty());
}

TEST(GravityDrawing, SelfWeightIsShownOnEveryFrame) {
    Scene s;
    s.m.CASE_SW[0] = 2;
    const std::vector<TLOAD> loads = shownLoads(s.m, "DEAD");
    ASSERT_EQ(loads.size(), 4u);
    for (const TLOAD& l : loads) EXPECT_DOUBLE_EQ(l.F1, -2 * CONCRETE_WEIGHT * 100000);
    s.draw();
    EXPECT_TRUE(s.wrote("-4.71 N/mm"));
}
