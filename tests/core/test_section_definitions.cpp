// Section and material tables as the section and material windows change them, the text of
// numbers in their edit boxes, and the cross-section picture.
#include <gtest/gtest.h>

#include <string>

#include "RecordingCanvas.h"
#include "base/NumberFormat.h"
#include "base/Errors.h"
#include "model/Model.h"
#include "view/SectionPicture.h"
#include "section/SectionTable.h"

using namespace kavrel;

namespace {

// Checks the section and material tables by building a small model, running one store, delete or
// assign operation on it and reading the 1-based arrays and their counts back. BUILD_NEW_FILE
// comes first and leaves one section and one material, so the first added entry gets number 2. The
// mode argument picks the action: a base code plus a shape adds a section, EDIT_EXISTING
// overwrites the numbered entry. The picture tests need no model: they draw into a recording
// canvas and compare whole-pixel corner coordinates.
constexpr Color kBlue = rgb(0, 0, 255);

// The new model plus sections "S2" and "S3" and frames using sections 1, 3, 3.
Model threeSections() {
    Model m;
    BUILD_NEW_FILE(m);
    SectionInput s2{"S2", 1, 11, {300, 300, 0, 0, 0, 0}};
    SectionInput s3{"S3", 1, 22, {400, 200, 20, 10, 200, 20}};
    // The number argument is 0 because an add picks the number itself. The order matters: this
    // section becomes 2 and the next one 3, and the frames below refer to those numbers.
    STORE_SECTION(m, SEC_ADD_BASE + SHAPE_RECT, 0, s2);
    STORE_SECTION(m, SEC_ADD_BASE + SHAPE_I, 0, s3);
    m.setFrameCount(3);
    m.FRAME[1].SECNUM = 1;
    m.FRAME[2].SECNUM = 3;
    m.FRAME[3].SECNUM = 3;
    return m;
}

}  // namespace

TEST(SectionTable, RowsByShape) {
    // Indexed by shape code. Codes 0 and 6 lie just outside the real shapes 1 to 5 and must still
    // give six readable rows, with empty labels and a dimension count of 0.
    const int counts[] = {0, 2, 6, 4, 2, 6, 0};
    for (int shape = 0; shape <= 6; ++shape) {
        const auto& rows = dimensionRows(shape);
        EXPECT_EQ(dimensionCount(shape), counts[shape]) << shape;
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(std::string(rows[i].label).empty(), i >= counts[shape]) << shape << " row " << i;
    }
    EXPECT_STREQ(dimensionRows(SHAPE_I)[5].label, "Bottom flange thickness (tfb)");
    EXPECT_STREQ(dimensionRows(SHAPE_I)[4].text, "400");
    EXPECT_STREQ(dimensionRows(SHAPE_PIPE)[1].label, "Wall thickness (tw)");
    EXPECT_STREQ(dimensionRows(SHAPE_PIPE)[1].text, "40");
    EXPECT_STREQ(dimensionRows(SHAPE_BOX)[3].label, "Web thickness (tw)");
    EXPECT_STREQ(dimensionRows(SHAPE_GENERAL)[5].label, "Moment of inertia I33 (mm4)");
}

TEST(SectionTable, EditTextReadsBackAsTheValue) {
    const struct {
        double value;
        const char* text;
    } cases[] = {{400, "400.0"},     {400.27, "400.27"}, {400.3, "400.3"}, {0.2, "0.2"},
                 {0.17, "0.17"},     {25500, "25500.0"}, {-12.5, "-12.5"}, {0, "0.0"},
                 {1e-7, "0.0000001"}};
    // The text has at least one decimal and no exponent, so 400 gives "400.0" and 1e-7 gives
    // "0.0000001". Parsing must return the identical double, otherwise opening and confirming a
    // window would alter the stored value.
    for (const auto& c : cases) {
        EXPECT_EQ(editText(c.value), c.text) << c.value;
        EXPECT_EQ(parseDouble(editText(c.value)), c.value) << c.value;
    }
}

