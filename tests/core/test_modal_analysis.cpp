// The modal analysis against closed forms: a cantilever with a tip mass (shear deformation
// included), a two-storey shear frame against its 2 x 2 eigenproblem (Lanczos and the full
// solution), a building symmetric under a quarter turn whose sway modes come in equal pairs,
// participation summing to one with all modes; the result files and the errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "AnalysisModels.h"
#include "analysis/AnalysisErrors.h"
#include "analysis/CholeskySolver.h"
#include "analysis/ModalAnalysis.h"
#include "analysis/ResultFiles.h"
#include "base/NumberFormat.h"
#include "base/Errors.h"
#include "io/TextFile.h"

namespace {

using namespace analysis_test;

const MemoSink quiet = [](const std::string&) {};

void setMass(Model& m, int node, double mx, double my, double mz) {
    m.NODE[node].M[1] = mx, m.NODE[node].M[2] = my, m.NODE[node].M[3] = mz;
}

ModalResult modes(Model& m, int count, std::vector<std::string>* memo = nullptr) {
    ElementWork w;
    ModalOptions o;
    o.modes = count;
    return computeModes(m, w, o, memo ? MemoSink([memo](const std::string& l) { memo->push_back(l); }) : quiet);
}

// A vertical column of `pieces` frames, length L, fixed at its base.
Model column(int pieces, double L) {
    Model m = newModel();
    int below = addNode(m, 0, 0, 0);
    fixAll(m, below);
    for (int k = 1; k <= pieces; ++k) {
        const int n = addNode(m, 0, 0, L * k / pieces);
        addFrame(m, below, n);
        below = n;
    }
    return m;
}

TEST(ModalAnalysis, CantileverWithTipMassMatchesTheClosedFormWithShear) {
    // The massless column condenses onto its tip: omega^2 = k / m with the tip's lateral
    // stiffness 1 / (L^3 / (3 E I) + L / (G As)) in each bending plane and E A / L axially.
    const double L = 3000, mass = 2.5;
    for (const int pieces : {1, 4}) {
        SCOPED_TRACE(pieces);
        Model m = column(pieces, L);
        setMass(m, m.NUM_NODE, mass, mass, mass);
        const ModalResult r = modes(m, 3);
        ASSERT_EQ(r.modes.size(), 3u);
        EXPECT_TRUE(r.note.empty());
        const TSECTION& s = m.SEC[1];
        const double E = m.MAT[1].E, G = m.MAT[1].G;
        const double kA = 1 / (L * L * L / (3 * E * s.B3) + L / (G * s.S2));
        const double kB = 1 / (L * L * L / (3 * E * s.B2) + L / (G * s.S3));
        std::vector<double> expected = {kA / mass, kB / mass, E * s.A / L / mass};
        std::sort(expected.begin(), expected.end());
        for (std::size_t k = 0; k < 3; ++k) {
            const Mode& mode = r.modes[k];
            EXPECT_NEAR(mode.omega2, expected[k], 1e-9 * expected[k]);
            EXPECT_NEAR(mode.T, 2 * std::numbers::pi / std::sqrt(expected[k]), 1e-9 * mode.T);
            EXPECT_NEAR(mode.f * mode.T, 1.0, 1e-12);
            EXPECT_LE(mode.residual, MODE_RESIDUAL_TOLERANCE);
            // Each mode moves the tip along one axis only, with all of its mass.
            EXPECT_NEAR(mode.ratio[0] + mode.ratio[1] + mode.ratio[2], 1.0, 1e-9);
            EXPECT_NEAR(*std::max_element(mode.ratio.begin(), mode.ratio.end()), 1.0, 1e-9);
        }
        // The axial mode is the stiffest, along Z; the tip translation is the largest: +1.
        EXPECT_NEAR(r.modes[2].ratio[2], 1.0, 1e-9);
        EXPECT_DOUBLE_EQ(r.modes[2].shape[static_cast<std::size_t>(m.NUM_NODE - 1) * 6 + 3], 1.0);
    }
}

// Two storeys of one column whose floors cannot turn: each storey is a fixed-guided column of
// lateral stiffness k = 1 / (h^3 / (12 E I) + h / (G As)); floor masses m1, m2 along X only.
struct ShearFrame {
    Model m;
    double k = 0, m1 = 3, m2 = 2;
};
ShearFrame shearFrame() {
    ShearFrame f{column(2, 7000)};
    for (const int n : {2, 3}) fix(f.m, n, {4, 5, 6});
    setMass(f.m, 2, f.m1, 0, 0);
    setMass(f.m, 3, f.m2, 0, 0);
    return f;
}

TEST(ModalAnalysis, TwoStoreyShearFrameMatchesItsTwoByTwoEigenproblem) {
    // det([2k - l m1, -k; -k, k - l m2]) = 0: m1 m2 l^2 - k (2 m2 + m1) l + k^2 = 0, and the
    // shape of mode l has u2 / u1 = (2k - l m1) / k. One mode by Lanczos (one of two massed
    // equations), both by the full solution.
    for (const int count : {1, 2}) {
        SCOPED_TRACE(count);
        ShearFrame f = shearFrame();
        const ModalResult r = modes(f.m, count);
        ASSERT_EQ(r.modes.size(), static_cast<std::size_t>(count));
        EXPECT_EQ(r.available, 2);
        // The storey stiffness from the section that the run derived; bending in the X-Z plane.
        const TSECTION& s = f.m.SEC[1];
        const double E = f.m.MAT[1].E, G = f.m.MAT[1].G, h = 3500;
        // Which local plane bends under X: the one of the lower frequency of the two choices
        // matches (the other gives a different closed form, so the check still bites).
        const double kA = 1 / (h * h * h / (12 * E * s.B3) + h / (G * s.S2));
        const double kB = 1 / (h * h * h / (12 * E * s.B2) + h / (G * s.S3));
        const double a = f.m1 * f.m2;
        bool matched = false;
        for (const double k : {kA, kB}) {
            const double b = -k * (2 * f.m2 + f.m1), c = k * k;
            const double disc = std::sqrt(b * b - 4 * a * c);
            const double l[2] = {(-b - disc) / (2 * a), (-b + disc) / (2 * a)};
            if (std::fabs(r.modes[0].omega2 - l[0]) > 1e-6 * l[0]) continue;
            matched = true;
            for (int i = 0; i < count; ++i) {
                const Mode& mode = r.modes[static_cast<std::size_t>(i)];
                EXPECT_NEAR(mode.omega2, l[i], 1e-9 * l[i]);
                const double u1 = mode.shape[6 + 1], u2 = mode.shape[12 + 1];
                EXPECT_NEAR(u2 / u1, (2 * k - l[i] * f.m1) / k, 1e-8);
                EXPECT_DOUBLE_EQ(std::max(std::fabs(u1), std::fabs(u2)), 1.0);
            }
        }
        EXPECT_TRUE(matched) << r.modes[0].omega2;
    }
}

TEST(ModalAnalysis, QuarterTurnSymmetricBuildingHasEqualPairs) {
    // Square plan, square sections, equal bays: the building is the same after a quarter turn
    // about its vertical axis, so every sway mode along X has a twin along Y with the same
    // period, and the torsion modes stand alone.
    Model m = newModel();
    const int sq = addSection(m, SHAPE_RECT, 400, 400);
    Building b{3, 3, 4};
    b.bx = b.by = 5000;
    addBuilding(m, b, sq, sq);
    for (int n = 1; n <= m.NUM_NODE; ++n)
        if (m.NODE[n].FIX[1] != 1) setMass(m, n, 1.5, 1.5, 1.5);
    const ModalResult r = modes(m, 6);
    ASSERT_EQ(r.modes.size(), 6u);
    const Mode &p = r.modes[0], &q = r.modes[1];
    EXPECT_NEAR(p.omega2, q.omega2, 1e-8 * p.omega2);
    // The pair shares the mass of both directions between them, whatever its orientation.
    EXPECT_NEAR(p.ratio[0] + q.ratio[0], p.ratio[1] + q.ratio[1], 1e-7);
    EXPECT_GT(p.ratio[0] + q.ratio[0], 0.7);
    // The third is torsion: no mass along X or Y moves with it.
    EXPECT_GT(r.modes[2].omega2, p.omega2 * 1.01);
    EXPECT_NEAR(r.modes[2].ratio[0] + r.modes[2].ratio[1], 0.0, 1e-8);
    // Then a mode that moves no mass as a whole (it twists the floors against each other),
    // and the second sway pair.
    EXPECT_NEAR(r.modes[3].ratio[0] + r.modes[3].ratio[1] + r.modes[3].ratio[2], 0.0, 1e-8);
    EXPECT_NEAR(r.modes[4].omega2, r.modes[5].omega2, 1e-8 * r.modes[4].omega2);
    EXPECT_GT(r.modes[4].ratio[0] + r.modes[5].ratio[0], 0.05);
    for (const Mode& mode : r.modes) EXPECT_LE(mode.residual, MODE_RESIDUAL_TOLERANCE);
}

TEST(ModalAnalysis, AllModesCarryAllTheMassAndMoreThanThereAreIsNoted) {
    // A two-storey frame of four columns with unequal masses in all three directions: with
    // all 3 x 8 modes the effective masses in each direction add up to the total mass.
    Model m = newModel();
    Building b{2, 2, 2};
    addBuilding(m, b, 1, 1);
    double mass = 1;
    for (int n = 1; n <= m.NUM_NODE; ++n)
        if (m.NODE[n].FIX[1] != 1) setMass(m, n, mass, 2 * mass, 0.5 * mass), mass += 0.25;
    std::vector<std::string> memo;
    const ModalResult r = modes(m, 30, &memo);
    EXPECT_EQ(r.available, 24);
    ASSERT_EQ(r.modes.size(), 24u);
    EXPECT_EQ(r.note, "Only 24 modes exist: the masses sit on 24 free degrees of freedom. 30 modes were asked "
                      "for; computing 24.");
    EXPECT_NE(std::find(memo.begin(), memo.end(), r.note), memo.end());
    for (std::size_t d = 0; d < 3; ++d) {
        EXPECT_NEAR(r.modes.back().sum[d], 1.0, 1e-9);
        double sum = 0;
        for (const Mode& mode : r.modes) sum += mode.ratio[d];
        EXPECT_NEAR(sum, 1.0, 1e-9);
    }
    for (std::size_t k = 1; k < r.modes.size(); ++k) EXPECT_LE(r.modes[k - 1].omega2, r.modes[k].omega2);
    // The lowest 8 by Lanczos are the lowest 8 of the full solution.
    Model again = newModel();
    addBuilding(again, b, 1, 1);
    for (int n = 1; n <= m.NUM_NODE; ++n) again.NODE[n].M = m.NODE[n].M;
    const ModalResult lanczos = modes(again, 8);
    for (std::size_t k = 0; k < 8; ++k) EXPECT_NEAR(lanczos.modes[k].omega2, r.modes[k].omega2, 1e-9 * r.modes[k].omega2);
}

TEST(ModalAnalysis, ResidualCheckCatchesAShapeThatIsNotAMode) {
    ShearFrame f = shearFrame();
    ElementWork w;
    const GlobalSystem sys = assembleSystem(f.m, w);
    const std::vector<double> mass = lumpedMass(f.m);
    const ModalResult r = modes(f.m, 2);
    const Mode& mode = r.modes[0];
    EXPECT_LE(modeResidual(sys, mass, mode.omega2, mode.shape), 1e-9);
    std::vector<double> off = mode.shape;
    off[12 + 1] *= 1.001;
    const double bad = modeResidual(sys, mass, mode.omega2, off);
    EXPECT_GT(bad, 1e-4);
    EXPECT_GT(modeResidual(sys, mass, mode.omega2 * 1.001, mode.shape), 1e-4);
    try {
        CHECK_MODE_RESIDUAL(3, bad);
        FAIL() << "no error";
    } catch (const EModeResidual& e) {
        EXPECT_EQ(e.mode(), 3);
        EXPECT_NE(std::string(e.what()).find("Mode 3 failed its check"), std::string::npos) << e.what();
    }
    EXPECT_THROW(CHECK_MODE_RESIDUAL(1, std::nan("")), EModeResidual);
    EXPECT_NO_THROW(CHECK_MODE_RESIDUAL(1, 1e-9));
}

TEST(ModalAnalysis, ErrorsWriteNothing) {
    struct Case {
        const char* name;
        void (*change)(Model&);
        const char* text;
    };
    const Case cases[] = {
        {"no masses", [](Model&) {}, "no joint masses: assign masses to run a modal analysis"},
        {"masses only on restrained freedoms",
         [](Model& m) { setMass(m, 1, 5, 5, 5); },
         "no joint masses on free joints"},
        {"negative mass", [](Model& m) { setMass(m, 3, 1, -2, 0); },
         "Node 3: the mass in U2 is -2.000E+000: a joint mass must be a finite number, zero or positive"},
        {"mechanism: a pinned base",
         [](Model& m) {
             setMass(m, 3, 1, 1, 1);
             m.NODE[1].FIX[4] = m.NODE[1].FIX[5] = m.NODE[1].FIX[6] = 0;
         },
         "Unstable structure (mechanism) at node"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Model m = column(2, 6000);
        c.change(m);
        const std::string folder = freshFolder(std::string("modal_error"));
        ElementWork w;
        try {
            runModalAnalysis(m, w, folder, quiet, {});
            FAIL() << "no error";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.text), std::string::npos) << e.what();
        }
        EXPECT_TRUE(std::filesystem::is_empty(folder));
    }
    Model m = column(2, 6000);
    setMass(m, 3, 1, 1, 1);
    ElementWork w;
    ModalOptions none;
    none.modes = 0;
    EXPECT_THROW(computeModes(m, w, none, quiet), Error);
}

