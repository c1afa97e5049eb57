// Rigid floor diaphragms against closed forms: a one-storey, four-column building whose floor
// moves as one body (lateral stiffness of the columns, sum of 12 E I / h^3 with the shear term,
// and the torsional stiffness about the master), its modes with an eccentric mass against the
// 3 x 3 eigenproblem of the floor, beams of the floor free of axial force under a lateral load,
// the refusals, the file block and the node bookkeeping.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <string>
#include <vector>

#include "AnalysisModels.h"
#include "analysis/AnalysisErrors.h"
#include "analysis/AnalysisRun.h"
#include "analysis/CholeskySolver.h"
#include "analysis/DofMap.h"
#include "analysis/ModalAnalysis.h"
#include "analysis/ResultFiles.h"
#include "analysis/Stability.h"
#include "io/S2kReader.h"
#include "io/S2kWriter.h"
#include "model/Diaphragms.h"
#include "model/Editing.h"
#include "commands/Geometry.h"
#include "RecordingUi.h"

namespace {

using namespace analysis_test;

const MemoSink quiet = [](const std::string&) {};

// Columns at the corners of a 6 m x 4 m plan, 3 m high, fixed at the base (nodes 1..4); the
// top nodes 5..8 are held against turning about X and Y (so that each column bends fixed at
// both ends), and form diaphragm D1. Square 400 x 400 columns.
struct OneStorey {
    Model m;
    double h = 3000;
    std::array<std::array<double, 2>, 4> at{{{0, 0}, {6000, 0}, {6000, 4000}, {0, 4000}}};
    OneStorey() {
        m = newModel();
        m.SEC[1].T1 = 400, m.SEC[1].T2 = 400;
        for (const auto& p : at) fixAll(m, addNode(m, p[0], p[1], 0));
        for (const auto& p : at) fix(m, addNode(m, p[0], p[1], h), {4, 5});
        for (int k = 1; k <= 4; ++k) addFrame(m, k, k + 4);
        addCase(m, "LAT");
        EXPECT_EQ(assignDiaphragm(m, "D1", {5, 6, 7, 8}), "");
    }
    // Lateral stiffness of one column, fixed at both ends, with its shear deformation; and its
    // torsional stiffness. From the section values the analysis derived.
    double k() const {
        const TSECTION& s = m.SEC[1];
        const double E = m.MAT[1].E, G = m.MAT[1].G;
        const double phi = 12 * E * s.B3 / (G * s.S2 * h * h);
        return 12 * E * s.B3 / (h * h * h) / (1 + phi);
    }
    double kt() const { return m.MAT[1].G * m.SEC[1].T / h; }
};

// The run's steps for case KJ with the Cholesky solver, the slaved displacements recovered;
// the displacements stay in sys.GLOBAL_FORCE and the member forces in FF6.
GlobalSystem solve(Model& m, int KJ) {
    ElementWork w;
    GlobalSystem sys = assembleSystem(m, w);
    FORM_FORCE_ARRAY(m, KJ, sys);
    const std::vector<double> F = sys.GLOBAL_FORCE;
    std::vector<std::vector<double>> none, noneU;
    std::vector<std::exception_ptr> noneFailure;
    solveWithCholesky(sys, none, noneU, noneFailure);
    CHECK_EQUILIBRIUM(m, sys, F, sys.GLOBAL_FORCE);
    recoverSlavedDisplacements(sys.DOF, sys.GLOBAL_FORCE);
    CALC_FRAME_DEFORMATION(m, sys.GLOBAL_FORCE, w);
    CALC_FRAME_INTER_FORCE(m, w, KJ);
    return sys;
}

TEST(Diaphragms, OneStoreyFloorTranslatesAndTurnsWithTheColumnsStiffness) {
    // A load P in X at corner 5 (x = 0, y = 0) and a torque T: the floor's master sits at the
    // centroid (3000, 2000) (no masses). U = P / (4 k); the torque about the master, T + P * 2000
    // (the load acts 2000 below it), turns it by theta = (T + 2000 P) / K_theta with
    // K_theta = k sum(dx^2 + dy^2) + 4 G J / h.
    OneStorey b;
    const double P = 10000, T = 5e6;
    addJointLoad(b.m, "LAT", 5, P, 0, 0, 0, 0, T);
    const GlobalSystem sys = solve(b.m, 1);
    const double k = b.k();
    const double Ktheta = k * 4 * (3000.0 * 3000 + 2000.0 * 2000) + 4 * b.kt();
    const double U = P / (4 * k), theta = (T + 2000 * P) / Ktheta;
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        const int n = 5 + c;
        const double dx = b.at[static_cast<std::size_t>(c)][0] - 3000, dy = b.at[static_cast<std::size_t>(c)][1] - 2000;
        EXPECT_NEAR(disp(sys, n, 1), U - theta * dy, 1e-9 * std::fabs(U) + 1e-12);
        EXPECT_NEAR(disp(sys, n, 2), theta * dx, 1e-9 * std::fabs(U));
        EXPECT_NEAR(disp(sys, n, 6), theta, 1e-9 * theta);
        // Each column's top shear is its stiffness times its top's movement (equilibrium of
        // the member forces recovered from the master).
        const TFRAME& f = b.m.FRAME[c + 1];
        const double shear = std::hypot(f.FF6[8], f.FF6[9]);
        EXPECT_NEAR(shear, k * std::hypot(disp(sys, n, 1), disp(sys, n, 2)), 1e-6 * P);
    }
    // The master's own equations hold its displacement: UX, UY, RZ at the centroid.
    const std::size_t e = static_cast<std::size_t>(b.m.NUM_NODE) * 6;
    EXPECT_NEAR(sys.GLOBAL_FORCE[e + 1], U, 1e-9 * U);
    EXPECT_NEAR(sys.GLOBAL_FORCE[e + 2], 0, 1e-9 * U);
    EXPECT_NEAR(sys.GLOBAL_FORCE[e + 6], theta, 1e-9 * theta);
}