TEST(SectionTable, AddAndEditStoreOnlyTheShapesDimensions) {
    Model m;
    BUILD_NEW_FILE(m);
    const SectionInput in{"FSEC", 1, kBlue, {400, 400, 40, 40, 400, 40}};
    // The return value is the number of the new section: one existed, so this is 2.
    EXPECT_EQ(STORE_SECTION(m, SEC_ADD_BASE + SHAPE_RECT, 0, in), 2);
    const TSECTION& s = m.SEC[2];
    EXPECT_EQ(m.NUM_SEC, 2);
    EXPECT_EQ(s.SHAPE, SHAPE_RECT);
    EXPECT_EQ(s.T1, 400);
    EXPECT_EQ(s.T2, 400);
    EXPECT_EQ(s.T3, 0);   // a rectangle has no third dimension
    EXPECT_EQ(s.NAME, "FSEC");
    EXPECT_EQ(s.MAT, 1);
    EXPECT_EQ(s.COLOR, kBlue);
    EXPECT_TRUE(sectionNameTaken(m, "FSEC", 0));
    EXPECT_FALSE(sectionNameTaken(m, "FSEC", 2));   // its own name
    EXPECT_FALSE(sectionNameTaken(m, "fsec", 0));   // exact comparison

    // Editing a box keeps T5 and T6, which it does not use.
    STORE_MATERIAL(m, MAT_ADD, 0, {"C30", 30000, 0.2, 0});
    // The shape is set directly because an edit keeps the shape of the section and uses it to
    // decide which dimensions to store. A box takes four, so the 5 and 6 passed below are dropped
    // and 7 and 8 remain.
    m.SEC[1].SHAPE = SHAPE_BOX;
    m.SEC[1].T5 = 7;
    m.SEC[1].T6 = 8;
    STORE_SECTION(m, EDIT_EXISTING, 1, {"BOX", 2, 5, {400, 200, 20, 10, 5, 6}});
    EXPECT_EQ(sectionDimensions(m.SEC[1]), (std::array<double, 6>{400, 200, 20, 10, 7, 8}));
    EXPECT_EQ(m.SEC[1].MAT, 2);
    EXPECT_EQ(m.NUM_SEC, 2);

    // A number that names no section, or a mode that names no shape, changes nothing.
    const Model before = m;
    // With two sections, 3 is one past the end and 0 is below the first number. The refusal has to
    // come before any write, which the count and the name of section 2 confirm afterwards.
    EXPECT_THROW(STORE_SECTION(m, EDIT_EXISTING, 3, in), EListError);
    EXPECT_THROW(STORE_SECTION(m, EDIT_EXISTING, 0, in), EListError);
    EXPECT_THROW(STORE_SECTION(m, SEC_ADD_BASE + 6, 0, in), EListError);
    EXPECT_EQ(m.NUM_SEC, 2);
    EXPECT_EQ(m.SEC[2].NAME, before.SEC[2].NAME);
}

TEST(SectionTable, DeleteMovesTheLastSectionAndItsFrames) {
    Model m = threeSections();
    EXPECT_FALSE(DELETE_SECTION(m, 3));   // frames 2 and 3 use it
    EXPECT_FALSE(DELETE_SECTION(m, 1));
    EXPECT_EQ(m.NUM_SEC, 3);

    // Section 2 has no frames, so it may go. The last section, 3, moves into its place to keep the
    // numbers contiguous, and frames 2 and 3 must change from 3 to 2 or they would point past the
    // end.
    ASSERT_TRUE(DELETE_SECTION(m, 2));
    EXPECT_EQ(m.NUM_SEC, 2);
    EXPECT_EQ(m.SEC[2].NAME, "S3");
    EXPECT_EQ(m.SEC[2].SHAPE, SHAPE_I);
    EXPECT_EQ(m.SEC[2].T6, 20);
    EXPECT_EQ(m.FRAME[1].SECNUM, 1);
    EXPECT_EQ(m.FRAME[2].SECNUM, 2);
    EXPECT_EQ(m.FRAME[3].SECNUM, 2);

    // Deleting the last one; a section added afterwards starts from zero.
    m.FRAME[2].SECNUM = m.FRAME[3].SECNUM = 1;
    // Slot 2 held S3 with T6 = 20. Deleting the last section moves nothing, so the rectangle added
    // next reuses that slot and would show the old 20 if it were not cleared.
    ASSERT_TRUE(DELETE_SECTION(m, 2));
    EXPECT_EQ(m.NUM_SEC, 1);
    STORE_SECTION(m, SEC_ADD_BASE + SHAPE_RECT, 0, {"R", 1, 0, {1, 2, 0, 0, 0, 0}});
    EXPECT_EQ(m.SEC[2].T6, 0);
    // Numbers outside 1 to NUM_SEC, here 2, are refused with false, whereas storing to such a
    // number throws.
    EXPECT_FALSE(DELETE_SECTION(m, 0));
    EXPECT_FALSE(DELETE_SECTION(m, 3));
}

