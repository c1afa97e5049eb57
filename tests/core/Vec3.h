// Small vector arithmetic of the frame load tests (three components, global or local axes).
#pragma once

#include <array>
#include <cmath>

#include "model/Model.h"

namespace vec3_test {

using V3 = std::array<double, 3>;

inline V3 cross(const V3& a, const V3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline V3 scale(const V3& v, double k) { return {v[0] * k, v[1] * k, v[2] * k}; }
inline V3 add(const V3& a, const V3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
inline double dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline double norm(const V3& v) { return std::sqrt(dot(v, v)); }
inline V3 nodeAt(const kavrel::Model& m, int n) { return {m.NODE[n].X, m.NODE[n].Y, m.NODE[n].Z}; }

}  // namespace vec3_test
