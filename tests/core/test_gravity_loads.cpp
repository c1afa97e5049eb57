// Self-weight, material densities, the mass source and floor area loads, against hand
// calculations and closed forms: a cantilever under its own weight, the masses of a frame from
// its densities and of load cases from their loads, two-way and one-way panels against the
// triangle and trapezoid shares, refused panels, the modal period of a column with distributed
// mass converging to the closed form, and the model file blocks read back exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "AnalysisModels.h"
#include "BatchRunner.h"
#include "analysis/AnalysisErrors.h"
#include "analysis/AnalysisRun.h"
#include "analysis/FrameLoads.h"
#include "analysis/GeneratedLoads.h"
#include "analysis/ModalAnalysis.h"
#include "analysis/NodeMasses.h"
#include "analysis/Reactions.h"
#include "base/Errors.h"
#include "base/NumberFormat.h"
#include "commands/LoadCases.h"
#include "commands/MassSource.h"
#include "io/S2kReader.h"
#include "io/S2kWriter.h"
#include "model/AreaLoads.h"
#include "model/Editing.h"
#include "opensees/TclWriter.h"
#include "view/InfoText.h"
#include "workspace/History.h"
#include "workspace/Workspace.h"

namespace {

using namespace analysis_test;

const MemoSink quiet = [](const std::string&) {};

Model readModel(const std::vector<std::string>& lines) {
    Workspace ws;
    return readS2kModel(lines, ws.display.COLOR_TABLE);
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The load per unit length (UZ, N/mm) that the frame loads `loads` put on frame f at relative
// distance r from its node I.
double intensityAt(const std::vector<TLOAD>& loads, int f, double r) {
    double w = 0;
    for (const TLOAD& l : loads) {
        if (l.NUM != f || l.DIR != LOAD_DIR_GLOBAL_Z || r < l.RD1 - 1e-12 || r > l.RD2 + 1e-12) continue;
        const double t = (r - l.RD1) / (l.RD2 - l.RD1);
        // At a shared breakpoint both pieces give the same value; count it once.
        const double v = l.F1 + (l.F2 - l.F1) * t;
        if (std::abs(r - l.RD1) < 1e-12 && l.RD1 > 0) continue;
        w += v;
    }
    return w;
}

// The total UZ force of the loads on frame f (N).
double totalOn(const Model& m, const std::vector<TLOAD>& loads, int f) {
    double t = 0;
    for (const TLOAD& l : loads)
        if (l.NUM == f) t += frameLoadTotalForce(m, l)[2];
    return t;
}

// A panel of frames around the nodes at (x, y) points, at height z: the nodes in order and
// frames between consecutive ones, every second frame drawn the other way round (node I at the
// later node) so that the ranges are checked from either end.
std::vector<int> addPanel(Model& m, const std::vector<std::array<double, 2>>& corners, double z = 3000,
                          bool closed = true) {
    std::vector<int> nodes;
    for (const auto& c : corners) nodes.push_back(addNode(m, c[0], c[1], z));
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (!closed && i + 1 == nodes.size()) break;
        const int a = nodes[i], b = nodes[(i + 1) % nodes.size()];
        if (i % 2 == 0) addFrame(m, a, b);
        else addFrame(m, b, a);
    }
    return nodes;
}

TAREA_LOAD areaLoad(const std::vector<int>& nodes, double q, int dist = AREA_TWO_WAY, int dir = 0) {
    TAREA_LOAD a;
    a.NODES = nodes;
    a.LCASE = "DEAD";
    a.Q = q;
    a.DIST = dist;
    a.DIR = dir;
    return a;
}

TEST(SelfWeight, CantileverUnderItsOwnWeightFollowsTheClosedForm) {
    // A horizontal cantilever of the 500 x 200 rectangle, L = 4000, its weight times 1.5 in case
    // DEAD: w = 1.5 x 2.5E-5 x 100000 = 3.75 N/mm downward. Tip deflection
    // w L^4 / (8 E I) + w L^2 / (2 G As) with I = 200 x 500^3 / 12, clamp force w L and moment
    // w L^2 / 2; a case without self-weight carries nothing.
    Model m = newModel();
    m.MAT[1].W = 2.5e-5;
    addNode(m, 0, 0, 0);
    addNode(m, 4000, 0, 0);
    fixAll(m, 1);
    addFrame(m, 1, 2);
    addCase(m, "DEAD");
    addCase(m, "LIVE");
    addJointLoad(m, "LIVE", 2, 0, 0, 0);
    m.CASE_SW[0] = 1.5;

    const double L = 4000, w = 3.75, E = 25500, G = E / 2 / 1.2, I = 200.0 * 500 * 500 * 500 / 12;
    std::vector<double> tip(3, 0);
    AnalysisOptions options;
    options.onSolution = [&](int KJ, const GlobalSystem& sys, const std::vector<double>&) {
        tip[static_cast<std::size_t>(KJ)] = disp(sys, 2, 3);
    };
    ElementWork work;
    runAnalysis(m, work, freshFolder("self_weight_cantilever"), quiet, options);
    EXPECT_EQ(m.NUM_LOAD, 1) << "the generated loads leave the load table as it was";
    ASSERT_DOUBLE_EQ(m.SEC[1].B3, I);
    const double expected = -(w * std::pow(L, 4) / (8 * E * I) + w * L * L / (2 * G * m.SEC[1].S2));
    EXPECT_NEAR(tip[1], expected, 1e-9 * std::abs(expected));
    EXPECT_EQ(tip[2], 0);

    const Totals t = appliedLoadTotals(m, 1);
    EXPECT_NEAR(t[3], -w * L, 1e-9 * w * L);
    EXPECT_NEAR(t[5], w * L * L / 2, 1e-9 * w * L * L);   // about Y: the load at x = L / 2 downward
    const std::vector<TLOAD> sw = selfWeightLoads(m);
    ASSERT_EQ(sw.size(), 1u);
    EXPECT_EQ(sw[0].LCASE, "DEAD");
    EXPECT_DOUBLE_EQ(sw[0].F1, -w);
}

TEST(MassSource, MaterialsGiveEachMemberItsMassHalfAtEachEnd) {
    // A portal: two columns 3000 high of the 500 x 200 concrete (2.4E-9 t/mm3: 0.72 t each), a
    // beam 6000 long of a 600 x 300 steel rectangle (7.85E-9 t/mm3: 8.478 t); a joint mass of
    // 2 t at the top of the first column.
    Model m = newModel();
    m.setMaterialCount(2);
    m.MAT[2] = m.MAT[1];
    m.MAT[2].NAME = "STEEL";
    m.MAT[2].M = 7.85e-9;
    const int beam = addSection(m, SHAPE_RECT, 600, 300, 0, 0, 2);
    addNode(m, 0, 0, 0);
    addNode(m, 0, 0, 3000);
    addNode(m, 6000, 0, 3000);
    addNode(m, 6000, 0, 0);
    addFrame(m, 1, 2);
    addFrame(m, 2, 3, beam);
    addFrame(m, 4, 3);
    m.NODE[2].M = {0, 2, 2, 2};

    const double column = 2.4e-9 * 100000 * 3000, girder = 7.85e-9 * 180000 * 6000;
    EXPECT_EQ(nodeMasses(m)[2][1], 2) << "without a mass source: the joint masses alone";
    m.MASS_SOURCE.MATERIALS = true;
    const auto masses = nodeMasses(m);
    const double expected[5] = {0, column / 2, 2 + column / 2 + girder / 2, column / 2 + girder / 2, column / 2};
    for (int n = 1; n <= 4; ++n)
        for (std::size_t d = 1; d <= 3; ++d) EXPECT_NEAR(masses[static_cast<std::size_t>(n)][d], expected[n], 1e-12) << n;
    m.MASS_SOURCE.JOINTS = false;
    EXPECT_NEAR(nodeMasses(m)[2][1], column / 2 + girder / 2, 1e-12);
}

TEST(MassSource, LoadCasesGiveTheirDownwardLoadsOverG) {
    // A beam 6000 long: in DEAD a joint load of -9806.65 N (1 t) at node 2, an upward one at node
    // 1 (no mass), a triangular load from 0 at node I to -2 N/mm at mid-span (3000 N whose
    // centroid is 2000 from node I: 2000 N to node I, 1000 N to node J on the simply supported
    // member) and the self-weight (0.2 x 2.4E-9 x 9806.65 x 100000 N/mm, half to each end);
    // LIVE: -1 N/mm over the whole beam. Factors DEAD 1, LIVE 0.3.
    Model m = newModel();
    addNode(m, 0, 0, 3000);
    addNode(m, 6000, 0, 3000);
    addFrame(m, 1, 2);
    addCase(m, "DEAD");
    addCase(m, "LIVE");
    addJointLoad(m, "DEAD", 2, 0, 0, -9806.65);
    addJointLoad(m, "DEAD", 1, 0, 0, 5000);
    m.setLoadCount(m.NUM_LOAD + 1);
    TLOAD& tri = m.LOAD[m.NUM_LOAD];
    tri = uniformFrameLoad(1, "DEAD", LOAD_DIR_GLOBAL_Z, 0);
    tri.RD2 = 0.5, tri.F2 = -2;
    m.setLoadCount(m.NUM_LOAD + 1);
    m.LOAD[m.NUM_LOAD] = uniformFrameLoad(1, "LIVE", LOAD_DIR_GLOBAL_Z, -1);
    m.CASE_SW[0] = 0.2;
    m.MASS_SOURCE.JOINTS = false;
    m.MASS_SOURCE.CASES = {{"DEAD", 1}, {"LIVE", 0.3}};

    const double g = 9806.65, selfWeightEnd = 0.2 * CONCRETE_WEIGHT * 100000 * 6000 / 2, liveEnd = 0.3 * 3000;
    const auto masses = nodeMasses(m);
    EXPECT_NEAR(masses[1][3], (2000 + selfWeightEnd + liveEnd) / g, 1e-12);
    EXPECT_NEAR(masses[2][1], (9806.65 + 1000 + selfWeightEnd + liveEnd) / g, 1e-12);
    EXPECT_EQ(masses[2][1], masses[2][2]);
    EXPECT_EQ(masses[2][1], masses[2][3]);
}

TEST(AreaLoads, TwoWayPanelsCarryTheTrianglesAndTrapezoidsOfThe45DegreeRule) {
    // q = 0.005 N/mm2 downward. Square 6000: four triangles, each q a^2 / 4 = 45000 N, peak
    // q a / 2 = 15 N/mm at mid-span. Rectangle 4000 x 6000: the short sides triangles of
    // q a^2 / 4 = 20000 N, the long sides trapezoids of q (a b / 2 - a^2 / 4) = 40000 N with a
    // plateau of q a / 2 = 10 N/mm from 2000 to 4000; in all q a b.
    struct Case {
        double a, b;   // X and Y sides
    };
    for (const Case c : {Case{6000, 6000}, Case{6000, 4000}}) {
        SCOPED_TRACE(c.b);
        Model m = newModel();
        addCase(m, "DEAD");
        const std::vector<int> nodes = addPanel(m, {{0, 0}, {c.a, 0}, {c.a, c.b}, {0, c.b}});
        const double q = 0.005, s = std::min(c.a, c.b);
        const std::vector<TLOAD> loads = areaLoadFrameLoads(m, areaLoad(nodes, -q));
        double all = 0;
        for (int f = 1; f <= 4; ++f) {
            const TFRAME& fr = m.FRAME[f];
            const double L = std::hypot(m.NODE[fr.J].X - m.NODE[fr.I].X, m.NODE[fr.J].Y - m.NODE[fr.I].Y);
            const double expected = L == s ? q * s * s / 4 : q * (c.a * c.b / 2 - s * s / 4);
            EXPECT_NEAR(totalOn(m, loads, f), -expected, 1e-9 * expected) << "frame " << f;
            all += totalOn(m, loads, f);
            // The shape: rising at 45 degrees from each end to the plateau q s / 2.
            for (const double r : {0.0, 0.1, 0.25, 0.5, 0.7, 0.9, 1.0}) {
                const double x = r * L, depth = std::min({x, L - x, s / 2});
                EXPECT_NEAR(intensityAt(loads, f, r), -q * depth, 1e-9) << "frame " << f << " at " << r;
            }
        }
        EXPECT_NEAR(all, -q * c.a * c.b, 1e-6);
    }
}

TEST(AreaLoads, OneWayPanelLoadsTheTwoEdgesAcrossItsSpan) {
    // 6000 (X) by 4000 (Y), q = 0.003 spanning along X: the two edges along Y carry q x 6000 / 2
    // = 9 N/mm each over their 4000, the edges along X nothing. Along Y the other way round.
    Model m = newModel();
    addCase(m, "DEAD");
    const std::vector<int> nodes = addPanel(m, {{0, 0}, {6000, 0}, {6000, 4000}, {0, 4000}});
    const double q = 0.003;
    for (const int dir : {AREA_DIR_X, AREA_DIR_Y}) {
        SCOPED_TRACE(dir);
        const std::vector<TLOAD> loads = areaLoadFrameLoads(m, areaLoad(nodes, -q, AREA_ONE_WAY, dir));
        double all = 0;
        for (int f = 1; f <= 4; ++f) {
            const TFRAME& fr = m.FRAME[f];
            const bool alongY = m.NODE[fr.I].X == m.NODE[fr.J].X;
            const bool carries = alongY == (dir == AREA_DIR_X);
            const double span = dir == AREA_DIR_X ? 6000 : 4000;
            for (const double r : {0.0, 0.3, 1.0})
                EXPECT_NEAR(intensityAt(loads, f, r), carries ? -q * span / 2 : 0, 1e-9) << f;
            all += totalOn(m, loads, f);
        }
        EXPECT_NEAR(all, -q * 24e6, 1e-6);
    }
}

TEST(AreaLoads, OtherConvexPanelsSplitByTheBisectorsAndAddUpToTheLoad) {
    // A right triangle with legs 3000 and 4000 (hypotenuse 5000): the bisectors meet at the
    // incentre, at r = area / half perimeter = 6E6 / 6000 = 1000 from every side; each side
    // carries q r L / 2. A trapezoid and a square with a node on one side add up to q A.
    Model m = newModel();
    addCase(m, "DEAD");
    const double q = 0.004;
    const std::vector<int> tri = addPanel(m, {{0, 0}, {4000, 0}, {0, 3000}});
    std::vector<TLOAD> loads = areaLoadFrameLoads(m, areaLoad(tri, -q));
    const double sides[3] = {4000, 5000, 3000};
    for (int f = 1; f <= 3; ++f) EXPECT_NEAR(totalOn(m, loads, f), -q * 1000 * sides[f - 1] / 2, 1e-6) << f;

    const std::vector<int> trap = addPanel(m, {{0, 10000}, {8000, 10000}, {6000, 13000}, {2000, 13000}});
    loads = areaLoadFrameLoads(m, areaLoad(trap, -q));
    double all = 0;
    for (const TLOAD& l : loads) all += frameLoadTotalForce(m, l)[2];
    EXPECT_NEAR(all, -q * panelArea(m, trap), 1e-6);
    EXPECT_NEAR(panelArea(m, trap), 18e6, 1e-6);

    const std::vector<int> split = addPanel(m, {{20000, 0}, {23000, 0}, {26000, 0}, {26000, 6000}, {20000, 6000}});
    EXPECT_EQ(areaPanelRefusal(m, split), "");
    loads = areaLoadFrameLoads(m, areaLoad(split, -q));
    all = 0;
    for (const TLOAD& l : loads) all += frameLoadTotalForce(m, l)[2];
    EXPECT_NEAR(all, -q * 36e6, 1e-6);
}

TEST(AreaLoads, PanelsThatAreNotConvexClosedOrLevelAreRefused) {
    Model m = newModel();
    addCase(m, "DEAD");
    const std::vector<int> ell = addPanel(m, {{0, 0}, {6000, 0}, {6000, 3000}, {3000, 3000}, {3000, 6000}, {0, 6000}});
    const std::vector<int> open = addPanel(m, {{10000, 0}, {16000, 0}, {16000, 6000}, {10000, 6000}}, 3000, false);
    std::vector<int> tilted = addPanel(m, {{20000, 0}, {26000, 0}, {26000, 6000}, {20000, 6000}});
    m.NODE[tilted[2]].Z = 3500;
    const struct {
        std::vector<int> nodes;
        const char* why;
    } cases[] = {{ell, "not convex"}, {open, "not a closed loop of frames"}, {tilted, "not in one horizontal plane"},
                 {{ell[0], ell[1]}, "at least three nodes"}};
    for (const auto& c : cases) {
        const std::string why = areaPanelRefusal(m, c.nodes);
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
        std::string given;
        EXPECT_TRUE(areaLoadFrameLoads(m, areaLoad(c.nodes, -0.005), &given).empty());
        EXPECT_EQ(given, why);
    }
    // In the analysis the refusal stops the run before anything is computed.
    m.AREA_LOAD.push_back(areaLoad(ell, -0.005));
    ElementWork work;
    EXPECT_THROW(runAnalysis(m, work, freshFolder("refused_panel"), quiet), ELoadError);
}

TEST(AreaLoads, PanelsAreFoundAsTheSmallestLoopsOfTheSelectedBeams) {
    // A floor of 2 x 2 bays at Z = 3000 with a node halfway along one outer beam, and the beams of
    // another floor: four panels per floor, the split edge keeping its node. The frames of a loop
    // that is not convex are found too (and refused when loaded).
    Model m = newModel();
    for (const double z : {3000.0, 6000.0}) {
        int n[3][3];
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) n[j][i] = addNode(m, i * 5000.0, j * 4000.0, z);
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 2; ++i) addFrame(m, n[j][i], n[j][i + 1]);
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 3; ++i) addFrame(m, n[j][i], n[j + 1][i]);
        if (z == 3000) {   // split the first beam of the floor at its middle
            const int mid = addNode(m, 2500, 0, z);
            m.FRAME[1].J = mid;
            addFrame(m, mid, n[0][1]);
        }
    }
    std::vector<int> all(static_cast<std::size_t>(m.NUM_FRAME));
    std::iota(all.begin(), all.end(), 1);
    const std::vector<std::vector<int>> panels = findPanels(m, all);
    ASSERT_EQ(panels.size(), 8u);
    int fives = 0;
    for (const std::vector<int>& p : panels) {
        EXPECT_EQ(areaPanelRefusal(m, p), "");
        EXPECT_NEAR(panelArea(m, p), 20e6, 1e-6);
        fives += p.size() == 5 ? 1 : 0;
    }
    EXPECT_EQ(fives, 1);
}

