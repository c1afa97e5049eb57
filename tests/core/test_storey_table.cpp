// Storey results against a two-storey shear building (floors held against turning about X
// and Y, so that each storey's stiffness is 4 x 12 E I / h^3 with the shear term): the storey
// shears are the loads above, the drifts the shears over the storey stiffness, with and without
// diaphragms; an envelope's extremes; the batch table; the OpenSees script of a diaphragm.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "AnalysisModels.h"
#include "BatchRunner.h"
#include "analysis/AnalysisRun.h"
#include "analysis/CholeskySolver.h"
#include "analysis/DofMap.h"
#include "io/S2kWriter.h"
#include "io/TextFile.h"
#include "model/Diaphragms.h"
#include "opensees/StoreyTable.h"
#include "opensees/TclWriter.h"

namespace {

using namespace analysis_test;

const MemoSink quiet = [](const std::string&) {};

// Columns at the corners of a 6 m x 4 m plan, two storeys of 3 m: nodes 1..4 fixed at Z = 0,
// 5..8 at 3000 (D1), 9..12 at 6000 (D2), the floor nodes held against turning about X and Y.
// Case LAT: P1 in X at the first floor and P2 at the second, a quarter at each node.
struct TwoStorey {
    Model m;
    double h = 3000, P1 = 8000, P2 = 12000;
    TwoStorey() {
        m = newModel();
        m.SEC[1].T1 = 400, m.SEC[1].T2 = 400;
        const std::array<std::array<double, 2>, 4> at{{{0, 0}, {6000, 0}, {6000, 4000}, {0, 4000}}};
        for (int k = 0; k <= 2; ++k)
            for (const auto& p : at) {
                const int n = addNode(m, p[0], p[1], k * h);
                if (k == 0) fixAll(m, n);
                else fix(m, n, {4, 5});
            }
        for (int k = 0; k < 2; ++k)
            for (int c = 1; c <= 4; ++c) addFrame(m, 4 * k + c, 4 * k + c + 4);
        addCase(m, "LAT");
        for (int n = 5; n <= 8; ++n) addJointLoad(m, "LAT", n, P1 / 4, 0, 0);
        for (int n = 9; n <= 12; ++n) addJointLoad(m, "LAT", n, P2 / 4, 0, 0);
        EXPECT_EQ(assignDiaphragm(m, "D1", {5, 6, 7, 8}), "");
        EXPECT_EQ(assignDiaphragm(m, "D2", {9, 10, 11, 12}), "");
    }
    double k() const {
        const TSECTION& s = m.SEC[1];
        const double E = m.MAT[1].E, G = m.MAT[1].G;
        return 12 * E * s.B3 / (h * h * h) / (1 + 12 * E * s.B3 / (G * s.S2 * h * h));
    }
};

// Solves case KJ as the run does and puts the displacements into MX..RZ and the end forces
// into FF6 as the result files would.
void solveInto(Model& m, int KJ) {
    ElementWork w;
    GlobalSystem sys = assembleSystem(m, w);
    FORM_FORCE_ARRAY(m, KJ, sys);
    std::vector<std::vector<double>> none, noneU;
    std::vector<std::exception_ptr> noneFailure;
    solveWithCholesky(sys, none, noneU, noneFailure);
    recoverSlavedDisplacements(sys.DOF, sys.GLOBAL_FORCE);
    CALC_FRAME_DEFORMATION(m, sys.GLOBAL_FORCE, w);
    CALC_FRAME_INTER_FORCE(m, w, KJ);
    // The end forces as the frame file holds them (per end 1, 3, 2, 4, 6, -5), as the tables
    // read them back.
    for (int f = 1; f <= m.NUM_FRAME; ++f) {
        auto& ff = m.FRAME[f].FF6;
        const auto a = ff;
        for (const std::size_t e : {std::size_t{0}, std::size_t{6}}) {
            ff[e + 2] = a[e + 3], ff[e + 3] = a[e + 2];
            ff[e + 5] = a[e + 6], ff[e + 6] = -a[e + 5];
        }
    }
    for (int n = 1; n <= m.NUM_NODE; ++n) {
        TNODE& node = m.NODE[n];
        const double* u = &sys.GLOBAL_FORCE[static_cast<std::size_t>(n - 1) * 6 + 1];
        node.MX = u[0], node.MY = u[1], node.MZ = u[2], node.RX = u[3], node.RY = u[4], node.RZ = u[5];
    }
}

TEST(StoreyTable, ShearsAreTheLoadsAboveAndDriftsTheShearOverTheStiffness) {
    for (const bool floors : {true, false}) {
        SCOPED_TRACE(floors);
        TwoStorey b;
        if (!floors) b.m.DIAPHRAGM.clear();
        solveInto(b.m, 1);
        const std::vector<Storey> storeys = modelStoreys(b.m);
        ASSERT_EQ(storeys.size(), 2u);
        EXPECT_EQ(storeys[0].name, floors ? "D1" : "Z=3000");
        EXPECT_EQ(storeys[1].name, floors ? "D2" : "Z=6000");
        const std::vector<StoreyValues> v = storeyValues(b.m, storeys);
        const double k4 = 4 * b.k();
        const double V[2] = {b.P1 + b.P2, b.P2};
        for (std::size_t s = 0; s < 2; ++s) {
            SCOPED_TRACE(s);
            EXPECT_DOUBLE_EQ(storeys[s].Z, 3000.0 * static_cast<double>(s + 1));
            EXPECT_DOUBLE_EQ(storeys[s].cmX, 3000);
            EXPECT_DOUBLE_EQ(storeys[s].cmY, 2000);
            EXPECT_NEAR(v[s].shearX, V[s], 1e-8 * V[0]);
            EXPECT_NEAR(v[s].shearY, 0, 1e-8 * V[0]);
            EXPECT_NEAR(v[s].height, 3000, 1e-9);
            EXPECT_NEAR(v[s].driftX, V[s] / k4, 1e-8 * V[s] / k4);
            EXPECT_NEAR(v[s].ratioX, V[s] / k4 / 3000, 1e-8 * V[s] / k4 / 3000);
            EXPECT_NEAR(v[s].driftY, 0, 1e-9 * V[s] / k4);
        }
        const ResultTable t = storeyTable(b.m, "LAT");
        ASSERT_EQ(t.rows.size(), 2u);
        EXPECT_EQ(t.key, "storeys");
        EXPECT_EQ(columnHeading(t.columns[5]), "Drift X (mm)");
    }
}

TEST(StoreyTable, TorsionShowsAsTheMastersDriftAtTheCentreOfMass) {
    // A torque on the top floor turns both floors about their masters at the centroid: the
    // master moves nothing, whatever the corners do.
    TwoStorey b;
    for (int r = 1; r <= b.m.NUM_LOAD; ++r) b.m.LOAD[r].F1 = 0;
    addJointLoad(b.m, "LAT", 9, 0, 0, 0, 0, 0, 4e6);
    solveInto(b.m, 1);
    const std::vector<StoreyValues> v = storeyValues(b.m, modelStoreys(b.m));
    ASSERT_EQ(v.size(), 2u);
    for (const StoreyValues& s : v) {
        EXPECT_NEAR(s.driftX, 0, 1e-12);
        EXPECT_NEAR(s.driftY, 0, 1e-12);
    }
    EXPECT_GT(std::fabs(b.m.NODE[9].MX), 1e-6);   // the corners do move
}

TEST(StoreyTable, BatchTableAndEnvelopeFromTheResultFiles) {
    TwoStorey b;
    addCase(b.m, "BACK");
    for (int n = 9; n <= 12; ++n) addJointLoad(b.m, "BACK", n, -1000, 0, 0);
    TCOMBO env;
    env.NAME = "ENV";
    env.TYPE = COMBO_ENVELOPE;
    env.TERMS = {{"LAT", 1.0}, {"BACK", 1.0}};
    b.m.COMBO.push_back(env);
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "kavrel_storey_batch";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string model = (dir / "two.s2k").string();
    writeTextFile(model, s2kLines(b.m), TextEncoding::Windows1252);
    const std::string q = "\"" + model + "\"", qdir = " --dir \"" + dir.string() + "\"";

    BatchResult r = runBatch("info " + q);
    EXPECT_NE(r.out.find("diaphragms 2\ndiaphragm nodes 8\n"), std::string::npos) << r.out;
    ASSERT_EQ(runBatch("analyze " + q + " --out-dir \"" + dir.string() + "\"").code, 0);

    r = runBatch("tables " + q + " --case LAT --table storeys --csv" + qdir);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out.rfind("Storey,Z (mm),Height (mm),Shear X (N),Shear Y (N),Drift X (mm),Drift Y (mm),Ratio X,Ratio Y,"
                          "CM X (mm),CM Y (mm)\r\nD1,3000,3000,20000,",
                          0),
              0u)
        << r.out;

