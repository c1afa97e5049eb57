// The material, section and frame rules: every rule refused with a message that names the record
// and the rule, the values on the boundary of each rule accepted, and the section and material
// tables that apply them (the s2k reader and the analysis are tested with their own files).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "model/Model.h"
#include "section/PropertyChecks.h"
#include "section/SectionProps.h"
#include "section/SectionTable.h"

using namespace kavrel;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// Ordered comparisons with NaN are false, so a rule that looked for bad values with "E <= 0" or "U
// >= 0.5" would let it through. The NaN cases below pin down that it is refused like any other bad
// number.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The name is fixed because the expected messages quote it. Fields other than the name, E and U
// keep TMAT's defaults.
TMAT material(double E, double U) {
    TMAT m;
    m.NAME = "C30";
    m.E = E;
    m.U = U;
    return m;
}

// The six values go to T1 to T6 in order. A case that lists fewer leaves the rest at zero, which
// the rules must ignore for shapes that don't use them. The default material 1 exists in the model
// from newModel(), so a refusal then comes from the shape or its dimensions.
TSECTION section(int shape, std::array<double, 6> t, int mat = 1) {
    TSECTION s;
    s.NAME = "S1";
    s.SHAPE = shape;
    s.T1 = t[0], s.T2 = t[1], s.T3 = t[2], s.T4 = t[3], s.T5 = t[4], s.T6 = t[5];
    s.MAT = mat;
    return s;
}

Model newModel() {
    Model m;
    BUILD_NEW_FILE(m);   // material 1 "CONC", section 1 "B200X500"
    return m;
}

}  // namespace

TEST(PropertyChecks, Materials) {
    struct Case {
        double E, U;
        const char* message;   // "" when accepted
    };
    // Both limits of U are exclusive: -1 and 0.5 themselves are refused, while values a millionth
    // inside them pass. E has no lower limit other than zero, so 1e-300 passes.
    const Case cases[] = {
        {25500, 0.2, ""},
        {1e-300, 0.2, ""},                 // any positive modulus
        {25500, -0.999999, ""},            // just above -1
        {25500, 0.499999, ""},             // just below 0.5
        {25500, 0, ""},
        {0, 0.2, "Material \"C30\": the modulus of elasticity E is 0; it must be a finite number greater than 0"},
        {-25500, 0.2, "Material \"C30\": the modulus of elasticity E is -25500; it must be a finite number greater than 0"},
        {kInf, 0.2, "Material \"C30\": the modulus of elasticity E is inf; it must be a finite number greater than 0"},
        {kNaN, 0.2, "Material \"C30\": the modulus of elasticity E is nan; it must be a finite number greater than 0"},
        {25500, -1, "Material \"C30\": Poisson's ratio U is -1; it must be greater than -1 and less than 0.5"},
        {25500, 0.5, "Material \"C30\": Poisson's ratio U is 0.5; it must be greater than -1 and less than 0.5"},
        {25500, 2, "Material \"C30\": Poisson's ratio U is 2; it must be greater than -1 and less than 0.5"},
        {25500, kNaN, "Material \"C30\": Poisson's ratio U is nan; it must be greater than -1 and less than 0.5"},
    };
    for (const Case& c : cases) EXPECT_EQ(materialRefusal(material(c.E, c.U)), c.message) << c.E << " " << c.U;
}

