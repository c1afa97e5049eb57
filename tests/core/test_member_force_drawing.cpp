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
#include <stdexcept>
#include <string>
#include <utility>

#include "RecordingCanvas.h"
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

namespace {

// One 6 m beam along X seen in the XZ view (axis 2 up), under a load varying linearly from
// pa at node I to pb at node J (N/mm, downward) with end moments Ma and Mb (N mm, positive
// sagging). Closed forms: M(x) = Ma + R x - pa x^2 / 2 - (pb - pa) x^3 / (6 L), where
// R = (Mb - Ma) / L + pa L / 2 + (pb - pa) L / 6 is the upward end force at I.
struct LabelledBeam {
    static constexpr double L = 6000;
    double pa, pb, Ma, Mb;
    double R() const { return (Mb - Ma) / L + pa * L / 2 + (pb - pa) * L / 6; }
    double M(double x) const { return Ma + R() * x - pa * x * x / 2 - (pb - pa) * x * x * x / (6 * L); }
    // Where M has its largest and its smallest value: the ends and the zeros of the shear
    // R - pa x - (pb - pa) x^2 / (2 L) inside.
    std::pair<double, double> extremes() const {
        std::vector<double> xs = {0, L};
        const double a = -(pb - pa) / (2 * L), b = -pa, c = R();
        if (a == 0) {
            if (b != 0) xs.push_back(-c / b);
        } else if (const double disc = b * b - 4 * a * c; disc >= 0) {
            xs.push_back((-b + std::sqrt(disc)) / (2 * a));
            xs.push_back((-b - std::sqrt(disc)) / (2 * a));
        }
        double hi = 0, lo = 0;
        for (const double x : xs) {
            if (x < 0 || x > L) continue;
            if (M(x) > M(hi)) hi = x;
            if (M(x) < M(lo)) lo = x;
        }
        return {hi, lo};
    }
};

// A moment label's value in N mm: its number times its unit's ("kN m" 1e6, "N mm" 1, none
// kN m); false for a text that is no such label (a title).
bool labelValue(const std::string& text, double& value) {
    std::size_t used = 0;
    try {
        value = std::stod(text, &used);
    } catch (const std::exception&) {
        return false;
    }
    std::string unit = text.substr(used);
    unit.erase(0, unit.find_first_not_of(' '));
    const std::map<std::string, double> units = {{"", 1e6}, {"kN m", 1e6}, {"N mm", 1}};
    const auto u = units.find(unit);
    if (u == units.end()) return false;
    value *= u->second;
    return true;
}

}  // namespace

// The values written on a diagram are those at its two ends and its true largest and smallest
// values where they lie between the ends (written at their places), whichever of the ends or
// the span holds the largest size.
TEST(MemberForceDrawing, ValuesWrittenAreTheEndsAndTheTrueExtremes) {
    const struct Case {
        const char* name;
        LabelledBeam b;
    } cases[] = {
        {"clamped, ends twice the span", {20, 20, -20 * 6000.0 * 6000 / 12, -20 * 6000.0 * 6000 / 12}},
        {"continuous, unequal ends", {20, 20, -60e6, -40e6}},
        {"end moment much larger than the span's", {20, 20, -150e6, -20e6}},
        {"propped", {20, 20, -20 * 6000.0 * 6000 / 8, 0}},
        {"simply supported", {10, 10, 0, 0}},
        {"lifted, hogging span", {-10, -10, 30e6, 20e6}},
        {"antisymmetric load: a largest and a smallest inside", {20, -20, 0, 0}},
        {"reversing load: the smallest inside larger in size", {-30, 10, 0, 0}},
        {"end moments only", {0, 0, -30e6, 20e6}},
    };
    for (const Case& c : cases) {
        RecordingUi ui;
        Workspace ws{ui};
        Model& m = ws.model;
        ADD_NEW_NODE(m, *ws.ui, 0, 0, 0);
        ADD_NEW_NODE(m, *ws.ui, LabelledBeam::L, 0, 0);
        ADD_NEW_FRAME(m, *ws.ui, 1, 2);
        m.NUM_CASE = 1;
        m.LOAD_CASE[0] = "DEAD";
        if (c.b.pa != 0 || c.b.pb != 0) {
            m.setLoadCount(1);
            m.LOAD[1] = uniformFrameLoad(1, "DEAD", 2, -c.b.pa);
            m.LOAD[1].F2 = -c.b.pb;
        }
        // The end forces at node I in the analysis axes (MemberForces.h): the diagram is the
        // part before a section balanced, M3 = A6 - A2 x - (the load's moment), so A6 = Ma and
        // A2 = -R (the drawing works from node I's; the ends agree, checked below).
        FrameEndVector F{};
        F[2] = -c.b.R(), F[6] = c.b.Ma;
        m.FRAME[1].FF6 = endForcesToFile(F);
        ws.view.W = 800, ws.view.H = 500;
        XZ_VIEW(ws);
        showMemberForces(ws, "DEAD", {memberDiagrams(m, {{"DEAD", 1}})}, COMP_M3, std::nullopt, true);
        ZOOM_ALL(ws);
        // The diagram is the closed form's (its ends).
        const MemberDiagram& d = ws.display.MEMBER_FORCES.sets[0][1];
        ASSERT_NEAR(d.value(COMP_M3, 0), c.b.Ma, 1) << c.name;
        ASSERT_NEAR(d.value(COMP_M3, LabelledBeam::L), c.b.Mb, 1) << c.name;

        RecordingCanvas canvas;
        DRAW_STRU(ws, canvas);
        std::vector<std::pair<double, int>> written;   // value, x pixel
        for (const DrawCall& t : canvas.of(DrawCall::Text))
            if (double v = 0; labelValue(t.text, v)) written.push_back({v, t.x1});
        const auto [hi, lo] = c.b.extremes();
        std::vector<double> wanted = {0, LabelledBeam::L};
        for (const double x : {hi, lo})
            if (x > 1 && x < LabelledBeam::L - 1) wanted.push_back(x);
        ASSERT_EQ(written.size(), wanted.size()) << c.name;
        const double ax = m.NODE[1].DX, bx = m.NODE[2].DX;
        for (const double x : wanted) {
            const double v = c.b.M(x);
            // Written with four significant digits (a value under 5 N m as 0), at the pixel
            // column of x.
            const auto near = [&](const std::pair<double, int>& w) {
                return std::abs(w.first - v) <= 5.01e-4 * std::abs(v) + 5e3 &&
                       std::abs(w.second - (ax + (bx - ax) * x / LabelledBeam::L)) <= 1.5;
            };
            EXPECT_TRUE(std::any_of(written.begin(), written.end(), near))
                << c.name << ": " << v / 1e6 << " at " << x << " not written";
        }
    }
}
