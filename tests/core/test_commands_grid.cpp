// The quick grid command and kavrel-batch grid.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "BatchRunner.h"
#include "RecordingUi.h"
#include "commands/Grid.h"
#include "io/S2kReader.h"
#include "workspace/WorkspaceFiles.h"
#include "model/Editing.h"

using namespace kavrel;

namespace {

struct Pt {
    double x, y, z;
};
Pt at(const Model& m, int k) { return {m.NODE[k].X, m.NODE[k].Y, m.NODE[k].Z}; }

// The origin (100, 200, 300) differs on each axis and is nowhere zero, so a swapped axis or a
// dropped offset shows up in the coordinates. baseBeams is not set here; a test that depends on it
// sets it on the returned spec.
GridSpec lattice(int nx, int ny, int nz, bool frames, double dx = 3500, double dy = 4000,
              double dz = 3000) {
    GridSpec g;
    g.nx = nx, g.ny = ny, g.nz = nz;
    g.dx = dx, g.dy = dy, g.dz = dz;
    g.x0 = 100, g.y0 = 200, g.z0 = 300;
    g.frames = frames;
    return g;
}

}  // namespace

// Along each axis a grid has (count on that axis - 1) times the other two counts as frames. For 4
// x 4 x 4 that is 3 * 4 * 4 = 48 per axis, 144 in all; for 2 x 2 x 1 it is 2 + 2 + 0 = 4.
TEST(QuickGrid, CountsAndFrameFamilies) {
    struct Case {
        int nx, ny, nz;
        bool frames;
        int nodes, frames_;
    } cases[] = {
        {4, 4, 4, true, 64, 144},   // 48 along each axis
        {4, 4, 4, false, 64, 0},  {1, 1, 3, true, 3, 2},  {2, 2, 1, true, 4, 4},
        {0, 5, 5, true, 0, 0},    {3, 1, 1, true, 3, 2},
    };
    for (const Case& c : cases) {
        RecordingUi ui;
        Workspace ws(ui);
        // A zero count is accepted: the 0 x 5 x 5 case also returns true, adds nothing and still
        // redraws. Only negative or oversized counts return false.
        ASSERT_TRUE(QUICK_GRID(ws, lattice(c.nx, c.ny, c.nz, c.frames)));
        EXPECT_EQ(ws.model.NUM_NODE, c.nodes) << c.nx << c.ny << c.nz;
        EXPECT_EQ(ws.model.NUM_FRAME, c.frames_) << c.nx << c.ny << c.nz;
        EXPECT_EQ(ui.panels[3], std::to_string(c.nodes));
        EXPECT_GE(ui.fullRedraws, 1);
    }
}

// With frames, the beams of the lowest level (horizontal frames on the first Z grid line) come
// only when asked; columns and the beams of the other levels always do. A level of an nx x ny
// grid has (nx - 1) ny + nx (ny - 1) beams; nx ny columns join two levels.
TEST(QuickGrid, BeamsAtTheLowestLevelOnlyWhenAsked) {
    struct Case {
        int nx, ny, nz;
        bool baseBeams;
    } cases[] = {{4, 3, 3, true}, {4, 3, 3, false}, {2, 2, 1, false}, {1, 3, 2, false}, {3, 1, 2, true}};
    for (const Case& c : cases) {
        Workspace ws;
        GridSpec g = lattice(c.nx, c.ny, c.nz, true);
        g.baseBeams = c.baseBeams;
        ASSERT_TRUE(QUICK_GRID(ws, g));
        const Model& m = ws.model;
        // For 4 x 3 this is 3 * 3 + 4 * 2 = 17. With three levels the model then holds 34 upper
        // beams and 4 * 3 * 2 = 24 columns, plus 17 base beams when asked for.
        const int perLevel = (c.nx - 1) * c.ny + c.nx * (c.ny - 1);
        int baseBeams = 0, beams = 0, columns = 0;
        for (int f = 1; f <= m.NUM_FRAME; ++f) {
            const Pt a = at(m, m.FRAME[f].I), b = at(m, m.FRAME[f].J);
            // Lattice frames run along one axis, so ends at different heights mean a column. Exact
            // comparison works because the levels are whole numbers (300, 3300, 6300), which a
            // double holds exactly.
            if (a.z != b.z) ++columns;
            else if (a.z == g.z0) ++baseBeams;
            else ++beams;
        }
        const std::string which = std::to_string(c.nx) + "x" + std::to_string(c.ny) + "x" + std::to_string(c.nz) +
                                  (c.baseBeams ? " with" : " without");
        EXPECT_EQ(baseBeams, c.baseBeams ? perLevel : 0) << which;
        // With nz = 1 the factor is 0: the only level is the lowest one, so 2 x 2 x 1 without base
        // beams ends up with no frames at all.
        EXPECT_EQ(beams, perLevel * (c.nz - 1)) << which;
        EXPECT_EQ(columns, c.nx * c.ny * (c.nz - 1)) << which;
        EXPECT_EQ(m.NUM_NODE, c.nx * c.ny * c.nz) << which;
    }
}

