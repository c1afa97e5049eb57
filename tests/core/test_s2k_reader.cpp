// The s2k reader: the worked examples line by line, block location, numbering and name
// look-ups, section colours, and all-or-nothing failures that name the file line.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>

#include "BatchRunner.h"
#include "RecordingUi.h"
#include "io/S2kReader.h"
#include "workspace/WorkspaceFiles.h"
#include "io/S2kWriter.h"
#include "io/TextFile.h"
#include "base/Errors.h"

using namespace kavrel;

namespace {

using Blocks = std::map<std::string, std::vector<std::string>>;

// A small valid model: five nodes on a line, one material, one section, four frames, load
// cases DEAD and LIVE. Blocks given in `changes` replace the defaults.
Blocks defaultBlocks() {
    return {
        {"JOINT",
         {"  1  X=0.000  Y=0.000  Z=0.000", "  2  X=0.000  Y=0.000  Z=3000.000",
          "  3  X=1000.000  Y=0.000  Z=3000.000", "  4  X=2000.000  Y=0.000  Z=3000.000",
          "  5  X=3000.000  Y=0.000  Z=3000.000"}},
        {"RESTRAINT", {"  ADD=1  DOF=U1,U2,U3,R1,R2,R3,"}},
        {"MATERIAL",
         {"  NAME=CONC  IDES=S  W=7.681955E-05",
          "    T=0  E=25500.0  U=0.2  A=.0000117  FY=344.7379"}},
        {"FRAME SECTION", {"  NAME=B200X500 MAT=CONC SH=R T=500.00,200.00"}},
        {"FRAME",
         {"  1  J=1,2  SEC=B200X500  NSEG=2  ANG=0.00",
          "  2  J=2,3  SEC=B200X500  NSEG=2  ANG=0.00",
          "  3  J=3,4  SEC=B200X500  NSEG=2  ANG=0.00",
          "  4  J=4,5  SEC=B200X500  NSEG=2  ANG=0.00"}},
        {"LOAD", {"  NAME=DEAD", "    TYPE=FORCE", "  NAME=LIVE", "    TYPE=FORCE"}},
    };
}

std::vector<std::string> s2kText(const Blocks& changes = {}) {
    Blocks b = defaultBlocks();
    for (const auto& [word, lines] : changes) b[word] = lines;
    std::vector<std::string> out = {"SYSTEM", "  DOF=UX,UY,UZ,RX,RY,RZ  LENGTH=mm  FORCE=N", ""};
    for (const char* word :
         {"JOINT", "RESTRAINT", "MASS", "MATERIAL", "FRAME SECTION", "FRAME", "LOAD"}) {
        if (!b.count(word)) continue;
        out.emplace_back(word);
        for (const std::string& l : b[word]) out.push_back(l);
        out.emplace_back();
    }
    out.emplace_back("END");
    return out;
}

Model read(const std::vector<std::string>& lines) {
    Workspace ws;
    return readS2kModel(lines, ws.display.COLOR_TABLE);
}

std::string tempPath(const std::string& name) {
    const std::string dir = testing::TempDir() + "kavrel_s2k_reader";
    std::filesystem::create_directories(dir);
    return dir + "/" + name;
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string joinCrLf(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\r\n";
    return s;
}

}  // namespace

TEST(S2kReader, WorkedExamples) {
    struct Case {
        std::string block;
        std::vector<std::string> lines;   // put in front of the block's default lines
        std::function<void(const Model&)> check;
    };
    const Case cases[] = {
        {"JOINT",
         {"  3  X=1000.000  Y=0.000  Z=3000.000"},
         [](const Model& m) {
             EXPECT_EQ(m.NUM_NODE, 6);  // numbered by position: this is node 1, not 3
             EXPECT_EQ(m.NODE[1].X, 1000.0);
             EXPECT_EQ(m.NODE[1].Y, 0.0);
             EXPECT_EQ(m.NODE[1].Z, 3000.0);
             EXPECT_EQ(m.NODE[1].SHOW_ITEM, FLAG_TRUE);
             EXPECT_EQ(m.NODE[2].X, 0.0);
         }},
        {"JOINT",
         {"  1  X=0.25  Y=0.75  Z=1234.56", "  2  X=-0.05  Y=1e-1  Z=2.35",
          "  3  X=1e308  Y=450359962737049.65  Z=-450359962737049.55"},
         [](const Model& m) {
             EXPECT_EQ(m.NODE[1].X, 0.2);
             EXPECT_EQ(m.NODE[1].Y, 0.8);
             EXPECT_EQ(m.NODE[1].Z, 1234.6);
             EXPECT_EQ(m.NODE[2].X, -0.0);
             EXPECT_EQ(m.NODE[2].Y, 0.1);
             EXPECT_EQ(m.NODE[2].Z, 2.4);  // 2.35 * 10 is 23.5 in binary too: to even
             // Huge values are whole tenths already and stay as they are.
             EXPECT_EQ(m.NODE[3].X, 1e308);
             EXPECT_EQ(m.NODE[3].Y, 450359962737049.65);
             EXPECT_EQ(m.NODE[3].Z, -450359962737049.6);  // 4503599627370495.5: to even
         }},
        {"RESTRAINT",
         {"  ADD=5  DOF=U1,U2,U3,R1,R2,R3,"},
         [](const Model& m) {
             for (int d = 1; d <= 6; ++d) EXPECT_EQ(m.NODE[5].FIX[d], 1);
         }},
        {"RESTRAINT",
         {"  ADD=2  DOF=U3,U1", "  XADD=3  DOF=U1"},
         [](const Model& m) {
             EXPECT_EQ(m.NODE[2].FIX, (std::array<int32_t, 7>{0, 1, 0, 1, 0, 0, 0}));
             EXPECT_EQ(m.NODE[3].FIX, (std::array<int32_t, 7>{}));
         }},
        {"MASS",
         {"  ADD=2  U1=0.5  U2=0.5  U3=0", "  ADD=3  U2=7  U1=9  U3=1.5"},
         [](const Model& m) {
             EXPECT_EQ(m.NODE[2].M, (std::array<double, 4>{0, 0.5, 0.5, 0}));
             EXPECT_EQ(m.NODE[3].M, (std::array<double, 4>{0, 0, 0, 1.5}));  // keys out of place
         }},
        {"MATERIAL",
         {"  NAME=CONC2  IDES=S  W=7.681955E-05",
          "    T=0  E=25500.0  U=0.2  A=.0000117  FY=344.7379"},
         [](const Model& m) {
             ASSERT_EQ(m.NUM_MAT, 2);
             EXPECT_EQ(m.MAT[1].NAME, "CONC2");
             EXPECT_EQ(m.MAT[1].TY, 1);
             EXPECT_EQ(m.MAT[1].E, 25500.0);
             EXPECT_EQ(m.MAT[1].U, 0.2);
             EXPECT_DOUBLE_EQ(m.MAT[1].G, 10625.0);
         }},
        {"FRAME SECTION",
         {"  NAME=I400 MAT=CONC SH=I T=400.00,200.00,16.00,10.00,200.00,16.00"},
         [](const Model& m) {
             const TSECTION& s = m.SEC[1];
             EXPECT_EQ(s.NAME, "I400");
             EXPECT_EQ(s.SHAPE, SHAPE_I);
             EXPECT_EQ(s.MAT, 1);
             EXPECT_EQ((std::array<double, 6>{s.T1, s.T2, s.T3, s.T4, s.T5, s.T6}),
                       (std::array<double, 6>{400, 200, 16, 10, 200, 16}));
             EXPECT_EQ(m.SEC[2].SHAPE, SHAPE_RECT);
             EXPECT_EQ(m.SEC[2].T1, 500.0);
             EXPECT_EQ(m.SEC[2].T2, 200.0);
         }},
        {"FRAME SECTION",
         {"  NAME=BOX MAT=CONC SH=B T=300,200,10,8", "  NAME=PIPE MAT=CONC SH=P T=300,12"},
         [](const Model& m) {
             EXPECT_EQ(m.SEC[1].SHAPE, SHAPE_BOX);
             EXPECT_EQ(m.SEC[1].MAT, 1);
             EXPECT_EQ(m.SEC[1].T4, 8.0);
             EXPECT_EQ(m.SEC[2].SHAPE, SHAPE_PIPE);
             EXPECT_EQ(m.SEC[2].T2, 12.0);
         }},
        {"FRAME",
         {"  1  J=1,2  SEC=B200X500  NSEG=2  ANG=30", "  9  J=5,1  SEC=NONE  NSEG=2  ANG=0"},
         [](const Model& m) {
             ASSERT_EQ(m.NUM_FRAME, 6);
             EXPECT_EQ(m.FRAME[1].I, 1);
             EXPECT_EQ(m.FRAME[1].J, 2);
             EXPECT_EQ(m.FRAME[1].SECNUM, 1);
             EXPECT_EQ(m.FRAME[1].ANG, 30.0);
             EXPECT_EQ(m.FRAME[1].SHOW_ITEM, FLAG_TRUE);
             // Local axes computed: a vertical frame at 30 degrees turns axis 2 from +X.
             EXPECT_NEAR(m.FRAME[1].TX, std::cos(M_PI / 6), 1e-12);
             EXPECT_NEAR(std::fabs(m.FRAME[1].TY), 0.5, 1e-12);
             EXPECT_EQ(m.FRAME[2].I, 5);
             EXPECT_EQ(m.FRAME[2].SECNUM, 0);
         }},
        {"LOAD",
         {"  NAME=WIND", "    TYPE=FORCE",
          "      ADD=3  UX=0.00  UY=0.00  UZ=-10000.00  RX=0.00  RY=0.00  RZ=0.00",
          "      ADD=2  RZ=5  UX=1  UX=2", "    TYPE=DISTRIBUTED", "      ADD=4  RD=0,1  UZ=-2,-2",
          "      ADD=1  RD=0.25,0.75  U3=4,6", "      ADD=2  RD=0,1  GRAV=1,1"},
         [](const Model& m) {
             ASSERT_EQ(m.NUM_CASE, 3);
             EXPECT_EQ(m.LOAD_CASE[0], "WIND");
             EXPECT_EQ(m.LOAD_CASE[2], "LIVE");
             ASSERT_EQ(m.NUM_LOAD, 5);
             const TLOAD& a = m.LOAD[1];
             EXPECT_EQ(a.TY, LOAD_JOINT);
             EXPECT_EQ(a.LCASE, "WIND");
             EXPECT_EQ(a.NUM, 3);
             EXPECT_EQ(a.F3, -10000.0);
             EXPECT_EQ(m.LOAD[2].F1, 2.0);  // a key given twice keeps its last value
             EXPECT_EQ(m.LOAD[2].F6, 5.0);
             const TLOAD& d = m.LOAD[3];
             EXPECT_EQ(d.TY, LOAD_FRAME);
             EXPECT_EQ(d.NUM, 4);
             EXPECT_EQ(d.DIR, 2);
             EXPECT_EQ(d.F1, -2.0);
             EXPECT_EQ(m.LOAD[4].DIR, 3);
             EXPECT_EQ(m.LOAD[4].F1, 2.5);  // (0.75 - 0.25) x 0.5 x (4 + 6)
             EXPECT_EQ(m.LOAD[5].DIR, 0);
         }},
        {"LOAD",
         {"      ADD=3  UX=5", "  NAME=X", "      ADD=3  UX=5", "    TYPE=MOMENT",
          "      ADD=3  UX=5", "    TYPE=FORCE", "      ADD=3  UX=5"},
         [](const Model& m) {
             // ADD lines outside a known type count but make no record; the rest stay empty.
             ASSERT_EQ(m.NUM_LOAD, 4);
             EXPECT_EQ(m.LOAD[1].TY, LOAD_JOINT);
             EXPECT_EQ(m.LOAD[1].LCASE, "X");
             EXPECT_EQ(m.LOAD[2].TY, 0);
             EXPECT_EQ(m.LOAD[4].TY, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block + ": " + c.lines.front());
        std::vector<std::string> lines = c.lines;
        Blocks defaults = defaultBlocks();
        for (const std::string& l : defaults[c.block]) lines.push_back(l);
        c.check(read(s2kText({{c.block, lines}})));
    }
}

TEST(S2kReader, LocatesBlocks) {
    struct Case {
        std::vector<std::string> lines;
        int first, size;
    };
    const Case cases[] = {
        {{"SYSTEM", "", "JOINT", "a", "b", "", "END"}, 3, 2},
        {{"JOINT", "a", "", "END"}, 1, 1},               // a header on the first line counts
        {{"JOINT", "a", " \t", "b"}, 1, 1},              // blanks and controls end a block
        {{"X", "JOINT", "a", "b"}, 2, 2},                // cut off by the end: read to the end
        {{"JOINT ", "a", ""}, 0, 0},                     // the word alone, exactly
        {{"Joint", "a", ""}, 0, 0},
        {{"JOINT", "a", "", "JOINT", "b", "", ""}, 0, 0},  // second header after the first end
        {{"JOINT", "JOINT", "b", "", ""}, 2, 1},           // the last header, the first end
    };
    for (const Case& c : cases) {
        const BlockRange b = findBlock(c.lines, "JOINT");
        EXPECT_EQ(b.size(), c.size) << testing::PrintToString(c.lines);
        if (c.size > 0) {
            EXPECT_EQ(b.first, c.first) << testing::PrintToString(c.lines);
        }
    }
}

TEST(S2kReader, MissingBlocksGiveEmptyTables) {
    const Model m = read({"JOINT", "  1  X=0  Y=0  Z=0", "", "LOAD", "  NAME=ONLY", ""});
    EXPECT_EQ(m.NUM_NODE, 1);
    EXPECT_EQ(m.NUM_MAT, 0);
    EXPECT_EQ(m.NUM_SEC, 0);
    EXPECT_EQ(m.NUM_FRAME, 0);
    EXPECT_EQ(m.NUM_CASE, 1);
    EXPECT_EQ(m.NUM_LOAD, 0);
    EXPECT_EQ(read({}).NUM_CASE, 0);
}

TEST(S2kReader, MaterialsTakeTwoLinesAndTheLastNameWins) {
    const Model m = read(s2kText({
        {"MATERIAL",
         {"    T=0  E=1.0  U=0.0", "  NAME=A", "    T=0  E=200000  U=0.3", "  NAME=A",
          "    T=0  E=30000  U=0.25"}},
        {"FRAME SECTION", {"  NAME=S MAT=A SH=R T=1,2", "  NAME=S MAT=A SH=R T=3,4"}},
    }));
    ASSERT_EQ(m.NUM_MAT, 2);  // five lines hold two materials
    EXPECT_EQ(m.MAT[1].E, 200000.0);
    EXPECT_EQ(m.MAT[1].U, 0.3);
    EXPECT_EQ(m.MAT[2].U, 0.25);
    EXPECT_DOUBLE_EQ(m.MAT[2].G, 12000.0);
    EXPECT_EQ(m.MAT[0].E, 0.0);  // the property line before any name left no trace
    EXPECT_EQ(m.SEC[1].MAT, 2);
    EXPECT_EQ(m.FRAME[1].SECNUM, 0);  // "B200X500" is gone
    const Model n = read(s2kText({{"FRAME SECTION", {"  NAME=B200X500 MAT=CONC SH=R T=1,2",
                                                     "  NAME=B200X500 MAT=CONC SH=R T=3,4"}}}));
    EXPECT_EQ(n.FRAME[1].SECNUM, 2);
}

TEST(S2kReader, SectionColoursFollowTheColourTable) {
    std::vector<std::string> sections;
    for (int k = 1; k <= 41; ++k)
        sections.push_back("  NAME=S" + std::to_string(k) + " MAT=CONC SH=R T=1,2");
    Workspace ws;
    const auto& table = ws.display.COLOR_TABLE;
    const Model m = readS2kModel(s2kText({{"FRAME SECTION", sections}}), table);
    struct Case {
        int k;
        Color color;
    };
    const Case cases[] = {
        {1, table[1]},     {3, table[3]},     {16, table[16]},   {17, 0x0080FF},
        {18, 0xFFA000},    {19, 0xC0C0C0},    {20, 0xFFFFFF},    {21, table[1]},
        {36, table[16]},   {37, 0x0080FF},    {40, 0xFFFFFF},
    };
    for (const Case& c : cases) EXPECT_EQ(m.SEC[c.k].COLOR, c.color) << "section " << c.k;
}

TEST(S2kReader, FailuresNameTheLineAndLeaveTheWorkspaceAlone) {
    struct Case {
        Blocks changes;
        std::string message;   // after "model.s2k, "
        enum { Convert, File, Math } kind;
    };
    std::vector<std::string> cases101;
    for (int k = 0; k <= 100; ++k) cases101.push_back("  NAME=C" + std::to_string(k));
    const Case cases[] = {
        {{{"JOINT", {"  1  X=0  Y=abc  Z=0"}}},
         "line 5: 'abc' is not a valid floating point value", Case::Convert},
        {{{"JOINT", {" 1  X=0  Y=0  Z=0"}}},
         "line 5: 'Y' is not a valid floating point value", Case::Convert},
        {{{"FRAME", {"  1  J=1,2  SEC=B200X500"}}},
         "line 22: '' is not a valid floating point value", Case::Convert},
        {{{"FRAME", {"  1  J=1,6  SEC=B200X500  NSEG=2  ANG=0"}}},
         "line 22: frame 1 ends at node 6 (the JOINT block has 5 nodes)", Case::File},
        {{{"FRAME", {"  1  J=0,1  SEC=B200X500  NSEG=2  ANG=0"}}},
         "line 22: frame 1 ends at node 0 (the JOINT block has 5 nodes)", Case::File},
        {{{"RESTRAINT", {"  ADD=1  DOF=U1", "  ADD=6  DOF=U1"}}},
         "line 13: restraint on node 6 (the JOINT block has 5 nodes)", Case::File},
        {{{"RESTRAINT", {"  ADD=2.5  DOF=U1"}}}, "line 12: '2.5' is not a valid integer value",
         Case::Convert},
        {{{"MASS", {"  ADD=0  U1=1  U2=1  U3=1"}}},
         "line 15: mass on node 0 (the JOINT block has 5 nodes)", Case::File},
        {{{"MATERIAL", {"  NAME=A", "  NAME=B", "  NAME=C", "    T=0  E=1  U=0"}}},
         "line 17: material 3 (\"C\") does not fit: a material takes two lines, and the MATERIAL "
         "block has 4 lines",
         Case::File},
        // Materials and sections that break a rule, named with the rule, on the line that
        // holds the values (a material's property line).
        {{{"MATERIAL", {"  NAME=A", "    T=0  E=1000  U=-1"}}},
         "line 16: Material \"A\": Poisson's ratio U is -1; it must be greater than -1 and less than 0.5",
         Case::File},
        {{{"MATERIAL", {"  NAME=CONC", "    T=0  E=0  U=0.2", "  NAME=B", "    T=0  E=1  U=0.2"}}},
         "line 16: Material \"CONC\": the modulus of elasticity E is 0; it must be a finite number greater than 0",
         Case::File},
        {{{"MATERIAL", {"  NAME=CONC", "    T=0  E=1  U=0.2", "  NAME=B", "    T=0  U=0.2"}}},
         "line 18: Material \"B\": the modulus of elasticity E is 0; it must be a finite number greater than 0",
         Case::File},
        {{{"FRAME SECTION", {"  NAME=BOX MAT=STEEL SH=B T=300,200,10,8"}}},
         "line 19: Section \"BOX\": no material is named \"STEEL\" (the MATERIAL block has 1 material)",
         Case::File},
        {{{"FRAME SECTION", {"  NAME=ODD MAT=CONC SH=L T=1,2"}}},
         "line 19: Section \"ODD\": the shape \"L\" is unknown; it must be R (rectangle), I (I / wide flange), "
         "B (box / tube) or P (pipe)",
         Case::File},
        {{{"FRAME SECTION", {"  NAME=B200X500 MAT=CONC SH=R T=500,200", "  NAME=P MAT=CONC SH=P T=100,60"}}},
         "line 20: Section \"P\": the wall thickness (tw) is 60; it must not exceed the radius (50)", Case::File},
        {{{"FRAME SECTION", {"  NAME=B200X500 MAT=CONC SH=I T=400,200,20,10,0,0"}}},
         "line 19: Section \"B200X500\": the bottom flange width (t2b) is 0; every dimension must be a finite "
         "number greater than 0",
         Case::File},
        {{{"LOAD", {"  NAME=DEAD", "    TYPE=FORCE", "      ADD=6  UZ=1"}}},
         "line 30: joint load on node 6 (the JOINT block has 5 nodes)", Case::File},
        {{{"LOAD", {"  NAME=DEAD", "    TYPE=DISTRIBUTED", "      ADD=5  RD=0,1  U2=1,1"}}},
         "line 30: frame load on frame 5 (the FRAME block has 4 frames)", Case::File},
        {{{"LOAD", {"  NAME=DEAD", "    TYPE=DISTRIBUTED", "      ADD=1  RD=0,1  U2=1e308,1e308"}}},
         "line 30: Floating point overflow", Case::Math},
        {{{"LOAD", cases101}},
         "line 128: load case \"C100\" is one more than the 100 load cases a model can hold",
         Case::File},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const std::string path = tempPath("model.s2k");
        writeBytes(path, joinCrLf(s2kText(c.changes)));

        RecordingUi ui;
        Workspace ws(ui);
        ws.MODEL_TEXT = {"previous"};
        ws.MODEL_ENCODING = TextEncoding::Utf16LE;
        ws.model.selectNode(1);
        const std::vector<std::string> before = s2kLines(ws.model);
        try {
            openModelFile(ws, path);
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& e) {
            EXPECT_EQ(c.kind, Case::Convert);
            EXPECT_EQ(std::string(e.what()), "model.s2k, " + c.message);
        } catch (const EFileError& e) {
            EXPECT_EQ(c.kind, Case::File);
            EXPECT_EQ(std::string(e.what()), "model.s2k, " + c.message);
        } catch (const EMathError& e) {
            EXPECT_EQ(c.kind, Case::Math);
            EXPECT_EQ(std::string(e.what()), "model.s2k, " + c.message);
        }
        EXPECT_EQ(s2kLines(ws.model), before);
        EXPECT_EQ(ws.MODEL_TEXT, std::vector<std::string>{"previous"});
        EXPECT_EQ(ws.MODEL_ENCODING, TextEncoding::Utf16LE);
        EXPECT_TRUE(ui.panels.empty());
        EXPECT_EQ(ui.fullRedraws, 0);
    }
}

TEST(S2kReader, AFileThatCannotBeOpenedChangesNothing) {
    Workspace ws;
    const std::vector<std::string> before = s2kLines(ws.model);
    EXPECT_THROW(openModelFile(ws, tempPath("no-such-file.s2k")), EFileError);
    EXPECT_EQ(s2kLines(ws.model), before);
}

TEST(S2kReader, OpenReplacesTheModelKeepsSelectionsAndReportsCounts) {
    const std::string path = tempPath("open.s2k");
    writeBytes(path, joinCrLf(s2kText()));
    RecordingUi ui;
    Workspace ws(ui);
    ws.model.selectNode(2);
    ws.model.selectFrame(7);
    openModelFile(ws, path);
    EXPECT_EQ(ws.model.NUM_NODE, 5);
    EXPECT_EQ(ws.model.NUM_SEL_NODE, 1);
    EXPECT_EQ(ws.model.SEL_FRAME[1], 7);
    EXPECT_EQ(ws.MODEL_TEXT, s2kText());
    EXPECT_EQ(ws.MODEL_ENCODING, TextEncoding::Utf8);
    EXPECT_EQ(ui.panels, (std::map<int, std::string>{{3, "5"}, {5, "4"}, {7, "1"}, {9, "1"}}));
    EXPECT_EQ(ui.fullRedraws, 1);
}

// Every encoding and line end reads the same model, and a save writes the encoding back.
TEST(S2kReader, ReadsEveryEncodingAndLineEndAndSavesInTheSameEncoding) {
    // The model text in Latin-1 (one byte per character), with a material named "BÉTON".
    std::string latin1;
    for (const std::string& l :
         s2kText({{"MATERIAL", {"  NAME=B\xC9TON", "    T=0  E=30000  U=0.2"}},
                  {"FRAME SECTION", {"  NAME=B200X500 MAT=B\xC9TON SH=R T=5,2"}}}))
        latin1 += l + "\n";
    const auto withEnds = [](std::string s, const std::string& end) {
        std::string out;
        for (char c : s) out += c == '\n' ? end : std::string(1, c);
        return out;
    };
    const auto utf8 = [](const std::string& s) {
        std::string out;
        for (unsigned char c : s) {
            if (c < 0x80) {
                out += static_cast<char>(c);
            } else {
                out += static_cast<char>(0xC0 | c >> 6);
                out += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        return out;
    };
    const auto utf16 = [](const std::string& s, bool be) {
        std::string out = be ? "\xFE\xFF" : "\xFF\xFE";
        for (char c : s) {
            const char zero = 0;
            out += be ? std::string{zero, c} : std::string{c, zero};
        }
        return out;
    };
    struct Case {
        TextEncoding encoding;
        std::function<std::string(const std::string&)> bytes;
        std::string mark;
    };
    const Case cases[] = {
        {TextEncoding::Windows1252, [](const std::string& s) { return s; }, ""},
        {TextEncoding::Utf8, utf8, ""},
        {TextEncoding::Utf8Bom, [&](const std::string& s) { return "\xEF\xBB\xBF" + utf8(s); },
         "\xEF\xBB\xBF"},
        {TextEncoding::Utf16LE, [&](const std::string& s) { return utf16(s, false); }, "\xFF\xFE"},
        {TextEncoding::Utf16BE, [&](const std::string& s) { return utf16(s, true); }, "\xFE\xFF"},
    };
    for (const Case& c : cases) {
        for (const char* end : {"\r\n", "\n", "\r"}) {
            SCOPED_TRACE(testing::PrintToString(c.mark) + testing::PrintToString(std::string(end)));
            const std::string path = tempPath("encoded.s2k");
            writeBytes(path, c.bytes(withEnds(latin1, end)));
            Workspace ws;
            openModelFile(ws, path);
            EXPECT_EQ(ws.MODEL_ENCODING, c.encoding);
            EXPECT_EQ(ws.model.NUM_NODE, 5);
            EXPECT_EQ(ws.model.NUM_FRAME, 4);
            EXPECT_EQ(ws.model.MAT[1].NAME, "B\xC3\x89TON");
            EXPECT_EQ(ws.model.SEC[1].MAT, 1);

            const std::string out = tempPath("saved.s2k");
            saveModelFile(ws, out);
            const std::string saved = readWhole(out);
            EXPECT_EQ(saved.substr(0, c.mark.size()), c.mark);
            EXPECT_EQ(saved, encodeText(s2kLines(ws.model), c.encoding));
        }
    }
}

TEST(S2kReader, ExamplesOpen) {
    struct Case {
        const char* file;
        int nodes, frames, materials, sections, cases;
    };
    const Case cases[] = {
        {"portal_frame.s2k", 4, 3, 1, 2, 3},
        {"multi_storey.s2k", 36, 63, 2, 2, 3},
    };
    for (const Case& c : cases) {
        Workspace ws;
        const std::string path = std::string(KAVREL_EXAMPLES) + "/" + c.file;
        openModelFile(ws, path);
        const Model& m = ws.model;
        EXPECT_EQ(m.NUM_NODE, c.nodes) << c.file;
        EXPECT_EQ(m.NUM_FRAME, c.frames) << c.file;
        EXPECT_EQ(m.NUM_MAT, c.materials) << c.file;
        EXPECT_EQ(m.NUM_SEC, c.sections) << c.file;
        EXPECT_EQ(m.NUM_CASE, c.cases) << c.file;
        for (int f = 1; f <= m.NUM_FRAME; ++f) {
            EXPECT_GE(m.FRAME[f].SECNUM, 1) << c.file << " frame " << f;
            EXPECT_GE(m.SEC[m.FRAME[f].SECNUM].MAT, 1) << c.file << " frame " << f;
        }
        // The examples are in the program's own layout: saving gives the same bytes.
        const std::string out = tempPath(c.file);
        saveModelFile(ws, out);
        EXPECT_EQ(readWhole(out), readWhole(path)) << c.file;
    }
}

// Files that are not models, or not whole: a text without any model block is refused and the
// model stays; a block cut off by the end of the file is read to its end; a missing END line
// gives a warning naming what was read.
TEST(S2kReader, RefusesTextsWithoutModelDataAndWarnsOfAMissingEnd) {
    RecordingUi ui;
    Workspace ws(ui);
    const std::string good = tempPath("good.s2k");
    writeBytes(good, joinCrLf(s2kText()));
    EXPECT_EQ(openModelFile(ws, good), "");
    const std::vector<std::string> before = s2kLines(ws.model);
    const std::vector<std::string> textBefore = ws.MODEL_TEXT;

    for (const std::string& bytes : {std::string("127.0.0.1 localhost\n::1 localhost\n"),
                                    std::string(), std::string("SYSTEM\r\n  DOF=UX\r\n\r\nEND\r\n"),
                                    std::string("joint\n  1  X=0  Y=0  Z=0\n\n")}) {
        SCOPED_TRACE(bytes);
        const std::string path = tempPath("hosts");
        writeBytes(path, bytes);
        ui.fullRedraws = 0;
        try {
            openModelFile(ws, path);
            ADD_FAILURE() << "no error";
        } catch (const EFileError& e) {
            EXPECT_EQ(std::string(e.what()), "hosts: no model data found");
        }
        EXPECT_EQ(s2kLines(ws.model), before);
        EXPECT_EQ(ws.MODEL_TEXT, textBefore);
        EXPECT_EQ(ui.fullRedraws, 0);
    }

    // Cut off inside the FRAME block: no blank line, no END. Every frame line is read.
    std::vector<std::string> cut = s2kText();
    while (cut.back() != "  2  J=2,3  SEC=B200X500  NSEG=2  ANG=0.00") cut.pop_back();
    const std::string path = tempPath("cut.s2k");
    writeBytes(path, joinCrLf(cut));
    EXPECT_EQ(openModelFile(ws, path),
              "cut.s2k: the END line is missing; the file may be incomplete. Read: 5 nodes, 2 frames, "
              "1 material, 1 section, 0 load cases, 0 loads.");
    EXPECT_EQ(ws.model.NUM_FRAME, 2);
    EXPECT_EQ(ws.model.FRAME[2].J, 3);

    // A whole file with blank lines or blanks after END is whole.
    std::vector<std::string> trailing = s2kText();
    trailing.insert(trailing.end(), {"", "  "});
    trailing[trailing.size() - 3] = " END ";
    writeBytes(path, joinCrLf(trailing));
    EXPECT_EQ(openModelFile(ws, path), "");
}
