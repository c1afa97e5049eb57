// Response spectrum analysis: the code and table spectra, the CQC correlation, the modal and
// directional combinations, the modal peak of a two-storey shear frame against its closed-form
// modes, the mass warning, and the SPECTRUM FUNCTION / SPECTRUM CASE blocks of the model file.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "base/NumberFormat.h"

#include "AnalysisModels.h"
#include "analysis/DofMap.h"
#include "analysis/ModalAnalysis.h"
#include "analysis/ResponseSpectrum.h"
#include "analysis/SpectrumAnalysis.h"
#include "io/S2kReader.h"
#include "io/S2kWriter.h"
#include "model/Diaphragms.h"
#include "model/Model.h"
#include "model/Spectrum.h"

using namespace kavrel;
using namespace analysis_test;

namespace {

TSPECTRUM_FUNCTION code(double q = 3.9) {
    TSPECTRUM_FUNCTION f;
    f.NAME = "EC8";
    f.TYPE = SPECTRUM_CODE;
    f.AG = 0.25;
    f.S = 1.2;
    f.TB = 0.15;
    f.TC = 0.5;
    f.TD = 2.0;
    f.Q = q;
    f.BETA = 0.2;
    return f;
}

// The general CQC coefficient of two modes with damping ratios xi and xj; the analysis uses the
// equal-damping form, which this must reproduce.
double cqcGeneral(double wi, double wj, double xi, double xj) {
    const double r = wi / wj;
    const double num = 8 * std::sqrt(xi * xj) * (xi + r * xj) * std::pow(r, 1.5);
    const double den = std::pow(1 - r * r, 2) + 4 * xi * xj * r * (1 + r * r) + 4 * (xi * xi + xj * xj) * r * r;
    return num / den;
}

std::array<Color, 17> colours() { return {}; }

std::vector<std::string> modelWith(const std::vector<std::string>& extra) {
    std::vector<std::string> lines = {"JOINT", "  1  X=0  Y=0  Z=0", "  2  X=0  Y=0  Z=3000", "", "MATERIAL",
                                      "  NAME=STEEL  IDES=S  E=200000  U=0.3", "", "FRAME SECTION",
                                      "  NAME=C1  MAT=STEEL  SH=R  T=300,300", "", "FRAME", "  1  J=1,2  SEC=C1  ANG=0", "",
                                      "LOAD", "  NAME=DEAD", ""};
    lines.insert(lines.end(), extra.begin(), extra.end());
    lines.emplace_back("END");
    return lines;
}

}  // namespace

TEST(ResponseSpectrum, CodeDesignSpectrumFollowsItsFourBranches) {
    const TSPECTRUM_FUNCTION f = code();
    // ag S = 0.3; plateau 0.3 * 2.5 / 3.9; floor beta ag = 0.05.
    const double plateau = 0.3 * 2.5 / 3.9;
    struct Case {
        double T, sa;
    };
    const Case cases[] = {
        {0.0, 0.2},                                        // 2/3 ag S at T = 0
        {0.075, 0.3 * (2.0 / 3 + 0.5 * (2.5 / 3.9 - 2.0 / 3))},
        {0.15, plateau}, {0.3, plateau}, {0.5, plateau},
        {1.0, plateau * 0.5},                              // TC / T
        {1.9, plateau * 0.5 / 1.9},                        // just above the floor
        {1.95, 0.05},                                      // floor
        {3.0, 0.05},                                       // TC TD / T^2 = 0.0214 < floor
    };
    for (const Case& c : cases) EXPECT_NEAR(spectralAcceleration(f, c.T), c.sa, 1e-12) << "T = " << c.T;
    // Without the floor, the fourth branch falls as 1 / T^2.
    TSPECTRUM_FUNCTION g = f;
    g.BETA = 0;
    EXPECT_NEAR(spectralAcceleration(g, 3.0), plateau * 0.5 * 2.0 / 9.0, 1e-12);
}

