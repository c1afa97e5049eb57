// Section properties by shape, shear modulus, and the floating-point failures.
#include <gtest/gtest.h>

#include <cmath>

#include "base/Errors.h"
#include "model/Model.h"
#include "section/SectionProps.h"

using namespace kavrel;

namespace {
Model withSection(int shape, double t1, double t2, double t3 = 0, double t4 = 0, double t5 = 0,
                  double t6 = 0) {
    Model m;
    BUILD_NEW_FILE(m);
    CALC_MAT_G(m);
    TSECTION& s = m.SEC[1];
    s.SHAPE = shape;
    s.T1 = t1, s.T2 = t2, s.T3 = t3, s.T4 = t4, s.T5 = t5, s.T6 = t6;
    return m;
}
void expectRel(double actual, double expected, double rel, const char* what) {
    EXPECT_NEAR(actual, expected, std::fabs(expected) * rel) << what;
}
}  // namespace

TEST(SectionProps, ShearModulus) {
    Model m;
    BUILD_NEW_FILE(m);
    CALC_MAT_G(m);
    EXPECT_DOUBLE_EQ(m.MAT[1].G, 10625.0);
    m.MAT[1].U = -1;
    EXPECT_THROW(CALC_MAT_G(m), EZeroDivide);
    EXPECT_EQ(m.MAT[1].G, 10625.0);
}

TEST(SectionProps, WorkedValuesPerShape) {
    struct Case {
        const char* what;
        int shape;
        double t[6];
        double A, B2, B3, S2, S3, T;
    };
    const Case cases[] = {
        {"rectangle 600x300", 1, {600, 300}, 180000, 1.35e9, 5.4e9, 1.5e5, 1.5e5, 3.7079e9},
        {"I 400/200/20/10", 2, {400, 200, 20, 10, 200, 20}, 11600, 2.6697e7, 3.2795e8, 4000, 6666.67,
         1.1933e6},
        {"box 400/200/20/10", 3, {400, 200, 20, 10}, 15200, 9.1707e7, 3.6683e8, 8000, 8000,
         2.1949e8},
        {"pipe 200/10", 4, {200, 10}, 5969.0, 2.7010e7, 2.7010e7, 3462.0, 3462.0, 5.4020e7},
    };
    for (const Case& c : cases) {
        Model m = withSection(c.shape, c.t[0], c.t[1], c.t[2], c.t[3], c.t[4], c.t[5]);
        CALC_FRAME_SEC(m);
        const TSECTION& s = m.SEC[1];
        expectRel(s.A, c.A, 5e-5, c.what);
        expectRel(s.B2, c.B2, 5e-5, c.what);
        expectRel(s.B3, c.B3, 5e-5, c.what);
        expectRel(s.S2, c.S2, 5e-5, c.what);
        expectRel(s.S3, c.S3, 5e-5, c.what);
        expectRel(s.T, c.T, 5e-5, c.what);
        EXPECT_DOUBLE_EQ(s.G, 10625.0) << c.what;
    }
}

TEST(SectionProps, RectangleSymmetriesAndSolidPipe) {
    Model a = withSection(1, 800, 250);
    Model b = withSection(1, 250, 800);
    CALC_ONE_FRAME_SEC(a, 1);
    CALC_ONE_FRAME_SEC(b, 1);
    EXPECT_DOUBLE_EQ(a.SEC[1].B2, b.SEC[1].B3);
    EXPECT_DOUBLE_EQ(a.SEC[1].B3, b.SEC[1].B2);
    EXPECT_DOUBLE_EQ(a.SEC[1].A, b.SEC[1].A);
    EXPECT_DOUBLE_EQ(a.SEC[1].T, b.SEC[1].T);
    EXPECT_DOUBLE_EQ(a.SEC[1].S2, b.SEC[1].S3);

    Model sq = withSection(1, 400, 400);
    CALC_ONE_FRAME_SEC(sq, 1);
    expectRel(sq.SEC[1].T, 2.2533 * std::pow(200.0, 4), 5e-5, "square");

    Model bar = withSection(4, 100, 50);
    CALC_ONE_FRAME_SEC(bar, 1);
    EXPECT_DOUBLE_EQ(bar.SEC[1].A, 0.78539816339744830963 * 100 * 100);
    EXPECT_DOUBLE_EQ(bar.SEC[1].T, 2 * bar.SEC[1].B2);
}

