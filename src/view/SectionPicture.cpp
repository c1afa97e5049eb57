// Section picture; see SectionPicture.h.
#include "view/SectionPicture.h"

#include <algorithm>
#include <cmath>

#include "base/NumberFormat.h"
#include "model/Records.h"

namespace kavrel {

namespace {

constexpr int kCentre = 100;
constexpr double kLongest = 160;   // pixels of the larger of depth and width

// Pixel offsets far beyond the picture are held at a bound that keeps the corner sums in range.
constexpr int kFar = 1 << 24;
int r(double v) { return std::clamp(roundToInt32(v), -kFar, kFar); }

// A rectangle between two corners in any order.
void box(Canvas& c, int x1, int y1, int x2, int y2) {
    c.rectangle(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
}

}  // namespace

void DRAW_SECTION(Canvas& c, int width, int height, int shape, const std::array<double, 6>& T) {
    c.pen = Pen{};
    c.pen.color = rgb(0, 0, 0);
    c.brush = Brush{};
    c.brush.color = rgb(255, 255, 255);
    c.rectangle(0, 0, width, height);

    if (shape == SHAPE_GENERAL) {
        // Typed properties say nothing of the shape: a plain outline, the same for every one.
        c.brush.style = BrushStyle::Clear;
        const int half = static_cast<int>(kLongest / 2);
        box(c, kCentre - half, kCentre - half, kCentre + half, kCentre + half);
        return;
    }
    const double T1 = T[0], T2 = T[1], T3 = T[2], T4 = T[3];
    const double largest = std::max(T1, T2);
    if (!(largest > 0)) return;   // nothing to scale: the user fixes the dimensions first
    const double f = kLongest / largest;
    if (!std::isfinite(f)) return;

    const int o = kCentre;
    switch (shape) {
        case SHAPE_RECT: {
            const int w = r(f * T2 / 2), h = r(f * T1 / 2);
            box(c, o - w, o - h, o + w, o + h);
            break;
        }
        case SHAPE_I:
        case SHAPE_BOX: {
            const int h = r(f * T1 / 2), w = r(f * T2 / 2), i = r(f * (T1 / 2 - T3));
            box(c, o - w, o - h, o + w, o - i);   // top flange
            box(c, o - w, o + h, o + w, o + i);   // bottom flange
            if (shape == SHAPE_I) {
                const int t = r(f * T4 / 2);
                box(c, o - t, o - i, o + t, o + i);   // web
            } else {
                const int j = r(f * (T2 / 2 - T4));
                box(c, o - w, o - i, o - j, o + i);   // left wall
                box(c, o + w, o - i, o + j, o + i);   // right wall
            }
            break;
        }
        case SHAPE_PIPE: {
            const int outer = r(f * T1 / 2);
            c.ellipse(o - outer, o - outer, o + outer, o + outer);
            const int inner = r(f * (T1 - 2 * T2) / 2);
            if (inner > 0) c.ellipse(o - inner, o - inner, o + inner, o + inner);
            break;
        }
        default: break;
    }
}

}  // namespace kavrel