TEST(ResponseSpectrum, ElasticSpectrumAndItsDampingCorrection) {
    TSPECTRUM_FUNCTION f = code();
    f.TYPE = SPECTRUM_ELASTIC;
    f.XI = 5;   // eta = 1
    EXPECT_NEAR(spectralAcceleration(f, 0.0), 0.3, 1e-12);
    EXPECT_NEAR(spectralAcceleration(f, 0.3), 0.75, 1e-12);
    EXPECT_NEAR(spectralAcceleration(f, 1.0), 0.375, 1e-12);
    EXPECT_NEAR(spectralAcceleration(f, 4.0), 0.75 * 0.5 * 2 / 16, 1e-12);
    EXPECT_NEAR(dampingCorrection(10), std::sqrt(10.0 / 15), 1e-12);
    EXPECT_DOUBLE_EQ(dampingCorrection(30), 0.55);   // sqrt(10/35) = 0.53 is raised to 0.55
    f.XI = 10;
    EXPECT_NEAR(spectralAcceleration(f, 0.3), 0.75 * std::sqrt(10.0 / 15), 1e-12);
}

TEST(ResponseSpectrum, TableIsLinearBetweenPointsAndFlatOutside) {
    TSPECTRUM_FUNCTION f;
    f.NAME = "USER";
    f.TYPE = SPECTRUM_TABLE;
    f.POINTS = {{0.1, 0.3}, {0.5, 0.75}, {2.0, 0.15}};
    EXPECT_DOUBLE_EQ(spectralAcceleration(f, 0.0), 0.3);
    EXPECT_NEAR(spectralAcceleration(f, 0.3), 0.525, 1e-12);
    EXPECT_DOUBLE_EQ(spectralAcceleration(f, 0.5), 0.75);
    EXPECT_NEAR(spectralAcceleration(f, 1.25), 0.45, 1e-12);
    EXPECT_DOUBLE_EQ(spectralAcceleration(f, 9.0), 0.15);
}

TEST(ResponseSpectrum, FunctionAndCaseRefusals) {
    struct FCase {
        const char* what;
        void (*spoil)(TSPECTRUM_FUNCTION&);
        const char* refusal;
    };
    const FCase fcases[] = {
        {"sound", [](TSPECTRUM_FUNCTION&) {}, ""},
        {"TC below TB", [](TSPECTRUM_FUNCTION& f) { f.TC = 0.1; }, "function EC8: TC must be greater than TB"},
        {"TD equal TC", [](TSPECTRUM_FUNCTION& f) { f.TD = 0.5; }, "function EC8: TD must be greater than TC"},
        {"zero ag", [](TSPECTRUM_FUNCTION& f) { f.AG = 0; }, "function EC8: AG must be a number above 0"},
        {"NaN q", [](TSPECTRUM_FUNCTION& f) { f.Q = std::nan(""); }, "function EC8: Q must be a number above 0"},
        {"negative beta", [](TSPECTRUM_FUNCTION& f) { f.BETA = -0.1; }, "function EC8: BETA must be a number not below 0"},
        {"empty table", [](TSPECTRUM_FUNCTION& f) { f.TYPE = SPECTRUM_TABLE; }, "function EC8: the table has no point"},
        {"periods not ascending",
         [](TSPECTRUM_FUNCTION& f) {
             f.TYPE = SPECTRUM_TABLE;
             f.POINTS = {{0.5, 1}, {0.5, 2}};
         },
         "function EC8: the periods must ascend"},
    };
    for (const FCase& c : fcases) {
        TSPECTRUM_FUNCTION f = code();
        c.spoil(f);
        EXPECT_EQ(spectrumFunctionRefusal(f), c.refusal) << c.what;
    }
    const std::vector<TSPECTRUM_FUNCTION> functions = {code()};
    TSPECTRUM_CASE rs;
    rs.NAME = "EQX";
    EXPECT_EQ(spectrumCaseRefusal(rs, functions), "response spectrum case EQX: no direction is loaded");
    rs.FUNC[0] = "EC9";
    EXPECT_EQ(spectrumCaseRefusal(rs, functions), "response spectrum case EQX: no response spectrum function is named EC9");
    rs.FUNC[0] = "EC8";
    EXPECT_EQ(spectrumCaseRefusal(rs, functions), "");
    rs.DAMP = 1;
    EXPECT_EQ(spectrumCaseRefusal(rs, functions), "response spectrum case EQX: the damping ratio must be at least 0 and below 1");
}