TEST(Diaphragms, SparSolvAndTheRunGiveTheSameFloor) {
    // The same floor through the whole run (result files) and through SparSolv.
    for (const SolverKind solver : {SolverKind::Cholesky, SolverKind::SparSolv}) {
        SCOPED_TRACE(solverName(solver));
        OneStorey b;
        const double P = 10000;
        for (int n = 5; n <= 8; ++n) addJointLoad(b.m, "LAT", n, 0, P / 4, 0);
        const std::string folder = freshFolder(std::string("diaphragm_run_") + solverName(solver));
        ElementWork w;
        AnalysisOptions o;
        o.solver = solver;
        runAnalysis(b.m, w, folder, quiet, o);
        LOAD_DEFORMATION_DATA(b.m, folder, 1);
        const double V = P / (4 * b.k());
        for (int n = 5; n <= 8; ++n) {
            EXPECT_NEAR(b.m.NODE[n].MY, V, 1e-4 * V);
            EXPECT_NEAR(b.m.NODE[n].MX, 0, 1e-9 * V);
            EXPECT_NEAR(b.m.NODE[n].RZ, 0, 1e-12);
        }
    }
}

TEST(Diaphragms, FloorBeamsCarryNoAxialForceFromALateralLoad) {
    // Beams around the floor and across it: the floor does not stretch, so a lateral load gives
    // them no axial force; without the diaphragm the edge beams do carry some.
    for (const bool rigid : {true, false}) {
        SCOPED_TRACE(rigid);
        OneStorey b;
        if (!rigid) b.m.DIAPHRAGM.clear();
        for (const auto& [i, j] : std::vector<std::pair<int, int>>{{5, 6}, {6, 7}, {7, 8}, {8, 5}, {5, 7}})
            addFrame(b.m, i, j);
        const double P = 20000;
        addJointLoad(b.m, "LAT", 5, P, 0, 0);
        addJointLoad(b.m, "LAT", 8, 0, P / 2, 0);
        solve(b.m, 1);
        double largest = 0;
        for (int f = 5; f <= b.m.NUM_FRAME; ++f)
            largest = std::max({largest, std::fabs(b.m.FRAME[f].FF6[1]), std::fabs(b.m.FRAME[f].FF6[7])});
        if (rigid)
            EXPECT_LT(largest, 1e-8 * P);
        else
            EXPECT_GT(largest, 1e-3 * P);
    }
}

