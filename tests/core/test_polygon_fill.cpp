// Filling polygons front to back into a pixel buffer, against pixel centres tested one by one
// with exact integer arithmetic.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "view/PolygonFill.h"

using namespace kavrel;

namespace {

constexpr int W = 61, H = 47, STRIDE = 67;   // a stride wider than the picture
constexpr std::uint32_t BG = 0x11111111u, PAD = 0x22222222u;

struct Picture {
    std::vector<std::uint32_t> px = std::vector<std::uint32_t>(static_cast<std::size_t>(STRIDE) * H, BG);
    Picture() {
        for (int y = 0; y < H; ++y)
            for (int x = W; x < STRIDE; ++x) at(x, y) = PAD;
    }
    std::uint32_t& at(int x, int y) { return px[static_cast<std::size_t>(y) * STRIDE + static_cast<std::size_t>(x)]; }
    PixelBuffer buffer() { return {px.data(), W, H, STRIDE}; }
};

// Where the centre (x + 1/2, y + 1/2) lies against the polygon: its nonzero winding number, and
// whether it lies exactly on an edge (where either answer is fair).
struct CentreTest {
    bool inside = false;
    bool onEdge = false;
};

__extension__ typedef __int128 Wide;   // corners a billion pixels away overflow 64 bits

CentreTest testCentre(const std::vector<CanvasPoint>& p, int x, int y) {
    // Doubled coordinates keep the centre integral: (2x + 1, 2y + 1).
    const long long cx = 2LL * x + 1, cy = 2LL * y + 1;
    int winding = 0;
    CentreTest t;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const CanvasPoint& a = p[i];
        const CanvasPoint& b = p[(i + 1) % p.size()];
        const long long ax = 2LL * a.x, ay = 2LL * a.y, bx = 2LL * b.x, by = 2LL * b.y;
        if ((ay < cy) == (by < cy)) continue;   // the centre line never passes through a corner
        // Side of the centre against the edge, scaled by the edge's height (sign-corrected).
        const Wide cross = Wide(bx - ax) * (cy - ay) - Wide(by - ay) * (cx - ax);
        const Wide side = by > ay ? cross : -cross;   // > 0: the edge passes right of the centre
        if (side == 0) t.onEdge = true;
        if (side > 0) winding += by > ay ? 1 : -1;
    }
    t.inside = winding != 0;
    return t;
}

std::vector<CanvasPoint> randomPolygon(std::mt19937& rng, int corners, int lo, int hi) {
    std::uniform_int_distribution<int> d(lo, hi);
    std::vector<CanvasPoint> p;
    for (int i = 0; i < corners; ++i) p.push_back({d(rng), d(rng)});
    return p;
}

}  // namespace

TEST(PolygonFill, FillsExactlyTheCentresInsideByTheNonzeroRule) {
    std::mt19937 rng(20261215);
    struct Case {
        const char* name;
        std::vector<CanvasPoint> polygon;
    };
    std::vector<Case> cases = {
        {"triangle", {{3, 2}, {50, 9}, {12, 40}}},
        {"rectangle on pixel edges", {{5, 5}, {20, 5}, {20, 15}, {5, 15}}},
        {"lobe of a diagram", {{4, 30}, {10, 12}, {20, 6}, {30, 8}, {40, 18}, {44, 30}}},
        {"concave comb", {{2, 2}, {58, 2}, {58, 40}, {40, 10}, {30, 40}, {20, 10}, {10, 40}, {2, 40}}},
        {"bow tie", {{5, 5}, {50, 40}, {50, 5}, {5, 40}}},
        {"star, twice around the middle", {{30, 2}, {42, 44}, {4, 16}, {56, 16}, {18, 44}}},
        {"mostly outside", {{-40, -30}, {100, 10}, {20, 90}}},
        {"far corners", {{-1000000000, 20}, {1000000000, 25}, {30, 1000000000}}},
        {"thin sliver", {{0, 0}, {60, 46}, {61, 46}}},
        {"level line (nothing)", {{3, 10}, {40, 10}, {20, 10}}},
        {"wholly outside", {{70, 50}, {90, 60}, {80, 80}}},
    };
    for (int i = 0; i < 20; ++i) cases.push_back({"random", randomPolygon(rng, 3 + i % 7, -10, 70)});
    for (const Case& c : cases) {
        Picture pic;
        CoverageFill fill(pic.buffer());
        fill.fill(0xFF0000FFu, c.polygon.data(), c.polygon.size());
        int mismatches = 0;
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                const CentreTest t = testCentre(c.polygon, x, y);
                const bool filled = pic.at(x, y) == 0xFF0000FFu;
                if (!t.onEdge && filled != t.inside) ++mismatches;
                if (!filled) {
                    EXPECT_EQ(pic.at(x, y), BG);
                }
            }
            for (int x = W; x < STRIDE; ++x) EXPECT_EQ(pic.at(x, y), PAD) << c.name << ": past the row's end";
        }
        EXPECT_EQ(mismatches, 0) << c.name;
    }
}

