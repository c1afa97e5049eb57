// The OpenSees script: the worked model line for line, the empty model, full precision, the
// restraint of nodes no frame uses, recorder blocks, loads, orientation vectors read back from
// the text, the script file and the batch command.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "BatchRunner.h"
#include "base/NumberFormat.h"
#include "io/S2kReader.h"
#include "workspace/WorkspaceFiles.h"
#include "model/Editing.h"
#include "base/Errors.h"
#include "opensees/TclWriter.h"
#include "model/LocalAxes.h"

using namespace kavrel;

namespace {

using Lines = std::vector<std::string>;

void fixAll(TNODE& n) {
    for (int dof = 1; dof <= 6; ++dof) n.FIX[static_cast<std::size_t>(dof)] = 1;
}

// Node 1 fixed at the origin, node 2 free 3000 mm above it, one vertical frame between them
// of a section whose properties are given directly (a shape code the section computation
// leaves alone), a joint load on node 2 in each of the cases DEAD and LIVE.
Workspace workedModel() {
    Workspace ws;
    Model& m = ws.model;
    ADD_NEW_NODE(ws.model, *ws.ui, 0, 0, 0);
    ADD_NEW_NODE(ws.model, *ws.ui, 0, 0, 3000);
    fixAll(m.NODE[1]);
    m.setMaterialCount(1);
    m.MAT[1].NAME = "STEEL";
    m.MAT[1].TY = 1;
    m.MAT[1].E = 200000;
    m.MAT[1].U = 0.25;
    m.setSectionCount(1);
    TSECTION& s = m.SEC[1];
    s.SHAPE = 0;
    s.MAT = 1;
    s.A = 6000;
    s.T = 200000;
    s.B3 = 8.0e7;
    s.B2 = 1.0e7;
    ADD_NEW_FRAME(ws.model, *ws.ui, 1, 2);
    m.setLoadCount(2);
    m.LOAD[1] = TLOAD{2, LOAD_JOINT, "DEAD", 0, 10000, 0, 0, 0, 0, 0};
    m.LOAD[2] = TLOAD{2, LOAD_JOINT, "LIVE", 0, 0, 0, -5000, 0, 0, 0};
    return ws;
}

// Splits a line at blanks.
Lines words(const std::string& line) {
    std::istringstream in(line);
    Lines out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

std::string temp(const std::string& name) {
    const std::string dir = testing::TempDir() + "kavrel_tcl_writer";
    std::filesystem::create_directories(dir);
    return dir + "/" + name;
}

}  // namespace

TEST(TclWriter, WorkedModelLineForLine) {
    Workspace ws = workedModel();
    const Lines expected = {
        "wipe",
        "puts \"System\"",
        "model basic -ndm 3 -ndf 6",
        "puts \"restraint\"",
        "node 1 0.000E+000 0.000E+000 0.000E+000",
        "node 2 0.000E+000 0.000E+000 3.000E+003",
        "fix 1 1 1 1 1 1 1;",
        "puts \"material\"",
        "uniaxialMaterial Elastic 1 2.000E+005",
        "puts \"transformation\"",
        "geomTransf Linear 1 1.000 0.000 0.000 ",
        "puts \"element\"",
        "element elasticBeamColumn 1 1 2 6.000E+003 2.000E+005 8.000E+004 2.000E+005 8.000E+007 "
        "1.000E+007 1",
        "puts \"recorder\"",
        "recorder Node -file node0.out -time -nodeRange 1 2 -dof 1 2 3 disp",
        "recorder Element -file ele0.out -time -eleRange 1 1 localForce",
        "puts \"loading\"",
        "## Load Case = DEAD",
        "pattern Plain 1 Linear {",
        "load 2 1.000E+004 0.000E+000 0.000E+000 0.000E+000 0.000E+000 0.000E+000",
        "}",
        "puts \"analysis\"",
        "constraints Plain",
        "numberer Plain",
        "system BandGeneral",
        "test EnergyIncr 1.0e-6 200",
        "algorithm Newton",
        "integrator LoadControl 1.000E+000",
        "analysis Static",
        "analyze 1",
    };
    EXPECT_EQ(GENOPENSEES(ws.model, ws.ANA_CASE), expected);
    // G = 80000 came from the material's E and U, recomputed by the generation.
    EXPECT_EQ(ws.model.MAT[1].G, 80000.0);
    EXPECT_EQ(GENOPENSEES(ws.model, ws.ANA_CASE), expected);  // a second generation gives the same text
}

TEST(TclWriter, EmptyModelGivesTheFixedLines) {
    Workspace ws;  // the new model: no nodes, frames or loads, its material not of type 1
    const Lines expected = {
        "wipe",
        "puts \"System\"",
        "model basic -ndm 3 -ndf 6",
        "puts \"restraint\"",
        "puts \"material\"",
        "puts \"transformation\"",
        "puts \"element\"",
        "puts \"recorder\"",
        "puts \"loading\"",
        "## Load Case = DEAD",
        "pattern Plain 1 Linear {",
        "}",
        "puts \"analysis\"",
        "constraints Plain",
        "numberer Plain",
        "system BandGeneral",
        "test EnergyIncr 1.0e-6 200",
        "algorithm Newton",
        "integrator LoadControl 1.000E+000",
        "analysis Static",
        "analyze 1",
    };
    EXPECT_EQ(GENOPENSEES(ws.model, ws.ANA_CASE), expected);
}

TEST(TclNumbers, ShortFormWhenExactMoreDigitsOtherwise) {
    struct ECase {
        double v;
        const char* text;
    };
    const ECase eCases[] = {
        {10000, "1.000E+004"},
        {0, "0.000E+000"},
        {0.1 + 0.2, "3.000E-001"},  // floating-point noise below the tolerance keeps the form
        {12345.6, "1.23456E+004"},
        {-1234.5678, "-1.2345678E+003"},
        {3.141592653589793, "3.14159265359E+000"},
        {1.5e-7, "1.500E-007"},
    };
    for (const ECase& c : eCases) EXPECT_EQ(formatEExact(c.v, 4), c.text) << c.v;

    struct FCase {
        double v;
        double scale;
        const char* text;
    };
    const FCase fCases[] = {
        {1.0, 1, "1.000"},
        {1.2246467991473532e-16, 1, "0.000"},
        {-0.5, 1, "-0.500"},
        {0.8660254037844386, 1, "0.866025403784"},
        {0.7071067811865476, 1, "0.707106781187"},
        {1234.5678, 1234.5678, "1234.5678"},
    };
    for (const FCase& c : fCases) EXPECT_EQ(formatFExact(c.v, 3, c.scale), c.text) << c.v;
}

TEST(TclWriter, NonRoundValuesAndARotatedMemberKeepFullPrecision) {
    Workspace ws = workedModel();
    Model& m = ws.model;
    m.NODE[1].X = 12345.6;
    m.NODE[1].Y = -7.25;
    m.NODE[1].Z = 3000.05;
    m.NODE[2].X = 17345.6;  // the member now runs along +X
    m.NODE[2].Y = -7.25;
    m.NODE[2].Z = 3000.05;
    m.FRAME[1].ANG = 30;
    CALC_FRAME_TRANSF(m, 1);
    m.SEC[1].SHAPE = SHAPE_RECT;  // 600 x 300: T = 3707859375 exactly
    m.SEC[1].T1 = 600;
    m.SEC[1].T2 = 300;

    const Lines text = GENOPENSEES(ws.model, ws.ANA_CASE);
    EXPECT_EQ(text[4], "node 1 1.23456E+004 -7.250E+000 3.00005E+003");
    EXPECT_EQ(text[5], "node 2 1.73456E+004 -7.250E+000 3.00005E+003");
    EXPECT_EQ(text[10], "geomTransf Linear 1 0.000 -0.500 0.866025403784 ");
    EXPECT_EQ(text[12],
              "element elasticBeamColumn 1 1 2 1.800E+005 2.000E+005 8.000E+004 3.707859375E+009 "
              "5.400E+009 1.350E+009 1");
}

TEST(TclWriter, NodesNoFrameUsesAreFullyRestrained) {
    Workspace ws;
    Model& m = ws.model;
    for (double x : {0.0, 1000.0, 2000.0, 3000.0}) ADD_NEW_NODE(ws.model, *ws.ui, x, 0, 0);
    ADD_NEW_FRAME(ws.model, *ws.ui, 1, 2);
    m.NODE[1].FIX[3] = 1;  // used, vertical translation restrained
    m.NODE[4].FIX[1] = 1;  // unused and partly restrained: still one full line
    Lines text;
    GEN_NODE(m, text);
    const Lines expected = {
        "puts \"restraint\"",
        "node 1 0.000E+000 0.000E+000 0.000E+000",
        "node 2 1.000E+003 0.000E+000 0.000E+000",
        "node 3 2.000E+003 0.000E+000 0.000E+000",
        "node 4 3.000E+003 0.000E+000 0.000E+000",
        "fix 1 0 0 1 0 0 0;",
        "fix 3 1 1 1 1 1 1;",
        "fix 4 1 1 1 1 1 1;",
    };
    EXPECT_EQ(text, expected);
}

TEST(TclWriter, RecordersInBlocksOfAHundred) {
    struct Case {
        int nodes, frames;
        Lines lines;
    };
    const Case cases[] = {
        {250, 99,
         {"recorder Node -file node1.out -time -nodeRange 1 100 -dof 1 2 3 disp",
          "recorder Node -file node2.out -time -nodeRange 101 200 -dof 1 2 3 disp",
          "recorder Node -file node0.out -time -nodeRange 201 250 -dof 1 2 3 disp",
          "recorder Element -file ele0.out -time -eleRange 1 99 localForce"}},
        {100, 100,
         {"recorder Node -file node1.out -time -nodeRange 1 100 -dof 1 2 3 disp",
          "recorder Element -file ele1.out -time -eleRange 1 100 localForce"}},
        {1, 250,
         {"recorder Node -file node0.out -time -nodeRange 1 1 -dof 1 2 3 disp",
          "recorder Element -file ele1.out -time -eleRange 1 100 localForce",
          "recorder Element -file ele2.out -time -eleRange 101 200 localForce",
          "recorder Element -file ele0.out -time -eleRange 201 250 localForce"}},
    };
    for (const Case& c : cases) {
        Model m;
        m.setNodeCount(c.nodes);
        m.setFrameCount(c.frames);
        Lines text;
        GEN_RECORDER(m, text);
        Lines expected = {"puts \"recorder\""};
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(text, expected) << c.nodes << " nodes, " << c.frames << " frames";
    }
}

TEST(TclWriter, LoadPatternHoldsTheAnalysedCaseOnly) {
    Model m;
    BUILD_NEW_FILE(m);  // cases DEAD and LIVE
    m.setLoadCount(8);
    m.LOAD[1] = TLOAD{3, LOAD_JOINT, "DEAD", 0, 1.5, -2, 3, 0, 0, 12345.6};
    m.LOAD[2] = uniformFrameLoad(1, "DEAD", 1, -2.5);  // along axis 1: Wx
    m.LOAD[3] = uniformFrameLoad(2, "DEAD", 2, -2.5);  // along axis 2: Wz
    m.LOAD[4] = uniformFrameLoad(3, "DEAD", 3, -2.5);  // along axis 3: -Wy
    m.LOAD[5] = uniformFrameLoad(4, "DEAD", 7, -2.5);  // no such direction
    m.LOAD[6] = TLOAD{3, LOAD_JOINT, "LIVE", 0, 99};
    m.LOAD[7] = TLOAD{3, LOAD_JOINT, "dead", 0, 99};    // names compare case-sensitively
    m.LOAD[8] = TLOAD{3, 0, "DEAD", 0, 99};             // a record of no load kind

    Lines text;
    GEN_ANALYSIS(m, 1, text);
    const Lines loading(text.begin(), text.begin() + 8);
    const Lines expected = {
        "puts \"loading\"",
        "## Load Case = DEAD",
        "pattern Plain 1 Linear {",
        "load 3 1.500E+000 -2.000E+000 3.000E+000 0.000E+000 0.000E+000 1.23456E+004",
        "eleLoad -ele 1 -type -beamUniform 0 0 -2.500E+000",
        "eleLoad -ele 2 -type -beamUniform 0 -2.500E+000 0",
        "eleLoad -ele 3 -type -beamUniform 2.500E+000 0 0",
        "}",
    };
    EXPECT_EQ(loading, expected);
    EXPECT_EQ(text[8], "puts \"analysis\"");

    // Without load case names the first entry, empty, selects the records of no case.
    Model unnamed;
    unnamed.setLoadCount(2);
    unnamed.LOAD[1] = TLOAD{1, LOAD_JOINT, "", 0, 7};
    unnamed.LOAD[2] = TLOAD{1, LOAD_JOINT, "DEAD", 0, 8};
    Lines text2;
    GEN_ANALYSIS(unnamed, 1, text2);
    EXPECT_EQ(Lines(text2.begin() + 1, text2.begin() + 5),
              (Lines{"## Load Case = ", "pattern Plain 1 Linear {",
                     "load 1 7.000E+000 0.000E+000 0.000E+000 0.000E+000 0.000E+000 0.000E+000",
                     "}"}));
}

TEST(TclWriter, MaterialOfAnotherTypeHasNoLineButItsFramesCarryEAndG) {
    Workspace ws = workedModel();
    Model& m = ws.model;
    m.setMaterialCount(2);
    m.MAT[2].NAME = "OTHER";
    m.MAT[2].TY = 0;
    m.MAT[2].E = 30000;
    m.MAT[2].U = 0.25;
    m.SEC[1].MAT = 2;

    const Lines text = GENOPENSEES(ws.model, ws.ANA_CASE);
    EXPECT_EQ(Lines(text.begin() + 7, text.begin() + 10),
              (Lines{"puts \"material\"", "uniaxialMaterial Elastic 1 2.000E+005",
                     "puts \"transformation\""}));
    EXPECT_EQ(text[12],
              "element elasticBeamColumn 1 1 2 6.000E+003 3.000E+004 1.200E+004 2.000E+005 "
              "8.000E+007 1.000E+007 1");
}

// The script carries the I section as typed: with a bottom flange unlike its top one, the values
// worked by hand in the section property tests (A, J, I33, I22).
TEST(TclWriter, MonoSymmetricISectionCarriesItsOwnValues) {
    Workspace ws = workedModel();
    TSECTION& s = ws.model.SEC[1];
    s.SHAPE = SHAPE_I;
    s.T1 = 400, s.T2 = 200, s.T3 = 20, s.T4 = 10, s.T5 = 150, s.T6 = 30;
    const Lines text = GENOPENSEES(ws.model, ws.ANA_CASE);
    const auto element = std::find_if(text.begin(), text.end(), [](const std::string& l) {
        return l.rfind("element elasticBeamColumn 1 ", 0) == 0;
    });
    ASSERT_NE(element, text.end());
    const Lines w = words(*element);
    ASSERT_EQ(w.size(), 12u);
    const auto near = [](const std::string& value, double expected) {
        EXPECT_NEAR(std::stod(value), expected, 1e-12 * expected) << value;
    };
    near(w[5], 12000);                                        // A
    near(w[8], 6025000.0 / 3);                                // J
    near(w[9], 792700000.0 - 2345.0 * 2345.0 / 12 * 1000);    // Iy: about local axis 3
    near(w[10], 21800000);                                    // Iz: about local axis 2
}

TEST(TclWriter, FrameWithoutItsSectionOrMaterialIsReported) {
    Workspace ws = workedModel();
    ws.model.FRAME[1].SECNUM = 2;
    EXPECT_THROW(GENOPENSEES(ws.model, ws.ANA_CASE), EListError);
    ws.model.FRAME[1].SECNUM = 1;
    ws.model.SEC[1].MAT = 0;
    EXPECT_THROW(GENOPENSEES(ws.model, ws.ANA_CASE), EListError);
}

// Reads the script back: every element's orientation vector must be a unit vector
// perpendicular to the member between its two nodes, and equal to the stored axis 2.
TEST(TclWriter, OrientationVectorsArePerpendicularToTheirMembers) {
    struct Member {
        const char* what;
        double xi, yi, zi, xj, yj, zj, ang;
    };
    const Member members[] = {
        {"vertical up", 0, 0, 0, 0, 0, 3000, 0},
        {"vertical down", 5000, 0, 3000, 5000, 0, 0, 0},
        {"vertical up, 90", 0, 7000, 0, 0, 7000, 3000, 90},
        {"inclined in XZ", 10000, 0, 0, 14000, 0, 3000, 0},
        {"inclined, skew", 123.4, 567.8, 0, 4321.1, 2345.6, 2789.3, 0},
        {"horizontal, 30", 0, -3000, 0, 6000, -3000, 0, 30},
        {"inclined, skew, 47", 800, 900, 1000, -1234.5, 3456.7, 4321.9, 47},
        {"horizontal, skew, -120", 100, 200, 0, 3100, 4200, 0, -120},
    };
    Workspace ws = workedModel();
    Model& m = ws.model;
    m.setNodeCount(0);
    m.setFrameCount(0);
    for (const Member& b : members) {
        const int i = ADD_NEW_NODE(ws.model, *ws.ui, b.xi, b.yi, b.zi);
        const int j = ADD_NEW_NODE(ws.model, *ws.ui, b.xj, b.yj, b.zj);
        ASSERT_GT(i * j, 0) << b.what;
        const int k = ADD_NEW_FRAME(ws.model, *ws.ui, i, j);
        m.FRAME[k].ANG = b.ang;
        CALC_FRAME_TRANSF(m, k);
    }

    struct Vec {
        double x, y, z;
    };
    std::map<int, Vec> nodes, vectors;
    std::vector<Lines> elements;
    for (const std::string& line : GENOPENSEES(ws.model, ws.ANA_CASE)) {
        const Lines w = words(line);
        if (w.size() == 5 && w[0] == "node")
            nodes[std::stoi(w[1])] = {parseDouble(w[2]), parseDouble(w[3]), parseDouble(w[4])};
        else if (w.size() == 6 && w[0] == "geomTransf")
            vectors[std::stoi(w[2])] = {parseDouble(w[3]), parseDouble(w[4]), parseDouble(w[5])};
        else if (w.size() == 12 && w[0] == "element")
            elements.push_back(w);
    }
    ASSERT_EQ(static_cast<int>(elements.size()), m.NUM_FRAME);
    for (const Lines& w : elements) {
        const int k = std::stoi(w[2]);
        const Vec a = nodes.at(std::stoi(w[3]));
        const Vec b = nodes.at(std::stoi(w[4]));
        const Vec v = vectors.at(std::stoi(w[11]));
        const Vec axis{b.x - a.x, b.y - a.y, b.z - a.z};
        const double length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
        const char* what = members[k - 1].what;
        EXPECT_NEAR((v.x * axis.x + v.y * axis.y + v.z * axis.z) / length, 0, 1e-11) << what;
        EXPECT_NEAR(v.x * v.x + v.y * v.y + v.z * v.z, 1, 1e-11) << what;
        const TFRAME& f = m.FRAME[k];
        EXPECT_NEAR(v.x, f.TX, 1e-12) << what;
        EXPECT_NEAR(v.y, f.TY, 1e-12) << what;
        EXPECT_NEAR(v.z, f.TZ, 1e-12) << what;
    }
}

TEST(TclWriter, FileEndsEveryLineWithCrLfAndReplacesTheOldFile) {
    const std::string path = temp("script.tcl");
    {
        std::ofstream old(path, std::ios::binary);
        old << "an older and much longer script that must disappear entirely\n";
    }
    writeTclFile(path, {"OpenSEES Tcl File", "# edited by hand: \xC3\xA9t\xC3\xA9", ""});
    EXPECT_EQ(readWhole(path), "OpenSEES Tcl File\r\n# edited by hand: \xE9t\xE9\r\n\r\n");

    const std::string missingDir = temp("no such folder") + "/script.tcl";
    EXPECT_THROW(writeTclFile(missingDir, {"wipe"}), EFileError);
    EXPECT_FALSE(std::filesystem::exists(missingDir));
}

TEST(TclBatch, WritesTheScriptToStandardOutputOrAFile) {
    const std::string model = temp("portal.s2k");
    {
        std::ofstream s2k(model, std::ios::binary);
        s2k << "SYSTEM\r\n"
               "  DOF=UX,UY,UZ,RX,RY,RZ  LENGTH=mm  FORCE=N\r\n"
               "\r\n"
               "JOINT\r\n"
               "  1  X=0.000  Y=0.000  Z=0.000\r\n"
               "  2  X=1234.500  Y=0.000  Z=3000.000\r\n"
               "  3  X=5000.000  Y=0.000  Z=0.000\r\n"
               "\r\n"
               "RESTRAINT\r\n"
               "  ADD=1  DOF=U1,U2,U3,R1,R2,R3,\r\n"
               "\r\n"
               "MATERIAL\r\n"
               "  NAME=CONC  IDES=S  W=7.681955E-05\r\n"
               "    T=0  E=25500.0  U=0.2  A=.0000117  FY=344.7379\r\n"
               "\r\n"
               "FRAME SECTION\r\n"
               "  NAME=B300X600 MAT=CONC SH=R T=600.00,300.00\r\n"
               "\r\n"
               "FRAME\r\n"
               "  1  J=1,2  SEC=B300X600  NSEG=2  ANG=0.00\r\n"
               "\r\n"
               "LOAD\r\n"
               "  NAME=DEAD\r\n"
               "    TYPE=FORCE\r\n"
               "      ADD=2  UX=1000.00  UY=0.00  UZ=0.00  RX=0.00  RY=0.00  RZ=0.00\r\n"
               "    TYPE=DISTRIBUTED\r\n"
               "      ADD=1  RD=0,1  UZ=-2,-2\r\n"
               "  NAME=LIVE\r\n"
               "    TYPE=FORCE\r\n"
               "\r\n"
               "END\r\n";
    }
    Workspace ws;
    openModelFile(ws, model);
    const Lines script = GENOPENSEES(ws.model, ws.ANA_CASE);
    const std::string expected = tclFileBytes(script);
    for (const char* line : {"node 2 1.2345E+003 0.000E+000 3.000E+003\r\n",
                             "fix 3 1 1 1 1 1 1;\r\n",
                             "eleLoad -ele 1 -type -beamUniform "})
        EXPECT_NE(expected.find(line), std::string::npos) << line;
    {
        // UZ=-2 is 2 N/mm downwards along global Z on the inclined frame from (0, 0, 0) to
        // (1234.5, 0, 3000). By OpenSees's own axes: x along the member, y = v x x with v the
        // exported axis 2 (vertical plane, pointing up), z = x x y. Wx = g . x = -2 x 3000 / L,
        // Wz = g . z = -2 x 1234.5 / L (z is (-3000, 0, 1234.5) / L), Wy = 0.
        const std::size_t at = expected.find("eleLoad -ele 1 -type -beamUniform ");
        ASSERT_NE(at, std::string::npos);
        std::istringstream in(expected.substr(at + 34, expected.find('\r', at) - at - 34));
        double wy = 1, wz = 0, wx = 0;
        in >> wy >> wz >> wx;
        const double L = std::sqrt(1234.5 * 1234.5 + 3000.0 * 3000.0);
        EXPECT_NEAR(wy, 0.0, 1e-12);
        EXPECT_NEAR(wz, -2 * 1234.5 / L, 1e-9);
        EXPECT_NEAR(wx, -2 * 3000.0 / L, 1e-9);
    }

    const BatchResult toStdout = runBatch("tcl \"" + model + "\"");
    EXPECT_EQ(toStdout.code, 0) << toStdout.err;
    EXPECT_EQ(toStdout.out, expected);

    const std::string file = temp("portal.tcl");
    std::filesystem::remove(file);
    const BatchResult toFile = runBatch("tcl -o \"" + file + "\" \"" + model + "\"");
    EXPECT_EQ(toFile.code, 0) << toFile.err;
    EXPECT_EQ(toFile.out, "");
    EXPECT_EQ(readWhole(file), expected);

    // --case chooses the load case; a number the model does not have is bad usage.
    ws.ANA_CASE = 2;
    const std::string live = tclFileBytes(GENOPENSEES(ws.model, ws.ANA_CASE));
    EXPECT_NE(live, expected);
    EXPECT_NE(live.find("pattern Plain 2 Linear {"), std::string::npos);
    const BatchResult second = runBatch("tcl --case 2 \"" + model + "\"");
    EXPECT_EQ(second.code, 0) << second.err;
    EXPECT_EQ(second.out, live);
    EXPECT_EQ(runBatch("tcl --case 1 \"" + model + "\"").out, expected);
    const struct {
        const char* number;
        const char* message;
    } refused[] = {
        {"3", "load case 3 is not in the model (it has 2 load cases)"},
        {"0", "load case 0 is not in the model"},
        {"-1", "load case -1 is not in the model"},
        {"x", "--case needs a load case number, not 'x'"},
        {"2x", "--case needs a load case number, not '2x'"},
    };
    for (const auto& c : refused) {
        const BatchResult r = runBatch(std::string("tcl --case ") + c.number + " \"" + model + "\"");
        EXPECT_EQ(r.code, 2) << c.number;
        EXPECT_EQ(r.out, "") << c.number;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.number << ": " << r.err;
    }
}

TEST(TclBatch, UsageAndReadErrors) {
    struct Case {
        const char* args;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {"tcl", 2, "no model file"},
        {"tcl a.s2k b.s2k", 2, "more than one model file"},
        {"tcl a.s2k -x", 2, "unknown option '-x'"},
        {"tcl a.s2k -o", 2, "-o needs a file name"},
        {"tcl /nonexistent/model.s2k", 1, "/nonexistent/model.s2k"},
    };
    for (const Case& c : cases) {
        const BatchResult r = runBatch(c.args);
        EXPECT_EQ(r.code, c.code) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
        EXPECT_EQ(r.out, "") << c.args;
    }
}

// Joint masses become "mass" commands after the restraints (translations as stored, no
// rotational mass); the eigen block comes last, only when asked for, and writes the periods.
TEST(TclWriter, MassesAndTheEigenBlock) {
    Workspace ws = workedModel();
    Lines text = GENOPENSEES(ws.model, ws.ANA_CASE);
    EXPECT_EQ(std::count(text.begin(), text.end(), "puts \"mass\""), 0);
    EXPECT_EQ(std::count(text.begin(), text.end(), "puts \"eigen\""), 0);

    ws.model.NODE[2].M = {0, 2.5, 2.5, 0.125};
    text = GENOPENSEES(ws.model, ws.ANA_CASE, 3);
    const auto mass = std::find(text.begin(), text.end(), "puts \"mass\"");
    ASSERT_NE(mass, text.end());
    EXPECT_EQ(*(mass - 1), "fix 1 1 1 1 1 1 1;");
    EXPECT_EQ(*(mass + 1), "mass 2 2.500E+000 2.500E+000 1.250E-001 0 0 0");
    EXPECT_EQ(*(mass + 2), "puts \"material\"");
    const auto eigen = std::find(text.begin(), text.end(), "puts \"eigen\"");
    ASSERT_NE(eigen, text.end());
    EXPECT_EQ(*(eigen - 1), "analyze 1");
    EXPECT_EQ(Lines(eigen, text.end()),
              (Lines{"puts \"eigen\"", "set lambda [eigen 3]", "set periods [open periods.out w]", "set mode 0",
                     "foreach lam $lambda {", "    incr mode",
                     "    puts $periods \"$mode [expr 2.0 * acos(-1.0) / sqrt($lam)]\"", "}", "close $periods"}));

    // kavrel-batch tcl --modes N writes the same script.
    const std::string model = temp("masses.s2k");
    {
        std::ofstream out(model, std::ios::binary);
        out << "JOINT\r\n  1  X=0  Y=0  Z=0\r\n  2  X=0  Y=0  Z=3000\r\n\r\n"
               "RESTRAINT\r\n  ADD=1  DOF=U1,U2,U3,R1,R2,R3\r\n\r\n"
               "MASS\r\n  ADD=2  U1=2.5  U2=2.5  U3=0\r\n\r\n"
               "MATERIAL\r\n  NAME=STEEL  IDES=S\r\n    T=0  E=200000  U=0.25\r\n\r\n"
               "FRAME SECTION\r\n  NAME=S1  MAT=STEEL  SH=R  T=300,200\r\n\r\n"
               "FRAME\r\n  1  J=1,2  SEC=S1  NSEG=2  ANG=0.00\r\n\r\n"
               "LOAD\r\n  NAME=DEAD\r\n    TYPE=FORCE\r\n\r\nEND\r\n";
    }
    Workspace read;
    openModelFile(read, model);
    const std::string expected = tclFileBytes(GENOPENSEES(read.model, read.ANA_CASE, 2));
    EXPECT_NE(expected.find("mass 2 2.500E+000 2.500E+000 0.000E+000 0 0 0\r\n"), std::string::npos);
    BatchResult r = runBatch("tcl --modes 2 \"" + model + "\"");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, expected);
    // Four modes of two massed directions: the modal analysis's note, and the two that exist.
    r = runBatch("tcl --modes 4 \"" + model + "\"");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(r.err, "Only 2 modes exist: the masses sit on 2 free degrees of freedom. 4 modes were asked for; "
                     "computing 2.\n");
    EXPECT_EQ(runBatch("tcl --modes 0 \"" + model + "\"").code, 2);
}