TEST(SectionTable, AssignGoesToTheSelectedFrames) {
    Model m = threeSections();
    EXPECT_EQ(ASSIGN_SECTION(m, 2), 0);
    EXPECT_EQ(m.FRAME[1].SECNUM, 1);
    m.selectFrame(1);
    m.selectFrame(3);
    // The result counts the frames assigned. Frames 1 and 3 are selected, so it is 2, and the
    // unselected frame 2 keeps section 3.
    EXPECT_EQ(ASSIGN_SECTION(m, 2), 2);
    EXPECT_EQ(m.FRAME[1].SECNUM, 2);
    EXPECT_EQ(m.FRAME[2].SECNUM, 3);
    EXPECT_EQ(m.FRAME[3].SECNUM, 2);
    EXPECT_EQ(m.NUM_SEL_FRAME, 2);   // the selection stays
}

TEST(MaterialTable, AddEditAndDelete) {
    Model m;
    BUILD_NEW_FILE(m);
    EXPECT_EQ(STORE_MATERIAL(m, MAT_ADD, 0, {"C30", 30000, 0.2, kBlue}), 2);
    EXPECT_EQ(STORE_MATERIAL(m, MAT_ADD, 0, {"STEEL", 200000, 0.3, 0}), 3);
    EXPECT_EQ(m.MAT[2].NAME, "C30");
    EXPECT_EQ(m.MAT[2].E, 30000);
    EXPECT_EQ(m.MAT[2].TY, 0);
    // The last argument is the material to leave out of the comparison, so that an edited material
    // may keep its own name. CONC belongs to material 1 and therefore still clashes.
    EXPECT_TRUE(materialNameTaken(m, "CONC", 2));
    EXPECT_FALSE(materialNameTaken(m, "C30", 2));

    STORE_MATERIAL(m, EDIT_EXISTING, 2, {"C35", 34000, 0.17, 9});
    EXPECT_EQ(m.MAT[2].NAME, "C35");
    EXPECT_EQ(m.MAT[2].U, 0.17);
    EXPECT_EQ(m.MAT[2].COLOR, 9u);
    EXPECT_THROW(STORE_MATERIAL(m, EDIT_EXISTING, 4, {}), EListError);
    EXPECT_EQ(m.NUM_MAT, 3);

    // Section 1 uses material 1; sections 2 and 3 use material 3 and 2.
    STORE_SECTION(m, SEC_ADD_BASE + SHAPE_PIPE, 0, {"P", 3, 0, {200, 10, 0, 0, 0, 0}});
    STORE_SECTION(m, SEC_ADD_BASE + SHAPE_PIPE, 0, {"Q", 2, 0, {200, 10, 0, 0, 0, 0}});
    EXPECT_FALSE(DELETE_MATERIAL(m, 1));
    // Frees material 1 for deletion. STEEL then moves from 3 to 1, so section 2, which used 3,
    // must follow to 1, while sections 1 and 3 stay on material 2.
    m.SEC[1].MAT = 2;
    ASSERT_TRUE(DELETE_MATERIAL(m, 1));
    EXPECT_EQ(m.NUM_MAT, 2);
    EXPECT_EQ(m.MAT[1].NAME, "STEEL");
    EXPECT_EQ(m.SEC[1].MAT, 2);
    EXPECT_EQ(m.SEC[2].MAT, 1);
    EXPECT_EQ(m.SEC[3].MAT, 2);
}