TEST(QuickGrid, NumberingXFastestAndFrameDirections) {
    Workspace ws;
    // It lies far from the lattice because frame ends are looked up by position; a node close to a
    // lattice point could be taken as a frame end and spoil the table below.
    ADD_NEW_NODE(ws.model, *ws.ui, -50000, 0, 0);   // an older node: the lattice is numbered on from it
    ASSERT_TRUE(QUICK_GRID(ws, lattice(2, 2, 2, true)));
    const Model& m = ws.model;
    ASSERT_EQ(m.NUM_NODE, 9);
    // Node (kx, ky, kz) is 1 + (kz - 1) * 4 + (ky - 1) * 2 + kx.
    const Pt n7 = at(m, 1 + 4 + 0 + 2);   // (2, 1, 2)
    // One step from the origin in X, none in Y, one in Z: 100 + 3500, 200, 300 + 3000.
    EXPECT_DOUBLE_EQ(n7.x, 3600);
    EXPECT_DOUBLE_EQ(n7.y, 200);
    EXPECT_DOUBLE_EQ(n7.z, 3300);
    EXPECT_EQ(m.NODE[9].SHOW_ITEM, FLAG_TRUE);
    // 4 X frames, then 4 Y frames, then 4 Z frames.
    ASSERT_EQ(m.NUM_FRAME, 12);
    // Node numbers are one higher than in an empty model. The first Y frame runs from node 4 (1,
    // 2, 1) back to node 2 (1, 1, 1), while X and Z frames run from the lower index to the higher.
    const std::array<std::array<int, 2>, 12> ends = {{{2, 3}, {4, 5}, {6, 7}, {8, 9},   // +X
                                                      {4, 2}, {5, 3}, {8, 6}, {9, 7},   // -Y
                                                      {2, 6}, {3, 7}, {4, 8}, {5, 9}}};  // +Z
    for (int f = 1; f <= 12; ++f) {
        EXPECT_EQ(m.FRAME[f].I, ends[f - 1][0]) << "frame " << f;
        EXPECT_EQ(m.FRAME[f].J, ends[f - 1][1]) << "frame " << f;
        EXPECT_EQ(m.FRAME[f].SECNUM, 1);
    }
}

TEST(QuickGrid, NegativeSpacingBuildsBackwardsWithTheSameFrameOrder) {
    Workspace ws;
    ASSERT_TRUE(QUICK_GRID(ws, lattice(2, 2, 1, true, -1000, -2000, 0)));
    const Model& m = ws.model;
    EXPECT_DOUBLE_EQ(at(m, 2).x, 100 - 1000);
    EXPECT_DOUBLE_EQ(at(m, 3).y, 200 - 2000);
    // Y frames still run from ky + 1 to ky: from the point with the smaller Y here.
    EXPECT_EQ(m.FRAME[3].I, 3);
    EXPECT_EQ(m.FRAME[3].J, 1);
}

// The grid adds its nodes even where others already stand, unlike ADD_NEW_NODE, which returns 0
// close to an existing node. The second run therefore makes nodes 3 and 4 on top of 1 and 2, yet
// its frame joins 1 and 2.
TEST(QuickGrid, TwiceDoublesNodesAndFramesEndAtTheOlderNodes) {
    Workspace ws;
    ASSERT_TRUE(QUICK_GRID(ws, lattice(2, 1, 1, false)));
    ASSERT_TRUE(QUICK_GRID(ws, lattice(2, 1, 1, true)));
    const Model& m = ws.model;
    EXPECT_EQ(m.NUM_NODE, 4);
    EXPECT_DOUBLE_EQ(at(m, 3).x, at(m, 1).x);
    ASSERT_EQ(m.NUM_FRAME, 1);
    EXPECT_EQ(m.FRAME[1].I, 1);   // the first node near the point is the older one
    EXPECT_EQ(m.FRAME[1].J, 2);
}