// Eigenvalues and eigenvectors of a symmetric 3 x 3 matrix by Jacobi rotations.
void jacobi3(std::array<std::array<double, 3>, 3>& a, std::array<std::array<double, 3>, 3>& v) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) v[i][j] = i == j;
    for (int sweep = 0; sweep < 50; ++sweep)
        for (int p = 0; p < 2; ++p)
            for (int q = p + 1; q < 3; ++q) {
                if (std::fabs(a[p][q]) < 1e-300) continue;
                const double th = (a[q][q] - a[p][p]) / (2 * a[p][q]);
                const double t = (th >= 0 ? 1.0 : -1.0) / (std::fabs(th) + std::sqrt(th * th + 1));
                const double c = 1 / std::sqrt(t * t + 1), s = t * c;
                for (int k = 0; k < 3; ++k) {
                    const double akp = a[k][p], akq = a[k][q];
                    a[k][p] = c * akp - s * akq, a[k][q] = s * akp + c * akq;
                }
                for (int k = 0; k < 3; ++k) {
                    const double apk = a[p][k], aqk = a[q][k];
                    a[p][k] = c * apk - s * aqk, a[q][k] = s * apk + c * aqk;
                }
                for (int k = 0; k < 3; ++k) {
                    const double vkp = v[k][p], vkq = v[k][q];
                    v[k][p] = c * vkp - s * vkq, v[k][q] = s * vkp + c * vkq;
                }
            }
}

TEST(Diaphragms, EccentricMassGivesTheCoupledModesOfTheFloor) {
    // Unequal masses at the four corners put the centre of mass off the centre of stiffness:
    // the sway in Y couples with the turn. In the master's coordinates (at the centre of mass)
    // K = sum k [[1, 0, -dy], [0, 1, dx], [-dy, dx, dx^2 + dy^2]] + diag(0, 0, 4 G J / h),
    // M = diag(m, m, sum m_i r_i^2); its three eigenvalues are omega^2 of the three modes.
    const std::array<double, 4> mass = {2.0, 6.0, 6.0, 2.0};   // heavier on the side x = 6000
    for (const int asked : {3, 2}) {   // every mode (dense), and fewer (Lanczos)
        SCOPED_TRACE(asked);
        OneStorey b;
        for (int c = 0; c < 4; ++c) b.m.NODE[5 + c].M[1] = b.m.NODE[5 + c].M[2] = mass[static_cast<std::size_t>(c)];
        ElementWork w;
        ModalOptions o;
        o.modes = asked;
        const ModalResult r = computeModes(b.m, w, o, quiet);
        ASSERT_EQ(r.available, 3);
        ASSERT_EQ(static_cast<int>(r.modes.size()), asked);

        double total = 0, xm = 0, ym = 0;
        for (int c = 0; c < 4; ++c) {
            total += mass[static_cast<std::size_t>(c)];
            xm += mass[static_cast<std::size_t>(c)] * b.at[static_cast<std::size_t>(c)][0];
            ym += mass[static_cast<std::size_t>(c)] * b.at[static_cast<std::size_t>(c)][1];
        }
        xm /= total, ym /= total;
        const double k = b.k();
        std::array<std::array<double, 3>, 3> K{};
        double J = 0;
        for (int c = 0; c < 4; ++c) {
            const double dx = b.at[static_cast<std::size_t>(c)][0] - xm, dy = b.at[static_cast<std::size_t>(c)][1] - ym;
            K[0][0] += k, K[1][1] += k;
            K[0][2] -= k * dy, K[1][2] += k * dx;
            K[2][2] += k * (dx * dx + dy * dy);
            J += mass[static_cast<std::size_t>(c)] * (dx * dx + dy * dy);
        }
        K[2][2] += 4 * b.kt();
        K[2][0] = K[0][2], K[2][1] = K[1][2];
        const std::array<double, 3> M = {total, total, J};
        std::array<std::array<double, 3>, 3> A{}, V{};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) A[i][j] = K[i][j] / std::sqrt(M[i] * M[j]);
        jacobi3(A, V);
        std::array<int, 3> order = {0, 1, 2};
        std::sort(order.begin(), order.end(), [&](int x, int y) { return A[x][x] < A[y][y]; });
        for (int i = 0; i < asked; ++i) {
            SCOPED_TRACE(i);
            const int j = order[static_cast<std::size_t>(i)];
            const Mode& mode = r.modes[static_cast<std::size_t>(i)];
            EXPECT_NEAR(mode.omega2, A[j][j], 1e-8 * A[j][j]);
            // Effective mass ratio in X and Y: psi_x^2 and psi_y^2 of the normalised vector
            // (phi = M^-1/2 psi; (phi' M r)^2 / (phi' M phi) / m = psi_d^2).
            EXPECT_NEAR(mode.ratio[0], V[0][j] * V[0][j], 1e-8);
            EXPECT_NEAR(mode.ratio[1], V[1][j] * V[1][j], 1e-8);
            EXPECT_NEAR(mode.ratio[2], 0, 1e-12);
        }
        if (asked == 3) {
            EXPECT_NEAR(r.modes[2].sum[0], 1, 1e-9);
            EXPECT_NEAR(r.modes[2].sum[1], 1, 1e-9);
        }
    }
}