TEST(ResponseSpectrum, CqcCorrelationAgreesWithItsGeneralForm) {
    for (const double xi : {0.02, 0.05, 0.2})
        for (const double r : {0.3, 0.8, 0.95, 1.05, 2.5}) {
            EXPECT_NEAR(cqcCorrelation(10 * r, 10, xi), cqcGeneral(10 * r, 10, xi, xi), 1e-14) << xi << " " << r;
            EXPECT_NEAR(cqcCorrelation(10 * r, 10, xi), cqcCorrelation(10, 10 * r, xi), 1e-14);
        }
    EXPECT_DOUBLE_EQ(cqcCorrelation(7, 7, 0.05), 1.0);
    EXPECT_DOUBLE_EQ(cqcCorrelation(7, 9, 0.0), 0.0);
    // Closely spaced modes correlate strongly, distant ones hardly at all.
    EXPECT_GT(cqcCorrelation(10, 10.5, 0.05), 0.7);
    EXPECT_LT(cqcCorrelation(10, 30, 0.05), 0.01);
}

TEST(ResponseSpectrum, ModalAndDirectionalCombinations) {
    const std::vector<std::vector<double>> modal = {{3, -1, 0}, {1.5, 2, -4}};
    const std::vector<double> omega = {10, 11};
    const std::vector<double> srss = combineModalPeaks(modal, omega, MODAL_SRSS, 0.05);
    EXPECT_NEAR(srss[0], std::sqrt(9 + 2.25), 1e-12);
    EXPECT_NEAR(srss[1], std::sqrt(1 + 4), 1e-12);
    EXPECT_NEAR(srss[2], 4, 1e-12);
    const double rho = cqcGeneral(10, 11, 0.05, 0.05);
    const std::vector<double> cqc = combineModalPeaks(modal, omega, MODAL_CQC, 0.05);
    EXPECT_NEAR(cqc[0], std::sqrt(9 + 2.25 + 2 * rho * 3 * 1.5), 1e-12);
    EXPECT_NEAR(cqc[1], std::sqrt(1 + 4 - 2 * rho * 2), 1e-12);   // opposite signs cancel in part
    EXPECT_NEAR(cqc[2], 4, 1e-12);

    const std::array<std::vector<double>, 3> dirs = {std::vector<double>{3, 1}, std::vector<double>{4, 1}, {}};
    const std::vector<double> d1 = combineDirections(dirs, DIRECTIONAL_SRSS);
    EXPECT_NEAR(d1[0], 5, 1e-12);
    EXPECT_NEAR(d1[1], std::sqrt(2.0), 1e-12);
    const std::vector<double> d2 = combineDirections(dirs, DIRECTIONAL_100_30);
    EXPECT_NEAR(d2[0], 4 + 0.9, 1e-12);   // the larger of 3 + 0.3 * 4 and 4 + 0.3 * 3
    EXPECT_NEAR(d2[1], 1.3, 1e-12);
}

