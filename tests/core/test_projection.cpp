// Projection of nodes, frames and the triad; the fit command; standard views and view steps.
#include <gtest/gtest.h>

#include <cmath>

#include "RecordingUi.h"
#include "model/Editing.h"
#include "workspace/Workspace.h"
#include "view/Projection.h"

using namespace kavrel;

namespace {
struct View {
    RecordingUi ui;
    Workspace ws{ui};
    Model& m = ws.model;
    View() {
        ws.view.W = 862;
        ws.view.H = 721;
    }
    int node(double x, double y, double z) {
        const int k = m.NUM_NODE + 1;
        m.setNodeCount(k);
        m.NODE[k].X = x, m.NODE[k].Y = y, m.NODE[k].Z = z;
        m.NODE[k].SHOW_ITEM = FLAG_TRUE;
        m.invalidateNodeIndex();
        return k;
    }
    ScreenPoint at(int k) {
        CALC_NODE_POINT(ws);
        return {m.NODE[k].DX, m.NODE[k].DY};
    }
};
}  // namespace

TEST(Projection, StartUpViewRoundsHalfToEven) {
    View v;
    const int a = v.node(0, 0, 0), b = v.node(1000, 500, 0), c = v.node(1000, 500, 9999);
    CALC_NODE_POINT(v.ws);
    EXPECT_EQ(v.m.NODE[a].DX, 431);
    EXPECT_EQ(v.m.NODE[a].DY, 360);   // 360.5 -> 360
    EXPECT_EQ(v.m.NODE[b].DX, 631);
    EXPECT_EQ(v.m.NODE[b].DY, 260);   // 260.5 -> 260
    EXPECT_EQ(v.m.NODE[c].DX, 631);
    EXPECT_EQ(v.m.NODE[c].DY, 260);
    // The triad: origin on the projection centre, X axis 100 pixels to the right.
    const ViewState& s = v.ws.view;
    EXPECT_EQ(s.AXIS_POINT[1].DX, 431);
    EXPECT_EQ(s.AXIS_POINT[2].DX - s.AXIS_POINT[1].DX, 100);
    EXPECT_EQ(s.AXIS_POINT[4].DY - s.AXIS_POINT[1].DY, 0);   // Z points at the viewer
    EXPECT_EQ(s.AXIS_POINT[3].DY - s.AXIS_POINT[1].DY, -100);
}

TEST(Projection, StandardViews) {
    View v;
    const int a = v.node(0, 0, 0), b = v.node(0, 777, 3000), c = v.node(0, 2000, 0);
    v.ws.view.VIEW_ANG_X = -90;   // XZ
    const ScreenPoint pa = v.at(a), pb = v.at(b);
    EXPECT_EQ(pb.x, pa.x);                       // Y has no effect
    EXPECT_EQ(pa.y - pb.y, 600);                 // 3000 / 5 above
    v.ws.view.VIEW_ANG_Z = 90;                   // YZ
    EXPECT_LT(v.at(c).x, v.at(a).x);             // larger Y further left
}

TEST(Projection, ZoomAllFitsAndCentres) {
    View v;
    v.node(0, 0, 0);
    v.node(4000, 0, 0);
    v.node(4000, 6000, 0);
    v.node(0, 6000, 0);
    XY_VIEW(v.ws);
    int minX = 1 << 30, maxX = -minX, minY = minX, maxY = -minX;
    for (int k = 1; k <= 4; ++k) {
        minX = std::min(minX, v.m.NODE[k].DX), maxX = std::max(maxX, v.m.NODE[k].DX);
        minY = std::min(minY, v.m.NODE[k].DY), maxY = std::max(maxY, v.m.NODE[k].DY);
    }
    EXPECT_NEAR(maxY - minY, 0.9 * 721, 1.0);
    EXPECT_NEAR((minX + maxX) / 2.0, 431, 1.0);
    EXPECT_NEAR((minY + maxY) / 2.0, 360.5, 1.0);
    EXPECT_GE(v.ui.fullRedraws, 3);

    // A model far from the origin comes out centred as well.
    View far;
    far.node(50000, 80000, 1000);
    far.node(53000, 81000, 1000);
    far.node(51000, 79000, 9000);
    XZ_VIEW(far.ws);
    minX = 1 << 30, maxX = -minX, minY = minX, maxY = -minX;
    for (int k = 1; k <= 3; ++k) {
        minX = std::min(minX, far.m.NODE[k].DX), maxX = std::max(maxX, far.m.NODE[k].DX);
        minY = std::min(minY, far.m.NODE[k].DY), maxY = std::max(maxY, far.m.NODE[k].DY);
    }
    EXPECT_NEAR((minX + maxX) / 2.0, 431, 1.0);
    EXPECT_NEAR((minY + maxY) / 2.0, 360.5, 1.0);
    EXPECT_NEAR(maxY - minY, 0.9 * 721, 1.0);   // 8000 tall against 3000 wide
}

