// General sections, point loads on members, support settlements and temperature loads: each
// against a closed form of the beam it builds (shear deformation included where the member has
// it), a general section against the rectangle it copies, the model file's lines read back and
// refused, and the OpenSees lines.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "AnalysisModels.h"
#include "BatchRunner.h"
#include "RecordingUi.h"
#include "analysis/AnalysisErrors.h"
#include "analysis/FrameLoads.h"
#include "analysis/FrameTemperature.h"
#include "analysis/MemberStations.h"
#include "analysis/Reactions.h"
#include "analysis/Settlements.h"
#include "base/Errors.h"
#include "io/S2kReader.h"
#include "io/S2kWriter.h"
#include "model/Editing.h"
#include "commands/SettlementTemperatureAssign.h"
#include "opensees/TclWriter.h"
#include "section/SectionTable.h"
#include "workspace/Workspace.h"

using namespace kavrel;
using namespace analysis_test;

namespace {

TLOAD pointLoad(int f, int dir, double rd, double p, const std::string& lcase) {
    TLOAD l;
    l.NUM = f, l.TY = LOAD_POINT, l.LCASE = lcase, l.DIR = dir, l.F1 = p, l.RD1 = l.RD2 = rd;
    return l;
}

void addLoad(Model& m, const TLOAD& l) {
    m.setLoadCount(m.NUM_LOAD + 1);
    m.LOAD[m.NUM_LOAD] = l;
}

// A general section holding the given properties (T1..T6 = A, As2, As3, J, I22, I33).
int addGeneral(Model& m, double A, double As2, double As3, double J, double I22, double I33) {
    m.setSectionCount(m.NUM_SEC + 1);
    TSECTION& s = m.SEC[m.NUM_SEC];
    s.SHAPE = SHAPE_GENERAL, s.MAT = 1, s.NAME = "G" + std::to_string(m.NUM_SEC);
    s.T1 = A, s.T2 = As2, s.T3 = As3, s.T4 = J, s.T5 = I22, s.T6 = I33;
    return m.NUM_SEC;
}

// A beam along X from 0 to L (frame 1, section sec); its stored axis 2 is global Z.
Model beam(double L, int sec = 1) {
    Model m = newModel();
    if (sec != 1) m.SEC[1].SHAPE = SHAPE_RECT;
    addNode(m, 0, 0, 0);
    addNode(m, L, 0, 0);
    return m;
}

}  // namespace

TEST(GeneralSection, PropertiesAsTypedAndTheRectangleItCopiesAnalysesAlike) {
    // A cantilever with a tip load in both transverse directions and a twist, once with the
    // 500 x 200 rectangle, once with a general section of the rectangle's properties.
    TSECTION rect;
    rect.SHAPE = SHAPE_RECT, rect.T1 = 500, rect.T2 = 200;
    const SectionProperties p = *sectionProperties(rect);
    const auto run = [&](bool general) {
        Model m = newModel();
        const int sec = general ? addGeneral(m, p.A, p.S2, p.S3, p.T, p.B2, p.B3) : 1;
        addNode(m, 0, 0, 0);
        addNode(m, 0, 0, 3000);
        fixAll(m, 1);
        addFrame(m, 1, 2, sec, 30);
        addCase(m, "TIP");
        addJointLoad(m, "TIP", 2, 1000, -2000, 500, 3e5);
        const GlobalSystem sys = solveCase(m, 1);
        return std::vector<double>(sys.GLOBAL_FORCE.begin(), sys.GLOBAL_FORCE.begin() + 13);
    };
    const std::vector<double> a = run(false), b = run(true);
    for (std::size_t e = 7; e <= 12; ++e) EXPECT_NEAR(a[e], b[e], 1e-12 * std::fabs(a[e]) + 1e-300) << e;

    TSECTION g;
    g.SHAPE = SHAPE_GENERAL, g.T1 = 36, g.T2 = 20, g.T3 = 0, g.T4 = 1000, g.T5 = 492, g.T6 = 493;
    const SectionProperties q = *sectionProperties(g);
    EXPECT_EQ(q.A, 36.0);
    EXPECT_EQ(q.S2, 20.0);
    EXPECT_EQ(q.S3, 0.0);
    EXPECT_EQ(q.T, 1000.0);
    EXPECT_EQ(q.B2, 492.0);
    EXPECT_EQ(q.B3, 493.0);
}

