// Local axes of frames for the member directions that matter.
#include <gtest/gtest.h>

#include <cmath>

#include "model/Model.h"
#include "model/LocalAxes.h"

using namespace kavrel;

namespace {
struct V {
    double x, y, z;
};
// The expected axis2 is compared with TX, TY, TZ of the frame and axis3 with GX, GY, GZ; ang is in
// degrees.
struct Case {
    const char* what;
    V i, j;
    double ang;
    V axis2, axis3;
};

const double r = std::sqrt(0.5);
// In each row axis 3 is axis 1 x axis 2, and a positive angle turns axis 2 towards axis 3. Along
// +X at 30 degrees, axis 2 is cos 30 times (0, 0, 1) plus sin 30 times (0, -1, 0), which is (0,
// -0.5, 0.866).
const Case kCases[] = {
    {"along +X", {0, 0, 0}, {1000, 0, 0}, 0, {0, 0, 1}, {0, -1, 0}},
    {"along +Y", {0, 0, 0}, {0, 1000, 0}, 0, {0, 0, 1}, {1, 0, 0}},
    {"along -X", {1000, 0, 0}, {0, 0, 0}, 0, {0, 0, 1}, {0, 1, 0}},
    {"vertical up", {0, 0, 0}, {0, 0, 3000}, 0, {1, 0, 0}, {0, 1, 0}},
    {"vertical down", {0, 0, 3000}, {0, 0, 0}, 0, {-1, 0, 0}, {0, 1, 0}},
    {"vertical up, 90", {0, 0, 0}, {0, 0, 3000}, 90, {0, 1, 0}, {-1, 0, 0}},
    {"along +X, 90", {0, 0, 0}, {1000, 0, 0}, 90, {0, -1, 0}, {0, 0, -1}},
    {"inclined up", {0, 0, 0}, {1000, 0, 1000}, 0, {-r, 0, r}, {0, -1, 0}},
    {"inclined down", {0, 0, 1000}, {1000, 0, 0}, 0, {r, 0, r}, {0, -1, 0}},
    {"along +X, 30", {0, 0, 0}, {1000, 0, 0}, 30, {0, -0.5, std::sqrt(0.75)}, {0, -std::sqrt(0.75), -0.5}},
};

// Nodes and frames are numbered from 1, and the counts are set before the entries are filled. The
// axes are not computed here; each test calls CALC_FRAME_TRANSF itself.
Model modelWith(V i, V j, double ang) {
    Model m;
    m.setNodeCount(2);
    m.NODE[1].X = i.x, m.NODE[1].Y = i.y, m.NODE[1].Z = i.z;
    m.NODE[2].X = j.x, m.NODE[2].Y = j.y, m.NODE[2].Z = j.z;
    m.setFrameCount(1);
    m.FRAME[1].I = 1;
    m.FRAME[1].J = 2;
    m.FRAME[1].ANG = ang;
    return m;
}
}  // namespace

TEST(LocalAxes, KnownDirections) {
    for (const Case& c : kCases) {
        Model m = modelWith(c.i, c.j, c.ang);
        CALC_FRAME_TRANSF(m, 1);
        const TFRAME& f = m.FRAME[1];
        EXPECT_NEAR(f.TX, c.axis2.x, 1e-12) << c.what;
        EXPECT_NEAR(f.TY, c.axis2.y, 1e-12) << c.what;
        EXPECT_NEAR(f.TZ, c.axis2.z, 1e-12) << c.what;
        EXPECT_NEAR(f.GX, c.axis3.x, 1e-12) << c.what;
        EXPECT_NEAR(f.GY, c.axis3.y, 1e-12) << c.what;
        EXPECT_NEAR(f.GZ, c.axis3.z, 1e-12) << c.what;
    }
}

TEST(LocalAxes, OrthonormalRightHandedAndUpwardForAnyDirection) {
    // Includes directions a hair off vertical and off horizontal, where the plan length or the
    // rise almost vanishes beside the other.
    const double dirs[][3] = {{3, 4, 5}, {-2, 7, -1}, {1e-9, 0, 1000}, {0.3, -0.2, -900},
                              {-5, -5, 0}, {100, 1, 1e-6}};
    for (const auto& d : dirs) {
        for (double ang : {0.0, 17.0, -135.0}) {
            Model m = modelWith({10, 20, 30}, {10 + d[0], 20 + d[1], 30 + d[2]}, ang);
            CALC_FRAME_TRANSF(m, 1);
            const TFRAME& f = m.FRAME[1];
            // Taken from the stored nodes rather than from d, because adding 10, 20 and 30 rounds
            // the tiny offsets; axis 1 is then that of the member the model really holds.
            const double e[3] = {m.NODE[2].X - m.NODE[1].X, m.NODE[2].Y - m.NODE[1].Y,
                                 m.NODE[2].Z - m.NODE[1].Z};
            const double len = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
            const double a1[3] = {e[0] / len, e[1] / len, e[2] / len};
            const double a2[3] = {f.TX, f.TY, f.TZ};
            const double a3[3] = {f.GX, f.GY, f.GZ};
            auto dot = [](const double* p, const double* q) {
                return p[0] * q[0] + p[1] * q[1] + p[2] * q[2];
            };
            EXPECT_NEAR(dot(a2, a2), 1, 1e-12);
            EXPECT_NEAR(dot(a3, a3), 1, 1e-12);
            EXPECT_NEAR(dot(a1, a2), 0, 1e-12);
            EXPECT_NEAR(dot(a1, a3), 0, 1e-12);
            // axis 3 = axis 1 x axis 2
            EXPECT_NEAR(a3[0], a1[1] * a2[2] - a1[2] * a2[1], 1e-12);
            // Only the unrotated axis 2 has to point upward; at -135 degrees the turn carries it
            // below the horizontal. For the direction (1e-9, 0, 1000) TZ is only about 1e-12, yet
            // still above zero.
            if (ang == 0.0) {
                EXPECT_GT(f.TZ, 0.0);
            }
        }
    }
    // A tiny plan length is a true azimuth, not a vertical member: axis 3 is horizontal and
    // perpendicular to the plan direction (+X here), so it is -Y, not the vertical member's +Y.
    Model m = modelWith({0, 0, 0}, {1e-9, 0, 1000}, 0);
    CALC_FRAME_TRANSF(m, 1);
    EXPECT_NEAR(m.FRAME[1].GY, -1.0, 1e-9);
}

TEST(LocalAxes, CoincidentEndsAndMissingNodesKeepThePreviousAxes) {
    Model m = modelWith({5, 5, 5}, {5, 5, 5}, 0);
    // A marker no computed axis would have here: if CALC_FRAME_TRANSF wrote anything for a member
    // of zero length, 0.25 would be replaced. GZ was never set by the test, so it must still be 0.
    m.FRAME[1].TX = 0.25;
    CALC_FRAME_TRANSF(m, 1);
    EXPECT_EQ(m.FRAME[1].TX, 0.25);
    EXPECT_EQ(m.FRAME[1].GZ, 0.0);
    // The model has two nodes, so end J now names one that does not exist.
    m.FRAME[1].J = 3;
    CALC_FRAME_TRANSF(m, 1);
    EXPECT_EQ(m.FRAME[1].TX, 0.25);
    // Nothing is checked after this call; it only has to return for a frame number beyond the
    // count.
    CALC_FRAME_TRANSF(m, 2);  // no such frame
}