// Tool bars cover the top 60 pixels and the status bar the bottom 40: the model fills the rest
// but for 5 % on every side in the tighter direction, centred in it.
TEST(Projection, ZoomAllFitsTheFreePartWithItsMargin) {
    const struct {
        double w, h;   // model extent in X and Y (XY view)
    } cases[] = {{4000, 6000}, {30000, 2000}};
    for (const auto& c : cases) {
        View v;
        v.node(0, 0, 0);
        v.node(c.w, c.h, 0);
        v.ws.view.FREE_X1 = 0, v.ws.view.FREE_Y1 = 60;
        v.ws.view.FREE_X2 = 846, v.ws.view.FREE_Y2 = 621;
        XY_VIEW(v.ws);
        const TNODE &a = v.m.NODE[1], &b = v.m.NODE[2];
        const int minX = std::min(a.DX, b.DX), maxX = std::max(a.DX, b.DX);
        const int minY = std::min(a.DY, b.DY), maxY = std::max(a.DY, b.DY);
        const double marginX = 0.05 * 846, marginY = 0.05 * (621 - 60);
        EXPECT_GE(minX, marginX - 1) << c.w;
        EXPECT_LE(maxX, 846 - marginX + 1) << c.w;
        EXPECT_GE(minY, 60 + marginY - 1) << c.w;
        EXPECT_LE(maxY, 621 - marginY + 1) << c.w;
        // The tighter direction touches its margins; the box is centred in the free part.
        const bool tall = c.h / (621 - 60) > c.w / 846;
        if (tall)
            EXPECT_NEAR(maxY - minY, 0.9 * (621 - 60), 2.0);
        else
            EXPECT_NEAR(maxX - minX, 0.9 * 846, 2.0);
        EXPECT_NEAR((minX + maxX) / 2.0, 423, 1.0);
        EXPECT_NEAR((minY + maxY) / 2.0, (60 + 621) / 2.0, 1.0);
    }
}

TEST(Projection, ZoomAllEdgeCases) {
    View empty;
    ZOOM_ALL(empty.ws);
    EXPECT_EQ(empty.ws.view.VIEW_SCALE, 5.0);
    EXPECT_EQ(empty.ui.fullRedraws, 0);

    View one;
    const int k = one.node(1000, 500, 0);
    CALC_NODE_POINT(one.ws);
    ZOOM_ALL(one.ws);
    EXPECT_EQ(one.ws.view.VIEW_SCALE, 1.0);
    EXPECT_EQ(one.m.NODE[k].DX, 431);
    EXPECT_EQ(one.m.NODE[k].DY, 360);

    // Hidden nodes and deformed positions count.
    View hidden;
    hidden.node(0, 0, 0);
    const int h = hidden.node(10000, 0, 0);
    hidden.m.NODE[h].SHOW_ITEM = FLAG_FALSE;
    hidden.m.NODE[h].MX = 1000;
    hidden.ws.view.DEFORM_FACTOR = 10;   // deformed at x = 20000
    CALC_NODE_POINT(hidden.ws);
    ZOOM_ALL(hidden.ws);
    EXPECT_NEAR(hidden.ws.view.VIEW_SCALE, 20000 / (0.9 * 862), 0.5);
}

TEST(Projection, ViewSteps) {
    ViewState s;
    s.W = 862, s.H = 721;
    for (int i = 0; i < 10; ++i) zoomStepIn(s);
    for (int i = 0; i < 10; ++i) zoomStepOut(s);
    EXPECT_NEAR(s.VIEW_SCALE, 5.0, 1e-12);

    panBy(s, 10, -4);
    EXPECT_DOUBLE_EQ(s.VIEW_PAN_X, -50);
    EXPECT_DOUBLE_EQ(s.VIEW_PAN_Y, 20);

    s.VIEW_ANG_Z = 359.9;   // stays
    rotateBy(s, 0, 0);
    EXPECT_DOUBLE_EQ(s.VIEW_ANG_Z, 359.9);
    s.VIEW_ANG_Z = 355;
    rotateBy(s, 431 / 9, 0);   // +9.99 degrees -> beyond 360 -> 0
    EXPECT_EQ(s.VIEW_ANG_Z, 0.0);
    s.VIEW_ANG_X = 0;
    rotateBy(s, 0, 721);
    EXPECT_DOUBLE_EQ(s.VIEW_ANG_X, 180);
}

TEST(Projection, DeepZoomStaysFiniteAndInRange) {
    View v;
    const int k = v.node(1e9, -1e9, 0);
    for (int i = 0; i < 5000; ++i) zoomStepIn(v.ws.view);
    EXPECT_GE(v.ws.view.VIEW_SCALE, MIN_VIEW_SCALE);
    const ScreenPoint p = v.at(k);
    EXPECT_EQ(p.x, 2147483647);
    EXPECT_EQ(p.y, 2147483647);
    for (int i = 0; i < 50000; ++i) zoomStepOut(v.ws.view);
    EXPECT_LE(v.ws.view.VIEW_SCALE, MAX_VIEW_SCALE);
    EXPECT_EQ(v.at(k).x, 431);
    v.ws.view.W = 0;   // a window without size divides by nothing
    v.ws.view.H = 0;
    ZOOM_ALL(v.ws);
    EXPECT_TRUE(std::isfinite(v.ws.view.VIEW_SCALE));
}

TEST(Projection, FrameAxesFromTheUndeformedMidpoint) {
    View v;
    ADD_NEW_NODE(v.ws.model, *v.ws.ui, 0, 0, 0);
    ADD_NEW_NODE(v.ws.model, *v.ws.ui, 1000, 0, 0);
    ADD_NEW_FRAME(v.ws.model, *v.ws.ui, 1, 2);
    v.m.NODE[2].MX = 500;
    v.ws.view.DEFORM_FACTOR = 1;
    CALC_NODE_POINT(v.ws);
    CALC_FRAME_AXIS(v.ws);
    const TFRAME& f = v.m.FRAME[1];
    EXPECT_EQ(f.EX, 431 + 100);   // midpoint at x = 500, undeformed
    EXPECT_EQ(f.FX, f.EX);        // axis 2 = +Z, towards the viewer in plan
    EXPECT_EQ(f.FY, f.EY);
    EXPECT_EQ(f.PX, f.EX);        // axis 3 = -Y: 20 pixels down
    EXPECT_EQ(f.PY, f.EY + 20);
    EXPECT_EQ(v.m.NODE[2].DX, 431 + 300);   // the node itself is drawn deformed
}