TEST(PolygonFill, FirstPolygonStaysOnTopAndHiddenBoxesAreKnown) {
    Picture pic;
    CoverageFill fill(pic.buffer());
    const std::vector<CanvasPoint> front = {{8, 8}, {40, 8}, {40, 32}, {8, 32}};
    const std::vector<CanvasPoint> back = {{0, 0}, {24, 0}, {24, 47}, {0, 47}};
    EXPECT_FALSE(fill.hidden(8, 8, 15, 15));
    fill.fill(1, front.data(), front.size());
    fill.fill(2, back.data(), back.size());
    fill.fill(3, back.data(), back.size());   // wholly under what is there: changes nothing
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const bool inFront = x >= 8 && x < 40 && y >= 8 && y < 32;
            const bool inBack = x < 24;
            EXPECT_EQ(pic.at(x, y), inFront ? 1u : inBack ? 2u : BG) << x << "," << y;
        }
    // Whole 8 x 8 tiles filled: the tiles of x 0..39, y 8..31 (and x 0..23 over all rows).
    EXPECT_TRUE(fill.hidden(8, 8, 39, 31));
    EXPECT_TRUE(fill.hidden(0, 0, 23, 46));
    EXPECT_TRUE(fill.hidden(10, 10, 12, 12));
    EXPECT_FALSE(fill.hidden(30, 0, 33, 7));    // above the front rectangle, right of the back one
    EXPECT_FALSE(fill.hidden(20, 20, 45, 25));  // runs past the front rectangle
    EXPECT_TRUE(fill.hidden(-50, -50, -1, -1));   // nothing of the picture in it
    EXPECT_TRUE(fill.hidden(W, 0, W + 100, H));
}

TEST(PolygonFill, BottomAndRightEdgeTilesCountOnlyThePicture) {
    // 61 x 47: the last tile column holds 5 pixels of the picture, the last tile row 7.
    Picture pic;
    CoverageFill fill(pic.buffer());
    const std::vector<CanvasPoint> all = {{-5, -5}, {W + 5, -5}, {W + 5, H + 5}, {-5, H + 5}};
    fill.fill(7, all.data(), all.size());
    EXPECT_TRUE(fill.hidden(0, 0, W - 1, H - 1));
    EXPECT_TRUE(fill.hidden(56, 40, 1000, 1000));
    for (int y = 0; y < H; ++y) EXPECT_EQ(pic.at(W, y), PAD);
}

TEST(PolygonFill, BandsOfThePictureFillAsTheWholeDoes) {
    // The same polygons filled front to back into the whole picture, and into three bands of
    // rows of a layer (each band on its own) laid over the picture: the same pixels, and the
    // same boxes known to be hidden.
    std::mt19937 rng(7);
    std::vector<std::vector<CanvasPoint>> polygons;
    for (int i = 0; i < 40; ++i) polygons.push_back(randomPolygon(rng, 3 + i % 6, -10, 70));
    Picture whole, layered, layer;
    CoverageFill all(whole.buffer());
    const int tops[] = {0, 16, 40, H};
    std::vector<CoverageFill> bands;
    for (int j = 0; j < 3; ++j)
        bands.emplace_back(PixelBuffer{layer.px.data() + tops[j] * STRIDE, W, tops[j + 1] - tops[j], STRIDE}, tops[j]);
    for (std::size_t i = 0; i < polygons.size(); ++i) {
        const auto colour = static_cast<std::uint32_t>(0xFF000000u + i);
        all.fill(colour, polygons[i].data(), polygons[i].size());
        for (CoverageFill& band : bands) band.fill(colour, polygons[i].data(), polygons[i].size());
    }
    for (int j = 0; j < 3; ++j)
        bands[static_cast<std::size_t>(j)].copyFilledTo(PixelBuffer{layered.px.data() + tops[j] * STRIDE, W, tops[j + 1] - tops[j], STRIDE});
    EXPECT_TRUE(layered.px == whole.px);
    for (int y0 = -8; y0 < H; y0 += 5)
        for (int x0 = -8; x0 < W; x0 += 7) {
            const int x1 = x0 + 9, y1 = y0 + 11;
            bool inBands = true;
            for (int j = 0; j < 3; ++j) inBands = inBands && bands[static_cast<std::size_t>(j)].hidden(x0, y0, x1, y1);
            EXPECT_EQ(inBands, all.hidden(x0, y0, x1, y1)) << x0 << "," << y0;
        }
}