TEST(ModalAnalysis, FactorThatDoesNotFitLeavesTheModelAsItWas) {
    Model m = column(2, 6000);
    addNode(m, 100, 100, 100);   // no frame: the run would restrain it
    setMass(m, 3, 1, 1, 1);
    const Model before = m;
    ElementWork w;
    ModalOptions o;
    o.memoryLimit = 1000;
    EXPECT_THROW(computeModes(m, w, o, quiet), EInsufficientMemory);
    EXPECT_EQ(m.NODE[4].FIX, before.NODE[4].FIX);
}

TEST(ModalAnalysis, ResultFilesReadBackAndHoldTheNormalisedShapes) {
    ShearFrame f = shearFrame();
    setMass(f.m, 3, f.m2, 1, 0);   // a Y mass too: three modes
    const std::string folder = freshFolder("modal_files");
    ElementWork w;
    std::vector<std::string> memo;
    ModalOptions o;
    o.modes = 3;
    const ModalResult r = runModalAnalysis(f.m, w, folder, [&](const std::string& l) { memo.push_back(l); }, o);
    EXPECT_EQ(memo.front(), "[1] SET DOF SYSTEM");
    EXPECT_EQ(memo.back(), "FINISH!!");

    const std::vector<std::string> lines = readTextFile(resultFilePath(folder, modesFileName())).lines;
    ASSERT_EQ(lines.size(), 8u);   // five heading lines (two of them the stamp), three modes
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(lines[i][0], '#');
    // Every data field as the C library reads it: mode number, then nine values.
    for (std::size_t k = 0; k < 3; ++k) {
        const char* p = lines[5 + k].c_str();
        char* end = nullptr;
        EXPECT_EQ(std::strtol(p, &end, 10), static_cast<long>(k) + 1);
        std::vector<double> v;
        for (int i = 0; i < 9; ++i) {
            p = end;
            v.push_back(std::strtod(p, &end));
            ASSERT_NE(p, end) << lines[5 + k];
        }
        const Mode& mode = r.modes[k];
        EXPECT_NEAR(v[0], mode.T, 1e-9 * mode.T);
        EXPECT_NEAR(v[1], mode.f, 1e-9 * mode.f);
        EXPECT_NEAR(v[2], mode.omega, 1e-9 * mode.omega);
        for (std::size_t d = 0; d < 3; ++d) {
            EXPECT_NEAR(v[3 + d], mode.ratio[d], 1e-9);
            EXPECT_NEAR(v[6 + d], mode.sum[d], 1e-9);
        }
    }

    const std::vector<ModeSummary> back = readModes(folder);
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(modeLabel(back[0]), "Mode 1 (T = " + formatF(r.modes[0].T, 3) + " s)");
    // Two X modes and one Y mode: all the mass in both directions.
    EXPECT_NEAR(back[2].sum[0], 1.0, 1e-9);
    EXPECT_NEAR(back[2].sum[1], 1.0, 1e-9);
    EXPECT_EQ(back[2].sum[2], 0.0);

    for (int K = 1; K <= 3; ++K) {
        LOAD_MODE_SHAPE(f.m, folder, K);
        double largest = 0;
        for (int n = 1; n <= f.m.NUM_NODE; ++n) {
            const TNODE& p = f.m.NODE[n];
            for (const double v : {p.MX, p.MY, p.MZ})
                if (std::fabs(v) > std::fabs(largest)) largest = v;
        }
        EXPECT_DOUBLE_EQ(largest, 1.0);
    }
    EXPECT_THROW(LOAD_MODE_SHAPE(f.m, folder, 4), EFileError);
    std::filesystem::remove(resultFilePath(folder, modesFileName()));
    try {
        readModes(folder);
        FAIL();
    } catch (const EFileError& e) {
        EXPECT_NE(std::string(e.what()).find("run the modal analysis first"), std::string::npos);
    }
}

// The modes belong to the model that made them: another model's modes are refused, a change of
// a mass makes them stale, the model as the run left it (free nodes restrained) is the same.
TEST(ModalAnalysis, ModesCarryTheStampOfTheirModel) {
    ShearFrame f = shearFrame();
    const std::string folder = freshFolder("modal_stamp");
    ElementWork w;
    ModalOptions o;
    o.modes = 2;
    o.modelFile = "/models/frame.s2k";
    runModalAnalysis(f.m, w, folder, [](const std::string&) {}, o);
    ModelClock clock;
    clock.file = "/models/frame.s2k";
    EXPECT_FALSE(checkModesOfModel(f.m, clock, folder));

    ModelClock other;
    other.file = "/models/tower.s2k";
    try {
        checkModesOfModel(f.m, other, folder);
        ADD_FAILURE() << "another model's modes were accepted";
    } catch (const EFileError& e) {
        EXPECT_NE(std::string(e.what()).find("These modes are of frame.s2k, not of tower.s2k"),
                  std::string::npos)
            << e.what();
    }

    Model heavier = f.m;
    heavier.NODE[3].M[1] += 1.0;
    EXPECT_TRUE(checkModesOfModel(heavier, clock, folder));
}

}  // namespace
