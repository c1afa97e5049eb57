// The cross-section picture of the section window: the shape drawn to scale, centred at
// (100, 100), the larger of depth and width 160 pixels long, black outlines on white.
#pragma once

#include <array>

#include "view/Canvas.h"

namespace kavrel {

// Size of the picture in the section window, pixels.
inline constexpr int SECTION_PICTURE_SIZE = 198;

// Fills the picture (width x height) white with a black frame and draws the section of `shape`
// with dimensions T1..T6. A largest dimension max(T1, T2) that is not positive leaves the
// picture empty, as does an unknown shape. Rectangles given with their corners swapped (the
// bottom flange, the right wall) are drawn over the same pixels as with the corners in order.
// The inner circle of a pipe is drawn only when its radius is positive. A general section
// (typed properties, no shape) gets a plain square outline of 160 pixels, unfilled.
void DRAW_SECTION(Canvas& c, int width, int height, int shape, const std::array<double, 6>& T);

}  // namespace kavrel
