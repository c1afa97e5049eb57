// Frame loads on the drawing: arrows on the loaded side following the load over its range,
// the values and the case name, the shown case only, and members left out of the drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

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

// Looking along +Y at the XZ plane (X to the right, Z up), 10 mm a pixel, the origin at the
// centre (431, 360) of the 862 x 721 surface: frame 1 from (0, 0, 0) to (4000, 0, 0) runs from
// pixel (431, 360) to (831, 360); frame 2 from (0, 0, 0) up to (0, 0, 2000) ends at (431, 160).
struct Scene {
    RecordingUi ui;
    Workspace ws{ui};
    Model& m = ws.model;
    RecordingCanvas c;

    Scene() {
        ADD_NEW_NODE(m, *ws.ui, 0, 0, 0);
        ADD_NEW_NODE(m, *ws.ui, 4000, 0, 0);
        ADD_NEW_NODE(m, *ws.ui, 0, 0, 2000);
        ADD_NEW_FRAME(m, *ws.ui, 1, 2);
        ADD_NEW_FRAME(m, *ws.ui, 1, 3);
        ws.view.VIEW_ANG_Z = 0;
        ws.view.VIEW_ANG_X = -90;
        ws.view.VIEW_SCALE = 10;
        ws.view.VIEW_PAN_X = ws.view.VIEW_PAN_Y = 0;
        ws.view.W = 862;
        ws.view.H = 721;
        ws.display.SHOW_LOAD_CASE = 1;   // DEAD
        ws.display.SHOW_LOAD_KIND = 1;
    }
    TLOAD& frameLoad(int frame, const char* lcase, int dir, double f1, double f2, double rd1 = 0,
                     double rd2 = 1) {
        m.setLoadCount(m.NUM_LOAD + 1);
        TLOAD& l = m.LOAD[m.NUM_LOAD];
        l = uniformFrameLoad(frame, lcase, dir, f1);
        l.F2 = f2, l.RD1 = rd1, l.RD2 = rd2;
        return l;
    }
    void draw() {
        c.calls.clear();
        DRAW_STRU(ws, c);
    }
    std::vector<DrawCall> arrowLines() const {
        std::vector<DrawCall> out;
        for (const DrawCall& d : c.of(DrawCall::Line))
            if (d.pen.color == kArrow && d.pen.width == 1) out.push_back(d);
        return out;
    }
    // Lines from (x, y1) to (x, y2) straight up or down the screen: the ordinates.
    std::vector<DrawCall> upright() const {
        std::vector<DrawCall> out;
        for (const DrawCall& d : arrowLines())
            if (d.x1 == d.x2 && d.y1 != d.y2) out.push_back(d);
        return out;
    }
    std::vector<std::string> labels() const {   // texts on the light grey boxes
        std::vector<std::string> out;
        for (const DrawCall& d : c.of(DrawCall::Text))
            if (d.brush.style == BrushStyle::Solid) out.push_back(d.text);
        return out;
    }
    bool wrote(const std::string& text) const {
        const auto t = c.texts();
        return std::find(t.begin(), t.end(), text) != t.end();
    }
};

}  // namespace

TEST(LoadDrawing, GravityArrowsStandAboveTheBeamAndPointDown) {
    Scene s;
    s.frameLoad(1, "DEAD", LOAD_DIR_GLOBAL_Z, -10, -10);
    s.draw();
    // 400 pixels of beam, arrows about 24 apart: 17 intervals, 18 arrows 40 pixels long (the
    // largest load of the case) from y 320 down to the beam at y 360.
    const auto ords = s.upright();
    ASSERT_EQ(ords.size(), 18u);
    for (int i = 0; i <= 17; ++i) {
        const DrawCall& d = ords[static_cast<std::size_t>(i)];
        EXPECT_EQ(d.x1, static_cast<int>(std::nearbyint(431 + 400.0 * i / 17))) << i;
        EXPECT_EQ(d.y1, 320);   // tail
        EXPECT_EQ(d.y2, 360);   // head on the beam
    }
    // Everything of the load lies on the loaded side (above the beam); each head is a pair of
    // strokes from the beam back up to y 353.
    int heads = 0;
    for (const DrawCall& d : s.arrowLines()) {
        EXPECT_LE(std::max(d.y1, d.y2), 360);
        EXPECT_GE(std::min(d.y1, d.y2), 320);
        if (d.y1 == 360 && d.y2 == 353) ++heads;
    }
    EXPECT_EQ(heads, 36);
    // The outline joins the tails along y 320 from end to end.
    int outline = 0;
    for (const DrawCall& d : s.arrowLines())
        if (d.y1 == 320 && d.y2 == 320) outline += d.x2 - d.x1;
    EXPECT_EQ(outline, 400);
    // A uniform load writes its value once, above the outline; the case name is written once.
    EXPECT_EQ(s.labels(), std::vector<std::string>{"-10 N/mm"});
    for (const DrawCall& d : s.c.of(DrawCall::Text))
        if (d.text == "-10 N/mm") {
            EXPECT_LT(d.y1, 320);
            EXPECT_EQ(d.brush.color, rgb(240, 240, 240));
            EXPECT_EQ(d.font.color, rgb(0, 0, 0));
        }
    EXPECT_TRUE(s.wrote("Loads: DEAD"));
}