TEST(SectionPicture, RectangleOfSixHundredByThreeHundred) {
    RecordingCanvas c;
    // The 600 side spans 160 pixels about the centre (100, 100), giving y from 20 to 180. The 300
    // side spans 80, giving x from 60 to 140.
    DRAW_SECTION(c, 198, 198, SHAPE_RECT, {600, 300, 0, 0, 0, 0});
    const auto rects = c.of(DrawCall::Rect);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ((std::array<int, 4>{rects[0].x1, rects[0].y1, rects[0].x2, rects[0].y2}),
              (std::array<int, 4>{0, 0, 198, 198}));
    EXPECT_EQ((std::array<int, 4>{rects[1].x1, rects[1].y1, rects[1].x2, rects[1].y2}),
              (std::array<int, 4>{60, 20, 140, 180}));
    for (const DrawCall& r : rects) {
        EXPECT_EQ(r.pen.color, rgb(0, 0, 0));
        EXPECT_EQ(r.brush.color, rgb(255, 255, 255));
        EXPECT_EQ(r.brush.style, BrushStyle::Solid);
    }
}

TEST(SectionPicture, ShapesAreDrawnWithTheirCornersInOrder) {
    using Box = std::array<int, 4>;
    const struct {
        int shape;
        std::array<double, 6> T;
        std::vector<Box> rects;      // after the picture's frame
        std::vector<Box> ellipses;
    } cases[] = {
        // f = 0.4: h = 80, w = 40, i = r(0.4 * 180) = 72, t = 2; the bottom flange sets out
        // from (60, 180) to (140, 172) and is drawn from its upper left corner.
        {SHAPE_I, {400, 200, 20, 10, 150, 30}, {{60, 20, 140, 28}, {60, 172, 140, 180}, {98, 28, 102, 172}}, {}},
        // Box: j = r(0.4 * 90) = 36; the right wall from (140, 28) to (136, 172).
        {SHAPE_BOX, {400, 200, 20, 10, 0, 0},
         {{60, 20, 140, 28}, {60, 172, 140, 180}, {60, 28, 64, 172}, {136, 28, 140, 172}}, {}},
        // Pipe d = 200, t = 10: f = 0.8, outer radius 80, inner r(0.8 * 90) = 72.
        {SHAPE_PIPE, {200, 10, 0, 0, 0, 0}, {}, {{20, 20, 180, 180}, {28, 28, 172, 172}}},
        // A wall as thick as the radius leaves a solid disc.
        {SHAPE_PIPE, {100, 50, 0, 0, 0, 0}, {}, {{20, 20, 180, 180}}},
        // Nothing to scale: only the empty picture.
        {SHAPE_RECT, {0, 0, 0, 0, 0, 0}, {}, {}},
        {SHAPE_I, {-400, -200, 20, 10, 0, 0}, {}, {}},
        {SHAPE_PIPE, {0, 0, 5, 5, 5, 5}, {}, {}},
        {0, {400, 400, 0, 0, 0, 0}, {}, {}},
    };
    for (const auto& cs : cases) {
        RecordingCanvas c;
        DRAW_SECTION(c, 198, 198, cs.shape, cs.T);
        std::vector<Box> rects, ellipses;
        for (const DrawCall& d : c.calls)
            (d.kind == DrawCall::Rect ? rects : ellipses).push_back({d.x1, d.y1, d.x2, d.y2});
        // The surrounding frame is drawn even when the shape cannot be scaled. It has to exist
        // before front() and erase() are called, hence the fatal check.
        ASSERT_FALSE(rects.empty());
        EXPECT_EQ(rects.front(), (Box{0, 0, 198, 198}));
        rects.erase(rects.begin());
        EXPECT_EQ(rects, cs.rects) << "shape " << cs.shape << " T1 " << cs.T[0];
        EXPECT_EQ(ellipses, cs.ellipses) << "shape " << cs.shape << " T1 " << cs.T[0];
    }
}

TEST(SectionPicture, DimensionsFarBeyondThePictureStayInRange) {
    RecordingCanvas c;
    // 1000 fixes the scale at 0.16 pixels per unit, so 1e300 would give about 1.6e299, which no
    // int can hold. The accepted bound is 2^24 plus the 100 pixel offset of the centre.
    DRAW_SECTION(c, 198, 198, SHAPE_I, {1000, 1e-300, -1e300, 1e300, 0, 0});
    for (const DrawCall& d : c.calls)
        for (int v : {d.x1, d.y1, d.x2, d.y2}) EXPECT_LE(std::abs(v), (1 << 24) + 100);
}