TEST(Diaphragms, TwoRigidFloorsGiveThreeModesPerStorey) {
    // Two storeys of the symmetric bay, equal masses at the floor nodes: X, Y and the turn
    // decouple, each with the 2 x 2 problem of a shear building, K = K1 [[2, -1], [-1, 1]],
    // M = diag(m, m): omega^2 = (3 -+ sqrt 5) / 2 K1 / m, with K1 = 4 k in X and Y and
    // k sum(r^2) + 4 G J / h for the turn (m the floor's inertia J there).
    OneStorey b;
    Model& m = b.m;
    for (const auto& p : b.at) fix(m, addNode(m, p[0], p[1], 2 * b.h), {4, 5});
    for (int c = 1; c <= 4; ++c) addFrame(m, 4 + c, 8 + c);
    ASSERT_EQ(assignDiaphragm(m, "D2", {9, 10, 11, 12}), "");
    const double mn = 1.5;   // t at each floor node
    for (int n = 5; n <= 12; ++n) m.NODE[n].M[1] = m.NODE[n].M[2] = mn;
    ElementWork w;
    ModalOptions o;
    o.modes = 6;
    const ModalResult r = computeModes(m, w, o, quiet);
    ASSERT_EQ(r.available, 6);
    ASSERT_EQ(r.modes.size(), 6u);
    const double k = b.k(), r2 = 3000.0 * 3000 + 2000.0 * 2000;
    const double sway = 4 * k / (4 * mn), turn = (k * 4 * r2 + 4 * b.kt()) / (4 * mn * r2);
    std::vector<double> expected;
    for (const double root : {(3 - std::sqrt(5.0)) / 2, (3 + std::sqrt(5.0)) / 2})
        for (const double base : {sway, sway, turn}) expected.push_back(root * base);
    std::sort(expected.begin(), expected.end());
    double sumX = 0, sumY = 0;
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(r.modes[i].omega2, expected[i], 1e-8 * expected[i]);
        sumX += r.modes[i].ratio[0], sumY += r.modes[i].ratio[1];
    }
    EXPECT_NEAR(sumX, 1, 1e-9);
    EXPECT_NEAR(sumY, 1, 1e-9);
    // The first sway mode in X or Y carries (phi' M 1)^2 / (phi' M phi) / (2 m) of the mass:
    // phi = (1, (1 + sqrt 5) / 2) for omega^2 = (3 - sqrt 5) / 2 K1 / m.
    const double g = (1 + std::sqrt(5.0)) / 2, first = (1 + g) * (1 + g) / (1 + g * g) / 2;
    EXPECT_NEAR(r.modes[0].ratio[0] + r.modes[0].ratio[1] + r.modes[1].ratio[0] + r.modes[1].ratio[1], 2 * first,
                1e-8);
}

