// The size of a model: the diagonal of the box that holds all its nodes (mm). Scales that must
// follow the model (the drawn deformation, what counts as an absurd displacement) use it.
#pragma once

#include <algorithm>
#include <cmath>

#include "model/Model.h"

namespace kavrel {

// 0 without nodes or when every node is at one point.
inline double modelSize(const Model& m) {
    if (m.NUM_NODE < 1) return 0;
    const TNODE& first = m.NODE[1];
    double lo[3] = {first.X, first.Y, first.Z}, hi[3] = {first.X, first.Y, first.Z};
    for (int n = 2; n <= m.NUM_NODE; ++n) {
        const TNODE& p = m.NODE[static_cast<std::size_t>(n)];
        const double c[3] = {p.X, p.Y, p.Z};
        for (int i = 0; i < 3; ++i) {
            lo[i] = std::min(lo[i], c[i]);
            hi[i] = std::max(hi[i], c[i]);
        }
    }
    return std::hypot(hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]);
}

}  // namespace kavrel
