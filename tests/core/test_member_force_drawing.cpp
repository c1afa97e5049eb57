// The member force view drawn straight into a picture's pixels: its diagrams filled in bands on
// several threads and laid over the frames, the frames wholly under them not drawn, must give the
// picture of the plain way (every frame drawn, then every diagram painted over it back to front)
// pixel for pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <vector>
#include <map>

#include "RecordingUi.h"
#include "analysis/MemberStations.h"
#include "model/Editing.h"
#include "view/MemberForceView.h"
#include "view/PolygonFill.h"
#include "view/Projection.h"
#include "view/Render.h"
#include "workspace/Workspace.h"

using namespace kavrel;

namespace {

constexpr int W = 420, H = 330;

std::uint32_t pixelOf(Color c) {
    return 0xFF000000u | (static_cast<std::uint32_t>(redOf(c)) << 16) | (static_cast<std::uint32_t>(greenOf(c)) << 8) |
           static_cast<std::uint32_t>(blueOf(c));
}

// A picture drawn by simple rules: lines one pixel wide stepped along their longer axis,
// rectangles and ellipses as filled boxes, polygons filled by pixel centres (each painted over
// what is there), text left out. With `direct`, it hands its pixels out.
struct PixelCanvas : Canvas {
    int width, height;
    std::vector<std::uint32_t> px;
    bool direct = false;
    int curX = 0, curY = 0;

    explicit PixelCanvas(bool d, int w = W, int h = H)
        : width(w), height(h), px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0xFF123456u), direct(d) {}
    bool pixels(PixelBuffer& out) override {
        if (!direct) return false;
        out = {px.data(), width, height, width};
        return true;
    }
    void put(int x, int y, Color c) {
        if (x >= 0 && x < width && y >= 0 && y < height)
            px[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] = pixelOf(c);
    }
    void box(int x1, int y1, int x2, int y2, Color c) {
        for (int y = std::max(std::min(y1, y2), 0); y <= std::min(std::max(y1, y2), height - 1); ++y)
            for (int x = std::max(std::min(x1, x2), 0); x <= std::min(std::max(x1, x2), width - 1); ++x) put(x, y, c);
    }
    void rectangle(int x1, int y1, int x2, int y2) override {
        if (brush.style == BrushStyle::Solid) box(x1, y1, x2, y2, brush.color);
    }
    void ellipse(int x1, int y1, int x2, int y2) override { box(x1, y1, x2, y2, pen.color); }
    void moveTo(int x, int y) override { curX = x, curY = y; }
    std::map<Color, int> lines;   // lines drawn, by colour
    void lineTo(int x, int y) override {
        ++lines[pen.color];
        // Only the part of the line over the picture (and a pixel round it) is stepped along.
        const double x0 = curX, y0 = curY, dx = static_cast<double>(x) - curX, dy = static_cast<double>(y) - curY;
        double t0 = 0, t1 = 1;
        const auto clip = [&](double p, double q) {   // keeps t where q + p t >= 0
            if (p == 0) return q >= 0;
            const double t = -q / p;
            if (p > 0) t0 = std::max(t0, t);
            else t1 = std::min(t1, t);
            return t0 <= t1;
        };
        if (clip(dx, x0 + 1) && clip(-dx, width - x0) && clip(dy, y0 + 1) && clip(-dy, height - y0)) {
            const double steps = std::ceil(std::max(std::abs(dx), std::abs(dy)) * (t1 - t0));
            for (double i = 0; i <= steps; ++i) {
                const double t = t0 + (steps > 0 ? (t1 - t0) * i / steps : 0);
                put(static_cast<int>(std::lround(x0 + dx * t)), static_cast<int>(std::lround(y0 + dy * t)), pen.color);
            }
        }
        curX = x, curY = y;
    }
    void textOut(int, int, const std::string&) override {}
    void polygon(const std::vector<CanvasPoint>& points) override {
        if (brush.style != BrushStyle::Solid) return;
        CoverageFill fill(PixelBuffer{px.data(), width, height, width});   // a fresh one: paints over
        fill.fill(pixelOf(brush.color), points.data(), points.size());
    }
};