// Two storeys of equal mass m and equal storey stiffness k: omega^2 = (k/m) (3 -/+ sqrt 5) / 2,
// shapes (1, (1 +/- sqrt 5) / 2). Node 1 is the first floor, node 2 the roof; the shapes sit
// on X (equation 1 of each node).
TEST(ResponseSpectrum, TwoStoreyShearFrameAgainstItsClosedFormModes) {
    const double m = 20, k = 40000;   // t, N/mm
    const double s5 = std::sqrt(5.0);
    const double w2[2] = {k / m * (3 - s5) / 2, k / m * (3 + s5) / 2};
    const double roof[2] = {(1 + s5) / 2, (1 - s5) / 2};
    std::vector<double> mass(13, 0.0);
    mass[1] = mass[2] = mass[3] = m;
    mass[7] = mass[8] = mass[9] = m;
    TSPECTRUM_FUNCTION f = code(1.5);
    std::vector<std::vector<double>> roofDisp, drift;
    std::vector<double> omega;
    for (int n = 0; n < 2; ++n) {
        std::vector<double> phi(13, 0.0);
        phi[1] = 1;
        phi[7] = roof[n];
        // Gamma = sum m phi / sum m phi^2 = (1 + a) / (1 + a^2).
        const double gamma = participationFactor(phi, mass, 0);
        EXPECT_NEAR(gamma, (1 + roof[n]) / (1 + roof[n] * roof[n]), 1e-12);
        EXPECT_DOUBLE_EQ(participationFactor(phi, mass, 1), 0.0);
        const double T = 2 * std::numbers::pi / std::sqrt(w2[n]);
        const double scale = modalPeakScale(gamma, w2[n], f, 1.0);
        EXPECT_NEAR(scale, gamma * spectralAcceleration(f, T) * 9806.65 / w2[n], 1e-9 * std::abs(scale));
        roofDisp.push_back({scale * roof[n]});
        drift.push_back({scale * (roof[n] - 1)});
        omega.push_back(std::sqrt(w2[n]));
    }
    // The hand SRSS and CQC of the roof displacement and of the top storey's drift.
    const double rho = cqcGeneral(omega[0], omega[1], 0.05, 0.05);
    const double a = roofDisp[0][0], b = roofDisp[1][0];
    EXPECT_NEAR(combineModalPeaks(roofDisp, omega, MODAL_SRSS, 0.05)[0], std::hypot(a, b), 1e-12);
    EXPECT_NEAR(combineModalPeaks(roofDisp, omega, MODAL_CQC, 0.05)[0], std::sqrt(a * a + b * b + 2 * rho * a * b), 1e-12);
    const double c = drift[0][0], d = drift[1][0];
    EXPECT_NEAR(combineModalPeaks(drift, omega, MODAL_CQC, 0.05)[0], std::sqrt(c * c + d * d + 2 * rho * c * d), 1e-12);
    // Well separated modes (ratio 2.6): CQC lies within a few per cent of SRSS.
    EXPECT_NEAR(combineModalPeaks(roofDisp, omega, MODAL_CQC, 0.05)[0] / std::hypot(a, b), 1.0, 0.02);
}

TEST(ResponseSpectrum, WarnsWhenTheModesHoldTooLittleMass) {
    TSPECTRUM_CASE rs;
    rs.NAME = "EQ";
    rs.FUNC = {"EC8", "EC8", ""};
    std::vector<ModeSummary> modes(3);
    modes[0].sum = {0.70, 0.10, 0.0};
    modes[1].sum = {0.80, 0.85, 0.0};
    modes[2].sum = {0.95, 0.93, 0.0};
    EXPECT_EQ(massParticipationWarning(rs, modes, 3), "");
    EXPECT_EQ(massParticipationWarning(rs, modes, 2),
              "response spectrum case EQ: the 2 modes used hold 80.0 % of the mass in X, 85.0 % of the mass in Y "
              "(below 90 %): ask for more modes");
    EXPECT_EQ(massParticipationWarning(rs, modes, 1).substr(0, 46), "response spectrum case EQ: the 1 mode used hol");
    rs.FUNC[1].clear();   // Y not loaded: only X is judged
    EXPECT_EQ(massParticipationWarning(rs, modes, 2),
              "response spectrum case EQ: the 2 modes used hold 80.0 % of the mass in X (below 90 %): ask for more modes");
}