TEST(AreaLoads, AnalysedFloorSendsTheWholeLoadToTheSupports) {
    // One storey of 2 x 1 bays (6000 and 5000) on six columns; DEAD: 0.005 N/mm2 two-way over
    // both panels; LIVE: 0.002 one-way along Y over the first. The reactions add up to the loads.
    Model m = newModel();
    Building b{3, 2, 1};
    b.bx = 6000, b.by = 5000;
    addBuilding(m, b, 1, 1);
    addCase(m, "DEAD");
    addCase(m, "LIVE");
    const auto at = [&](int i, int j) { return buildingNode(b, i, j, 1); };
    m.AREA_LOAD.push_back(areaLoad({at(0, 0), at(1, 0), at(1, 1), at(0, 1)}, -0.005));
    m.AREA_LOAD.push_back(areaLoad({at(1, 0), at(2, 0), at(2, 1), at(1, 1)}, -0.005));
    TAREA_LOAD live = areaLoad({at(0, 0), at(1, 0), at(1, 1), at(0, 1)}, -0.002, AREA_ONE_WAY, AREA_DIR_Y);
    live.LCASE = "LIVE";
    m.AREA_LOAD.push_back(live);
    const std::string folder = freshFolder("area_floor");
    ElementWork work;
    runAnalysis(m, work, folder, quiet);
    EXPECT_EQ(m.NUM_LOAD, 0);
    const double expected[3] = {0, -0.005 * 60e6, -0.002 * 30e6};
    for (int KJ = 1; KJ <= 2; ++KJ) {
        std::ifstream in(std::filesystem::path(folder) / reactionResultFileName(KJ));
        double sum = 0;
        for (std::string line; std::getline(in, line);) {
            std::istringstream fields(line);
            double node = 0, fx = 0, fy = 0, fz = 0;
            fields >> node >> fx >> fy >> fz;
            sum += fz;
        }
        EXPECT_NEAR(sum, -expected[KJ], 1e-4 * std::abs(expected[KJ])) << KJ;
        EXPECT_NEAR(appliedLoadTotals(m, KJ)[3], expected[KJ], 1e-9 * std::abs(expected[KJ])) << KJ;
    }
}

