// Deformed shape and animation: the OK of the Deformed Shape window (case chosen, factor,
// mode), the triangle wave of the timer driven tick by tick, stopping and restarting, the
// undeformed shape, and the commands' state table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "RecordingUi.h"
#include "base/Errors.h"
#include "workspace/Workspace.h"
#include "view/DeformedShape.h"
#include "view/MemberForceView.h"

using namespace kavrel;
namespace fs = std::filesystem;

namespace {

struct Fixture {
    RecordingUi ui;
    Workspace ws{ui};
    std::string dir;
    explicit Fixture(const std::string& name) {
        dir = (fs::path(testing::TempDir()) / ("kavrel_deformed_" + name)).string();
        fs::remove_all(dir);
        fs::create_directories(dir);
        ws.model.setNodeCount(1);   // new model: cases DEAD and LIVE
    }
    void write(const std::string& name, const std::string& text) {
        std::ofstream(fs::path(dir) / name, std::ios::binary) << text;
    }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) Timer1Timer(ws);
    }
    double factor() const { return ws.view.DEFORM_FACTOR; }
};

}  // namespace

TEST(DeformedShape, OkLoadsTheChosenCaseAndShowsTheFactor) {
    Fixture f("ok");
    f.write("node_1.out", "1 1 1 0 0 0 \r\n");
    f.write("node_2.out", "2 3 4 0.1 0.2 0.3 \r\n");
    f.ws.display.SHOW_LOAD_CASE = 2, f.ws.display.SHOW_LOAD_KIND = 1;
    EXPECT_TRUE(DEFORMED_SHAPE_OK(f.ws, f.dir, 1, 100));   // "LIVE", the second entry
    const TNODE& n = f.ws.model.NODE[1];
    EXPECT_EQ(n.MX, 2);
    EXPECT_EQ(n.MZ, 4);
    EXPECT_EQ(n.RZ, 0.3);
    EXPECT_EQ(f.factor(), 100);
    EXPECT_EQ(f.ws.display.DISPLAY_MODE, "Deformation");
    EXPECT_EQ(f.ui.fullRedraws, 1);

    // No results for the case: nothing changes.
    fs::remove(fs::path(f.dir) / "node_1.out");
    EXPECT_THROW(DEFORMED_SHAPE_OK(f.ws, f.dir, 0, 5), EFileError);
    EXPECT_EQ(f.factor(), 100);
    EXPECT_EQ(n.MX, 2);
    // No load case at all: OK does nothing.
    EXPECT_FALSE(DEFORMED_SHAPE_OK(f.ws, f.dir, -1, 5));
    EXPECT_EQ(f.factor(), 100);
    EXPECT_EQ(f.ui.fullRedraws, 1);
}

// "Auto" draws the largest displacement at a tenth of the model's size, the factor rounded to
// three significant digits.
TEST(DeformedShape, AutoFactorDrawsTheLargestDisplacementAtATenthOfTheModel) {
    Fixture f("auto");
    Model& m = f.ws.model;
    m.setNodeCount(3);
    m.NODE[2].X = 6000;
    m.NODE[3].X = 6000, m.NODE[3].Z = 8000;   // size: the diagonal 10000 mm
    // Node 3 moves (3, 0, 4): 5 mm, the largest; node 2 moves 4.9 mm along X (rotations do not count).
    f.write("node_1.out", "0 0 0 9 9 9 \r\n4.9 0 0 0 0 0 \r\n3 0 -4 0 0 0 \r\n");
    EXPECT_TRUE(DEFORMED_SHAPE_OK(f.ws, f.dir, 0, std::nullopt));
    EXPECT_EQ(f.factor(), 200);   // 5 mm drawn as 1000 mm = 10000 / 10
    EXPECT_EQ(f.ws.display.DISPLAY_MODE, "Deformation");
    EXPECT_EQ(AUTO_DEFORM_FRACTION, 0.1);

    struct Case {
        double largest;   // mm, along Y at node 3
        double factor;
    };
    for (const Case& c : {Case{3, 333}, Case{0.7, 1430}, Case{1234, 0.81}, Case{0.0001234, 8100000}}) {
        for (int n = 1; n <= 3; ++n) m.NODE[n].MX = m.NODE[n].MY = m.NODE[n].MZ = 0;
        m.NODE[3].MY = -c.largest;
        EXPECT_DOUBLE_EQ(AUTO_DEFORM_FACTOR(m), c.factor) << c.largest;
    }
    // Nothing moves, or the model has no size: factor 1.
    m.NODE[3].MY = 0;
    EXPECT_EQ(AUTO_DEFORM_FACTOR(m), 1);
    Model point;
    point.setNodeCount(1);
    point.NODE[1].MX = 5;
    EXPECT_EQ(AUTO_DEFORM_FACTOR(point), 1);
}