// In -2 x -2 x 1 the product is +4, so each count has to be checked by itself. 2147483647 * 2 does
// not fit a 32-bit int, so a product taken in int would not reveal the size.
TEST(QuickGrid, RefusesNegativeAndOversizedCountsWithoutChange) {
    for (const GridSpec& g : {lattice(-1, 4, 4, true), lattice(4, 4, -2, false), lattice(-2, -2, 1, true),
                              lattice(100000, 100000, 100000, true), lattice(2147483647, 2, 1, false)}) {
        RecordingUi ui;
        Workspace ws(ui);
        ADD_NEW_NODE(ws.model, *ws.ui, 0, 0, 0);
        EXPECT_FALSE(QUICK_GRID(ws, g));
        EXPECT_EQ(ws.model.NUM_NODE, 1);
        EXPECT_EQ(ws.model.NUM_FRAME, 0);
        ASSERT_EQ(ui.messages.size(), 1u);
    }
}

namespace {
std::string temp(const std::string& name) {
    const std::string dir = testing::TempDir() + "kavrel_batch_grid";
    std::filesystem::create_directories(dir);
    return dir + "/" + name;
}
}  // namespace

TEST(BatchGrid, WritesTheGridWithFramesAndAFixedBase) {
    const std::string out = temp("grid.s2k");
    // A file left from an earlier run would otherwise let the test pass without anything being
    // written.
    std::filesystem::remove(out);
    const BatchResult r = runBatch("grid \"" + out +
                                   "\" --nx 3 --ny 2 --nz 3 --dx 6000 --dy 5000 --dz 3500 "
                                   "--z0 -100 --frames --fix-base");
    ASSERT_EQ(r.code, 0) << r.err;
    Workspace ws;
    openModelFile(ws, out);
    const Model& m = ws.model;
    EXPECT_EQ(m.NUM_NODE, 18);
    // 12 X beams, 9 Y beams and 12 columns, 33 in all: without --no-base-beams the lowest level
    // keeps its beams.
    EXPECT_EQ(m.NUM_FRAME, 2 * 2 * 3 + 3 * 1 * 3 + 3 * 2 * 2);
    for (int k = 1; k <= m.NUM_NODE; ++k) {
        // The base is the lowest level, here --z0, not the plane Z = 0. All six restraints are set
        // there and none elsewhere, checked after a round trip through the file.
        const bool base = m.NODE[k].Z == -100;
        for (int d = 1; d <= 6; ++d) EXPECT_EQ(m.NODE[k].FIX[d], base ? 1 : 0) << k;
    }
}

TEST(BatchGrid, NoBaseBeamsLeavesTheLowestLevelWithColumnsOnly) {
    const std::string out = temp("grid_no_base_beams.s2k");
    std::filesystem::remove(out);
    const BatchResult r = runBatch("grid \"" + out +
                                   "\" --nx 3 --ny 2 --nz 3 --dx 6000 --dy 5000 --dz 3500 --frames --no-base-beams --fix-base");
    ASSERT_EQ(r.code, 0) << r.err;
    Workspace ws;
    openModelFile(ws, out);
    const Model& m = ws.model;
    EXPECT_EQ(m.NUM_NODE, 18);
    // Two levels of 2 x 2 + 3 x 1 beams, 3 x 2 columns between each two levels.
    EXPECT_EQ(m.NUM_FRAME, 2 * (2 * 2 + 3 * 1) + 2 * 3 * 2);
    for (int f = 1; f <= m.NUM_FRAME; ++f)
        EXPECT_FALSE(m.NODE[m.FRAME[f].I].Z == 0 && m.NODE[m.FRAME[f].J].Z == 0) << "frame " << f;
    // The help names the option.
    const BatchResult help = runBatch("--help");
    EXPECT_NE(help.out.find("--no-base-beams"), std::string::npos) << help.out;
}

// Code 2 stands for arguments that cannot be read, with the option named in the error text; code 1
// is for readable arguments whose grid is refused. "1,5" must fail as a whole rather than be read
// as 1.
TEST(BatchGrid, BadUsageAndRefusedCountsWriteNothing) {
    const std::string out = temp("never.s2k");
    std::filesystem::remove(out);
    const std::string sizes = " --dx 1 --dy 1 --dz 1";
    struct Case {
        std::string args;
        int code;
        std::string mentions;
    } cases[] = {
        {"--nx 2 --ny 2" + sizes, 2, "--nz"},
        {"--nx two --ny 2 --nz 2" + sizes, 2, "--nx"},
        {"--nx 2 --ny 2 --nz 2 --dx 1 --dy 1,5 --dz 1", 2, "--dy"},
        {"--nx 2 --ny 2 --nz 2 --dx 1 --dy 1 --dz", 2, "--dz"},
        {"--nx 2 --ny 2 --nz 2 --x0 zero" + sizes, 2, "--x0"},
        {"--nx 2 --ny -2 --nz 2" + sizes, 1, "negative"},
    };
    for (const Case& c : cases) {
        const BatchResult r = runBatch("grid \"" + out + "\" " + c.args);
        EXPECT_EQ(r.code, c.code) << c.args;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(out)) << c.args;
    }
}
