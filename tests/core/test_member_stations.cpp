// Internal forces and deflections along members: simply supported, cantilever, fixed-ended
// beams and a portal frame against closed forms at stations and at the extremes, and the
// equilibrium of every member of a building.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "AnalysisModels.h"
#include "analysis/MemberStations.h"
#include "opensees/StationTable.h"

namespace {

using namespace analysis_test;

constexpr double kL = 6000;
constexpr double kW = 10;   // N/mm

// A load from a to b (mm) along stored direction dir (1..3) going from qa to qb, in the
// analysis axes (stored axes 2 and 3 reversed).
MemberLoadPiece piece(double a, double b, int dir, double qa, double qb) {
    MemberLoadPiece p;
    p.A = a, p.B = b;
    const double s = dir == 1 ? 1 : -1;
    p.QA[static_cast<std::size_t>(dir - 1)] = s * qa;
    p.QB[static_cast<std::size_t>(dir - 1)] = s * qb;
    return p;
}

// End forces (analysis axes, forces of the supports on the member) of a beam held at its ends
// against loads `pieces`: by statics, pinned at both ends (no end moments) or clamped at node I
// and free at node J.
FrameEndVector staticEndForces(double L, const std::vector<MemberLoadPiece>& pieces, bool cantilever) {
    FrameEndVector F{};
    for (const MemberLoadPiece& p : pieces) {
        const double len = p.B - p.A;
        for (std::size_t a = 0; a < 3; ++a) {
            // Resultant and its position of a trapezoid.
            const double W = (p.QA[a] + p.QB[a]) / 2 * len;
            if (W == 0) continue;
            const double xc = p.A + len * (p.QA[a] + 2 * p.QB[a]) / (3 * (p.QA[a] + p.QB[a]));
            if (a == 0) {
                F[1] -= W;   // node I holds the member along its axis
                continue;
            }
            if (cantilever) {
                F[2 + a - 1] -= W;
                // Moment of the load about node I: e1 x (xc q) = (0, -xc W3, xc W2).
                if (a == 1) F[6] -= xc * W;
                else F[5] += xc * W;
            } else {
                F[1 + a] -= W * (L - xc) / L;
                F[7 + a] -= W * xc / L;
            }
        }
    }
    return F;
}

struct BeamCase {
    const char* name;
    std::vector<MemberLoadPiece> pieces;
    bool cantilever;
    int shear, moment;    // components compared
    // Closed forms of shear and moment at x, and where the moment has its extreme.
    double (*V)(double x);
    double (*M)(double x);
    double extremeX;
    bool extremeIsMax;
};

constexpr double kA = 1500, kB = 4500;   // a partial load from kA to kB
const double kRa = kW * (kB - kA) * (kL - (kA + kB) / 2) / kL;
const double kTrapRa = 4 * kW * kL / 2 + (8 * kW - 4 * kW) * kL / 6;

double partialM(double x) {
    if (x < kA) return kRa * x;
    if (x > kB) return kRa * x - kW * (kB - kA) * (x - (kA + kB) / 2);
    return kRa * x - kW * (x - kA) * (x - kA) / 2;
}

std::vector<BeamCase> beamCases() {
    return {
        // Gravity (-2) on a simply supported beam: sagging M3 > 0, V2 from -wL/2 to +wL/2.
        {"uniform2", {piece(0, kL, 2, -kW, -kW)}, false, COMP_V2, COMP_M3,
         [](double x) { return -kW * kL / 2 + kW * x; }, [](double x) { return kW * x * (kL - x) / 2; }, kL / 2, true},
        // Along -3: bending in the 1-3 plane, M2 positive (the -3 side stretched).
        {"uniform3", {piece(0, kL, 3, -kW, -kW)}, false, COMP_V3, COMP_M2,
         [](double x) { return -kW * kL / 2 + kW * x; }, [](double x) { return kW * x * (kL - x) / 2; }, kL / 2, true},
        // Triangular 0 -> w: M = wLx/6 - wx^3/(6L), largest wL^2/(9 sqrt 3) at L/sqrt 3.
        {"triangle2", {piece(0, kL, 2, 0, -kW)}, false, COMP_V2, COMP_M3,
         [](double x) { return -kW * kL / 6 + kW * x * x / (2 * kL); },
         [](double x) { return kW * kL * x / 6 - kW * x * x * x / (6 * kL); }, kL / std::sqrt(3.0), true},
        // Partial uniform from a to b: the extreme where the shear is zero, x = a + Ra / w.
        {"partial2", {piece(kA, kB, 2, -kW, -kW)}, false, COMP_V2, COMP_M3,
         [](double x) { return -kRa + kW * std::clamp(x - kA, 0.0, kB - kA); }, partialM, kA + kRa / kW, true},
        // Trapezoidal 4w -> 8w: uniform 4w plus triangular 4w.
        {"trapezoid3", {piece(0, kL, 3, -4 * kW, -8 * kW)}, false, COMP_V3, COMP_M2,
         [](double x) { return -kTrapRa + 4 * kW * x + 4 * kW * x * x / (2 * kL); },
         [](double x) { return 4 * kW * x * (kL - x) / 2 + 4 * kW * (kL * x / 6 - x * x * x / (6 * kL)); },
         // Zero of the shear: 2 w x^2 / L + 4 w x - Ra = 0.
         (-4 * kW + std::sqrt(16 * kW * kW + 8 * kW / kL * kTrapRa)) / (4 * kW / kL), true},
        // Cantilever clamped at I under gravity: M3 = -w (L - x)^2 / 2, V2 = -w (L - x).
        {"cantilever2", {piece(0, kL, 2, -kW, -kW)}, true, COMP_V2, COMP_M3,
         [](double x) { return -kW * (kL - x); }, [](double x) { return -kW * (kL - x) * (kL - x) / 2; }, 0, false},
        // Cantilever, triangular load along +3 growing to the tip: M2 at the root
        // = w L / 2 * 2L / 3 (the +3 load stretches the -3 side: positive).
        {"cantileverTriangle3", {piece(0, kL, 3, 0, kW)}, true, COMP_V3, COMP_M2,
         [](double x) { return kW * (kL * kL - x * x) / (2 * kL); },
         [](double x) { return kW / (6 * kL) * (kL - x) * (kL - x) * (2 * kL + x); }, 0, true},
    };
}

TEST(MemberStations, BeamsAgainstClosedFormsAtStationsAndExtremes) {
    for (const BeamCase& c : beamCases()) {
        SCOPED_TRACE(c.name);
        const FrameEndVector F = staticEndForces(kL, c.pieces, c.cantilever);
        const MemberDiagram d = memberDiagram(kL, F, c.pieces);
        const double scaleV = kW * kL * 8, scaleM = kW * kL * kL * 8;
        for (const double x : stationPositions(kL, 13)) {
            EXPECT_NEAR(d.value(c.shear, x), c.V(x), 1e-9 * scaleV) << "x = " << x;
            EXPECT_NEAR(d.value(c.moment, x), c.M(x), 1e-9 * scaleM) << "x = " << x;
        }
        const ComponentExtremes e = componentExtremes(d, c.moment);
        const ExtremeValue& ext = c.extremeIsMax ? e.max : e.min;
        EXPECT_NEAR(ext.x, c.extremeX, 1e-6 * kL);
        EXPECT_NEAR(ext.value, c.M(c.extremeX), 1e-9 * scaleM);
        // The other components of a load in one plane stay zero.
        for (const int other : {COMP_P, COMP_T}) EXPECT_NEAR(d.value(other, kL / 3), 0, 1e-9 * scaleV);
    }
    // Triangular load: the closed-form largest moment itself.
    const auto tri = beamCases()[2];
    const MemberDiagram d = memberDiagram(kL, staticEndForces(kL, tri.pieces, false), tri.pieces);
    EXPECT_NEAR(componentExtremes(d, COMP_M3).max.value, kW * kL * kL / (9 * std::sqrt(3.0)), 1e-6);
}

TEST(MemberStations, AxialLoadAndTorsion) {
    // Axial load along +1 over the second half, held at I: tension W - Q(x) before the load ends.
    std::vector<MemberLoadPiece> pieces = {piece(kL / 2, kL, 1, kW, kW)};
    FrameEndVector F = staticEndForces(kL, pieces, false);
    F[4] = 2e6, F[10] = -2e6;   // a torque held at I, applied at J
    const MemberDiagram d = memberDiagram(kL, F, pieces);
    EXPECT_NEAR(d.value(COMP_P, 0), kW * kL / 2, 1e-9);
    EXPECT_NEAR(d.value(COMP_P, kL / 4), kW * kL / 2, 1e-9);
    EXPECT_NEAR(d.value(COMP_P, 0.75 * kL), kW * kL / 4, 1e-9);
    EXPECT_NEAR(d.value(COMP_P, kL), 0, 1e-9);
    EXPECT_NEAR(d.value(COMP_T, kL / 3), -2e6, 1e-6);
    const ComponentExtremes e = componentExtremes(d, COMP_P);
    EXPECT_DOUBLE_EQ(e.max.x, 0);   // the first place of a constant largest value
    EXPECT_NEAR(e.min.x, kL, 1e-9);
}

TEST(MemberStations, StationPositionsAndMemberWithoutLength) {
    EXPECT_EQ(stationPositions(1000, 5), (std::vector<double>{0, 250, 500, 750, 1000}));
    EXPECT_EQ(stationPositions(1000, 2), (std::vector<double>{0, 1000}));
    const MemberDiagram d = memberDiagram(0, FrameEndVector{}, {});
    EXPECT_TRUE(d.C.empty());
    EXPECT_EQ(d.value(COMP_M3, 0), 0);
    // A load outside the member (or of no length) adds no breakpoint and no value.
    const MemberDiagram e = memberDiagram(kL, FrameEndVector{}, {piece(7000, 8000, 2, 1, 1), piece(100, 100, 2, 5, 5)});
    EXPECT_EQ(e.X.size(), 2u);
    EXPECT_EQ(e.value(COMP_V2, kL), 0);
}

// A horizontal beam along X (stored axis 2 = +Z) on a model, the default section.
struct Beam {
    Model m = newModel();
    int a, b, f;
    Beam() {
        a = addNode(m, 0, 0, 0);
        b = addNode(m, kL, 0, 0);
        f = addFrame(m, a, b);
        addCase(m, "LIVE");
    }
};

double stiff(const Model& m, double MemberRigidity::*field) { return memberRigidity(m, 1).*field; }

TEST(MemberStations, DeflectionOfCantileversAndSimpleBeamsWithShear) {
    {   // Cantilever, tip load P down: u2 = -(P x^2 (3L - x) / (6 EI3) + P x / (G As2)).
        Beam beam;
        fixAll(beam.m, beam.a);
        const double P = 20000;
        addJointLoad(beam.m, "LIVE", beam.b, 0, 0, -P);
        solveCase(beam.m, 1);
        ASSERT_NEAR(beam.m.FRAME[1].TZ, 1, 1e-12);
        const double EI = stiff(beam.m, &MemberRigidity::EI3), GA = stiff(beam.m, &MemberRigidity::GAs2);
        const MemberDeflection d = memberDeflection(kL, memberRigidity(beam.m, 1), beam.m.FRAME[1].DD6, {});
        for (const double x : stationPositions(kL, 7)) {
            const double exact = -(P * x * x * (3 * kL - x) / (6 * EI) + P * x / GA);
            EXPECT_NEAR(d.values(x)[1], exact, 1e-7 * std::abs(P * kL * kL * kL / EI)) << x;
        }
        // The end forces give the same moment line: M3 = -P (L - x).
        const MemberDiagram md = memberDiagram(kL, beam.m.FRAME[1].FF6, {});
        EXPECT_NEAR(md.value(COMP_M3, kL / 3), -P * 2 * kL / 3, 1e-6 * P * kL);
        EXPECT_NEAR(md.value(COMP_V2, kL / 3), -P, 1e-6 * P);
    }
    {   // Cantilever under uniform gravity: w x^2 (6L^2 - 4Lx + x^2) / (24 EI) + w (Lx - x^2/2) / GA.
        Beam beam;
        fixAll(beam.m, beam.a);
        addFrameLoad(beam.m, "LIVE", 1, 2, -kW);
        solveCase(beam.m, 1);
        const double EI = stiff(beam.m, &MemberRigidity::EI3), GA = stiff(beam.m, &MemberRigidity::GAs2);
        const auto pieces = frameLoadPieces(beam.m, 1, "LIVE");
        const MemberDeflection d = memberDeflection(kL, memberRigidity(beam.m, 1), beam.m.FRAME[1].DD6, pieces);
        for (const double x : stationPositions(kL, 7)) {
            const double exact = -(kW * x * x * (6 * kL * kL - 4 * kL * x + x * x) / (24 * EI) + kW * (kL * x - x * x / 2) / GA);
            EXPECT_NEAR(d.values(x)[1], exact, 1e-7 * kW * kL * kL * kL * kL / EI) << x;
        }
    }
    {   // Simply supported, uniform along -3: u3 = -(w x (L^3 - 2 L x^2 + x^3) / (24 EI2) + w x (L - x) / (2 G As3)).
        Beam beam;
        fix(beam.m, beam.a, {1, 2, 3, 4});
        fix(beam.m, beam.b, {2, 3});
        addFrameLoad(beam.m, "LIVE", 1, 3, -kW);
        solveCase(beam.m, 1);
        const double EI = stiff(beam.m, &MemberRigidity::EI2), GA = stiff(beam.m, &MemberRigidity::GAs3);
        const auto pieces = frameLoadPieces(beam.m, 1, "LIVE");
        const MemberDeflection d = memberDeflection(kL, memberRigidity(beam.m, 1), beam.m.FRAME[1].DD6, pieces);
        for (const double x : stationPositions(kL, 7)) {
            const double exact = -(kW * x * (kL * kL * kL - 2 * kL * x * x + x * x * x) / (24 * EI) + kW * x * (kL - x) / (2 * GA));
            EXPECT_NEAR(d.values(x)[2], exact, 1e-7 * kW * kL * kL * kL * kL / EI) << x;
            EXPECT_NEAR(d.values(x)[1], 0, 1e-9);
        }
        // The moment diagram from the analysis' end forces: w x (L - x) / 2.
        const MemberDiagram md = memberDiagram(kL, beam.m.FRAME[1].FF6, pieces);
        EXPECT_NEAR(componentExtremes(md, COMP_M2).max.value, kW * kL * kL / 8, 1e-6 * kW * kL * kL);
    }
}

TEST(MemberStations, ClampedBeamDeflectionUnderPartialAndTriangularLoads) {
    // With both ends clamped (no end displacements) a triangular load and its mirror add up to
    // a uniform load, so each deflects the middle by half of w L^4 / (384 EI) + w L^2 / (8 G As);
    // so does a uniform load on one half of the span.
    Beam beam;
    CALC_FRAME_SEC(beam.m);
    const MemberRigidity r = memberRigidity(beam.m, 1);
    struct Case {
        const char* name;
        MemberLoadPiece p;
        int plane;   // 2 or 3
    };
    const Case cases[] = {{"triangle2", piece(0, kL, 2, 0, -kW), 2},
                          {"halfSpan2", piece(0, kL / 2, 2, -kW, -kW), 2},
                          {"triangle3", piece(0, kL, 3, kW, 0), 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MemberDeflection d = memberDeflection(kL, r, FrameEndVector{}, {c.p});
        const double EI = c.plane == 2 ? r.EI3 : r.EI2, GA = c.plane == 2 ? r.GAs2 : r.GAs3;
        const double w = c.plane == 2 ? -kW : kW;
        const double mid = (w * kL * kL * kL * kL / (384 * EI) + w * kL * kL / (8 * GA)) / 2;
        EXPECT_NEAR(d.values(kL / 2)[static_cast<std::size_t>(c.plane - 1)], mid, 1e-9 * std::abs(mid));
        EXPECT_NEAR(d.values(kL)[static_cast<std::size_t>(c.plane - 1)], 0, 1e-12);
    }
}

TEST(MemberStations, FixedBeamUnderUniformLoadFromTheAnalysis) {
    // Both ends clamped, uniform gravity: end moments M3 = -wL^2/12, midspan +wL^2/24.
    Beam beam;
    fixAll(beam.m, beam.a);
    fixAll(beam.m, beam.b);
    addFrameLoad(beam.m, "LIVE", 1, 2, -kW);
    solveCase(beam.m, 1);
    const auto pieces = frameLoadPieces(beam.m, 1, "LIVE");
    const MemberDiagram d = memberDiagram(kL, beam.m.FRAME[1].FF6, pieces);
    const double wl2 = kW * kL * kL;
    EXPECT_NEAR(d.value(COMP_M3, 0), -wl2 / 12, 1e-6 * wl2);
    EXPECT_NEAR(d.value(COMP_M3, kL), -wl2 / 12, 1e-6 * wl2);
    EXPECT_NEAR(d.value(COMP_M3, kL / 2), wl2 / 24, 1e-6 * wl2);
    EXPECT_NEAR(componentExtremes(d, COMP_M3).max.x, kL / 2, 1e-6 * kL);
    // Zero of M3 at x = L (1/2 - 1/sqrt 12).
    EXPECT_NEAR(d.value(COMP_M3, kL * (0.5 - 1 / std::sqrt(12.0))), 0, 1e-6 * wl2);
}

TEST(MemberStations, PinnedPortalUnderLateralAndBeamLoads) {
    // Portal 8 m wide, 4 m high, pinned bases; stiff in shear and axially so that the closed
    // forms of bending alone hold.
    const double span = 8000, h = 4000, H = 30000, w = 20;
    Model m = newModel();
    const int n1 = addNode(m, 0, 0, 0), n2 = addNode(m, 0, 0, h), n3 = addNode(m, span, 0, h), n4 = addNode(m, span, 0, 0);
    addFrame(m, n1, n2);
    addFrame(m, n2, n3);
    addFrame(m, n4, n3);
    fix(m, n1, {1, 2, 3, 4, 6});
    fix(m, n4, {1, 2, 3, 4, 6});
    addCase(m, "WIND");
    addCase(m, "DEAD");
    addJointLoad(m, "WIND", n2, H, 0, 0);
    addFrameLoad(m, "DEAD", 2, 2, -w);
    auto stiffen = [](Model& mm) {
        for (int s = 1; s <= mm.NUM_SEC; ++s) mm.SEC[s].A *= 1e4, mm.SEC[s].S2 *= 1e6, mm.SEC[s].S3 *= 1e6;
    };
    // Lateral load: each base takes H/2; column moments grow to H h / 2 at the top, the beam's
    // moment goes linearly from one end to the other through zero.
    solveCase(m, 1, stiffen);
    double maxM = 0;
    for (int k = 1; k <= 3; ++k) {
        const MemberDiagram d = memberDiagram(frameLength(m, k), m.FRAME[k].FF6, {});
        const ComponentExtremes e = componentExtremes(d, COMP_M3);
        maxM = std::max({maxM, std::abs(e.max.value), std::abs(e.min.value)});
        if (k == 2) EXPECT_NEAR(d.value(COMP_M3, span / 2), 0, 1e-6 * H * h);
        else EXPECT_NEAR(std::abs(d.value(COMP_M3, h / 2)), H * h / 4, 1e-4 * H * h);
        EXPECT_NEAR(d.value(COMP_M2, h / 3), 0, 1e-6 * H * h);
    }
    EXPECT_NEAR(maxM, H * h / 2, 1e-4 * H * h);

    // Uniform beam load: the thrust H = w L^2 / (4 h (3 + 2 k)), k = (Ib h) / (Ic L) = h / L;
    // beam moment at midspan w L^2 / 8 - H h, at its ends -H h.
    solveCase(m, 2, stiffen);
    const double k = h / span, thrust = w * span * span / (4 * h * (3 + 2 * k));
    const MemberDiagram beamD = memberDiagram(span, m.FRAME[2].FF6, frameLoadPieces(m, 2, "DEAD"));
    EXPECT_NEAR(beamD.value(COMP_M3, span / 2), w * span * span / 8 - thrust * h, 2e-4 * w * span * span);
    EXPECT_NEAR(beamD.value(COMP_M3, 0), -thrust * h, 2e-4 * w * span * span);
    EXPECT_NEAR(componentExtremes(beamD, COMP_M3).max.x, span / 2, 1e-6 * span);
    const MemberDiagram colD = memberDiagram(h, m.FRAME[1].FF6, {});
    EXPECT_NEAR(std::abs(colD.value(COMP_M3, h)), thrust * h, 2e-4 * w * span * span);
    EXPECT_NEAR(std::abs(colD.value(COMP_P, h / 2)), w * span / 2, 1e-6 * w * span);
}

TEST(MemberStations, EveryMemberOfABuildingIsInEquilibrium) {
    // Loads on every beam (gravity, partial, trapezoidal, along 3 and global X) and joint
    // loads; at node J each diagram meets the frame table's values there, which the analysis
    // computed separately from the end displacements.
    Model m = newModel();
    const int col = addSection(m, SHAPE_RECT, 600, 400);
    const int beam = addSection(m, SHAPE_RECT, 650, 350);
    addBuilding(m, {3, 2, 3}, col, beam);
    addCase(m, "DEAD");
    for (int f = 1; f <= m.NUM_FRAME; ++f) {
        const TFRAME& fr = m.FRAME[f];
        if (std::abs(m.NODE[fr.I].Z - m.NODE[fr.J].Z) > 1) continue;   // columns
        addFrameLoad(m, "DEAD", f, 2, -5.0 - f % 3);
        addFrameLoad(m, "DEAD", f, 3, 1.5);
        m.setLoadCount(m.NUM_LOAD + 1);
        m.LOAD[m.NUM_LOAD] = uniformFrameLoad(f, "DEAD", LOAD_DIR_GLOBAL_X, 2.0);
    }
    addJointLoad(m, "DEAD", buildingNode({3, 2, 3}, 0, 0, 3), 40000, 10000, 0, 1e6);
    // The end forces as the frame result file gives them to the table.
    solveCase(m, 1);
    for (int f = 1; f <= m.NUM_FRAME; ++f) m.FRAME[f].FF6 = endForcesToFile(m.FRAME[f].FF6);
    const std::vector<MemberDiagram> all = memberDiagrams(m, {{"DEAD", 1}});
    ASSERT_EQ(all.size(), static_cast<std::size_t>(m.NUM_FRAME) + 1);
    for (int f = 1; f <= m.NUM_FRAME; ++f) {
        const auto& F = m.FRAME[f].FF6;
        const ComponentValues atJ = all[f].values(all[f].L);
        const ComponentValues table = {F[7], -F[9], -F[8], F[10], -F[12], -F[11]};
        const ComponentValues atI = all[f].values(0);
        const ComponentValues tableI = {-F[1], F[3], F[2], -F[4], F[6], F[5]};
        for (std::size_t c = 0; c < 6; ++c) {
            const double scale = c >= 3 ? 1e7 : 1e4;
            EXPECT_NEAR(atJ[c], table[c], 1e-7 * scale) << "frame " << f << " " << frameComponentName(static_cast<int>(c));
            EXPECT_NEAR(atI[c], tableI[c], 1e-9 * scale);
        }
    }
    // A load set with a factor scales the loads taken into the diagram.
    const auto doubled = loadSetPieces(m, {{"DEAD", 2}});
    const auto single = loadSetPieces(m, {{"DEAD", 1}, {"OTHER", 5}});
    EXPECT_DOUBLE_EQ(doubled[2][0].QA[1], 2 * single[2][0].QA[1]);
    EXPECT_TRUE(loadSetPieces(m, {{"OTHER", 1}})[2].empty());
}

TEST(MemberStations, FrameStationsTable) {
    // Frame 1 a simply supported 6 m beam under 10 N/mm of gravity: at the middle station
    // M3 = w L^2 / 8 = 4.500E+007, the largest; V2 from -3.000E+004 to 3.000E+004.
    Beam beam;
    const int f2 = addFrame(beam.m, beam.b, addNode(beam.m, kL, 3000, 0));
    std::vector<MemberDiagram> d(3);
    const std::vector<MemberLoadPiece> pieces = {piece(0, kL, 2, -kW, -kW)};
    d[1] = memberDiagram(kL, staticEndForces(kL, pieces, false), pieces);
    const auto lines = frameStationTableLines(beam.m, d, 5, "LIVE");   // frame 2: no diagram
    ASSERT_EQ(lines.size(), 5u + 5u + 4u);
    EXPECT_EQ(lines[0], std::string(120, '-'));
    EXPECT_EQ(lines[1].substr(0, 36), "  Frame Stations   Load Case: LIVE  ");
    EXPECT_EQ(lines[1].size(), 120u);
    EXPECT_EQ(lines[3], " Frame  Station         x (mm)              P             V2             V3              T             M2  "
                        "           M3");
    EXPECT_EQ(lines[7], "     1        3     3.000E+003     0.000E+000     0.000E+000     0.000E+000     0.000E+000     0.000E+000"
                        "     4.500E+007");
    EXPECT_EQ(lines[5].substr(45, 15), "    -3.000E+004");
    EXPECT_EQ(lines[10].substr(0, 15), "     1      Max");
    EXPECT_EQ(lines[10].substr(105, 15), "     4.500E+007");
    EXPECT_EQ(lines[11].substr(0, 30), "     1       at               ");
    EXPECT_EQ(lines[11].substr(105, 15), "     3.000E+003");
    EXPECT_EQ(lines[12].substr(45, 15), "    -3.000E+004");   // smallest V2, at node I
    EXPECT_EQ(lines[13].substr(45, 15), "     0.000E+000");
    // The station count is kept within its limits; with a selection only the selected frames.
    EXPECT_EQ(frameStationTableLines(beam.m, d, 1).size(), 5u + 2u + 4u);
    EXPECT_EQ(frameStationTableLines(beam.m, d, 5000).size(), 5u + MAX_STATIONS + 4u);
    ASSERT_TRUE(beam.m.selectFrame(f2));
    EXPECT_EQ(frameStationTableLines(beam.m, d, 5).size(), 5u);
}

}  // namespace