TEST(DeformedShape, AnimationRunsATriangleWaveOf200Ticks) {
    Fixture f("wave");
    f.ws.view.DEFORM_FACTOR = 100;
    f.ws.display.DISPLAY_MODE = "Deformation";
    ANIMATION(f.ws);
    EXPECT_TRUE(f.ws.display.TIMER1_ENABLED);
    EXPECT_EQ(f.ws.display.DISPLAY_MODE, "Animation");
    const struct {
        int ticks;
        double factor;
    } wave[] = {{1, 2}, {49, 100}, {25, 50}, {75, -100}, {50, 0}, {1, 2}};   // ticks 1, 50, 75, 150, 200, 201
    for (const auto& w : wave) {
        f.ticks(w.ticks);
        EXPECT_DOUBLE_EQ(f.factor(), w.factor);
    }
    EXPECT_EQ(f.ui.fullRedraws, 1 + 201);
}

TEST(DeformedShape, StoppingFreezesTheFactorWhichBecomesTheNextAmplitude) {
    Fixture f("stop");
    f.ws.view.DEFORM_FACTOR = 100;
    ANIMATION(f.ws);
    f.ticks(25);
    ANIMATION(f.ws);
    EXPECT_FALSE(f.ws.display.TIMER1_ENABLED);
    EXPECT_EQ(f.ws.display.DISPLAY_MODE, "Deformation");
    EXPECT_DOUBLE_EQ(f.factor(), 50);
    ANIMATION(f.ws);
    f.ticks(50);
    EXPECT_DOUBLE_EQ(f.factor(), 50);
    f.ticks(100);
    EXPECT_DOUBLE_EQ(f.factor(), -50);
}

TEST(DeformedShape, CommandsFollowTheStateTable) {
    Fixture f("states");
    // Starting without a deformed shape: "Animation", and nothing moves.
    ANIMATION(f.ws);
    EXPECT_EQ(f.ws.display.DISPLAY_MODE, "Animation");
    f.ticks(10);
    EXPECT_EQ(f.factor(), 0);

    // The deformed shape window opened during the animation: timer off, mode and factor kept,
    // no joint load labels.
    f.ws.display.ANIM_AMPLITUDE = 100;
    f.ticks(5);
    f.ws.display.SHOW_LOAD_CASE = 1, f.ws.display.SHOW_LOAD_KIND = 1;
    SHOW_DEFORMATION_SHAPE(f.ws);
    EXPECT_FALSE(f.ws.display.TIMER1_ENABLED);
    EXPECT_EQ(f.ws.display.DISPLAY_MODE, "Animation");
    EXPECT_DOUBLE_EQ(f.factor(), 30);
    EXPECT_EQ(f.ws.display.SHOW_LOAD_CASE, 0);
    EXPECT_EQ(f.ws.display.SHOW_LOAD_KIND, 0);

    // The undeformed shape from any mode.
    f.ws.display.TIMER1_ENABLED = true;
    SHOW_UNDEFORMED_SHAPE(f.ws);
    EXPECT_FALSE(f.ws.display.TIMER1_ENABLED);
    EXPECT_EQ(f.ws.display.DISPLAY_MODE, "Model");
    EXPECT_EQ(f.factor(), 0);
}

// A static view shown during the animation stops it: a tick that comes after (the timer's next
// one, already queued) moves nothing and draws nothing, whatever the view.
TEST(DeformedShape, StaticViewsStopTheAnimation) {
    struct Case {
        const char* view;
        void (*show)(Fixture&);
        const char* mode;     // DISPLAY_MODE after it
        double factor;        // DEFORM_FACTOR after it (the animation stood at 30)
    } cases[] = {
        {"member forces", [](Fixture& f) { showMemberForces(f.ws, "DEAD", {}, COMP_M3, std::nullopt, true); },
         MEMBER_FORCE_MODE, 0},
        {"deformed shape OK", [](Fixture& f) { EXPECT_TRUE(DEFORMED_SHAPE_OK(f.ws, f.dir, 0, 70)); }, "Deformation", 70},
        {"mode shape OK", [](Fixture& f) { DEFORMED_MODE_OK(f.ws, f.dir, 1, 80); }, "Deformation", 80},
        {"loads", [](Fixture& f) { STOP_ANIMATION(f.ws); }, "Deformation", 30},
        {"undeformed shape", [](Fixture& f) { SHOW_UNDEFORMED_SHAPE(f.ws); }, "Model", 0},
    };
    for (const Case& c : cases) {
        Fixture f("static");
        f.write("node_1.out", "1 2 3 0 0 0 \r\n");
        f.write("mode_1.out", "1 0 0 0 0 0 \r\n");
        f.ws.view.DEFORM_FACTOR = 100;
        ANIMATION(f.ws);
        f.ticks(15);
        ASSERT_DOUBLE_EQ(f.factor(), 30);
        c.show(f);
        EXPECT_FALSE(f.ws.display.TIMER1_ENABLED) << c.view;
        EXPECT_EQ(f.ws.display.DISPLAY_MODE, c.mode) << c.view;
        EXPECT_DOUBLE_EQ(f.factor(), c.factor) << c.view;
        const int redraws = f.ui.fullRedraws;
        f.ticks(3);
        EXPECT_DOUBLE_EQ(f.factor(), c.factor) << c.view;
        EXPECT_EQ(f.ui.fullRedraws, redraws) << c.view;
    }
}