TEST(MassSource, ColumnWithDistributedMassConvergesToTheClosedFormPeriod) {
    // A cantilever column 10000 high of the 500 x 200 concrete, its mass from the material
    // (2.4E-9 x 100000 t/mm), lumped at the nodes: the first period tends to
    // T = 2 pi / (1.8751^2 sqrt(E I / (m L^4))) with I = 500 x 200^3 / 12 (the weak axis) as
    // the column is divided, the error falling as it is.
    const double L = 10000, E = 25500, I = 500.0 * 200 * 200 * 200 / 12, mass = 2.4e-9 * 100000;
    const double beta = 1.8751040687119611;
    const double exact = 2 * std::numbers::pi / (beta * beta * std::sqrt(E * I / (mass * std::pow(L, 4))));
    double previous = 1;
    for (const int pieces : {2, 4, 8, 16, 32}) {
        Model m = newModel();
        int below = addNode(m, 0, 0, 0);
        fixAll(m, below);
        for (int k = 1; k <= pieces; ++k) {
            const int n = addNode(m, 0, 0, L * k / pieces);
            addFrame(m, below, n);
            below = n;
        }
        m.MASS_SOURCE.JOINTS = false;
        m.MASS_SOURCE.MATERIALS = true;
        ElementWork w;
        ModalOptions o;
        o.modes = 1;
        const ModalResult r = computeModes(m, w, o, quiet);
        ASSERT_EQ(r.modes.size(), 1u);
        const double error = std::abs(r.modes[0].T - exact) / exact;
        EXPECT_LT(error, previous) << pieces;
        previous = error;
    }
    EXPECT_LT(previous, 0.005);
}