// A 5 x 4 x 3 building seen from above at an angle, its beams under a uniform load and its
// columns under a lateral one, with the end forces of clamped members: the M3 diagrams of the
// beams and columns overlap one another and cover most frames.
struct Building {
    RecordingUi ui;
    Workspace ws{ui};
    Model& m = ws.model;

    Building() {
        const int nx = 6, ny = 5, levels = 4;
        for (int k = 0; k < levels; ++k)
            for (int j = 0; j < ny; ++j)
                for (int i = 0; i < nx; ++i) ADD_NEW_NODE(m, *ws.ui, 6000.0 * i, 5000.0 * j, 3500.0 * k);
        for (int k = 0; k < levels; ++k)
            for (int j = 0; j < ny; ++j)
                for (int i = 0; i < nx; ++i) {
                    if (i + 1 < nx) ADD_NEW_FRAME2(m, 6000.0 * i, 5000.0 * j, 3500.0 * k, 6000.0 * (i + 1), 5000.0 * j, 3500.0 * k);
                    if (j + 1 < ny) ADD_NEW_FRAME2(m, 6000.0 * i, 5000.0 * j, 3500.0 * k, 6000.0 * i, 5000.0 * (j + 1), 3500.0 * k);
                    if (k + 1 < levels) ADD_NEW_FRAME2(m, 6000.0 * i, 5000.0 * j, 3500.0 * k, 6000.0 * i, 5000.0 * j, 3500.0 * (k + 1));
                }
        m.NUM_CASE = 1;
        m.LOAD_CASE[0] = "DEAD";
        m.setLoadCount(m.NUM_FRAME);
        for (int f = 1; f <= m.NUM_FRAME; ++f) {
            const TFRAME& fr = m.FRAME[f];
            const bool beam = m.NODE[fr.I].Z == m.NODE[fr.J].Z;
            const double L = std::hypot(m.NODE[fr.J].X - m.NODE[fr.I].X, m.NODE[fr.J].Y - m.NODE[fr.I].Y,
                                        m.NODE[fr.J].Z - m.NODE[fr.I].Z);
            const double w = beam ? -20 - f % 5 : 3;
            m.LOAD[f] = uniformFrameLoad(f, "DEAD", beam ? 2 : 3, w);
            FrameEndVector F{};
            F[2] = -w * L / 2, F[8] = -w * L / 2, F[6] = -w * L * L / 12, F[12] = w * L * L / 12;
            F[1] = 1000.0 * (f % 7), F[7] = -F[1];
            m.FRAME[f].FF6 = endForcesToFile(F);
        }
        for (const int f : {7, 30, 31, 64}) m.selectFrame(f);
        ws.view.VIEW_ANG_Z = 30;
        ws.view.VIEW_ANG_X = -60;
        ws.view.W = W;
        ws.view.H = H;
        CALC_NODE_POINT(ws);
        ZOOM_ALL(ws);
        showMemberForces(ws, "DEAD", {memberDiagrams(m, {{"DEAD", 1}})}, COMP_M3, std::nullopt, true);
        // Four times the automatic scale: diagrams lying over one another, hiding most frames.
        setMemberForceChoice(ws, COMP_M3, ws.display.MEMBER_FORCES.scale * 4, true);
    }
};

}  // namespace