    // The envelope: per storey the largest and smallest shear over LAT and BACK.
    r = runBatch("tables " + q + " --case ENV --table storeys --csv" + qdir);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("\r\nD1,max,3000,3000,20000,"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\r\nD1,min,3000,3000,-4000,"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\r\nD2,max,6000,3000,12000,"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\r\nD2,min,6000,3000,-4000,"), std::string::npos) << r.out;

    // As text, without --csv.
    r = runBatch("tables " + q + " --case 1 --table storeys" + qdir);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("Storeys   Load Case: LAT"), std::string::npos) << r.out;
}

TEST(StoreyTable, OpenSeesScriptHasTheMasterAndTheTransformation) {
    TwoStorey b;
    const std::vector<std::string> lines = GENOPENSEES(b.m, 1);
    const auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    EXPECT_TRUE(has("node 13 3.000E+003 2.000E+003 3.000E+003"));
    EXPECT_TRUE(has("fix 13 0 0 1 1 1 0;"));
    EXPECT_TRUE(has("rigidDiaphragm 3 13 5 6 7 8"));
    EXPECT_TRUE(has("rigidDiaphragm 3 14 9 10 11 12"));
    EXPECT_TRUE(has("constraints Transformation"));
    EXPECT_FALSE(has("constraints Plain"));
    b.m.DIAPHRAGM.clear();
    const std::vector<std::string> plain = GENOPENSEES(b.m, 1);
    EXPECT_NE(std::find(plain.begin(), plain.end(), "constraints Plain"), plain.end());
    EXPECT_EQ(std::find(plain.begin(), plain.end(), "puts \"diaphragm\""), plain.end());
}

}  // namespace