TEST(GravityFile, NewBlocksReadBackExactly) {
    Model m = newModel();
    addCase(m, "DEAD");
    addCase(m, "LIVE");
    m.CASE_SW[0] = 1;
    m.MAT[1].W = 2.5e-5;
    m.MAT[1].M = 2.5492e-9;
    const std::vector<int> nodes = addPanel(m, {{0, 0}, {6000, 0}, {6000, 4000}, {0, 4000}});
    m.AREA_LOAD.push_back(areaLoad(nodes, -0.005));
    TAREA_LOAD live = areaLoad({nodes[1], nodes[2], nodes[3], nodes[0]}, -0.003, AREA_ONE_WAY, AREA_DIR_X);
    live.LCASE = "LIVE";
    m.AREA_LOAD.push_back(live);
    m.MASS_SOURCE.MATERIALS = true;
    m.MASS_SOURCE.CASES = {{"DEAD", 1}, {"LIVE", 0.3}};
    for (int k = 1; k <= m.NUM_FRAME; ++k) m.SEC[m.FRAME[k].SECNUM].NAME = "B200X500";

    const std::vector<std::string> lines = s2kLines(m);
    for (const std::string expected :
         {"  NAME=CONC  IDES=S  W=2.5E-05  M=2.5492E-09", "  NAME=DEAD  SW=1", "  NAME=LIVE", "MASS SOURCE",
          "  JOINTS=YES  MATERIALS=YES", "  CASE=DEAD  SF=1", "  CASE=LIVE  SF=0.3", "AREA LOAD",
          "  CASE=DEAD  NODES=1,2,3,4  Q=-0.005  DIST=TWO", "  CASE=LIVE  NODES=2,3,4,1  Q=-0.003  DIST=ONE  DIR=X"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
    const Model back = readModel(lines);
    EXPECT_EQ(back.CASE_SW, m.CASE_SW);
    EXPECT_EQ(back.MASS_SOURCE, m.MASS_SOURCE);
    EXPECT_EQ(back.AREA_LOAD, m.AREA_LOAD);
    EXPECT_EQ(back.MAT[1].W, m.MAT[1].W);
    EXPECT_EQ(back.MAT[1].M, m.MAT[1].M);
    EXPECT_EQ(s2kLines(back), lines);
}

TEST(GravityFile, FilesWrittenBeforeReadAsTheyDidAndBadValuesNameTheirLine) {
    // The writer used to write W=7.681955E-05 for every material: it is read as the weight and
    // written back as it was; no self-weight, the joint masses alone, no area loads.
    const std::string old =
        "JOINT\n  1  X=0  Y=0  Z=0\n  2  X=0  Y=0  Z=3000\n\n"
        "MATERIAL\n  NAME=CONC  IDES=S  W=7.681955E-05\n    T=0  E=25500.0  U=0.2  A=.0000117  FY=344.7379\n\n"
        "FRAME SECTION\n  NAME=B MAT=CONC SH=R T=500.00,200.00\n\n"
        "FRAME\n  1  J=1,2  SEC=B  NSEG=2  ANG=0.00\n\n"
        "LOAD\n  NAME=DEAD\n    TYPE=FORCE\n\nEND\n";
    const Model m = readModel(splitLines(old));
    EXPECT_EQ(m.MAT[1].W, 7.681955e-05);
    EXPECT_EQ(m.MAT[1].M, 0);
    EXPECT_EQ(m.CASE_SW[0], 0);
    EXPECT_EQ(m.MASS_SOURCE, TMASS_SOURCE{});
    EXPECT_TRUE(m.AREA_LOAD.empty());
    const std::vector<std::string> written = s2kLines(m);
    EXPECT_NE(std::find(written.begin(), written.end(), "  NAME=CONC  IDES=S  W=7.681955E-05"), written.end());
    EXPECT_EQ(std::find(written.begin(), written.end(), "MASS SOURCE"), written.end());

    const struct {
        std::string from, to, says;
    } bad[] = {{"W=7.681955E-05", "W=-1", "Line 6: Material \"CONC\": W=-1"},
               {"W=7.681955E-05", "W=0  M=-2E-9", "Line 6: Material \"CONC\": M=-2E-9"},
               {"  NAME=DEAD\n", "  NAME=DEAD  SW=x\n", "Line 16: 'x'"},
               {"END\n", "MASS SOURCE\n  CASE=SNOW  SF=1\nEND\n", "Line 20: The mass source names the load case \"SNOW\""},
               {"END\n", "AREA LOAD\n  CASE=DEAD  NODES=1,2,1  Q=-1  DIST=TWO\nEND\n", "Line 20: The panel 1,2,1"},
               {"END\n", "AREA LOAD\n  CASE=DEAD  NODES=1,2  Q=-1  DIST=ONE  DIR=Z\nEND\n", "Line 20: The one-way area load's DIR=Z"},
               {"END\n", "AREA LOAD\n  CASE=LIVE  NODES=1,2  Q=-1  DIST=TWO\nEND\n", "Line 20: The panel 1,2"}};
    for (const auto& b : bad) {
        std::string text = old;
        text.replace(text.find(b.from), b.from.size(), b.to);
        try {
            readModel(splitLines(text));
            ADD_FAILURE() << b.to << " was read";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(b.says), std::string::npos) << e.what();
        }
    }
}

TEST(GravityCommands, CaseRenamesAndDeletionsLeaveNothingBehind) {
    Model m = newModel();
    addCase(m, "DEAD");
    addCase(m, "LIVE");
    addCase(m, "SNOW");
    m.CASE_SW = {1, 0, 0.5};
    const std::vector<int> nodes = addPanel(m, {{0, 0}, {6000, 0}, {6000, 4000}, {0, 4000}});
    TAREA_LOAD live = areaLoad(nodes, -0.003);
    live.LCASE = "LIVE";
    m.AREA_LOAD.push_back(live);
    ASSERT_EQ(SET_MASS_SOURCE(m, {true, false, {{"DEAD", 1}, {"LIVE", 0.3}}}), "");

    ASSERT_TRUE(MODIFY_LOAD_CASE(m, "LIVE", "IMPOSED"));
    EXPECT_EQ(m.MASS_SOURCE.CASES[1].NAME, "IMPOSED");
    EXPECT_EQ(m.AREA_LOAD[0].LCASE, "IMPOSED");
    // In the mass source: refused with a message; with area loads: asks, and they go with it.
    struct Ui : UiHooks {
        std::vector<std::string> said;
        bool answer = true;
        void message(const std::string& text) override { said.push_back(text); }
        bool confirm(const std::string& text) override {
            said.push_back(text);
            return answer;
        }
    } ui;
    EXPECT_FALSE(DELETE_LOAD_CASE(m, "IMPOSED", ui));
    ASSERT_EQ(ui.said.size(), 1u);
    EXPECT_NE(ui.said[0].find("mass source"), std::string::npos);
    ASSERT_EQ(SET_MASS_SOURCE(m, {true, false, {{"DEAD", 1}}}), "");
    ui.answer = false;
    EXPECT_FALSE(DELETE_LOAD_CASE(m, "IMPOSED", ui));
    EXPECT_EQ(ui.said.back(), "Load case IMPOSED has 1 load. Delete the case and its loads?");
    ui.answer = true;
    EXPECT_TRUE(DELETE_LOAD_CASE(m, "IMPOSED", ui));
    EXPECT_TRUE(m.AREA_LOAD.empty());
    // SNOW took the deleted case's place, with its multiplier.
    EXPECT_EQ(m.LOAD_CASE[1], "SNOW");
    EXPECT_EQ(m.CASE_SW[1], 0.5);
    EXPECT_EQ(m.CASE_SW[2], 0);
    EXPECT_NE(SET_MASS_SOURCE(m, {true, false, {{"WIND", 1}}}), "");
    EXPECT_NE(SET_MASS_SOURCE(m, {true, false, {{"DEAD", -1}}}), "");
}

TEST(GravityCommands, NodesRemovedTakeTheirAreaLoadsAndAssignmentsUndo) {
    // Two panels side by side; removing a node of the first takes its area load, and the last
    // node's number moves into the panel that names it.
    Model m = newModel();
    addCase(m, "DEAD");
    for (const auto& p : {std::array<double, 2>{0, 0}, {6000, 0}, {12000, 0}, {12000, 4000}, {6000, 4000}, {0, 4000}})
        addNode(m, p[0], p[1], 3000);
    for (const auto& [a, b] : {std::pair{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 1}, {2, 5}}) addFrame(m, a, b);
    for (int k = 1; k <= m.NUM_FRAME; ++k) m.selectFrame(k);
    ModelSnapshot before(m);
    const AreaLoadAssignment a = ASSIGN_AREA_LOADS(m, "DEAD", -0.005, AREA_TWO_WAY, 0);
    EXPECT_EQ(a.loaded, 2);
    EXPECT_TRUE(a.refused.empty());
    const Model assigned = m;
    auto change = ModelChange::between(before, m);
    ASSERT_NE(change, nullptr);
    change->undo(m);
    EXPECT_TRUE(m.AREA_LOAD.empty());
    change->redo(m);
    EXPECT_EQ(m.AREA_LOAD, assigned.AREA_LOAD);

    ASSERT_TRUE(DELETE_NODE_NUMBER(m, 1));
    ASSERT_EQ(m.AREA_LOAD.size(), 1u);
    std::vector<int> left = m.AREA_LOAD[0].NODES;
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<int>{2, 3, 4, 5}));
    // Node 6 moved into number 1: the remaining panel does not name it.
    EXPECT_EQ(areaLoadRefusal(m, m.AREA_LOAD[0]), "");
}