TEST(MemberForceDrawing, BandsOnThreadsAndSkippedFramesGiveThePlainPicture) {
    Building b;
    const Color frameColour = b.m.validSection(b.m.FRAME[1].SECNUM) ? b.m.SEC[b.m.FRAME[1].SECNUM].COLOR : rgb(99, 99, 99);
    const std::uint32_t outline = pixelOf(rgb(255, 80, 80));
    const std::uint32_t positive = pixelOf(rgb(230, 160, 40)), negative = pixelOf(rgb(60, 130, 230));
    for (const bool fast : {false, true}) {
        const auto draw = [&](PixelCanvas& c) { fast ? DRAW_STRU_FLASH(b.ws, c) : DRAW_STRU(b.ws, c); };
        const char* redraw = fast ? "fast redraw" : "full redraw";
        PixelCanvas plain(false);
        draw(plain);
        std::vector<std::uint32_t> first;
        for (const int threads : {1, 2, 4}) {
            b.ws.display.MEMBER_FORCES.drawThreads = threads;
            PixelCanvas direct(true);
            draw(direct);
            // The same picture on any number of threads.
            if (first.empty()) first = direct.px;
            EXPECT_TRUE(direct.px == first) << threads << " threads, " << redraw;
            // The plain way's picture but for outlines of lobes lying wholly under other
            // diagrams: the plain way outlines every lobe over everything, this way only the
            // lobes it fills.
            int outlinesLeft = 0, otherwise = 0;
            for (std::size_t i = 0; i < plain.px.size(); ++i) {
                if (direct.px[i] == plain.px[i]) continue;
                if (plain.px[i] == outline && (direct.px[i] == positive || direct.px[i] == negative))
                    ++outlinesLeft;
                else
                    ++otherwise;
            }
            EXPECT_EQ(otherwise, 0) << threads << " threads, " << redraw;
            EXPECT_LT(outlinesLeft, W * H / 100) << redraw;
            // The frames under the diagrams were not drawn.
            EXPECT_LT(direct.lines[frameColour] * 2, plain.lines[frameColour]) << redraw;
            EXPECT_GT(direct.lines[frameColour], 0) << redraw;
        }
    }
    // Not an empty picture: both diagram colours and frames between them.
    PixelCanvas c(true);
    DRAW_STRU(b.ws, c);
    const auto count = [&](std::uint32_t p) { return std::count(c.px.begin(), c.px.end(), p); };
    EXPECT_GT(count(positive), W * H / 1000);
    EXPECT_GT(count(negative), W * H / 10);
    EXPECT_GT(count(pixelOf(frameColour)), 0);
}

TEST(MemberForceDrawing, NothingCarriedOverFromOneRedrawToTheNext) {
    // What the view keeps between redraws (its layer, bands, coverage) must not show through:
    // a redraw after others of another view and picture size gives the picture of a first one.
    const auto turn = [](Building& b) {
        b.ws.view.VIEW_ANG_Z = 120;
        CALC_NODE_POINT(b.ws);
    };
    Building b;
    b.ws.display.MEMBER_FORCES.drawThreads = 2;
    PixelCanvas first(true), small(true, 200, 90);
    DRAW_STRU(b.ws, first);
    DRAW_STRU(b.ws, small);
    turn(b);
    PixelCanvas turned(true);
    DRAW_STRU(b.ws, turned);
    Building fresh;
    fresh.ws.display.MEMBER_FORCES.drawThreads = 2;
    turn(fresh);
    PixelCanvas freshTurned(true);
    DRAW_STRU(fresh.ws, freshTurned);
    EXPECT_TRUE(turned.px == freshTurned.px);
    EXPECT_FALSE(turned.px == first.px);
    // A copy of the view starts without the kept memory and draws the same.
    Building other;
    other.ws.display.MEMBER_FORCES = b.ws.display.MEMBER_FORCES;
    other.ws.view = b.ws.view;
    CALC_NODE_POINT(other.ws);
    PixelCanvas copied(true);
    DRAW_STRU(other.ws, copied);
    EXPECT_TRUE(copied.px == turned.px);
}

TEST(MemberForceDrawing, DeepZoomWithNodesAtTheEndOfTheIntRange) {
    // A millionth of a millimetre a pixel: most nodes land billions of pixels away, held at the
    // end of the int range. Nothing overflows (the sanitizer build watches) and the picture is
    // the plain way's but for outlines of lobes under other diagrams.
    Building b;
    b.ws.view.VIEW_SCALE = MIN_VIEW_SCALE;
    CALC_NODE_POINT(b.ws);
    b.ws.display.MEMBER_FORCES.drawThreads = 2;
    PixelCanvas direct(true), plain(false);
    DRAW_STRU(b.ws, direct);
    DRAW_STRU(b.ws, plain);
    const std::uint32_t outline = pixelOf(rgb(255, 80, 80));
    int otherwise = 0;
    for (std::size_t i = 0; i < plain.px.size(); ++i)
        if (direct.px[i] != plain.px[i] && plain.px[i] != outline) ++otherwise;
    EXPECT_EQ(otherwise, 0);
}