TEST(GeneralSection, ZeroShearAreaIsAMemberWithoutShearDeformation) {
    // Cantilever tip deflection P L^3 / (3 E I), with As2 = 0, and P L^3 / (3 E I) + P L / (G As)
    // with As2 > 0.
    const double L = 2000, P = 10000, I = 4e9, A = 1e5, As = 6e4;
    for (const double as2 : {0.0, As}) {
        Model m = newModel();
        const int sec = addGeneral(m, A, as2, 0, 1e9, 1e9, I);
        addNode(m, 0, 0, 0);
        addNode(m, L, 0, 0);
        fixAll(m, 1);
        addFrame(m, 1, 2, sec);
        addCase(m, "TIP");
        addJointLoad(m, "TIP", 2, 0, 0, -P);
        const GlobalSystem sys = solveCase(m, 1);
        const double E = m.MAT[1].E, G = m.MAT[1].G;
        const double expected = P * L * L * L / (3 * E * I) + (as2 > 0 ? P * L / (G * as2) : 0.0);
        EXPECT_NEAR(disp(sys, 2, 3), -expected, 1e-9 * expected) << as2;
    }
}

TEST(GeneralSection, FileLinesReadBackAndRefusals) {
    Workspace ws;
    Model m = newModel();
    addGeneral(m, 36.5, 20, 0, 1000.25, 492, 1.5e12);
    const std::vector<std::string> lines = s2kLines(m);
    const Model back = readS2kModel(lines, ws.display.COLOR_TABLE);
    ASSERT_EQ(back.NUM_SEC, 2);
    EXPECT_EQ(back.SEC[2].SHAPE, SHAPE_GENERAL);
    EXPECT_EQ(sectionDimensions(back.SEC[2]), sectionDimensions(m.SEC[2]));
    EXPECT_EQ(s2kLines(back), lines);
    bool found = false;
    for (const std::string& l : lines) found = found || l.find("SH=G A=36.5 AS2=20 AS3=0 J=1000.25 I22=492 I33=1.5E+12") != std::string::npos;
    EXPECT_TRUE(found);

    const std::vector<std::string> head = {"MATERIAL", "  NAME=STEEL  E=200000  U=0.3  A=0.000012", "FRAME SECTION"};
    struct Case {
        std::string line, message;
    };
    const Case refused[] = {
        {"  NAME=SEC1 MAT=STEEL SH=G A=0 AS2=20 AS3=20 J=1000 I22=492 I33=492", "Line 4:"},
        {"  NAME=SEC1 MAT=STEEL SH=G A=36 AS2=-1 AS3=20 J=1000 I22=492 I33=492", "shear area"},
        {"  NAME=SEC1 MAT=STEEL SH=G A=36 AS2=20 AS3=20 J=1000 I22=492", "I33"},
        {"  NAME=SEC1 MAT=STEEL SH=G A=36 AS2=20 AS3=20 J=0 I22=492 I33=492", "Line 4:"},
        {"  NAME=SEC1 MAT=STEEL SH=G A=36 AS2=20 AS3=20 J=1000 I22=-492 I33=492", "greater than 0"},
    };
    for (const Case& c : refused) {
        std::vector<std::string> file = head;
        file.push_back(c.line);
        try {
            readS2kModel(file, ws.display.COLOR_TABLE);
            ADD_FAILURE() << "accepted: " << c.line;
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    std::vector<std::string> ok = head;
    ok.push_back("  NAME=SEC1 MAT=STEEL SH=G A=36 AS2=20 AS3=20 J=1000 I22=492 I33=492");
    const Model read = readS2kModel(ok, ws.display.COLOR_TABLE);
    EXPECT_EQ(read.SEC[1].T6, 492.0);
    EXPECT_EQ(read.MAT[1].A, 0.000012);
}

TEST(PointLoad, SimplySupportedBeamMomentShearJumpAndDeflection) {
    // P at a from node I on a simply supported beam of span L = a + b: M = P a b / L under the
    // load, the shear jumps by P there, and the deflection under the load is
    // P a^2 b^2 / (3 E I L) + P a b / (G As L) (bending and shear).
    const double L = 3000, P = 15000;
    for (const double rd : {0.25, 0.5, 0.8}) {
        Model m = beam(L);
        fix(m, 1, {1, 2, 3, 4});
        fix(m, 2, {2, 3});
        addFrame(m, 1, 2);
        addCase(m, "P");
        addLoad(m, pointLoad(1, LOAD_DIR_GLOBAL_Z, rd, -P, "P"));
        const GlobalSystem sys = solveCase(m, 1);
        const double a = rd * L, b = L - a;
        const TSECTION& s = m.SEC[1];
        const double E = m.MAT[1].E, G = m.MAT[1].G;
        const std::vector<MemberLoadPiece> pieces = frameLoadPieces(m, 1, "P");
        const MemberDiagram d = memberDiagram(L, m.FRAME[1].FF6, pieces);
        const double M = P * a * b / L;
        EXPECT_NEAR(std::fabs(d.value(COMP_M3, a)), M, 1e-9 * M) << rd;
        EXPECT_NEAR(std::fabs(d.value(COMP_V2, a - 1e-6) - d.value(COMP_V2, a + 1e-6)), P, 1e-6 * P) << rd;
        EXPECT_NEAR(std::fabs(d.value(COMP_V2, 0)), P * b / L, 1e-9 * P) << rd;
        const ComponentExtremes ex = componentExtremes(d, COMP_M3);
        EXPECT_NEAR(std::max(std::fabs(ex.max.value), std::fabs(ex.min.value)), M, 1e-9 * M);
        // Reactions: P b / L and P a / L upwards.
        ElementWork w;
        const std::vector<Reaction> r = computeReactions(m, 1, w);
        ASSERT_EQ(r.size(), 2u);
        EXPECT_NEAR(r[0].R[3], P * b / L, 1e-9 * P);
        EXPECT_NEAR(r[1].R[3], P * a / L, 1e-9 * P);
        const Totals applied = appliedLoadTotals(m, 1), held = reactionTotals(m, r);
        EXPECT_NEAR(applied[3] + held[3], 0.0, 1e-9 * P);
        EXPECT_NEAR(applied[5] + held[5], 0.0, 1e-9 * P * L);
        // Deflection under the load.
        std::vector<NodeDisplacement> u(3);
        for (int n = 1; n <= 2; ++n)
            for (std::size_t k = 0; k < 6; ++k) u[static_cast<std::size_t>(n)][k] = disp(sys, n, static_cast<int>(k) + 1);
        const MemberDeflection def = memberDeflection(L, memberRigidity(m, 1), frameEndDisplacements(m, 1, u), pieces);
        const double delta = P * a * a * b * b / (3 * E * s.B3 * L) + P * a * b / (G * s.S2 * L);
        EXPECT_NEAR(def.values(a)[1], -delta, 1e-9 * delta) << rd;
    }
}

TEST(PointLoad, FixedFixedOffCentreClampMoments) {
    // Without shear deformation (general section, As2 = 0): M_I = P a b^2 / L^2,
    // M_J = P a^2 b / L^2; with it, the flexibility solution of the shear-deformable member:
    // end moments P a b (b + phi L / 2) / (L^2 (1 + phi)) and P a b (a + phi L / 2) / (L^2 (1 + phi)).
    const double L = 4000, P = 20000, a = 1000, b = 3000;
    for (const double as2 : {0.0, 2e4}) {
        Model m = beam(L);
        const int sec = addGeneral(m, 1e5, as2, 0, 1e9, 1e9, 8e9);
        fixAll(m, 1);
        fixAll(m, 2);
        addFrame(m, 1, 2, sec);
        addCase(m, "P");
        addLoad(m, pointLoad(1, LOAD_DIR_2, a / L, -P, "P"));
        solveCase(m, 1);
        const double E = m.MAT[1].E, G = m.MAT[1].G;
        const double phi = as2 > 0 ? 12 * E * 8e9 / (G * as2 * L * L) : 0.0;
        const double MI = P * a * b * (b + phi * L / 2) / (L * L * (1 + phi));
        const double MJ = P * a * b * (a + phi * L / 2) / (L * L * (1 + phi));
        EXPECT_NEAR(std::fabs(m.FRAME[1].FF6[6]), MI, 1e-9 * MI) << phi;
        EXPECT_NEAR(std::fabs(m.FRAME[1].FF6[12]), MJ, 1e-9 * MJ) << phi;
        if (as2 == 0) {
            EXPECT_NEAR(std::fabs(m.FRAME[1].FF6[6]), P * a * b * b / (L * L), 1e-6);
        }
        // Vertical equilibrium of the end shears.
        EXPECT_NEAR(std::fabs(m.FRAME[1].FF6[2] + m.FRAME[1].FF6[8]), P, 1e-9 * P);
    }
}

TEST(PointLoad, SeveralPerMemberAddUpAndAnEndLoadGoesToItsNode) {
    // Two loads at once give the sum of each alone; a load at RD = 0 is the joint load of node I.
    const double L = 3000;
    const auto ends = [&](std::vector<TLOAD> loads) {
        Model m = beam(L);
        fixAll(m, 1);
        fixAll(m, 2);
        addFrame(m, 1, 2);
        addCase(m, "P");
        for (TLOAD& l : loads) addLoad(m, l);
        solveCase(m, 1);
        return m.FRAME[1].FF6;
    };
    const auto one = ends({pointLoad(1, LOAD_DIR_3, 0.3, 500, "P")});
    const auto two = ends({pointLoad(1, LOAD_DIR_GLOBAL_Y, 0.7, -800, "P")});
    const auto both = ends({pointLoad(1, LOAD_DIR_3, 0.3, 500, "P"), pointLoad(1, LOAD_DIR_GLOBAL_Y, 0.7, -800, "P")});
    for (std::size_t i = 1; i <= 12; ++i) EXPECT_NEAR(both[i], one[i] + two[i], 1e-9 * 1e6) << i;
    const auto atI = ends({pointLoad(1, LOAD_DIR_GLOBAL_Z, 0, -1000, "P")});
    for (std::size_t i = 1; i <= 12; ++i) EXPECT_NEAR(atI[i], i == 2 || i == 3 ? atI[i] : 0.0, 1e-6) << i;
}

TEST(PointLoad, FileLinesReadBackRefusalsAndOpenSees) {
    Workspace ws;
    Model m = beam(3000);
    fixAll(m, 1);
    fix(m, 2, {3});
    addFrame(m, 1, 2);
    addCase(m, "DEAD");
    addLoad(m, pointLoad(1, LOAD_DIR_2, 0.25, -15000, "DEAD"));
    addLoad(m, pointLoad(1, LOAD_DIR_GLOBAL_X, 1.0 / 3, 1234.5678, "DEAD"));
    TLOAD settle;
    settle.TY = LOAD_DISPLACEMENT, settle.NUM = 2, settle.LCASE = "DEAD", settle.F3 = -10;
    addLoad(m, settle);
    TLOAD heat;
    heat.TY = LOAD_TEMPERATURE, heat.NUM = 1, heat.LCASE = "DEAD", heat.F1 = 30, heat.F2 = 10;
    addLoad(m, heat);
    const std::vector<std::string> lines = s2kLines(m);
    const Model back = readS2kModel(lines, ws.display.COLOR_TABLE);
    ASSERT_EQ(back.NUM_LOAD, 4);
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(back.LOAD[k], m.LOAD[k]) << k;
    EXPECT_EQ(s2kLines(back), lines);
    const std::string text = [&] {
        std::string t;
        for (const std::string& l : lines) t += l + "\n";
        return t;
    }();
    EXPECT_NE(text.find("    TYPE=CONCENTRATED\n      ADD=1  RD=0.25  U2=-15000\n"), std::string::npos) << text;
    EXPECT_NE(text.find("    TYPE=DISPLACEMENT\n      ADD=2  U3=-10\n"), std::string::npos) << text;
    EXPECT_NE(text.find("    TYPE=TEMPERATURE\n      ADD=1  T=30  T2=10  T3=0\n"), std::string::npos) << text;

    // Refused, naming the line.
    const std::vector<std::string> head = {"JOINT", "  1  X=0  Y=0  Z=0", "  2  X=3000  Y=0  Z=0", "RESTRAINT",
                                           "  ADD=1  DOF=U1,U2,U3,R1,R2,R3", "  ADD=2  DOF=U3", "MATERIAL",
                                           "  NAME=CONC  E=25500  U=0.2", "FRAME SECTION",
                                           "  NAME=B  MAT=CONC  SH=R  T=500,200", "FRAME", "  1  J=1,2  SEC=B",
                                           "LOAD", "  NAME=DEAD"};
    struct Case {
        std::vector<std::string> tail;
        std::string message;
    };
    const Case refused[] = {
        {{"    TYPE=CONCENTRATED", "      ADD=1  RD=1.5  U2=-1"}, "Line 16:"},
        {{"    TYPE=CONCENTRATED", "      ADD=1  RD=0.5  U2=-1  U3=4"}, "two directions"},
        {{"    TYPE=CONCENTRATED", "      ADD=1  RD=0.5"}, "no direction"},
        {{"    TYPE=CONCENTRATED", "      ADD=9  RD=0.5  U2=-1"}, "Line 16:"},
        {{"    TYPE=DISPLACEMENT", "      ADD=2  U1=-10"}, "free"},
        {{"    TYPE=DISPLACEMENT", "      ADD=7  U3=-10"}, "Line 16:"},
        {{"    TYPE=TEMPERATURE", "      ADD=1  T=warm"}, "Line 16:"},
    };
    for (const Case& c : refused) {
        std::vector<std::string> file = head;
        file.insert(file.end(), c.tail.begin(), c.tail.end());
        try {
            readS2kModel(file, ws.display.COLOR_TABLE);
            ADD_FAILURE() << "accepted: " << c.tail.back();
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    std::vector<std::string> ok = head;
    ok.insert(ok.end(), {"    TYPE=DISPLACEMENT", "      ADD=2  U3=-10.0", "    TYPE=CONCENTRATED", "      ADD=1  RD=0.25  U2=-15000"});
    const Model read = readS2kModel(ok, ws.display.COLOR_TABLE);
    ASSERT_EQ(read.NUM_LOAD, 2);
    EXPECT_EQ(read.LOAD[1].TY, LOAD_DISPLACEMENT);
    EXPECT_EQ(read.LOAD[1].F3, -10.0);
    EXPECT_EQ(read.LOAD[2].TY, LOAD_POINT);
    EXPECT_EQ(read.LOAD[2].RD1, 0.25);

    // OpenSees: Py Pz xL Px, its local z being axis 2 (as for distributed loads); the settled
    // direction by sp, not fix.
    Model tcl = back;
    const std::vector<std::string> script = GENOPENSEES(tcl, 1);
    const auto has = [&](const std::string& s) {
        for (const std::string& l : script)
            if (l == s) return true;
        ADD_FAILURE() << "no line " << s << " in\n" << [&] {
            std::string all;
            for (const std::string& l : script) all += l + "\n";
            return all;
        }();
        return false;
    };
    EXPECT_TRUE(has("eleLoad -ele 1 -type -beamPoint 0 -1.500E+004 2.500E-001 0"));
    EXPECT_TRUE(has("sp 2 3 -1.000E+001"));
    EXPECT_TRUE(has("fix 2 0 0 0 0 0 0;"));
    EXPECT_TRUE(has("constraints Transformation"));
}

TEST(Settlement, TwoSpanBeamWithASettledMiddleSupport) {
    // Spans L, pins at 0, L, 2L; the middle support settles by D. Without it the beam spans 2L
    // and a force R at the middle deflects it by R (L^3 / (6 E I) + L / (2 G As)): R is the
    // middle reaction (pulling down), R / 2 each end (up), the middle moment R L / 2.
    const double L = 5000, D = 10;
    Model m = newModel();
    addNode(m, 0, 0, 0);
    addNode(m, L, 0, 0);
    addNode(m, 2 * L, 0, 0);
    fix(m, 1, {1, 2, 3, 4});
    fix(m, 2, {2, 3});
    fix(m, 3, {2, 3});
    addFrame(m, 1, 2);
    addFrame(m, 2, 3);
    addCase(m, "SETTLE");
    TLOAD s;
    s.TY = LOAD_DISPLACEMENT, s.NUM = 2, s.LCASE = "SETTLE", s.F3 = -D;
    addLoad(m, s);
    const GlobalSystem sys = solveCase(m, 1);
    const TSECTION& sec = m.SEC[1];
    const double E = m.MAT[1].E, G = m.MAT[1].G;
    const double R = D / (L * L * L / (6 * E * sec.B3) + L / (2 * G * sec.S2));
    EXPECT_NEAR(disp(sys, 2, 3), -D, 1e-12);
    ElementWork w;
    const std::vector<Reaction> r = computeReactions(m, 1, w);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_NEAR(r[0].R[3], R / 2, 1e-9 * R);
    EXPECT_NEAR(r[1].R[3], -R, 1e-9 * R);
    EXPECT_NEAR(r[2].R[3], R / 2, 1e-9 * R);
    EXPECT_NEAR(std::fabs(m.FRAME[1].FF6[12]), R * L / 2, 1e-9 * R * L);
    // The reactions balance (no load is applied).
    const Totals t = reactionTotals(m, r);
    for (std::size_t d = 1; d <= 6; ++d) EXPECT_NEAR(t[d], 0.0, 1e-9 * R * L) << d;
}

TEST(Settlement, AFreeDirectionIsRefusedAndAZeroOneChangesNothing) {
    Model m = beam(3000);
    fixAll(m, 1);
    addFrame(m, 1, 2);
    addCase(m, "S");
    TLOAD s;
    s.TY = LOAD_DISPLACEMENT, s.NUM = 2, s.LCASE = "S", s.F3 = -5;
    addLoad(m, s);
    EXPECT_THROW(solveCase(m, 1), ELoadError);
    m.LOAD[1].F3 = 0;
    addJointLoad(m, "S", 2, 0, 0, -100);
    const GlobalSystem sys = solveCase(m, 1);
    EXPECT_LT(disp(sys, 2, 3), 0.0);
    // A fixed-fixed beam whose end J settles by D and turns by t: the clamp moments of
    // 6 E I D / L^2 (1 + phi) and the rotation's (4 + phi, 2 - phi) E I t / (L (1 + phi)).
    Model f = beam(4000);
    fixAll(f, 1);
    fixAll(f, 2);
    addFrame(f, 1, 2);
    addCase(f, "S");
    TLOAD t;
    t.TY = LOAD_DISPLACEMENT, t.NUM = 2, t.LCASE = "S", t.F3 = -8;
    addLoad(f, t);
    solveCase(f, 1);
    CALC_FRAME_SEC(f);
    const double E = f.MAT[1].E, G = f.MAT[1].G, I = f.SEC[1].B3, L = 4000;
    const double phi = 12 * E * I / (G * f.SEC[1].S2 * L * L);
    const double M = 6 * E * I * 8 / (L * L * (1 + phi));
    EXPECT_NEAR(std::fabs(f.FRAME[1].FF6[6]), M, 1e-9 * M);
    EXPECT_NEAR(std::fabs(f.FRAME[1].FF6[12]), M, 1e-9 * M);
}

TEST(Temperature, FixedFixedBarUniformAndGradient) {
    // N = E A alpha T (compression) for a uniform change; a difference T2 across the depth h2
    // gives the moment E I33 alpha T2 / h2, T3 across the width E I22 alpha T3 / h3, no shear.
    const double L = 3000;
    for (const bool general : {false, true}) {
        Model m = beam(L);
        int sec = 1;
        if (general) {
            const SectionProperties p = *sectionProperties(m.SEC[1]);
            sec = addGeneral(m, p.A, p.S2, p.S3, p.T, p.B2, p.B3);
        }
        fixAll(m, 1);
        fixAll(m, 2);
        addFrame(m, 1, 2, sec);
        addCase(m, "T");
        TLOAD h;
        h.TY = LOAD_TEMPERATURE, h.NUM = 1, h.LCASE = "T", h.F1 = 30, h.F2 = 20, h.F3 = -12;
        addLoad(m, h);
        solveCase(m, 1);
        const TSECTION& rect = m.SEC[1];   // 500 deep (axis 2), 200 wide (axis 3)
        const double E = m.MAT[1].E, alpha = m.MAT[1].A;
        ASSERT_EQ(alpha, 0.0000117);
        const double A = rect.T1 * rect.T2, I33 = rect.T2 * std::pow(rect.T1, 3) / 12, I22 = rect.T1 * std::pow(rect.T2, 3) / 12;
        const auto& F = m.FRAME[1].FF6;
        const double N = E * A * alpha * 30;
        EXPECT_NEAR(F[1], N, 1e-9 * N) << general;   // compression: pushes node I's end towards J
        EXPECT_NEAR(F[7], -N, 1e-9 * N);
        EXPECT_NEAR(std::fabs(F[6]), E * I33 * alpha * 20 / 500, 1e-8 * E * I33 * alpha * 20 / 500);
        EXPECT_NEAR(F[12], -F[6], 1e-9 * std::fabs(F[6]));
        EXPECT_NEAR(std::fabs(F[5]), E * I22 * alpha * 12 / 200, 1e-8 * E * I22 * alpha * 12 / 200);
        for (const std::size_t v : {2, 3, 8, 9}) EXPECT_NEAR(F[v], 0.0, 1e-6 * N) << v;
        // The diagram: P = -N all along, M3 constant.
        const MemberDiagram d = memberDiagram(L, F, {});
        EXPECT_NEAR(d.value(COMP_P, L / 3), -N, 1e-9 * N);
        // Held at both ends the member stays straight: its end moments undo the curvature.
        const MemberDeflection def =
            memberDeflection(L, memberRigidity(m, 1), FrameEndVector{}, {}, memberThermal(m, 1, LoadSet{{"T", 1}}));
        for (std::size_t a = 0; a < 3; ++a) EXPECT_NEAR(def.values(L / 2)[a], 0.0, 1e-9) << a;
    }
}

TEST(Temperature, FreeCantileverMovesAndCarriesNothing) {
    // Clamped at I only: the tip moves alpha T L along the member and, hotter on the face of
    // +axis 2 (up), bows down by alpha T2 L^2 / (2 h) and turns alpha T2 L / h; no force.
    const double L = 2500;
    Model m = beam(L);
    fixAll(m, 1);
    addFrame(m, 1, 2);
    addCase(m, "T");
    TLOAD h;
    h.TY = LOAD_TEMPERATURE, h.NUM = 1, h.LCASE = "T", h.F1 = 40, h.F2 = 25;
    addLoad(m, h);
    const GlobalSystem sys = solveCase(m, 1);
    const double alpha = m.MAT[1].A, k = alpha * 25 / 500;
    EXPECT_NEAR(disp(sys, 2, 1), alpha * 40 * L, 1e-9);
    EXPECT_NEAR(disp(sys, 2, 3), -k * L * L / 2, 1e-9);
    EXPECT_NEAR(std::fabs(disp(sys, 2, 5)), k * L, 1e-12);
    for (std::size_t i = 1; i <= 12; ++i) EXPECT_NEAR(m.FRAME[1].FF6[i], 0.0, 1e-6) << i;
    // Along the member: u1 = alpha T x, u2 = -k x^2 / 2 (stored axis 2 up).
    std::vector<NodeDisplacement> u(3);
    for (int n = 1; n <= 2; ++n)
        for (std::size_t d = 0; d < 6; ++d) u[static_cast<std::size_t>(n)][d] = disp(sys, n, static_cast<int>(d) + 1);
    const MemberDeflection def = memberDeflection(L, memberRigidity(m, 1), frameEndDisplacements(m, 1, u), {},
                                                  memberThermal(m, 1, LoadSet{{"T", 1}}));
    for (const double x : {L / 3, L / 2, L}) {
        EXPECT_NEAR(def.values(x)[0], alpha * 40 * x, 1e-9) << x;
        EXPECT_NEAR(def.values(x)[1], -k * x * x / 2, 1e-9) << x;
    }
    // A material without thermal expansion refuses the load, naming the material.
    m.MAT[1].A = 0;
    EXPECT_THROW(solveCase(m, 1), ELoadError);
}

TEST(MemberLoadRecords, FollowDeletedFramesAndNodesFreedDirectionsAndCountInInfo) {
    // Two frames 1-2 and 2-3, each with a point and a temperature load; a settlement at node 3.
    Model m = newModel();
    addNode(m, 0, 0, 0);
    addNode(m, 3000, 0, 0);
    addNode(m, 6000, 0, 0);
    fixAll(m, 1);
    fixAll(m, 3);
    addFrame(m, 1, 2);
    addFrame(m, 2, 3);
    addCase(m, "DEAD");
    for (int f = 1; f <= 2; ++f) {
        addLoad(m, pointLoad(f, LOAD_DIR_2, 0.5, -1000.0 * f, "DEAD"));
        TLOAD h;
        h.TY = LOAD_TEMPERATURE, h.NUM = f, h.LCASE = "DEAD", h.F1 = 10.0 * f;
        addLoad(m, h);
    }
    TLOAD s;
    s.TY = LOAD_DISPLACEMENT, s.NUM = 3, s.LCASE = "DEAD", s.F3 = -4;
    addLoad(m, s);

    // kavrel-batch info counts them.
    const std::string path = testing::TempDir() + "kavrel_member_loads_info.s2k";
    {
        std::ofstream out(path, std::ios::binary);
        for (const std::string& l : s2kLines(m)) out << l << "\r\n";
    }
    const BatchResult info = runBatch("info \"" + path + "\"");
    EXPECT_EQ(info.code, 0) << info.err;
    EXPECT_NE(info.out.find("point loads 2\nsettlements 1\ntemperature loads 2\ngeneral sections 0\n"), std::string::npos) << info.out;

    // Deleting frame 1: its loads go, frame 2 (moved into number 1) keeps its own.
    RecordingUi ui;
    Model d = m;
    ASSERT_TRUE(DELETE_FRAME(d, ui, 1, 2));
    ASSERT_EQ(d.NUM_LOAD, 3);
    EXPECT_EQ(d.LOAD[1].TY, LOAD_POINT);
    EXPECT_EQ(d.LOAD[1].NUM, 1);
    EXPECT_EQ(d.LOAD[1].F1, -2000.0);
    EXPECT_EQ(d.LOAD[2].TY, LOAD_TEMPERATURE);
    EXPECT_EQ(d.LOAD[2].F1, 20.0);
    EXPECT_EQ(d.LOAD[3].TY, LOAD_DISPLACEMENT);

    // Deleting node 3 with its frame: its settlement is zeroed, as joint loads are.
    Model n = m;
    DELETE_NODE_FRAME(n, ui, 3);
    for (int k = 1; k <= n.NUM_LOAD; ++k)
        if (n.LOAD[k].TY == LOAD_DISPLACEMENT) {
            EXPECT_EQ(n.LOAD[k].F3, 0.0);
        }

    // Freeing the settled direction removes the settlement and says so.
    Model r = m;
    r.selectNode(3);
    Restraints pinned{false, true, true, false, false, false, false};   // U1, U2 only
    const std::string said = dropFreedSettlements(r, pinned);
    EXPECT_NE(said.find("Node 3, case DEAD: the settlement U3=-4 is removed"), std::string::npos) << said;
    EXPECT_EQ(r.LOAD[5].F3, 0.0);
}
