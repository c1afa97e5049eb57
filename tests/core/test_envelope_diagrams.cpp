// Member diagrams of envelopes: the results an envelope takes its values over (nested
// envelopes flattened, factors multiplied through), and the Frame Stations table of envelopes
// on a simply supported beam under loads of both signs, against the closed forms of each load:
// M3 = a x (L - x) / 2 and V2 = a (x - L / 2) for a gravity load of a N/mm.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "analysis/AnalysisRun.h"
#include "base/Errors.h"
#include "model/Combinations.h"
#include "opensees/ResultDiagrams.h"
#include "opensees/StationTable.h"
#include "workspace/Workspace.h"
#include "workspace/WorkspaceFiles.h"

using namespace kavrel;
namespace fs = std::filesystem;

namespace {

constexpr double kL = 6000;

// DEAD: 10 N/mm down; UP: 4 N/mm up (a = 10 and a = -4); ULS = 1.35 DEAD + 1.5 UP (a = 7.5);
// ENV over DEAD and UP; NEG over -0.5 DEAD and UP (both hogging); NEST over 2 ENV, ULS and
// -1 NEG; DUP over DEAD and ENV (DEAD twice with factor 1).
const char* const kBeam =
    "SYSTEM\n  DOF=UX,UY,UZ,RX,RY,RZ  LENGTH=mm  FORCE=N\n\n"
    "JOINT\n  1  X=0  Y=0  Z=0\n  2  X=6000  Y=0  Z=0\n\n"
    "RESTRAINT\n  ADD=1  DOF=U1,U2,U3,R1\n  ADD=2  DOF=U2,U3\n\n"
    "MATERIAL\n  NAME=CONC  IDES=S  W=0\n    T=0  E=25500.0  U=0.2\n\n"
    "FRAME SECTION\n  NAME=B300X600 MAT=CONC SH=R T=600.00,300.00\n\n"
    "FRAME\n  1  J=1,2  SEC=B300X600  NSEG=2  ANG=0.00\n\n"
    "LOAD\n  NAME=DEAD\n    TYPE=DISTRIBUTED\n      ADD=1  RD=0,1  U2=-10,-10\n"
    "  NAME=UP\n    TYPE=DISTRIBUTED\n      ADD=1  RD=0,1  U2=4,4\n\n"
    "COMBO\n  NAME=ULS  TYPE=ADD\n    CASE=DEAD  SF=1.35\n    CASE=UP  SF=1.5\n"
    "  NAME=ENV  TYPE=ENVE\n    CASE=DEAD  SF=1\n    CASE=UP  SF=1\n"
    "  NAME=NEG  TYPE=ENVE\n    CASE=DEAD  SF=-0.5\n    CASE=UP  SF=1\n"
    "  NAME=NEST  TYPE=ENVE\n    COMBO=ENV  SF=2\n    COMBO=ULS  SF=1\n    COMBO=NEG  SF=-1\n"
    "  NAME=DUP  TYPE=ENVE\n    CASE=DEAD  SF=1\n    COMBO=ENV  SF=1\n\nEND\n";

struct Analysed {
    fs::path dir;
    Workspace ws;
    Analysed() {
        // A folder of the test's own: the tests of this file run side by side.
        dir = fs::path(testing::TempDir()) /
              ("kavrel_envelope_diagrams_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        const fs::path model = dir / "beam.s2k";
        std::ofstream(model) << kBeam;
        openModelFile(ws, model.string());
        ElementWork work;
        runAnalysis(ws.model, work, dir.string(), [](const std::string&) {});
    }
};

double moment(double a, double x) { return a * x * (kL - x) / 2; }
double shear(double a, double x) { return a * (x - kL / 2); }

}  // namespace

TEST(EnvelopeDiagrams, ResultsOfAnEnvelopeFlattenedWithTheirFactors) {
    Workspace ws;
    const fs::path dir = fs::path(testing::TempDir()) / "kavrel_envelope_terms";
    fs::create_directories(dir);
    std::ofstream(dir / "beam.s2k") << kBeam;
    openModelFile(ws, (dir / "beam.s2k").string());
    const Model& m = ws.model;
    const int DEAD = 1, UP = 2, ULS = resultNumberOf(m, "ULS");
    ASSERT_EQ(ULS, 3);
    struct Case {
        const char* name;
        std::vector<std::pair<int, double>> results;
    } cases[] = {
        {"DEAD", {{DEAD, 1}}},
        {"ULS", {{ULS, 1}}},
        {"ENV", {{DEAD, 1}, {UP, 1}}},
        {"NEG", {{DEAD, -0.5}, {UP, 1}}},
        {"NEST", {{DEAD, 2}, {UP, 2}, {ULS, 1}, {DEAD, 0.5}, {UP, -1}}},
        {"DUP", {{DEAD, 1}, {UP, 1}}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<int, double>> got;
        for (const ResultTerm& t : envelopeResults(m, resultNumberOf(m, c.name))) got.emplace_back(t.KJ, t.factor);
        EXPECT_EQ(got, c.results) << c.name;
    }
    EXPECT_TRUE(isEnvelopeResult(m, resultNumberOf(m, "NEST")));
    EXPECT_FALSE(isEnvelopeResult(m, ULS));
    EXPECT_THROW(envelopeResults(m, 0), EListError);
    EXPECT_THROW(envelopeResults(m, m.NUM_CASE + static_cast<int>(m.COMBO.size()) + 1), EListError);
}

// For each envelope the load intensities a of its results: at every station max and min of
// M3 and V2 over them, then the largest of the max and the smallest of the min with their x.
TEST(EnvelopeDiagrams, StationsGiveMaxAndMinOverTheResultsAndTheExtremes) {
    Analysed a;
    Model& m = a.ws.model;
    struct Case {
        const char* name;
        std::vector<double> loads;
        double m3Max, m3MaxAt, m3Min, m3MinAt;   // N mm, mm
        double v2Max, v2MaxAt, v2Min, v2MinAt;   // N, mm
    } cases[] = {
        // Sagging and hogging: 45 kN m down to -18 kN m at the middle.
        {"ENV", {10, -4}, 45e6, 3000, -18e6, 3000, 30e3, 6000, -30e3, 0},
        // A negative factor: -0.5 DEAD hogs too, so the max is negative but zero at the ends
        // (at either end: -1).
        {"NEG", {-5, -4}, 0, -1, -22.5e6, 3000, 15e3, 0, -15e3, 6000},
        // Nested: 2 DEAD, 2 UP, ULS (7.5), -1 x NEG (5 and 4).
        {"NEST", {20, -8, 7.5, 5, 4}, 90e6, 3000, -36e6, 3000, 60e3, 6000, -60e3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int KJ = resultNumberOf(m, c.name);
        const auto results = readResultDiagrams(m, a.dir.string(), KJ, true);
        ASSERT_EQ(results.size(), c.loads.size());
        // The displacements come times the factor: NEG's DEAD term is -0.5 DEAD's.
        ASSERT_EQ(results.front().nodes.size(), static_cast<std::size_t>(m.NUM_NODE) + 1);
        const ResultTable t = envelopeStationTable(m, diagramSets(results), 5, c.name);
        ASSERT_EQ(t.columns.size(), 10u);
        EXPECT_EQ(t.columns[1].name, "Envelope");
        ASSERT_EQ(t.rows.size(), 2u * 5u + 4u);
        const double tol = 1e-6 * 90e6;
        for (int i = 0; i < 5; ++i) {
            const double x = kL * i / 4;
            double mMax = -1e300, mMin = 1e300, vMax = -1e300, vMin = 1e300;
            for (const double w : c.loads) {
                mMax = std::max(mMax, moment(w, x)), mMin = std::min(mMin, moment(w, x));
                vMax = std::max(vMax, shear(w, x)), vMin = std::min(vMin, shear(w, x));
            }
            const auto& hi = t.rows[static_cast<std::size_t>(2 * i)];
            const auto& lo = t.rows[static_cast<std::size_t>(2 * i + 1)];
            EXPECT_EQ(hi[1].text, "max");
            EXPECT_EQ(lo[1].text, "min");
            EXPECT_EQ(hi[2].text, std::to_string(i + 1));
            EXPECT_NEAR(hi[3].value, x, 1e-9);
            EXPECT_NEAR(hi[9].value, mMax, tol);
            EXPECT_NEAR(lo[9].value, mMin, tol);
            EXPECT_NEAR(hi[5].value, vMax, 1e-6 * 60e3);
            EXPECT_NEAR(lo[5].value, vMin, 1e-6 * 60e3);
        }
        const auto& maxRow = t.rows[10];
        const auto& maxAt = t.rows[11];
        const auto& minRow = t.rows[12];
        const auto& minAt = t.rows[13];
        EXPECT_EQ(maxRow[1].text + maxRow[2].text + maxAt[1].text + maxAt[2].text, "maxMaxmaxat");
        EXPECT_EQ(minRow[1].text + minRow[2].text + minAt[1].text + minAt[2].text, "minMinminat");
        EXPECT_NEAR(maxRow[9].value, c.m3Max, tol);
        if (c.m3MaxAt >= 0) EXPECT_NEAR(maxAt[9].value, c.m3MaxAt, 1e-3);
        else EXPECT_TRUE(maxAt[9].value == 0 || maxAt[9].value == kL) << maxAt[9].value;
        EXPECT_NEAR(minRow[9].value, c.m3Min, tol);
        EXPECT_NEAR(minAt[9].value, c.m3MinAt, 1e-3);
        EXPECT_NEAR(maxRow[5].value, c.v2Max, 1e-6 * 60e3);
        EXPECT_NEAR(maxAt[5].value, c.v2MaxAt, 1e-3);
        EXPECT_NEAR(minRow[5].value, c.v2Min, 1e-6 * 60e3);
        EXPECT_NEAR(minAt[5].value, c.v2MinAt, 1e-3);
    }
}

TEST(EnvelopeDiagrams, FactorsScaleTheNodeDisplacementsAndAMissingFileChangesNothing) {
    Analysed a;
    Model& m = a.ws.model;
    const auto dead = readResultDiagrams(m, a.dir.string(), 1, true);
    const auto neg = readResultDiagrams(m, a.dir.string(), resultNumberOf(m, "NEG"), true);
    ASSERT_EQ(dead.size(), 1u);
    ASSERT_EQ(neg.size(), 2u);
    // The roll of the beam's end under DEAD (node 1 turns about Y): -0.5 times it in NEG.
    const double rollDead = dead.front().nodes[1][4];
    ASSERT_NE(rollDead, 0);
    EXPECT_DOUBLE_EQ(neg.front().nodes[1][4], -0.5 * rollDead);
    EXPECT_EQ(neg.front().loads.size(), 1u);
    EXPECT_EQ(neg.front().loads.front().caseName, "DEAD");
    EXPECT_DOUBLE_EQ(neg.front().loads.front().factor, -0.5);

    // UP's end forces gone: NEG cannot be read, and the model keeps its end forces.
    const auto before = m.FRAME[1].FF6;
    fs::remove(a.dir / frameResultFileName(2));
    EXPECT_THROW(readResultDiagrams(m, a.dir.string(), resultNumberOf(m, "NEG"), false), EFileError);
    EXPECT_EQ(m.FRAME[1].FF6, before);
}