TEST(SectionProps, DivisionsByZeroRaiseAndLeaveTheSectionUnchanged) {
    struct Case {
        const char* what;
        int shape;
        double t1, t2, t3, t4;
        bool invalid;   // 0/0 rather than x/0
    };
    const Case cases[] = {
        {"rectangle with both sides zero", 1, 0, 0, 0, 0, true},
        {"box with zero flange", 3, 400, 200, 0, 10, false},
        {"box with zero web", 3, 400, 200, 20, 0, false},
        {"box with everything zero", 3, 0, 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        Model m = withSection(c.shape, c.t1, c.t2, c.t3, c.t4);
        m.SEC[1].A = 123;
        try {
            CALC_ONE_FRAME_SEC(m, 1);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const EMathError& e) {
            EXPECT_STREQ(e.what(), c.invalid ? "Invalid floating point operation"
                                             : "Floating point division by zero")
                << c.what;
        }
        EXPECT_EQ(m.SEC[1].A, 123.0) << c.what;
        EXPECT_TRUE(std::isfinite(m.SEC[1].T)) << c.what;
    }
    // One side zero is fine: a rectangle of no area.
    Model flat = withSection(1, 0, 300);
    EXPECT_NO_THROW(CALC_ONE_FRAME_SEC(flat, 1));
    EXPECT_EQ(flat.SEC[1].T, 0.0);
}

TEST(SectionProps, FailureStopsTheLoopButEarlierSectionsAreDone) {
    Model m = withSection(1, 600, 300);
    m.setSectionCount(3);
    m.SEC[2].SHAPE = 3;   // box with zero walls
    m.SEC[2].T1 = 100;
    m.SEC[2].T2 = 100;
    m.SEC[3] = m.SEC[1];
    m.SEC[3].A = 0;
    EXPECT_THROW(CALC_FRAME_SEC(m), EZeroDivide);
    EXPECT_EQ(m.SEC[1].A, 180000.0);
    EXPECT_EQ(m.SEC[3].A, 0.0);
}

TEST(SectionProps, UnknownShapeAndOverflow) {
    Model m = withSection(7, 600, 300);
    CALC_ONE_FRAME_SEC(m, 1);
    EXPECT_EQ(m.SEC[1].A, 0.0);
    Model huge = withSection(1, 1e100, 1e100);
    EXPECT_THROW(CALC_ONE_FRAME_SEC(huge, 1), EOverflow);
    EXPECT_EQ(huge.SEC[1].A, 0.0);
}

// An I section whose bottom flange differs from its top one, worked by hand.
// h = 400, top flange 200 x 20, web 10 thick, bottom flange 150 x 30; web height
// hw = 400 - 20 - 30 = 350. Rectangles (width b, depth d, centre height y above the bottom face):
//   top    200 x 20   area 4000  y = 390
//   bottom 150 x 30   area 4500  y = 15
//   web     10 x 350  area 3500  y = 30 + 175 = 205
//   A  = 12000;  first moment = 4000*390 + 4500*15 + 3500*205 = 2345000;  yc = 2345000/12000 = 195.41666...
//   I about the bottom face = sum (b d^3/12 + area y^2)
//      = (133333.33 + 608400000) + (337500 + 1012500) + (35729166.67 + 147087500) = 792700000
//   I33 = 792700000 - A yc^2 = 792700000 - 2345^2 / 12 * 1000 = 334447916.67  (parallel-axis theorem)
//   I22 = 20*200^3/12 + 30*150^3/12 + 350*10^3/12 = 13333333.33 + 8437500 + 29166.67 = 21800000
//   J   = (200*20^3 + 150*30^3 + (400 - 10 - 15)*10^3) / 3 = 6025000/3 = 2008333.33
//         (open thin-walled section: sum of b t^3 / 3, the web between the flanges' mid-planes)
//   As2 = h tw = 4000 (the web over the full height, as for the symmetric I)
//   As3 = 5/6 (4000 + 4500) = 7083.33 (5/6 of the flanges, as for the symmetric I)
TEST(SectionProps, MonoSymmetricISectionByHand) {
    Model m = withSection(2, 400, 200, 20, 10, 150, 30);
    CALC_FRAME_SEC(m);
    const TSECTION& s = m.SEC[1];
    expectRel(s.A, 12000, 1e-14, "A");
    expectRel(s.B3, 792700000.0 - 2345.0 * 2345.0 / 12 * 1000, 1e-12, "I33");
    expectRel(s.B2, 21800000, 1e-13, "I22");
    expectRel(s.T, 6025000.0 / 3, 1e-13, "J");
    expectRel(s.S2, 4000, 1e-14, "As2");
    expectRel(s.S3, 8500.0 * 5 / 6, 1e-14, "As3");
    EXPECT_DOUBLE_EQ(s.G, 10625.0);

    // Upside down (the flanges swapped) it is the same section.
    Model flipped = withSection(2, 400, 150, 30, 10, 200, 20);
    CALC_FRAME_SEC(flipped);
    for (auto field : {&TSECTION::A, &TSECTION::B2, &TSECTION::B3, &TSECTION::S2, &TSECTION::S3, &TSECTION::T})
        expectRel(flipped.SEC[1].*field, s.*field, 1e-13, "flipped");

    // As the bottom flange approaches the top one, the values approach the doubly symmetric
    // closed form (worked values of the symmetric I 400/200/20/10 above).
    Model near = withSection(2, 400, 200, 20, 10, 200 * (1 + 1e-12), 20);
    CALC_FRAME_SEC(near);
    expectRel(near.SEC[1].B3, 3.2795e8, 5e-5, "near I33");
    expectRel(near.SEC[1].B2, 2.6697e7, 5e-5, "near I22");
    expectRel(near.SEC[1].T, 1.1933e6, 5e-5, "near J");
    expectRel(near.SEC[1].S3, 6666.67, 5e-5, "near As3");
}