TEST(ResponseSpectrum, ModelFileKeepsFunctionsAndCases) {
    const std::vector<std::string> lines = modelWith({
        "SPECTRUM FUNCTION",
        "  NAME=EC8  TYPE=CODE  AG=0.25  S=1.2  TB=0.15  TC=0.5  TD=2.0  Q=3.9  BETA=0.2",
        "  NAME=EL  TYPE=ELASTIC  AG=0.3  S=1  TB=0.1  TC=0.4  TD=2  XI=7.5",
        "  NAME=USER  TYPE=TABLE",
        "    T=0  SA=0.3",
        "    T=0.5  SA=0.75",
        "",
        "SPECTRUM CASE",
        "  NAME=EQX  MODAL=CQC  DAMP=0.05  DIRCOMB=SRSS  MODES=0",
        "    DIR=X  FUNC=EC8  SF=1",
        "    DIR=Y  FUNC=USER  SF=0.3",
        "  NAME=EQY  MODAL=SRSS  DAMP=0.02  DIRCOMB=100/30  MODES=6",
        "    DIR=Y  FUNC=EL",
        "",
    });
    const Model m = readS2kModel(lines, colours());
    ASSERT_EQ(m.SPECTRUM_FUNCTION.size(), 3u);
    EXPECT_EQ(m.SPECTRUM_FUNCTION[0], code());
    EXPECT_EQ(m.SPECTRUM_FUNCTION[1].TYPE, SPECTRUM_ELASTIC);
    EXPECT_DOUBLE_EQ(m.SPECTRUM_FUNCTION[1].XI, 7.5);
    ASSERT_EQ(m.SPECTRUM_FUNCTION[2].POINTS.size(), 2u);
    EXPECT_DOUBLE_EQ(m.SPECTRUM_FUNCTION[2].POINTS[1].SA, 0.75);
    ASSERT_EQ(m.SPECTRUM_CASE.size(), 2u);
    const TSPECTRUM_CASE& x = m.SPECTRUM_CASE[0];
    EXPECT_EQ(x.FUNC[0], "EC8");
    EXPECT_EQ(x.FUNC[1], "USER");
    EXPECT_EQ(x.FUNC[2], "");
    EXPECT_DOUBLE_EQ(x.SF[1], 0.3);
    const TSPECTRUM_CASE& y = m.SPECTRUM_CASE[1];
    EXPECT_EQ(y.MODAL, MODAL_SRSS);
    EXPECT_EQ(y.DIRCOMB, DIRECTIONAL_100_30);
    EXPECT_EQ(y.MODES, 6);
    EXPECT_DOUBLE_EQ(y.SF[1], 1.0);
    // Written and read again: the same records, and the same text a second time.
    const std::vector<std::string> written = s2kLines(m);
    const Model again = readS2kModel(written, colours());
    EXPECT_EQ(again.SPECTRUM_FUNCTION, m.SPECTRUM_FUNCTION);
    EXPECT_EQ(again.SPECTRUM_CASE, m.SPECTRUM_CASE);
    EXPECT_EQ(s2kLines(again), written);
}