TEST(Diaphragms, MasterSitsAtTheCentreOfMassWithTheFloorsInertia) {
    OneStorey b;
    const TDIAPHRAGM& d = b.m.DIAPHRAGM[0];
    DiaphragmMaster p = diaphragmMaster(b.m, d);
    EXPECT_DOUBLE_EQ(p.X, 3000);   // massless: the centroid
    EXPECT_DOUBLE_EQ(p.Y, 2000);
    EXPECT_DOUBLE_EQ(p.Z, 3000);
    for (int c = 0; c < 4; ++c) b.m.NODE[5 + c].M[1] = b.m.NODE[5 + c].M[2] = 1 + c;   // 1, 2, 3, 4 t
    p = diaphragmMaster(b.m, d);
    EXPECT_DOUBLE_EQ(p.X, (2.0 * 6000 + 3.0 * 6000) / 10);
    EXPECT_DOUBLE_EQ(p.Y, (3.0 * 4000 + 4.0 * 4000) / 10);
    EXPECT_DOUBLE_EQ(p.MX, 10);
    double J = 0;
    for (int c = 0; c < 4; ++c) {
        const double dx = b.at[static_cast<std::size_t>(c)][0] - p.X, dy = b.at[static_cast<std::size_t>(c)][1] - p.Y;
        J += (1 + c) * (dx * dx + dy * dy);
    }
    EXPECT_NEAR(p.J, J, 1e-9 * J);
}

TEST(Diaphragms, AssignRefusesWhatBreaksTheRules) {
    OneStorey b;
    Model& m = b.m;
    const Model before = m;
    struct Case {
        const char* name;
        std::vector<int> nodes;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"D2", {1, 2, 5}, "Node 5 belongs to diaphragm \"D1\""},   // a node of another diaphragm
        {"D 2", {1, 2}, "holds a blank"},
        {"", {1, 2}, "needs a name"},
        {"D2", {}, "Select the nodes"},
        {"D2", {1, 99}, "Node 99 does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        const std::string why = assignDiaphragm(m, c.name, c.nodes);
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
        EXPECT_EQ(m.DIAPHRAGM, before.DIAPHRAGM);
    }
    // Within 1 mm is one level, more is refused naming the node off the level; the same name
    // replaces the diaphragm's nodes.
    m.NODE[2].Z = 0.9;
    m.NODE[3].Z = 2;
    const std::string why = assignDiaphragm(m, "base", {3, 1, 2});
    EXPECT_NE(why.find("Node 3 (Z = 2 mm) is not at the level"), std::string::npos) << why;
    m.NODE[3].Z = 0;
    EXPECT_EQ(assignDiaphragm(m, "base", {1, 2, 3}), "");
    EXPECT_EQ(assignDiaphragm(m, "BASE", {4, 3, 3}), "");
    ASSERT_EQ(m.DIAPHRAGM.size(), 2u);
    EXPECT_EQ(m.DIAPHRAGM[1].NODES, (std::vector<std::int32_t>{3, 4}));
    EXPECT_EQ(nodesAtLevelsOf(m, {6}), (std::vector<int>{5, 6, 7, 8}));
}