TEST(PropertyChecks, Sections) {
    struct Case {
        int shape;
        std::array<double, 6> t;
        const char* message;   // after "Section \"S1\": "; "" when accepted
    };
    const Case cases[] = {
        // Rectangle: both sides.
        {SHAPE_RECT, {600, 300, 0, 0, 0, 0}, ""},
        {SHAPE_RECT, {1e-9, 1e-9, -5, -5, -5, -5}, ""},   // unused dimensions are not looked at
        {SHAPE_RECT, {0, 300}, "the depth (t3) is 0; every dimension must be a finite number greater than 0"},
        {SHAPE_RECT, {600, -300}, "the width (t2) is -300; every dimension must be a finite number greater than 0"},
        {SHAPE_RECT, {kInf, 300}, "the depth (t3) is inf; every dimension must be a finite number greater than 0"},
        // I: six dimensions, the web height h - tf - tfb must exceed the web thickness.
        {SHAPE_I, {400, 200, 20, 10, 150, 30}, ""},
        {SHAPE_I, {400, 200, 20, 349.999, 150, 30}, ""},
        {SHAPE_I, {400, 200, 20, 350, 150, 30},
         "the web thickness (tw) is 350; it must be smaller than the height minus both flanges (400 - 20 - 30 = 350)"},
        {SHAPE_I, {400, 200, 200, 10, 150, 200},
         "the web thickness (tw) is 10; it must be smaller than the height minus both flanges (400 - 200 - 200 = 0)"},
        {SHAPE_I, {400, 200, 20, 10, 0, 0},
         "the bottom flange width (t2b) is 0; every dimension must be a finite number greater than 0"},
        {SHAPE_I, {400, 200, 20, 10, 150, kNaN},
         "the bottom flange thickness (tfb) is nan; every dimension must be a finite number greater than 0"},
        // Box: each wall thinner than half the side across it.
        {SHAPE_BOX, {400, 200, 199.999, 99.999, 0, 0}, ""},
        {SHAPE_BOX, {400, 200, 200, 10}, "the flange thickness (tf) is 200; it must be smaller than half the outside depth (200)"},
        {SHAPE_BOX, {400, 200, 20, 100}, "the web thickness (tw) is 100; it must be smaller than half the outside width (100)"},
        {SHAPE_BOX, {400, 200, 0, 10}, "the flange thickness (tf) is 0; every dimension must be a finite number greater than 0"},
        // Pipe: the wall may fill the whole radius (a solid bar), not more.
        {SHAPE_PIPE, {100, 50}, ""},
        {SHAPE_PIPE, {100, 50.001}, "the wall thickness (tw) is 50.001; it must not exceed the radius (50)"},
        {SHAPE_PIPE, {100, 0}, "the wall thickness (tw) is 0; every dimension must be a finite number greater than 0"},
        // A shape the program does not know.
        {0, {400, 400}, "the shape 0 is unknown; it must be 1 (rectangle), 2 (I / wide flange), 3 (box / tube), 4 (pipe) or 5 (general)"},
        {7, {400, 400}, "the shape 7 is unknown; it must be 1 (rectangle), 2 (I / wide flange), 3 (box / tube), 4 (pipe) or 5 (general)"},
    };
    // One model serves all the cases, since the checks just read it. Its single material satisfies
    // the material rule, which is why both refusal functions must return the same text in the
    // loop.
    const Model m = newModel();
    for (const Case& c : cases) {
        const TSECTION s = section(c.shape, c.t);
        // The prefix is added just for refusals; an accepted section must give a completely empty
        // string, not a bare "Section "S1": ".
        const std::string expected = *c.message ? std::string("Section \"S1\": ") + c.message : "";
        EXPECT_EQ(sectionRefusal(m, s), expected) << c.shape << " " << c.t[0];
        EXPECT_EQ(sectionShapeRefusal(s), expected);
        // What the rules let through has finite properties.
        if (expected.empty()) {
            // Ties the rules to the calculation they protect: dimensions right at a limit, such as
            // the solid bar with wall 50 in diameter 100, must still give usable numbers. The
            // ASSERT leaves the test before an empty optional could be dereferenced.
            const auto p = sectionProperties(s);
            ASSERT_TRUE(p.has_value());
            for (double v : {p->A, p->B2, p->B3, p->S2, p->S3, p->T}) EXPECT_TRUE(std::isfinite(v) && v > 0);
        }
    }
    // The material: a section of a good shape whose material is missing.
    for (int mat : {0, 2}) {
        // Material numbers count from 1 and the model has one, so 0 and 2 are the nearest numbers
        // outside the range on either side. The dimensions are good, so the shape check, which
        // takes no model, accepts what the full check refuses.
        const TSECTION s = section(SHAPE_RECT, {600, 300}, mat);
        EXPECT_EQ(sectionShapeRefusal(s), "");
        EXPECT_EQ(sectionRefusal(m, s), "Section \"S1\": its material (number " + std::to_string(mat) +
                                            ") does not exist; the model has 1 material");
    }
}