TEST(ResponseSpectrum, ModelFileRefusesBadFunctionsAndCases) {
    struct Case {
        std::vector<std::string> block;
        const char* message;   // the refusal holds this text
    };
    const Case cases[] = {
        {{"SPECTRUM FUNCTION", "  NAME=A  TYPE=CODE  TC=0.1"}, "line 18: Response spectrum function A: TC must be greater than TB"},
        {{"SPECTRUM FUNCTION", "  NAME=A  TYPE=WAVE"}, "line 18: Response spectrum function \"A\": the type \"WAVE\" is unknown"},
        {{"SPECTRUM FUNCTION", "  NAME=A  TYPE=CODE", "  NAME=a  TYPE=CODE"}, "line 19: Response spectrum function \"a\" is given twice"},
        {{"SPECTRUM FUNCTION", "  NAME=A  TYPE=CODE", "    T=0  SA=1"}, "line 19: A spectrum point T= SA= belongs under a function of TYPE=TABLE"},
        {{"SPECTRUM FUNCTION", "  NAME=A  TYPE=TABLE", "    T=1  SA=1", "    T=0.5  SA=1"}, "line 18: Response spectrum function A: the periods must ascend"},
        {{"SPECTRUM FUNCTION", "  NAME=A  TYPE=TABLE", "    T=1  SA=x"}, "line 19: 'x' is not a valid floating point value"},
        {{"SPECTRUM CASE", "  NAME=EQ", "    DIR=X  FUNC=NONE"}, "line 18: Response spectrum case EQ: no response spectrum function is named NONE"},
        {{"SPECTRUM FUNCTION", "  NAME=A", "SPECTRUM CASE", "  NAME=DEAD", "    DIR=X  FUNC=A"}, "line 20: Response spectrum case DEAD has the name of a load case"},
        {{"SPECTRUM FUNCTION", "  NAME=A", "SPECTRUM CASE", "  NAME=EQ  MODAL=ABS", "    DIR=X  FUNC=A"}, "line 20: Response spectrum case \"EQ\": MODAL=ABS must be CQC or SRSS"},
        {{"SPECTRUM FUNCTION", "  NAME=A", "SPECTRUM CASE", "  NAME=EQ", "    DIR=W  FUNC=A"}, "line 21: Response spectrum case \"EQ\": DIR=W must be X, Y or Z"},
        {{"SPECTRUM FUNCTION", "  NAME=A", "SPECTRUM CASE", "  NAME=EQ  MODES=2.5", "    DIR=X  FUNC=A"}, "line 20: Response spectrum case \"EQ\": MODES=2.5 must be a whole number"},
    };
    for (const Case& c : cases) {
        try {
            readS2kModel(modelWith(c.block), colours(), "m.s2k");
            ADD_FAILURE() << "read: " << c.message;
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

namespace {

// A column of `storeys` frames of height h on a fixed base, of a square section (both bending
// planes alike), with mass `mass` along X at every floor; with `guided` the floors cannot turn
// (a shear frame: storey stiffness 1 / (h^3 / (12 E I) + h / (G As))).
Model spectrumColumn(int storeys, double h, double mass, bool guided) {
    Model m = newModel();
    const int sec = addSection(m, SHAPE_RECT, 400, 400);
    int below = addNode(m, 0, 0, 0);
    fixAll(m, below);
    for (int k = 1; k <= storeys; ++k) {
        const int n = addNode(m, 0, 0, h * k);
        addFrame(m, below, n, sec);
        if (guided) fix(m, n, {4, 5, 6});
        m.NODE[static_cast<std::size_t>(n)].M[1] = mass;
        below = n;
    }
    TSPECTRUM_FUNCTION f;
    f.NAME = "EC8";
    f.Q = 1.5;
    m.SPECTRUM_FUNCTION = {f};
    TSPECTRUM_CASE c;
    c.NAME = "EQX";
    c.FUNC[0] = "EC8";
    m.SPECTRUM_CASE = {c};
    return m;
}

std::vector<SpectrumCaseResult> spectrum(Model& m, int modes, ModalResult& modal, std::vector<int>& reactionNodes) {
    ElementWork w;
    ModalOptions o;
    o.modes = modes;
    modal = computeModes(m, w, o, [](const std::string&) {});
    return computeSpectrumCases(m, w, modal, lumpedMass(m), reactionNodes);
}

// Entry of the packed layout: displacement d (1..6) of node n, entry e (1..12, file column
// order) of frame f, component c (1..6) of reaction r (1-based).
std::size_t nodeEntry(int n, int d) { return static_cast<std::size_t>((n - 1) * 6 + d); }
std::size_t frameEntry(const Model& m, int f, int e) { return static_cast<std::size_t>(6 * m.NUM_NODE + (f - 1) * 12 + e); }
std::size_t reactionEntry(const Model& m, int r, int c) {
    return static_cast<std::size_t>(6 * m.NUM_NODE + 12 * m.NUM_FRAME + (r - 1) * 6 + c);
}

}  // namespace

TEST(ResponseSpectrum, OneMassColumnAgainstSaTimesItsMassAndStiffness) {
    const double L = 3000, mass = 4;
    Model m = spectrumColumn(1, L, mass, false);
    ModalResult modal;
    std::vector<int> reactionNodes;
    const std::vector<SpectrumCaseResult> r = spectrum(m, 1, modal, reactionNodes);
    ASSERT_EQ(r.size(), 1u);
    ASSERT_EQ(modal.modes.size(), 1u);
    const TSECTION& s = m.SEC[2];
    const double E = m.MAT[1].E, G = m.MAT[1].G;
    const double k = 1 / (L * L * L / (3 * E * s.B3) + L / (G * s.S2));
    const double omega2 = k / mass;
    const double T = 2 * std::numbers::pi / std::sqrt(omega2);
    const double sa = spectralAcceleration(m.SPECTRUM_FUNCTION[0], T) * 9806.65;   // mm/s^2
    const double V = mass * sa;
    const std::vector<double>& p = r[0].peaks;
    EXPECT_NEAR(p[nodeEntry(2, 1)], sa / omega2, 1e-9 * sa / omega2);
    EXPECT_NEAR(p[nodeEntry(2, 2)], 0, 1e-9);
    ASSERT_EQ(reactionNodes, std::vector<int>{1});
    EXPECT_NEAR(p[reactionEntry(m, 1, 1)], V, 1e-8 * V);          // FX
    EXPECT_NEAR(p[reactionEntry(m, 1, 5)], V * L, 1e-8 * V * L);  // MY
    EXPECT_NEAR(r[0].baseShear[0], V, 1e-8 * V);
    ASSERT_EQ(r[0].modal.size(), 1u);
    EXPECT_NEAR(r[0].modal[0].V[0], V, 1e-8 * V);
    // The member: shear V all along, moment V L at its foot (one of the two bending planes).
    const double shear = std::max(p[frameEntry(m, 1, 2)], p[frameEntry(m, 1, 3)]);
    const double moment = std::max(p[frameEntry(m, 1, 5)], p[frameEntry(m, 1, 6)]);
    EXPECT_NEAR(shear, V, 1e-8 * V);
    EXPECT_NEAR(moment, V * L, 1e-8 * V * L);
    EXPECT_TRUE(r[0].warning.empty()) << r[0].warning;
}

TEST(ResponseSpectrum, TwoStoreyShearFrameAgainstTheHandCqcAndSrss) {
    const double h = 3500, mass = 3;
    for (const int method : {MODAL_CQC, MODAL_SRSS}) {
        SCOPED_TRACE(method);
        Model m = spectrumColumn(2, h, mass, true);
        m.SPECTRUM_CASE[0].MODAL = method;
        m.SPECTRUM_CASE[0].DAMP = 0.05;
        ModalResult modal;
        std::vector<int> reactionNodes;
        const std::vector<SpectrumCaseResult> r = spectrum(m, 2, modal, reactionNodes);
        ASSERT_EQ(modal.modes.size(), 2u);
        const TSECTION& s = m.SEC[2];
        const double E = m.MAT[1].E, G = m.MAT[1].G;
        const double k = 1 / (h * h * h / (12 * E * s.B3) + h / (G * s.S2));
        // m^2 l^2 - 3 k m l + k^2 = 0; shapes (1, (2k - l m) / k).
        const double disc = std::sqrt(9 * k * k * mass * mass - 4 * mass * mass * k * k);
        const double l[2] = {(3 * k * mass - disc) / (2 * mass * mass), (3 * k * mass + disc) / (2 * mass * mass)};
        double roof[2], drift[2], shear[2], w[2];
        for (int n = 0; n < 2; ++n) {
            const double a = (2 * k - l[n] * mass) / k;
            const double gamma = (1 + a) / (1 + a * a);
            const double T = 2 * std::numbers::pi / std::sqrt(l[n]);
            const double sa = spectralAcceleration(m.SPECTRUM_FUNCTION[0], T) * 9806.65;
            const double u1 = gamma * sa / l[n];
            roof[n] = u1 * a;
            drift[n] = u1 * (a - 1);
            shear[n] = gamma * sa * mass * (1 + a);   // effective mass times Sa
            w[n] = std::sqrt(l[n]);
            EXPECT_NEAR(r[0].modal[static_cast<std::size_t>(n)].V[0], shear[n], 1e-7 * std::abs(shear[n]));
        }
        const double rho = method == MODAL_CQC ? cqcGeneral(w[0], w[1], 0.05, 0.05) : 0.0;
        const auto combined = [&](const double* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + 2 * rho * v[0] * v[1]); };
        const std::vector<double>& p = r[0].peaks;
        EXPECT_NEAR(p[nodeEntry(3, 1)], combined(roof), 1e-7 * combined(roof));
        // The upper storey's shear is k times its drift in each mode.
        const double storeyShear[2] = {k * drift[0], k * drift[1]};
        const double v2 = std::max(p[frameEntry(m, 2, 2)], p[frameEntry(m, 2, 3)]);
        EXPECT_NEAR(v2, combined(storeyShear), 1e-7 * combined(storeyShear));
        // The base reaction is the combined base shear of the modes.
        EXPECT_NEAR(p[reactionEntry(m, 1, 1)], combined(shear), 1e-7 * combined(shear));
        EXPECT_NEAR(r[0].baseShear[0], combined(shear), 1e-7 * combined(shear));
    }
}

TEST(ResponseSpectrum, FewerModesThanAskedAreUsedAndWarned) {
    Model m = spectrumColumn(5, 3500, 3, true);
    m.SPECTRUM_CASE[0].MODES = 1;
    ModalResult modal;
    std::vector<int> reactionNodes;
    const std::vector<SpectrumCaseResult> r = spectrum(m, 3, modal, reactionNodes);
    EXPECT_EQ(r[0].modesUsed, 1);
    const double held = modal.modes[0].sum[0];
    ASSERT_LT(held, 0.9);   // five equal storeys: the first mode holds about 0.885 of the mass
    EXPECT_EQ(r[0].warning, "response spectrum case EQX: the 1 mode used holds " + formatF(held * 100, 1) +
                                " % of the mass in X (below 90 %): ask for more modes");
}

// A rigid floor on four columns (fixed at the base, the tops held against turning about X and
// Y), 1.5 t in X and Y at each top corner: the X mode holds the floor's whole X mass, so the
// peak is that of one mass 4 m on the storey stiffness 4 k, and each column takes a quarter.
TEST(ResponseSpectrum, RigidFloorCarriesItsMassOnTheMaster) {
    const double h = 3000, mass = 1.5;
    Model m = newModel();
    const int sec = addSection(m, SHAPE_RECT, 400, 400);
    const double at[4][2] = {{0, 0}, {6000, 0}, {6000, 4000}, {0, 4000}};
    for (const auto& p : at) fixAll(m, addNode(m, p[0], p[1], 0));
    for (const auto& p : at) {
        const int n = addNode(m, p[0], p[1], h);
        fix(m, n, {4, 5});
        m.NODE[static_cast<std::size_t>(n)].M = {0, mass, mass, 0};
    }
    for (int k = 1; k <= 4; ++k) addFrame(m, k, k + 4, sec);
    ASSERT_EQ(assignDiaphragm(m, "D1", {5, 6, 7, 8}), "");
    TSPECTRUM_FUNCTION f;
    f.NAME = "EC8";
    m.SPECTRUM_FUNCTION = {f};
    TSPECTRUM_CASE c;
    c.NAME = "EQX";
    c.FUNC[0] = "EC8";
    m.SPECTRUM_CASE = {c};
    ElementWork w;
    ModalOptions o;
    o.modes = 3;
    const ModalResult modal = computeModes(m, w, o, [](const std::string&) {});
    std::vector<int> reactionNodes;
    const std::vector<SpectrumCaseResult> r = computeSpectrumCases(m, w, modal, lumpedMass(m, buildDofMap(m)), reactionNodes);
    const TSECTION& s = m.SEC[static_cast<std::size_t>(sec)];
    const double E = m.MAT[1].E, G = m.MAT[1].G;
    const double k = 12 * E * s.B3 / (h * h * h) / (1 + 12 * E * s.B3 / (G * s.S2 * h * h));
    const double omega2 = k / mass;   // 4 k / 4 m
    const double T = 2 * std::numbers::pi / std::sqrt(omega2);
    const double sa = spectralAcceleration(f, T) * 9806.65;
    const double U = sa / omega2, V = 4 * mass * sa;
    ASSERT_EQ(r.size(), 1u);
    for (int n = 5; n <= 8; ++n) EXPECT_NEAR(r[0].peaks[nodeEntry(n, 1)], U, 1e-7 * U) << n;
    // The column feet (and the tops, held against turning: no force along X there).
    for (std::size_t q = 0; q < reactionNodes.size(); ++q)
        EXPECT_NEAR(r[0].peaks[reactionEntry(m, static_cast<int>(q) + 1, 1)], reactionNodes[q] <= 4 ? V / 4 : 0.0, 1e-7 * V)
            << reactionNodes[q];
    EXPECT_EQ(reactionNodes.size(), 8u);
    EXPECT_NEAR(r[0].baseShear[0], V, 1e-7 * V);
    EXPECT_TRUE(r[0].warning.empty()) << r[0].warning;
}