TEST(Diaphragms, AnalysisRefusesASupportedFloorNodeAndAFloorOffItsLevel) {
    {
        OneStorey b;
        b.m.NODE[6].FIX[1] = 1;
        addJointLoad(b.m, "LAT", 5, 1000, 0, 0);
        ElementWork w;
        try {
            runAnalysis(b.m, w, freshFolder("diaphragm_refused"), quiet);
            FAIL() << "no refusal";
        } catch (const EDiaphragmError& e) {
            EXPECT_NE(std::string(e.what()).find("Node 6 of diaphragm \"D1\" is restrained in U1"), std::string::npos) << e.what();
        }
    }
    {
        OneStorey b;
        b.m.NODE[8].SPRING[6] = 1e9;
        addJointLoad(b.m, "LAT", 5, 1000, 0, 0);
        ElementWork w;
        try {
            runAnalysis(b.m, w, freshFolder("diaphragm_spring"), quiet);
            FAIL() << "no refusal";
        } catch (const EDiaphragmError& e) {
            EXPECT_NE(std::string(e.what()).find("Node 8 of diaphragm \"D1\" has a spring support in R3"), std::string::npos)
                << e.what();
        }
    }
    {
        OneStorey b;
        b.m.NODE[7].Z += 2;   // moved after it was assigned
        addJointLoad(b.m, "LAT", 5, 1000, 0, 0);
        ElementWork w;
        std::vector<std::string> memo;
        try {
            runAnalysis(b.m, w, freshFolder("diaphragm_level"), [&](const std::string& l) { memo.push_back(l); });
            FAIL() << "no refusal";
        } catch (const EDiaphragmError& e) {
            EXPECT_NE(std::string(e.what()).find("node 7 is at Z"), std::string::npos) << e.what();
        }
        EXPECT_TRUE(memo.empty());   // refused before the run starts
    }
}

TEST(Diaphragms, FileBlockReadsBackExactlyAndLongListsContinue) {
    OneStorey b;
    Model& m = b.m;
    // A second level of 30 nodes, more than a line holds.
    std::vector<int> many;
    for (int i = 0; i < 30; ++i) many.push_back(addNode(m, 100.0 * i, 9000, 3000.5));
    ASSERT_EQ(assignDiaphragm(m, "Roof_2", many), "");
    const std::vector<std::string> lines = s2kLines(m);
    const auto at = std::find(lines.begin(), lines.end(), "DIAPHRAGM");
    ASSERT_NE(at, lines.end());
    EXPECT_EQ(at[1], "  NAME=D1  NODES=5,6,7,8");
    EXPECT_EQ(at[2].rfind("  NAME=Roof_2  NODES=9,10,", 0), 0u);
    EXPECT_EQ(at[3].rfind("    NODES=29,30,", 0), 0u);
    const Model back = readS2kModel(lines, {}, "round.s2k");
    EXPECT_EQ(back.DIAPHRAGM, m.DIAPHRAGM);
    EXPECT_EQ(s2kLines(back), lines);
}