TEST(PropertyChecks, Frames) {
    Model m = newModel();
    // Node 1 keeps its initial position, and the frame's end J is node 2. Moving node 2 back to Z
    // = 0 therefore makes the ends coincide.
    m.setNodeCount(3);
    m.NODE[2].Z = 3000;
    m.NODE[3].Z = 1e-9;   // apart from node 1, however little
    m.setFrameCount(1);
    m.FRAME[1] = TFRAME{1, 1, 2};
    struct Case {
        // A plain function pointer is enough because the lambdas capture nothing; each gets the
        // model to alter as its argument.
        void (*change)(Model&);
        const char* message;
    };
    // The same-point rule compares positions, not node numbers: it catches two nodes in one place
    // as well as one node used twice, yet accepts ends 1e-9 apart. The last case reaches the
    // material through the frame's section, so its message names that section too.
    const Case cases[] = {
        {[](Model&) {}, ""},
        {[](Model& x) { x.FRAME[1].J = 3; }, ""},
        {[](Model& x) { x.NODE[2].Z = 0; }, "Frame 1: its end nodes 1 and 2 are at the same point"},
        {[](Model& x) { x.FRAME[1].J = 1; }, "Frame 1: its end nodes 1 and 1 are at the same point"},
        {[](Model& x) { x.FRAME[1].J = 4; }, "Frame 1: end node 4 does not exist"},
        {[](Model& x) { x.FRAME[1].SECNUM = 2; }, "Frame 1: section 2 does not exist"},
        {[](Model& x) { x.SEC[1].MAT = 5; }, "Frame 1: material 5 of section B200X500 does not exist"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps one broken reference from hiding the next.
        Model x = m;
        c.change(x);
        EXPECT_EQ(frameRefusal(x, 1), c.message);
    }
    // The model has one frame, so 2 is the first number past the end.
    EXPECT_EQ(frameRefusal(m, 2), "Frame 2: no such frame");
}

TEST(PropertyChecks, WholeModelMaterialsFirstThenSections) {
    Model m = newModel();
    EXPECT_NO_THROW(CHECK_PROPERTIES(m));
    // Section and material are broken together, so the one message that arrives shows which is
    // checked first.
    m.SEC[1].T2 = 0;
    m.MAT[1].U = 0.5;
    try {
        CHECK_PROPERTIES(m);
        ADD_FAILURE() << "no error";
    } catch (const EPropertyError& e) {
        EXPECT_STREQ(e.what(), "Material \"CONC\": Poisson's ratio U is 0.5; it must be greater than -1 and less than 0.5");
    }
    m.MAT[1].U = 0.2;
    // With the material repaired, the section's zero width must still be found; it was masked
    // before, not accepted.
    EXPECT_THROW(CHECK_PROPERTIES(m), EPropertyError);
    m.SEC[1].T2 = 200;
    EXPECT_NO_THROW(CHECK_PROPERTIES(m));
}

// The tables the section and material windows store through refuse a record that breaks a rule
// before anything changes.
TEST(PropertyChecks, TablesRefuseBeforeStoring) {
    Model m = newModel();
    // Clears the flag first, so that finding it set later would mean a refused store had touched
    // the model.
    m.clearModified();
    const Model before = m;
    // Runs one store that must throw, then compares the model with the snapshot. Counts and first
    // records are both compared, since an add could leave an extra record behind and an edit could
    // overwrite record 1.
    const auto refused = [&](auto store, const char* start) {
        try {
            store();
            ADD_FAILURE() << start << ": stored";
        } catch (const EPropertyError& e) {
            // Searching backwards from position 0 can match just at the very start, so this is a
            // "starts with" test.
            EXPECT_EQ(std::string(e.what()).rfind(start, 0), 0u) << e.what();
        }
        EXPECT_EQ(m.NUM_SEC, before.NUM_SEC);
        EXPECT_EQ(m.NUM_MAT, before.NUM_MAT);
        EXPECT_EQ(m.SEC[1], before.SEC[1]);
        EXPECT_EQ(m.MAT[1], before.MAT[1]);
        EXPECT_FALSE(m.modified());
    };
    refused([&] { STORE_MATERIAL(m, MAT_ADD, 0, {"C30", 0, 0.2, 0}); }, "Material \"C30\": the modulus");
    refused([&] { STORE_MATERIAL(m, EDIT_EXISTING, 1, {"CONC", 25500, 0.5, 0}); }, "Material \"CONC\": Poisson");
    // The mode carries the shape of the new section as an offset from SEC_ADD_BASE. The flange of
    // 200 equals half the depth of 400, so the box rule refuses it.
    refused([&] { STORE_SECTION(m, SEC_ADD_BASE + SHAPE_BOX, 0, {"B", 1, 0, {400, 200, 200, 10, 0, 0}}); },
            "Section \"B\": the flange thickness");
    // A pipe of 200 with a wall of 10 is sound; the refusal comes from material number 0, so the
    // table applies the material rule as well as the shape rule.
    refused([&] { STORE_SECTION(m, SEC_ADD_BASE + SHAPE_PIPE, 0, {"P", 0, 0, {200, 10, 0, 0, 0, 0}}); },
            "Section \"P\": its material (number 0)");
    refused([&] { STORE_SECTION(m, EDIT_EXISTING, 1, {"B200X500", 1, 0, {500, -200, 0, 0, 0, 0}}); },
            "Section \"B200X500\": the width (t2)");

    // The boundary values are stored.
    EXPECT_EQ(STORE_MATERIAL(m, MAT_ADD, 0, {"SOFT", 1e-6, -0.99, 0}), 2);
    // The returned 2 is the new record's number, after the one section already there. The bar uses
    // material 2, so it has to follow the store of "SOFT" above.
    EXPECT_EQ(STORE_SECTION(m, SEC_ADD_BASE + SHAPE_PIPE, 0, {"BAR", 2, 0, {100, 50, 0, 0, 0, 0}}), 2);
}