TEST(GravityExport, TclWritesTheSelfWeightAndTheMassSourceMasses) {
    Model m = newModel();
    addNode(m, 0, 0, 0);
    addNode(m, 0, 0, 3000);
    fixAll(m, 1);
    addFrame(m, 1, 2);
    addCase(m, "DEAD");
    m.CASE_SW[0] = 1;
    m.MASS_SOURCE.MATERIALS = true;
    const std::vector<std::string> tcl = GENOPENSEES(m, 1, 0);
    const double half = CONCRETE_MASS * 100000 * 3000 / 2;
    const auto has = [&](const std::string& start) {
        return std::any_of(tcl.begin(), tcl.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
    };
    EXPECT_TRUE(has("eleLoad -ele 1 ")) << "the self-weight of the column";
    std::string massLine;
    for (const std::string& l : tcl)
        if (l.rfind("mass 2 ", 0) == 0) massLine = l;
    ASSERT_FALSE(massLine.empty());
    std::istringstream in(massLine.substr(7));
    double mx = 0;
    in >> mx;
    EXPECT_NEAR(mx, half, 1e-6 * half);   // written exactly (formatEExact)
}

TEST(AreaLoads, LoadsOfOneFrameAreSummedIntoTheFewestPiecesOfTheSameLoad) {
    // Two panels share the beam from node 2 to node 5, one loaded two-way and one one-way along X
    // (DEAD), the first two-way in LIVE too, and every frame carries its self-weight in DEAD: the
    // summed pieces give, at every point of every frame, the sum of the separate loads.
    Model m = newModel();
    addCase(m, "DEAD");
    addCase(m, "LIVE");
    m.CASE_SW[0] = 1;
    for (const auto& p : {std::array<double, 2>{0, 0}, {6000, 0}, {12000, 0}, {12000, 5000}, {6000, 5000}, {0, 5000}})
        addNode(m, p[0], p[1], 3000);
    for (const auto& [a, b] : {std::pair{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 1}, {5, 2}}) addFrame(m, a, b);
    m.AREA_LOAD.push_back(areaLoad({1, 2, 5, 6}, -0.005));
    m.AREA_LOAD.push_back(areaLoad({2, 3, 4, 5}, -0.004, AREA_ONE_WAY, AREA_DIR_X));
    TAREA_LOAD live = areaLoad({1, 2, 5, 6}, -0.002);
    live.LCASE = "LIVE";
    m.AREA_LOAD.push_back(live);
    std::vector<TLOAD> separate = selfWeightLoads(m);
    for (const TAREA_LOAD& a : m.AREA_LOAD)
        for (const TLOAD& l : areaLoadFrameLoads(m, a)) separate.push_back(l);
    const std::vector<TLOAD> merged = generatedFrameLoads(m);
    EXPECT_LT(merged.size(), separate.size());
    for (const char* lcase : {"DEAD", "LIVE"})
        for (int f = 1; f <= m.NUM_FRAME; ++f) {
            std::vector<TLOAD> a, b;
            for (const TLOAD& l : separate)
                if (l.LCASE == lcase) a.push_back(l);
            for (const TLOAD& l : merged)
                if (l.LCASE == lcase) b.push_back(l);
            for (int i = 0; i <= 40; ++i)
                EXPECT_NEAR(intensityAt(b, f, i / 40.0), intensityAt(a, f, i / 40.0), 1e-9) << lcase << " frame " << f << " at " << i;
            EXPECT_NEAR(totalOn(m, b, f), totalOn(m, a, f), 1e-6) << lcase << " frame " << f;
        }
}

TEST(GravityInfo, BatchInfoListsTheSelfWeightTheMassSourceAndTheAreaLoads) {
    const std::string path = testing::TempDir() + "kavrel_gravity_info.s2k";
    std::ofstream(path) << "JOINT\n  1  X=0  Y=0  Z=0\n  2  X=4000  Y=0  Z=0\n  3  X=4000  Y=4000  Z=0\n\n"
                           "MATERIAL\n  NAME=CONC  IDES=S  W=2.5E-05  M=2.5E-09\n    T=0  E=25500  U=0.2\n\n"
                           "FRAME SECTION\n  NAME=B  MAT=CONC  SH=R  T=500,200\n\n"
                           "FRAME\n  1  J=1,2  SEC=B\n  2  J=2,3  SEC=B\n  3  J=3,1  SEC=B\n\n"
                           "LOAD\n  NAME=DEAD  SW=1\n  NAME=LIVE\n\n"
                           "MASS SOURCE\n  JOINTS=NO  MATERIALS=YES\n  CASE=LIVE  SF=0.3\n\n"
                           "AREA LOAD\n  CASE=LIVE  NODES=1,2,3  Q=-0.002  DIST=TWO\n\nEND\n";
    const BatchResult r = runBatch("info \"" + path + "\"");
    EXPECT_EQ(r.code, 0) << r.err;
    const std::string tail = "general sections 0\nself weight DEAD 1\nmass source materials LIVE*0.3\narea loads 1\n";
    ASSERT_GE(r.out.size(), tail.size());
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
}

TEST(GravityInfo, FrameAndNodeInformationShowWhatTheAnalysisAdds) {
    // Frame 1 of a square panel: its self-weight (2 x 2.353596E-05 x 100000) and its triangle.
    Model m = newModel();
    addCase(m, "DEAD");
    const std::vector<int> nodes = addPanel(m, {{0, 0}, {4000, 0}, {4000, 4000}, {0, 4000}});
    m.CASE_SW[0] = 2;
    m.AREA_LOAD.push_back(areaLoad(nodes, -0.005));
    const std::vector<std::string> lines = frameLoadLines(m, 1);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "DEAD self-weight: UZ=-4.707,-4.707 N/mm over RD=0.000,1.000");
    EXPECT_EQ(lines[1], "DEAD area load: UZ=0.000,-10.000 N/mm over RD=0.000,0.500");
    m.MASS_SOURCE.MATERIALS = true;
    const std::vector<std::string> node = nodeLoadLines(m, 1);
    const double mass = CONCRETE_MASS * 100000 * 4000;   // half of each of two beams
    EXPECT_EQ(node.back(), "Mass source: X=" + formatF(mass, 3) + " Y=" + formatF(mass, 3) + " Z=" + formatF(mass, 3) + " t");
}

}  // namespace