TEST(Diaphragms, FileBlockRefusalsNameTheLine) {
    const std::vector<std::string> head = {"JOINT", "  1  X=0  Y=0  Z=0", "  2  X=1000  Y=0  Z=0",
                                           "  3  X=0  Y=0  Z=500", "DIAPHRAGM"};
    struct Case {
        std::vector<std::string> block;
        const char* says;
    };
    const std::vector<Case> cases = {
        {{"  NAME=D1  NODES=1,2,3"}, "line 6: Diaphragm \"D1\": node 3 is at Z"},
        {{"  NODES=1,2"}, "line 6: Diaphragm joints NODES= before the first NAME="},
        {{"  NAME=D1  NODES=1,7"}, "line 6: Diaphragm \"D1\" refers to joint 7"},
        {{"  NAME=D1  NODES=1", "  NAME=D2  NODES=2", "    NODES=1"}, "line 7: Diaphragm \"D2\": node 1 belongs to diaphragm \"D1\""},
        {{"  NAME=D1  NODES=1", "  NAME=d1  NODES=2"}, "line 7: The diaphragm name \"d1\" is given twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        std::vector<std::string> lines = head;
        lines.insert(lines.end(), c.block.begin(), c.block.end());
        lines.push_back("END");
        try {
            readS2kModel(lines, {}, "f.s2k");
            FAIL() << "not refused";
        } catch (const EFileError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

TEST(Diaphragms, NodeRemovalKeepsTheListsRight) {
    OneStorey b;
    Model& m = b.m;
    ASSERT_EQ(assignDiaphragm(m, "B", {1, 2}), "");
    // Node 6 goes: the last node (8) takes its number, in D1 too.
    ASSERT_TRUE(DELETE_NODE_NUMBER(m, 6));
    EXPECT_EQ(m.DIAPHRAGM[0].NODES, (std::vector<std::int32_t>{5, 6, 7}));
    EXPECT_EQ(m.NODE[6].X, 0);   // the former node 8
    // Both nodes of B go: so does B.
    ASSERT_TRUE(DELETE_NODE_NUMBER(m, 1));
    ASSERT_TRUE(DELETE_NODE_NUMBER(m, 2));
    ASSERT_EQ(m.DIAPHRAGM.size(), 1u);
    EXPECT_EQ(diaphragmsRefusal(m), "");
    for (const int n : m.DIAPHRAGM[0].NODES) EXPECT_DOUBLE_EQ(m.NODE[n].Z, 3000);
}

TEST(Diaphragms, MergeCommandRenumbersTheLists) {
    // Two floors of two nodes; a node 4 mm from node 2 (in no diaphragm) merges into it, and the
    // last node takes a removed number: the lists follow, the survivor keeps its place.
    RecordingUi ui;
    Workspace ws{ui};
    Model& m = ws.model;
    for (const auto& p : std::vector<std::array<double, 3>>{{0, 0, 3000}, {5000, 0, 3000}, {0, 0, 6000},
                                                             {5000, 0, 6000}, {5004, 0, 3000}})
        addNode(m, p[0], p[1], p[2]);
    ASSERT_EQ(assignDiaphragm(m, "F1", {1, 5}), "");
    ASSERT_EQ(assignDiaphragm(m, "F2", {3, 4}), "");
    for (const int n : {2, 5}) m.selectNode(n);
    EXPECT_EQ(MERGE_SELECTED_NODES(ws, 10), 1);
    ASSERT_EQ(m.NUM_NODE, 4);
    ASSERT_EQ(m.DIAPHRAGM.size(), 2u);
    EXPECT_EQ(m.DIAPHRAGM[0].NODES, (std::vector<std::int32_t>{1, 2}));   // node 5 is node 2 now
    EXPECT_EQ(m.DIAPHRAGM[1].NODES, (std::vector<std::int32_t>{3, 4}));
    EXPECT_EQ(diaphragmsRefusal(m), "");
}

}  // namespace

TEST(Diaphragms, ASettledFootMovesTheFloorThroughItsMaster) {
    // The foot of column 1 (at x = 0, y = 0) settles by d along X. The floor's X equation gives
    // 4 k U = k d, so U = d / 4; its moment about the master (the centroid, dy = -2000 at that
    // column) turns it by theta = -k dy d / (k sum(dx^2 + dy^2) + 4 G J / h). Without the move of
    // the settlement's loads onto the master the floor would stand still.
    OneStorey b;
    const double d = 12;
    b.m.setLoadCount(b.m.NUM_LOAD + 1);
    TLOAD& l = b.m.LOAD[b.m.NUM_LOAD];
    l.TY = LOAD_DISPLACEMENT;
    l.NUM = 1;
    l.LCASE = "LAT";
    l.F1 = d;
    const GlobalSystem sys = solve(b.m, 1);
    const double k = b.k();
    const double Ktheta = k * 4 * (3000.0 * 3000 + 2000.0 * 2000) + 4 * b.kt();
    const double U = d / 4, theta = -k * -2000 * d / Ktheta;
    EXPECT_NEAR(disp(sys, 1, 1), d, 1e-12);
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        const double dx = b.at[static_cast<std::size_t>(c)][0] - 3000, dy = b.at[static_cast<std::size_t>(c)][1] - 2000;
        EXPECT_NEAR(disp(sys, 5 + c, 1), U - theta * dy, 1e-9 * U);
        EXPECT_NEAR(disp(sys, 5 + c, 2), theta * dx, 1e-9 * U);
    }
}