TEST(LoadDrawing, TrapezoidOverPartOfTheSpan) {
    // Local 2 of a beam along X is +Z: -20 acts downwards. From 0 at a quarter of the span
    // (x 531) to -20 at three quarters (x 731), the only load of the case, so 40 pixels there.
    Scene s;
    s.frameLoad(1, "DEAD", LOAD_DIR_2, 0, -20, 0.25, 0.75);
    s.draw();
    const auto lines = s.arrowLines();
    ASSERT_FALSE(lines.empty());
    for (const DrawCall& d : lines) {
        EXPECT_GE(std::min(d.x1, d.x2), 531 - 4);   // heads reach 3.5 pixels aside
        EXPECT_LE(std::max(d.x1, d.x2), 731 + 4);
        EXPECT_LE(std::max(d.y1, d.y2), 360);
    }
    // Ordinates grow linearly: 200 pixels, 8 intervals of 25; the one at x 631 is 20 long.
    const auto ords = s.upright();
    ASSERT_EQ(ords.size(), 8u);   // none at the zero end
    EXPECT_EQ(ords.back().x1, 731);
    EXPECT_EQ(ords.back().y1, 320);
    for (const DrawCall& d : ords)
        EXPECT_NEAR(360 - d.y1, 40.0 * (d.x1 - 531) / 200, 1.0) << d.x1;
    // Values at both ends.
    EXPECT_EQ(s.labels(), (std::vector<std::string>{"0 N/mm", "-20 N/mm"}));
}

TEST(LoadDrawing, GlobalLoadOnAColumnAndAxialLoadAlongTheBeam) {
    // Global X +5 on the column (x 431 from y 360 up to 160): arrows point right, tails 40
    // pixels to the left.
    Scene s;
    s.frameLoad(2, "DEAD", LOAD_DIR_GLOBAL_X, 5, 5);
    s.draw();
    int across = 0;
    for (const DrawCall& d : s.arrowLines()) {
        EXPECT_GE(std::min(d.x1, d.x2), 391);
        EXPECT_LE(std::max(d.x1, d.x2), 431);
        if (d.y1 == d.y2 && d.x1 == 391 && d.x2 == 431) ++across;
    }
    EXPECT_EQ(across, 9);   // 200 pixels: 8 intervals

    // Local 1 (+X) along the beam: short arrows along the beam half way out to the outline
    // (y 340), their heads pointing to +X; ordinates only at the two ends.
    Scene a;
    a.frameLoad(1, "DEAD", LOAD_DIR_1, 3, 3);
    a.draw();
    EXPECT_EQ(a.upright().size(), 2u);
    int shafts = 0, headsRight = 0;
    for (const DrawCall& d : a.arrowLines()) {
        if (d.y1 == 340 && d.y2 == 340 && d.x2 > d.x1) ++shafts;
        if (d.y1 == 340 && d.x2 < d.x1 && d.y2 != 340) ++headsRight;   // strokes back from the tip
    }
    EXPECT_EQ(shafts, 16);   // 17 intervals: the inner 16 stations
    EXPECT_EQ(headsRight, 32);
}

TEST(LoadDrawing, OnlyTheShownCaseOnDrawnMembers) {
    Scene s;
    s.frameLoad(1, "LIVE", LOAD_DIR_GLOBAL_Z, -10, -10);
    s.frameLoad(1, "dead", LOAD_DIR_GLOBAL_Z, -10, -10);   // names are compared exactly
    s.draw();
    EXPECT_TRUE(s.arrowLines().empty());
    EXPECT_TRUE(s.wrote("Loads: DEAD"));

    // Loads of the case shown: the scale follows the largest, half the load gets half the arrow.
    s.frameLoad(1, "DEAD", LOAD_DIR_GLOBAL_Z, -5, -5);
    s.frameLoad(2, "DEAD", LOAD_DIR_GLOBAL_X, 10, 10);
    s.draw();
    ASSERT_FALSE(s.upright().empty());
    for (const DrawCall& d : s.upright()) {
        if (d.x1 > 431) {
            EXPECT_EQ(d.y1, 340);   // 20 pixels
        }
    }

    // No load display, a hidden member, a member too short on the screen or off it: nothing.
    const struct {
        const char* what;
        void (*change)(Scene&);
    } cases[] = {
        {"load display off", [](Scene& t) { t.ws.display.SHOW_LOAD_KIND = 0; }},
        {"no case shown", [](Scene& t) { t.ws.display.SHOW_LOAD_CASE = 0; }},
        {"hidden", [](Scene& t) { t.m.FRAME[1].SHOW_ITEM = FLAG_FALSE; }},
        {"short", [](Scene& t) { t.ws.view.VIEW_SCALE = 1000; }},   // 4 pixels long
        {"off the surface", [](Scene& t) { t.ws.view.VIEW_PAN_X = 100000; }},
        {"range outside the member", [](Scene& t) { t.m.LOAD[1].RD1 = 1, t.m.LOAD[1].RD2 = 2; }},
        {"not finite", [](Scene& t) { t.m.LOAD[1].F2 = std::nan(""); }},
        {"no such frame", [](Scene& t) { t.m.LOAD[1].NUM = 9; }},
    };
    for (const auto& c : cases) {
        Scene t;
        t.frameLoad(1, "DEAD", LOAD_DIR_GLOBAL_Z, -10, -10);
        c.change(t);
        t.draw();
        EXPECT_TRUE(t.arrowLines().empty()) << c.what;
        EXPECT_TRUE(t.labels().empty()) << c.what;
    }
}

TEST(LoadDrawing, LoadSeenEndOnAndTheLightScheme) {
    // Gravity seen from above (XY view): the direction cannot be drawn, so the ordinates stand
    // across the beam without heads.
    Scene s;
    s.ws.view.VIEW_ANG_X = 0;
    s.frameLoad(1, "DEAD", LOAD_DIR_GLOBAL_Z, -10, -10);
    s.draw();
    const auto ords = s.upright();
    ASSERT_EQ(ords.size(), 18u);
    for (const DrawCall& d : s.arrowLines()) EXPECT_TRUE(d.x1 == d.x2 || d.y1 == d.y2);

    // The light scheme draws the arrows black.
    Scene w;
    w.ws.display.style = displayScheme(1);
    w.frameLoad(1, "DEAD", LOAD_DIR_GLOBAL_Z, -10, -10);
    w.draw();
    int black = 0;
    for (const DrawCall& d : w.c.of(DrawCall::Line)) black += d.pen.color == rgb(0, 0, 0) && d.pen.width == 1;
    EXPECT_GE(black, 18 * 3);
}

TEST(LoadDrawing, ValueTexts) {
    const struct {
        double v;
        const char* text;
    } cases[] = {{10, "10"},   {-2.5, "-2.5"},     {1.0 / 3, "0.33"}, {-0.001, "0"},
                 {0, "0"},     {1234.5, "1234.5"}, {-0.125, "-0.12"}};
    for (const auto& c : cases) EXPECT_EQ(frameLoadValueText(c.v), c.text) << c.v;
}

TEST(LoadDrawing, ZoomAllLeavesRoomForTheArrowsAndValues) {
    // The beam lies along the bottom of the model; an upward load draws below it. With loads
    // shown, Zoom All keeps arrows and values inside the free part of the surface.
    Scene s;
    s.frameLoad(1, "DEAD", LOAD_DIR_GLOBAL_Z, 10, 10);
    s.ws.view.FREE_X1 = 0, s.ws.view.FREE_Y1 = 60, s.ws.view.FREE_X2 = 862, s.ws.view.FREE_Y2 = 700;
    ZOOM_ALL(s.ws);
    s.draw();
    ASSERT_FALSE(s.arrowLines().empty());
    int lowest = 0;
    for (const DrawCall& d : s.arrowLines()) {
        lowest = std::max({lowest, d.y1, d.y2});
        EXPECT_GE(std::min(d.x1, d.x2), 0);
        EXPECT_LE(std::max(d.x1, d.x2), 862);
    }
    EXPECT_EQ(lowest, s.m.NODE[1].DY + LOAD_ARROW_PIXELS);   // tails below the beam
    for (const DrawCall& d : s.c.of(DrawCall::Text)) {
        if (d.text == "10") {
            EXPECT_LE(d.y1 + 2 * d.font.size, 700);
        }
    }
    // Without loads shown the model fills the same area to within its 5 % margin.
    Scene t;
    t.ws.display.SHOW_LOAD_KIND = 0;
    t.ws.view.FREE_X1 = 0, t.ws.view.FREE_Y1 = 60, t.ws.view.FREE_X2 = 862, t.ws.view.FREE_Y2 = 700;
    ZOOM_ALL(t.ws);
    EXPECT_GT(t.m.NODE[2].DX - t.m.NODE[1].DX, s.m.NODE[2].DX - s.m.NODE[1].DX);
}

TEST(LoadDrawing, ShortRangesDrawOrdinatesWithoutHeadsOrValues) {
    // At 100 mm a pixel the beam is 40 pixels long: two intervals, three ordinates 40 pixels
    // long (from y 320 to the beam), the outline, and no heads or values.
    Scene s;
    s.ws.view.VIEW_SCALE = 100;
    s.frameLoad(1, "DEAD", LOAD_DIR_GLOBAL_Z, -10, -10);
    s.draw();
    const auto ords = s.upright();
    ASSERT_EQ(ords.size(), 3u);
    for (const DrawCall& d : ords) EXPECT_EQ(d.y2 - d.y1, LOAD_ARROW_PIXELS);
    EXPECT_EQ(s.arrowLines().size(), 3u + 2u);
    EXPECT_TRUE(s.labels().empty());
}
