// The s2k reader: the worked examples line by line, block location, numbering and name
// look-ups, section colours, and all-or-nothing failures that name the file line.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <algorithm>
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

// A block named in `changes` replaces all default rows of that block; nothing is merged. A test
// that wants the default rows as well must pass them itself, as WorkedExamples does. The other
// blocks stay at their defaults, so a replaced block must still fit them: the default frames need
// joints 1 to 5 and a section B200X500.
std::vector<std::string> s2kText(const Blocks& changes = {}) {
    Blocks b = defaultBlocks();
    for (const auto& [word, lines] : changes) b[word] = lines;
    std::vector<std::string> out = {"SYSTEM", "  DOF=UX,UY,UZ,RX,RY,RZ  LENGTH=mm  FORCE=N", ""};
    // The order is listed by hand because the map would give the words alphabetically. A word that
    // is not in this list is never written, even when `changes` holds it.
    for (const char* word :
         {"JOINT", "RESTRAINT", "MASS", "MATERIAL", "FRAME SECTION", "FRAME", "LOAD", "COMBO"}) {
        if (!b.count(word)) continue;
        out.emplace_back(word);
        for (const std::string& l : b[word]) out.push_back(l);
        out.emplace_back();
    }
    out.emplace_back("END");
    return out;
}

// Calls the reader on lines in memory, so errors come without the file name in front, and neither
// decoding nor the checks of openModelFile take part. The workspace serves only as the source of a
// colour table.
Model read(const std::vector<std::string>& lines) {
    Workspace ws;
    return readS2kModel(lines, ws.display.COLOR_TABLE);
}

// Creates the folder on each call, which does nothing when it is already there. The same name
// gives the same path, so a test that asks for "model.s2k" again overwrites what the last case
// wrote.
std::string tempPath(const std::string& name) {
    const std::string dir = testing::TempDir() + "kavrel_s2k_reader";
    std::filesystem::create_directories(dir);
    return dir + "/" + name;
}

// Binary mode keeps the bytes as given: text mode on Windows would turn "\n" into "\r\n" and spoil
// the line end and UTF-16 cases. The stream is a temporary, so it is flushed and closed at the end
// of the statement, before the caller opens the path.
void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The last line gets an end as well, so a text cut short by a test still stops between two lines
// and not inside one.
std::string joinCrLf(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\r\n";
    return s;
}

}  // namespace

// Each case puts its rows before the default rows of one block. The records under test therefore
// have the lowest numbers (1, 2, ...), and the default records follow them: with one extra joint
// in front, the joint labelled 1 becomes node 2.
TEST(S2kReader, WorkedExamples) {
    struct Case {
        std::string block;
        std::vector<std::string> lines;   // put in front of the block's default lines
        std::function<void(const Model&)> check;
    };
    // Labels in the added rows are chosen so as not to clash with the defaults, which use joints 1
    // to 5 and frames 1 to 4; a label used twice is refused.
    const Case cases[] = {
        {"JOINT",
         {"  6  X=1000.000  Y=0.000  Z=3000.000"},
         [](const Model& m) {
             EXPECT_EQ(m.NUM_NODE, 6);  // numbered in file order: this is node 1, not 6
             EXPECT_EQ(m.NODE[1].X, 1000.0);
             EXPECT_EQ(m.NODE[1].Y, 0.0);
             EXPECT_EQ(m.NODE[1].Z, 3000.0);
             EXPECT_EQ(m.NODE[1].SHOW_ITEM, FLAG_TRUE);
             EXPECT_EQ(m.NODE[2].X, 0.0);
             // References are labels: "J=1,2" joins the joints labelled 1 and 2.
             EXPECT_EQ(m.FRAME[1].I, 2);
             EXPECT_EQ(m.FRAME[1].J, 3);
             EXPECT_EQ(m.NODE[2].FIX[1], 1);  // "ADD=1" restrains label 1
         }},
        {"JOINT",
         {"  11  X=0.25  Y=0.75  Z=1234.56", "  12  X=-0.05  Y=1e-1  Z=2.35",
          "  13  X=1e308  Y=450359962737049.65  Z=-450359962737049.55"},
         [](const Model& m) {
             // Coordinates are rounded to one decimal, and a half goes to the even digit: 0.25 *
             // 10 = 2.5 gives 2, so 0.2, while 0.75 * 10 = 7.5 gives 8, so 0.8. Rounding halves
             // away from zero would give 0.3 for the first.
             EXPECT_EQ(m.NODE[1].X, 0.2);
             EXPECT_EQ(m.NODE[1].Y, 0.8);
             EXPECT_EQ(m.NODE[1].Z, 1234.6);
             // -0.05 * 10 = -0.5 rounds to even, which is zero. The comparison holds for either
             // sign of zero, since -0.0 == 0.0, so it does not fix the sign.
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
             // The DOF list ends in a comma. The empty item after it must be ignored and not
             // refused as an unknown degree of freedom.
             for (int d = 1; d <= 6; ++d) EXPECT_EQ(m.NODE[5].FIX[d], 1);
         }},
        {"RESTRAINT",
         {"  ADD=2  DOF=U3,U1", "  DOF=r2,R3,U2,R1  ADD=3"},
         [](const Model& m) {
             // FIX is used from index 1: U1, U2, U3 are 1 to 3 and R1, R2, R3 are 4 to 6, with
             // slot 0 left at zero. "U3,U1" therefore sets slots 3 and 1.
             EXPECT_EQ(m.NODE[2].FIX, (std::array<int32_t, 7>{0, 1, 0, 1, 0, 0, 0}));
             // Every token of the list, in any order and case, after or before ADD=.
             EXPECT_EQ(m.NODE[3].FIX, (std::array<int32_t, 7>{0, 0, 1, 0, 1, 1, 1}));
         }},
        {"MASS",
         {"  ADD=2  U1=0.5  U2=0.5  U3=0", "  ADD=3  U2=7  U1=9  U3=1.5"},
         [](const Model& m) {
             // M is used from index 1 like FIX, so U1, U2 and U3 land in slots 1, 2 and 3 and slot
             // 0 stays zero.
             EXPECT_EQ(m.NODE[2].M, (std::array<double, 4>{0, 0.5, 0.5, 0}));
             EXPECT_EQ(m.NODE[3].M, (std::array<double, 4>{0, 9, 7, 1.5}));  // keys in any order
         }},
        {"MATERIAL",
         {"  NAME=CONC2  IDES=S  W=7.681955E-05",
          "    T=0  E=25500.0  U=0.2  A=.0000117  FY=344.7379"},
         [](const Model& m) {
             // The new material comes first and the default CONC second. CONC must remain, because
             // the default section refers to it by name.
             ASSERT_EQ(m.NUM_MAT, 2);
             EXPECT_EQ(m.MAT[1].NAME, "CONC2");
             EXPECT_EQ(m.MAT[1].TY, 1);
             EXPECT_EQ(m.MAT[1].E, 25500.0);
             EXPECT_EQ(m.MAT[1].U, 0.2);
             // G is not in the file; it is derived as E / (2 * (1 + U)) = 25500 / 2.4 = 10625. The
             // comparison allows a few units in the last place because the value is computed,
             // unlike E and U, which are compared exactly.
             EXPECT_DOUBLE_EQ(m.MAT[1].G, 10625.0);
         }},
        {"FRAME SECTION",
         {"  NAME=I400 MAT=CONC SH=I T=400.00,200.00,16.00,10.00,200.00,16.00"},
         [](const Model& m) {
             const TSECTION& s = m.SEC[1];
             EXPECT_EQ(s.NAME, "I400");
             EXPECT_EQ(s.SHAPE, SHAPE_I);
             // The name in MAT= has become the number of the material, counted from 1; CONC is the
             // only material here.
             EXPECT_EQ(s.MAT, 1);
             EXPECT_EQ((std::array<double, 6>{s.T1, s.T2, s.T3, s.T4, s.T5, s.T6}),
                       (std::array<double, 6>{400, 200, 16, 10, 200, 16}));
             // The default B200X500 has moved to number 2, and its two T= values fill T1 and T2 in
             // the order written.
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
         {"  11  J=1,2  SEC=B200X500  NSEG=2  ANG=30", "  19  ANG=0  SEC=B200X500  J=5,1"},
         [](const Model& m) {
             // Two added frames and the four default ones. The second added row has no NSEG= and
             // gives its keys in another order, and it still makes a whole frame.
             ASSERT_EQ(m.NUM_FRAME, 6);
             EXPECT_EQ(m.FRAME[1].I, 1);
             EXPECT_EQ(m.FRAME[1].J, 2);
             EXPECT_EQ(m.FRAME[1].SECNUM, 1);
             EXPECT_EQ(m.FRAME[1].ANG, 30.0);
             EXPECT_EQ(m.FRAME[1].SHOW_ITEM, FLAG_TRUE);
             // Local axes computed: a vertical frame at 30 degrees turns axis 2 from +X.
             EXPECT_NEAR(m.FRAME[1].TX, std::cos(M_PI / 6), 1e-12);
             // The sine of 30 degrees. Only its size is checked, so the test does not settle which
             // way a positive angle turns the axis.
             EXPECT_NEAR(std::fabs(m.FRAME[1].TY), 0.5, 1e-12);
             EXPECT_EQ(m.FRAME[2].I, 5);
             EXPECT_EQ(m.FRAME[2].J, 1);
             EXPECT_EQ(m.FRAME[2].SECNUM, 1);
         }},
        {"LOAD",
         {"  NAME=WIND", "    TYPE=FORCE",
          "      ADD=3  UX=0.00  UY=0.00  UZ=-10000.00  RX=0.00  RY=0.00  RZ=0.00",
          "      ADD=2  RZ=5  UX=1  UX=2", "    TYPE=DISTRIBUTED", "      ADD=4  RD=0,1  UZ=-2,-2",
          "      ADD=1  RD=0.25,0.75  U3=4,6", "      U1=-3,-3  ADD=2  RD=0,1"},
         [](const Model& m) {
             // WIND is added before DEAD and LIVE. LOAD_CASE is indexed from 0, while LOAD, like
             // the node and frame tables, is used from 1.
             ASSERT_EQ(m.NUM_CASE, 3);
             EXPECT_EQ(m.LOAD_CASE[0], "WIND");
             EXPECT_EQ(m.LOAD_CASE[2], "LIVE");
             // Both joint loads and all three frame loads belong to WIND. The default cases that
             // follow hold no ADD rows and so add no records.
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
             EXPECT_EQ(d.DIR, LOAD_DIR_GLOBAL_Z);  // UZ: along global Z
             EXPECT_EQ(d.F1, -2.0);
             // U1, U2 and U3 give directions 1 to 3, whereas UX, UY and UZ are the global ones.
             // The two values after the key become F1 and F2, which go with the range ends RD1 and
             // RD2: here 4 at 0.25 and 6 at 0.75.
             EXPECT_EQ(m.LOAD[4].DIR, 3);
             EXPECT_EQ(m.LOAD[4].RD1, 0.25);  // kept as read
             EXPECT_EQ(m.LOAD[4].RD2, 0.75);
             EXPECT_EQ(m.LOAD[4].F1, 4.0);
             EXPECT_EQ(m.LOAD[4].F2, 6.0);
             EXPECT_EQ(m.LOAD[5].DIR, 1);
             // The direction key stands before ADD= in this row, so the reader cannot rely on the
             // frame being named first.
             EXPECT_EQ(m.LOAD[5].F1, -3.0);
         }},
        {"LOAD",
         {"      ADD=3  UX=5", "  NAME=X", "      ADD=3  UX=5", "    TYPE=MOMENT",
          "      ADD=3  UX=5", "    TYPE=FORCE", "      ADD=3  UX=5"},
         [](const Model& m) {
             // ADD lines outside a known type make no record (they are listed as not used).
             ASSERT_EQ(m.NUM_LOAD, 1);
             // The four ADD rows stand before any case, under a case without a type, under the
             // unknown type MOMENT, and under FORCE. Only the last makes a load, so the unknown
             // type does not block a known one that follows it in the same case.
             EXPECT_EQ(m.LOAD[1].TY, LOAD_JOINT);
             EXPECT_EQ(m.LOAD[1].LCASE, "X");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block + ": " + c.lines.front());
        std::vector<std::string> lines = c.lines;
        // A fresh copy for each case, because operator[] adds a missing word. For MASS, which has
        // no defaults, that gives an empty list, and the block then holds the case's rows alone.
        Blocks defaults = defaultBlocks();
        for (const std::string& l : defaults[c.block]) lines.push_back(l);
        c.check(read(s2kText({{c.block, lines}})));
    }
}

// A block word must be the whole line. Case, blanks around it and the width of the gap inside
// "FRAME SECTION" do not matter, but "JOINTS", "JOINT X=1" and "FRAMESECTION" give an empty
// result, meaning the line starts no block.
TEST(S2kReader, BlockWords) {
    const struct {
        const char* line;
        const char* word;
    } cases[] = {
        {"JOINT", "JOINT"},       {"joint", "JOINT"},           {"JOINT  \t", "JOINT"},
        {"  Frame ", "FRAME"},    {"FRAME  SECTION", "FRAME SECTION"}, {"frame section", "FRAME SECTION"},
        {"END", "END"},           {"JOINTS", ""},               {"JOINT X=1", ""},
        {"", ""},                 {"FRAMESECTION", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(s2kBlockWord(c.line), c.word) << c.line;
}

// An absent block is not an error for the reader itself: its table has a count of 0. The text here
// also has no END line, which readS2kModel accepts without throwing.
TEST(S2kReader, MissingBlocksGiveEmptyTables) {
    const Model m = read({"JOINT", "  1  X=0  Y=0  Z=0", "", "LOAD", "  NAME=ONLY", ""});
    EXPECT_EQ(m.NUM_NODE, 1);
    EXPECT_EQ(m.NUM_MAT, 0);
    EXPECT_EQ(m.NUM_SEC, 0);
    EXPECT_EQ(m.NUM_FRAME, 0);
    EXPECT_EQ(m.NUM_CASE, 1);
    EXPECT_EQ(m.NUM_LOAD, 0);
    // Even no lines at all give an empty model at this level. Refusing a text without model data
    // happens when a file is opened, through openModelFile.
    EXPECT_EQ(read({}).NUM_CASE, 0);
}

// Two materials share the name A and two sections the name S. A reference by name must resolve to
// the later record in both steps: the section to material 2, the frame to section 2.
TEST(S2kReader, MaterialsTakeTwoLinesAndTheLastNameWins) {
    const Model m = read(s2kText({
        {"MATERIAL",
         {"    T=0  E=1.0  U=0.0", "  NAME=A", "    T=0  E=200000  U=0.3", "  NAME=A",
          "    T=0  E=30000  U=0.25"}},
        {"FRAME SECTION", {"  NAME=S MAT=A SH=R T=1,2", "  NAME=S MAT=A SH=R T=3,4"}},
        {"FRAME", {"  1  J=1,2  SEC=S  NSEG=2  ANG=0.00"}},
    }));
    ASSERT_EQ(m.NUM_MAT, 2);  // five lines hold two materials
    EXPECT_EQ(m.MAT[1].E, 200000.0);
    EXPECT_EQ(m.MAT[1].U, 0.3);
    EXPECT_EQ(m.MAT[2].U, 0.25);
    // 30000 / (2 * 1.25) = 12000: the shear modulus comes from the second material's own E and U.
    EXPECT_DOUBLE_EQ(m.MAT[2].G, 12000.0);
    EXPECT_EQ(m.MAT[0].E, 0.0);  // the property line before any name left no trace
    EXPECT_EQ(m.SEC[1].MAT, 2);
    EXPECT_EQ(m.FRAME[1].SECNUM, 2);
    const Model n = read(s2kText({{"FRAME SECTION", {"  NAME=B200X500 MAT=CONC SH=R T=1,2",
                                                     "  NAME=B200X500 MAT=CONC SH=R T=3,4"}}}));
    // The same rule with the default frames, which name B200X500 and must get the second of the
    // two sections.
    EXPECT_EQ(n.FRAME[1].SECNUM, 2);
}

TEST(S2kReader, SectionColoursFollowTheColourTable) {
    std::vector<std::string> sections;
    // The colours repeat every 20 sections: 16 from the table, then four fixed ones. 41 sections
    // run through two full rounds, so both the step from 20 to 21 and the last colour of the
    // second round can be checked.
    for (int k = 1; k <= 41; ++k)
        sections.push_back("  NAME=S" + std::to_string(k) + " MAT=CONC SH=R T=1,2");
    Workspace ws;
    const auto& table = ws.display.COLOR_TABLE;
    // The frames have to be replaced too. The default ones name B200X500, which is gone from this
    // section block, and a frame with an unknown section is refused.
    const Model m = readS2kModel(
        s2kText({{"FRAME SECTION", sections}, {"FRAME", {"  1  J=1,2  SEC=S1  NSEG=2  ANG=0.00"}}}), table);
    struct Case {
        int k;
        Color color;
    };
    // Within a round the place is (k - 1) % 20 + 1. Section 21 is at place 1 and takes table[1]
    // again, 36 is at place 16 and takes table[16], and 37 is at place 17 and takes the first
    // fixed colour.
    const Case cases[] = {
        {1, table[1]},     {3, table[3]},     {16, table[16]},   {17, 0x0080FF},
        {18, 0xFFA000},    {19, 0xC0C0C0},    {20, 0xFFFFFF},    {21, table[1]},
        {36, table[16]},   {37, 0x0080FF},    {40, 0xFFFFFF},
    };
    for (const Case& c : cases) EXPECT_EQ(m.SEC[c.k].COLOR, c.color) << "section " << c.k;
}

// Each case opens a file with one broken rule and checks three things: the class of the error, its
// full text with file name and line, and that the workspace and the screen are exactly as before.
TEST(S2kReader, FailuresNameTheLineAndLeaveTheWorkspaceAlone) {
    struct Case {
        Blocks changes;
        std::string message;   // after "model.s2k, "
        // The error class the case must raise: a value that is not a number is a conversion error,
        // while a missing key, an unknown reference or a broken rule is a file error.
        enum { Convert, File, Math } kind;
    };
    std::vector<std::string> cases101;
    for (int k = 0; k <= 100; ++k) cases101.push_back("  NAME=C" + std::to_string(k));
    const Case cases[] = {
        {{{"JOINT", {"  1  X=0  Y=abc  Z=0"}}},
         "line 5: 'abc' is not a valid floating point value", Case::Convert},
        {{{"JOINT", {"  1  X=0  Z=0  W=4"}}}, "line 5: The joint line has no Y= value", Case::File},
        {{{"JOINT", {"X=0  Y=0  Z=0"}}}, "line 5: The joint line has no label", Case::File},
        {{{"JOINT", {"  1  X=0  Y=0  Z=0", "  2  X=0  Y=0  Z=1", "  1  X=0  Y=0  Z=2"}}},
         "line 7: joint label 1 is used twice (first on line 5)", Case::File},
        {{{"FRAME", {"  1  SEC=B200X500  NSEG=2  ANG=0"}}}, "line 22: Frame 1 has no J= value", Case::File},
        {{{"FRAME", {"  1  J=1  SEC=B200X500"}}}, "line 22: Frame 1: J= needs 2 values, the line gives 1",
         Case::File},
        {{{"FRAME", {"  1  J=1,2  SEC=B200X500  ANG=x"}}}, "line 22: 'x' is not a valid floating point value",
         Case::Convert},
        {{{"FRAME", {"  1  J=1,6  SEC=B200X500  NSEG=2  ANG=0"}}},
         "line 22: Frame 1 refers to joint 6, which the JOINT block does not have", Case::File},
        {{{"FRAME", {"  1  J=0,1  SEC=B200X500  NSEG=2  ANG=0"}}},
         "line 22: Frame 1 refers to joint 0, which the JOINT block does not have", Case::File},
        {{{"FRAME", {"  1  J=1,2  SEC=B300  NSEG=2  ANG=0"}}},
         "line 22: Frame 1: no section is named \"B300\" (the FRAME SECTION block has 1 section)", Case::File},
        {{{"FRAME", {"  7  J=1,2  SEC=B200X500", "  7  J=2,3  SEC=B200X500"}}},
         "line 23: frame label 7 is used twice (first on line 22)", Case::File},
        {{{"RESTRAINT", {"  ADD=1  DOF=U1", "  ADD=6  DOF=U1"}}},
         "line 13: The restraint refers to joint 6, which the JOINT block does not have", Case::File},
        {{{"RESTRAINT", {"  ADD=2.5  DOF=U1"}}},
         "line 12: The restraint refers to joint 2.5, which the JOINT block does not have", Case::File},
        {{{"RESTRAINT", {"  XADD=3  DOF=U1"}}}, "line 12: The restraint line has no ADD= value", Case::File},
        {{{"RESTRAINT", {"  ADD=3  DOF=U1,UZ,R3"}}},
         "line 12: The restraint names the degree of freedom \"UZ\"; it must be U1, U2, U3, R1, R2 or R3",
         Case::File},
        {{{"MASS", {"  ADD=0  U1=1  U2=1  U3=1"}}},
         "line 15: The mass refers to joint 0, which the JOINT block does not have", Case::File},
        {{{"MASS", {"  ADD=1  U1=1  U2=1  U3=1", "  ADD=2  U1=1  U2=-0.5  U3=1"}}},
         "line 16: Joint 2, U2=: the mass is -0.5; a joint mass must be a finite number, zero or positive",
         Case::File},
        {{{"MATERIAL", {"  NAME=A", "  NAME=B", "  NAME=C", "    T=0  E=1  U=0"}}},
         "line 15: Material \"A\": the modulus of elasticity E is 0; it must be a finite number greater than 0",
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
         "B (box / tube), P (pipe) or G (general)",
         Case::File},
        {{{"FRAME SECTION", {"  NAME=B200X500 MAT=CONC SH=R T=500,200", "  NAME=P MAT=CONC SH=P T=100,60"}}},
         "line 20: Section \"P\": the wall thickness (tw) is 60; it must not exceed the radius (50)", Case::File},
        {{{"FRAME SECTION", {"  NAME=B200X500 MAT=CONC SH=I T=400,200,20,10,0,0"}}},
         "line 19: Section \"B200X500\": the bottom flange width (t2b) is 0; every dimension must be a finite "
         "number greater than 0",
         Case::File},
        {{{"LOAD", {"  NAME=DEAD", "    TYPE=FORCE", "      ADD=6  UZ=1"}}},
         "line 30: The joint load refers to joint 6, which the JOINT block does not have", Case::File},
        {{{"LOAD", {"  NAME=DEAD", "    TYPE=DISTRIBUTED", "      ADD=5  RD=0,1  U2=1,1"}}},
         "line 30: The frame load refers to frame 5, which the FRAME block does not have", Case::File},
        {{{"LOAD", {"  NAME=DEAD", "    TYPE=DISTRIBUTED", "      ADD=1  RD=0.5,0.5  U2=1,1"}}},
         "line 30: The frame load's range RD=0.5,0.5 must satisfy 0 <= a < b <= 1", Case::File},
        {{{"LOAD", {"  NAME=DEAD", "    TYPE=DISTRIBUTED", "      ADD=1  RD=-0.1,1  U2=1,1"}}},
         "line 30: The frame load's range RD=-0.1,1 must satisfy 0 <= a < b <= 1", Case::File},
        {{{"LOAD", {"  NAME=DEAD", "    TYPE=DISTRIBUTED", "      ADD=1  RD=0,1.5  U2=1,1"}}},
         "line 30: The frame load's range RD=0,1.5 must satisfy 0 <= a < b <= 1", Case::File},
        {{{"LOAD", {"  NAME=DEAD", "    TYPE=DISTRIBUTED", "      ADD=1  U2=1,1"}}},
         "line 30: The frame load has no RD= value", Case::File},
        {{{"LOAD", {"  NAME=DEAD", "    TYPE=DISTRIBUTED", "      ADD=1  RD=0,1  GRAV=1,1"}}},
         "line 30: The frame load key \"GRAV\" is not a direction; it must be U1, U2, U3, UX, UY or UZ",
         Case::File},
        {{{"LOAD", {"  NAME=DEAD", "    TYPE=DISTRIBUTED", "      ADD=1  RD=0,1  U2=1,1  UZ=2,2"}}},
         "line 30: The frame load gives two directions (U2 and UZ); one line holds one direction", Case::File},
        {{{"LOAD", {"  NAME=DEAD", "    TYPE=DISTRIBUTED", "      ADD=1  RD=0,1"}}},
         "line 30: The frame load has no direction key (U1, U2, U3, UX, UY or UZ)", Case::File},
        {{{"LOAD", {"  NAME=DEAD", "    TYPE=FORCE", "  NAME=Dead", "    TYPE=FORCE"}}},
         "line 30: The load case name \"Dead\" is used twice (first on line 28; names are compared without "
         "regard to case)",
         Case::File},
        {{{"LOAD", {"  NAME=\"DEAD LOAD\"", "    TYPE=FORCE"}}},
         "line 28: The load case name \"DEAD LOAD\" holds a blank or a quote", Case::File},
        {{{"LOAD", {"  NAME=", "    TYPE=FORCE"}}}, "line 28: The load case has no name", Case::File},
        {{{"LOAD", cases101}},
         "line 128: load case \"C100\" is one more than the 100 load cases a model can hold",
         Case::File},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The messages start with the bare file name, not the whole path, so the name here must
        // stay "model.s2k" to match them.
        const std::string path = tempPath("model.s2k");
        writeBytes(path, joinCrLf(s2kText(c.changes)));

        RecordingUi ui;
        Workspace ws(ui);
        ws.MODEL_TEXT = {"previous"};
        // The starting state differs from what opening the file would leave: these ASCII bytes
        // would be taken as UTF-8, and the text would not be "previous". If either field were set
        // before the reading succeeded, the checks at the end would show it.
        ws.MODEL_ENCODING = TextEncoding::Utf16LE;
        ws.model.selectNode(1);
        // The model is compared through the lines the writer makes of it, which covers its tables
        // without a comparison for each type.
        const std::vector<std::string> before = s2kLines(ws.model);
        try {
            openModelFile(ws, path);
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& e) {
            // The handler that runs shows which class was thrown, and comparing it with the case's
            // kind fails when the text is right but the class is not. An exception of some other
            // type leaves the loop and fails the test.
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
        // No panel may be updated and no redraw asked for on a failure, so the user interface must
        // be told only after the whole model has been read.
        EXPECT_TRUE(ui.panels.empty());
        EXPECT_EQ(ui.fullRedraws, 0);
    }
}

TEST(S2kReader, AFileThatCannotBeOpenedChangesNothing) {
    Workspace ws;
    const std::vector<std::string> before = s2kLines(ws.model);
    // tempPath creates the folder but not the file, so what fails is opening the file itself.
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
    // Frame 7 is beyond the four frames of the opened file, and the selection is still kept as it
    // was. Code that uses the selection after opening a file must not take its numbers to be
    // within the new counts.
    EXPECT_EQ(ws.model.SEL_FRAME[1], 7);
    // The stored text has the lines without their ends, and the end after the last line does not
    // add an empty one.
    EXPECT_EQ(ws.MODEL_TEXT, s2kText());
    // Plain ASCII without a mark at the start counts as UTF-8.
    EXPECT_EQ(ws.MODEL_ENCODING, TextEncoding::Utf8);
    // The panels get the counts as text: 5 nodes, 4 frames, and 1 each for materials and sections.
    // One redraw follows for the whole opening, not one for each panel.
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
    // Replaces each "\n" by the line end under test. It works on the one-byte text before
    // encoding, so that in UTF-16 the line ends are encoded like every other character.
    const auto withEnds = [](std::string s, const std::string& end) {
        std::string out;
        for (char c : s) out += c == '\n' ? end : std::string(1, c);
        return out;
    };
    const auto utf8 = [](const std::string& s) {
        std::string out;
        // The character must be unsigned: where char is signed, 0xC9 would be negative, pass the
        // test for less than 0x80 and be copied as a single byte.
        for (unsigned char c : s) {
            if (c < 0x80) {
                out += static_cast<char>(c);
            } else {
                // Two bytes are enough for every Latin-1 character. 0xC9 gives 0xC0 | 3 = 0xC3 and
                // 0x80 | 9 = 0x89, the bytes expected in the material's name further down.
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
            // A Latin-1 character has the same number in UTF-16, so the other byte is zero: 0xC9
            // becomes 00 C9 in big-endian order and C9 00 in little-endian order. The braces build
            // a string of these two characters; with parentheses they would be taken as a count
            // and a character.
            out += be ? std::string{zero, c} : std::string{c, zero};
        }
        return out;
    };
    struct Case {
        TextEncoding encoding;
        std::function<std::string(const std::string&)> bytes;
        std::string mark;
    };
    // The first two cases have no mark, so the reader has to tell them apart by content. The byte
    // 0xC9 followed by "T" is not valid UTF-8, which leaves Windows-1252; without the accented
    // letter both files would be the same bytes.
    const Case cases[] = {
        {TextEncoding::Windows1252, [](const std::string& s) { return s; }, ""},
        {TextEncoding::Utf8, utf8, ""},
        {TextEncoding::Utf8Bom, [&](const std::string& s) { return "\xEF\xBB\xBF" + utf8(s); },
         "\xEF\xBB\xBF"},
        {TextEncoding::Utf16LE, [&](const std::string& s) { return utf16(s, false); }, "\xFF\xFE"},
        {TextEncoding::Utf16BE, [&](const std::string& s) { return utf16(s, true); }, "\xFE\xFF"},
    };
    for (const Case& c : cases) {
        // Each encoding is tried with all three line ends, including the lone "\r".
        for (const char* end : {"\r\n", "\n", "\r"}) {
            SCOPED_TRACE(testing::PrintToString(c.mark) + testing::PrintToString(std::string(end)));
            const std::string path = tempPath("encoded.s2k");
            writeBytes(path, c.bytes(withEnds(latin1, end)));
            Workspace ws;
            openModelFile(ws, path);
            EXPECT_EQ(ws.MODEL_ENCODING, c.encoding);
            EXPECT_EQ(ws.model.NUM_NODE, 5);
            EXPECT_EQ(ws.model.NUM_FRAME, 4);
            // Names are held as UTF-8 in the model whatever the file's encoding was.
            EXPECT_EQ(ws.model.MAT[1].NAME, "B\xC3\x89TON");
            // The section's MAT= still finds the material, so both names were decoded the same
            // way.
            EXPECT_EQ(ws.model.SEC[1].MAT, 1);

            const std::string out = tempPath("saved.s2k");
            saveModelFile(ws, out);
            const std::string saved = readWhole(out);
            EXPECT_EQ(saved.substr(0, c.mark.size()), c.mark);
            // The saved bytes must be the writer's lines in the encoding the file was opened with,
            // including the mark. The line ends of the opened file are not asked for here: the
            // same result is expected for all three.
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
        EXPECT_EQ(openModelFile(ws, path), "") << c.file;  // whole: no warning
        const Model& m = ws.model;
        EXPECT_EQ(m.NUM_NODE, c.nodes) << c.file;
        EXPECT_EQ(m.NUM_FRAME, c.frames) << c.file;
        EXPECT_EQ(m.NUM_MAT, c.materials) << c.file;
        EXPECT_EQ(m.NUM_SEC, c.sections) << c.file;
        EXPECT_EQ(m.NUM_CASE, c.cases) << c.file;
        for (int f = 1; f <= m.NUM_FRAME; ++f) {
            // Numbers start at 1, so a value below that would mean a section or material name that
            // was not resolved. The material is reached through the frame's section, which checks
            // both links.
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
    // A whole file is opened first, so that the refusals below have a real model and text to leave
    // alone.
    EXPECT_EQ(openModelFile(ws, good), "");
    const std::vector<std::string> before = s2kLines(ws.model);
    const std::vector<std::string> textBefore = ws.MODEL_TEXT;

    // Four texts without a model block: some other program's text, an empty file, a SYSTEM block
    // with nothing but END after it, and a word that only resembles JOINT. A SYSTEM block alone
    // does not count as model data.
    for (const std::string& bytes : {std::string("127.0.0.1 localhost\n::1 localhost\n"),
                                    std::string(), std::string("SYSTEM\r\n  DOF=UX\r\n\r\nEND\r\n"),
                                    std::string("JOINTS\n  1  X=0  Y=0  Z=0\n\n")}) {
        SCOPED_TRACE(bytes);
        const std::string path = tempPath("hosts");
        writeBytes(path, bytes);
        // Set back in each round because opening the good file has already caused a redraw.
        ui.fullRedraws = 0;
        try {
            openModelFile(ws, path);
            ADD_FAILURE() << "no error";
        } catch (const EFileError& e) {
            // No line is named, since the fault lies in the text as a whole.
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
    // The LOAD block comes after FRAME and is lost with the cut, hence 0 load cases. The counts
    // also show the wording: "1 material" in the singular, "0 loads" in the plural.
    EXPECT_EQ(openModelFile(ws, path),
              "cut.s2k: the END line is missing; the file may be incomplete. Read: 5 nodes, 2 frames, "
              "1 material, 1 section, 0 load cases, 0 loads.");
    // Unlike a refusal, a warning lets the model be replaced: what was read is now in the
    // workspace.
    EXPECT_EQ(ws.model.NUM_FRAME, 2);
    EXPECT_EQ(ws.model.FRAME[2].J, 3);

    // A whole file with blank lines or blanks after END is whole.
    std::vector<std::string> trailing = s2kText();
    // After the two added lines, END is third from the end. It is then rewritten with blanks
    // around it, which must still count as the END line.
    trailing.insert(trailing.end(), {"", "  "});
    trailing[trailing.size() - 3] = " END ";
    writeBytes(path, joinCrLf(trailing));
    EXPECT_EQ(openModelFile(ws, path), "");
}

namespace {

// A small whole model; lines numbered from 1 in the comments.
std::vector<std::string> smallModel() {
    return {"SYSTEM",                                          // 1
            "  DOF=UX,UY,UZ,RX,RY,RZ  LENGTH=mm  FORCE=N",     // 2
            "",                                                // 3
            "JOINT",                                           // 4
            "  1  X=0  Y=0  Z=0",                              // 5
            "  2  X=0  Y=0  Z=3000",                           // 6
            "",                                                // 7
            "RESTRAINT",                                       // 8
            "  ADD=1  DOF=U1,U2,U3,R1,R2,R3,",                 // 9
            "",                                                // 10
            "MATERIAL",                                        // 11
            "  NAME=CONC  IDES=S  W=7.681955E-05",             // 12
            "    T=0  E=25500.0  U=0.2  A=.0000117  FY=344.7379",  // 13
            "",                                                // 14
            "FRAME SECTION",                                   // 15
            "  NAME=B MAT=CONC SH=R T=500,200",                // 16
            "",                                                // 17
            "FRAME",                                           // 18
            "  1  J=1,2  SEC=B  NSEG=2  ANG=0",                // 19
            "",                                                // 20
            "LOAD",                                            // 21
            "  NAME=DEAD",                                     // 22
            "    TYPE=FORCE",                                  // 23
            "      ADD=2  UX=1",                               // 24
            "",                                                // 25
            "END"};                                            // 26
}

// smallModel with `lines` put in before line `at` (1-based).
std::vector<std::string> smallModelWith(int at, std::vector<std::string> lines) {
    std::vector<std::string> text = smallModel();
    // The new lines take the places from `at` on and push the old line `at` down by as many lines
    // as were added.
    text.insert(text.begin() + (at - 1), lines.begin(), lines.end());
    return text;
}

}  // namespace

// Hostile files, one rule each: read whole (no warning), or read with a warning that lists exactly
// the lines not used, or renumbered labels. (Refusals are in FailuresNameTheLine... above.)
TEST(S2kReader, HostileFilesOpenWholeOrWithAWarning) {
    // One block word and 11 rows make 12 unused lines, of which the warning lists ten and counts
    // two. No empty line follows them, so the LOAD word directly after must end the unknown block
    // by itself; otherwise the load lines would be counted as unused too.
    std::vector<std::string> manyUnused = {"GROUP"};
    for (int k = 1; k <= 11; ++k) manyUnused.push_back("  NAME=C" + std::to_string(k));
    struct Case {
        const char* what;
        std::vector<std::string> text;
        std::string warning;   // after "model.s2k: "; empty: whole
        std::function<void(const Model&)> check;
    };
    const Case cases[] = {
        {"keys in any order", smallModelWith(7, {"  3  Z=3  Y=2  X=1"}), "",
         [](const Model& m) {
             EXPECT_EQ(m.NODE[3].X, 1.0);
             EXPECT_EQ(m.NODE[3].Y, 2.0);
             EXPECT_EQ(m.NODE[3].Z, 3.0);
         }},
        {"keys in any order (frame)",
         [] {
             auto t = smallModel();
             t[18] = "  1  SEC=B  ANG=90  J=2,1";
             t[4] = "  1  Z=0  Y=0  X=0";
             return t;
         }(),
         "",
         [](const Model& m) {
             EXPECT_EQ(m.FRAME[1].I, 2);
             EXPECT_EQ(m.FRAME[1].ANG, 90.0);
         }},
        {"blank and NUL-only lines inside blocks",
         smallModelWith(6, {"", std::string(3, '\0'), " \t"}), "",
         [](const Model& m) {
             // The lines are put between joints 1 and 2, so joint 2 is found only if an empty line
             // does not end the block. The NUL line is built by count because a literal would stop
             // at its first NUL.
             EXPECT_EQ(m.NUM_NODE, 2);
             EXPECT_EQ(m.NODE[2].Z, 3000.0);
         }},
        {"a block given twice is read as one",
         smallModelWith(21, {"JOINT", "  3  X=5000  Y=0  Z=0", "", "frame ", "  2  J=2,3  SEC=B", ""}), "",
         [](const Model& m) {
             EXPECT_EQ(m.NUM_NODE, 3);
             // The second FRAME block adds to the first, and its frame uses joint 3 from the
             // second JOINT block. The labels run on as 1 to 3 and 1 to 2, so no renumbering is
             // reported.
             ASSERT_EQ(m.NUM_FRAME, 2);
             EXPECT_EQ(m.FRAME[2].J, 3);
         }},
        {"block words in any case with blanks after them",
         [] {
             auto t = smallModel();
             t[3] = "Joint  ";
             t[14] = "frame   section";
             t[25] = "end";
             return t;
         }(),
         "", [](const Model& m) { EXPECT_EQ(m.NUM_SEC, 1); }},
        {"an unknown block",
         smallModelWith(21, {"GROUP", "  NAME=C1  TYPE=ADD", "  LOAD=DEAD  SF=1.2", ""}),
         "3 lines were not used: line 21 (block \"GROUP\"), line 22 (block \"GROUP\"), line 23 (block \"GROUP\").",
         [](const Model& m) { EXPECT_EQ(m.NUM_LOAD, 1); }},
        {"unknown keys and words",
         [] {
             // Each changed line keeps its valid keys and gains one unknown item. The line is
             // named in the warning, yet its known values are still used, as the load's F1 shows.
             auto t = smallModel();
             t[4] = "  1  X=0  Y=0  Z=0  CSYS=0";
             t[15] = "  NAME=B MAT=CONC SH=R T=500,200 COLOR=RED";
             t[23] = "      ADD=2  UX=1  extra";
             return t;
         }(),
         "3 lines were not used: line 5 (key \"CSYS\"), line 16 (key \"COLOR\"), line 24 (text \"extra\").",
         [](const Model& m) { EXPECT_EQ(m.LOAD[1].F1, 1.0); }},
        {"loads under no TYPE=, a line before any block, extra values",
         [] {
             auto t = smallModelWith(25, {"    TYPE=MOMENT", "      ADD=2  UX=1", "    TYPE=DISTRIBUTED",
                                           "      ADD=1  RD=0,1  UZ=-2,-2"});
             t.insert(t.begin(), "  stray");
             t[9] = "  ADD=1  DOF=U1  DOF=U2";
             return t;
         }(),
         "3 lines were not used: line 1 (before the first block), "
         "line 26 (load type \"MOMENT\"), line 27 (a load under no TYPE=FORCE, DISTRIBUTED, CONCENTRATED, DISPLACEMENT or TEMPERATURE).",
         [](const Model& m) {
             // The joint load of the small model and the DISTRIBUTED one. The row under MOMENT
             // makes no load.
             ASSERT_EQ(m.NUM_LOAD, 2);
             EXPECT_EQ(m.LOAD[2].DIR, LOAD_DIR_GLOBAL_Z);
             EXPECT_EQ(m.NODE[1].FIX[2], 1);  // the last DOF= of the line
         }},
        {"the first ten lines and the count", smallModelWith(21, manyUnused),
         "12 lines were not used: line 21 (block \"GROUP\"), line 22 (block \"GROUP\"), line 23 (block \"GROUP\"), "
         "line 24 (block \"GROUP\"), line 25 (block \"GROUP\"), line 26 (block \"GROUP\"), line 27 (block "
         "\"GROUP\"), line 28 (block \"GROUP\"), line 29 (block \"GROUP\"), line 30 (block \"GROUP\") and 2 more.",
         nullptr},
        {"joint and frame labels out of order",
         [] {
             auto t = smallModel();
             // Labels 20 and 10 become joints 1 and 2 by the order of their lines, not by size.
             // The restraint, the frame and the load below keep using the labels and must be
             // translated to the new numbers.
             t[4] = "  20  X=0  Y=0  Z=0";
             t[5] = "  10  X=0  Y=0  Z=3000";
             t[8] = "  ADD=20  DOF=U1,U2,U3,R1,R2,R3,";
             t[18] = "  B1  J=20,10  SEC=B";
             t[23] = "      ADD=10  UX=1";
             return t;
         }(),
         "The joint labels are not 1 to 2 in file order; the joints are numbered 1 to 2 in the order of their "
         "lines (20 is now 1, 10 is now 2).\n\nmodel.s2k: The frame labels are not 1 to 1 in file order; the "
         "frames are numbered 1 to 1 in the order of their lines (B1 is now 1).",
         [](const Model& m) {
             EXPECT_EQ(m.NODE[1].FIX[1], 1);
             EXPECT_EQ(m.NODE[2].Z, 3000.0);
             EXPECT_EQ(m.FRAME[1].I, 1);
             EXPECT_EQ(m.FRAME[1].J, 2);
             EXPECT_EQ(m.LOAD[1].NUM, 2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = tempPath("model.s2k");
        writeBytes(path, joinCrLf(c.text));
        Workspace ws;
        const std::string warning = openModelFile(ws, path);
        // The file name is put in front once, so a warning of two paragraphs, like the one on
        // labels, has to hold the second "model.s2k: " in its expected text.
        EXPECT_EQ(warning, c.warning.empty() ? "" : "model.s2k: " + c.warning);
        if (c.check) c.check(ws.model);
    }
}

// Every number key of every block against a table of values that are not one number: the file
// is refused with the line that holds the value (never read in part, as "X=1,2.x-332.200" once
// was: X = 1 and a warning), and the model on screen stays as it was.
TEST(S2kReader, EveryNumberKeyRefusesAValueThatIsNotOneNumber) {
    // One line per number key; "@" marks the value under test.
    struct Site {
        const char* block;
        std::vector<std::string> lines;
    };
    const Site sites[] = {
        {"JOINT", {"  1  X=@  Y=0  Z=0"}},
        {"JOINT", {"  1  X=0  Y=@  Z=0"}},
        {"JOINT", {"  1  X=0  Y=0  Z=@"}},
        {"MASS", {"  ADD=2  U1=@"}},
        {"MASS", {"  ADD=2  U2=@  U1=1"}},
        {"MASS", {"  ADD=2  U3=@"}},
        {"MATERIAL", {"  NAME=CONC  IDES=S", "    T=0  E=@  U=0.2"}},
        {"MATERIAL", {"  NAME=CONC  IDES=S", "    T=0  E=25500  U=@"}},
        {"FRAME SECTION", {"  NAME=B200X500 MAT=CONC SH=R T=@,200"}},
        {"FRAME SECTION", {"  NAME=B200X500 MAT=CONC SH=R T=500,@"}},
        {"FRAME SECTION", {"  NAME=B200X500 MAT=CONC SH=I T=400,200,20,10,200,@"}},
        {"FRAME", {"  1  J=1,2  SEC=B200X500  ANG=@"}},
        {"LOAD", {"  NAME=DEAD", "    TYPE=FORCE", "      ADD=2  UX=@"}},
        {"LOAD", {"  NAME=DEAD", "    TYPE=FORCE", "      ADD=2  UY=@"}},
        {"LOAD", {"  NAME=DEAD", "    TYPE=FORCE", "      ADD=2  UZ=@"}},
        {"LOAD", {"  NAME=DEAD", "    TYPE=FORCE", "      ADD=2  RX=@"}},
        {"LOAD", {"  NAME=DEAD", "    TYPE=FORCE", "      ADD=2  RY=@"}},
        {"LOAD", {"  NAME=DEAD", "    TYPE=FORCE", "      ADD=2  RZ=@"}},
        {"LOAD", {"  NAME=DEAD", "    TYPE=DISTRIBUTED", "      ADD=1  RD=@,1  U2=1,1"}},
        {"LOAD", {"  NAME=DEAD", "    TYPE=DISTRIBUTED", "      ADD=1  RD=0,@  U2=1,1"}},
        {"LOAD", {"  NAME=DEAD", "    TYPE=DISTRIBUTED", "      ADD=1  RD=0,1  U2=@,1"}},
        {"LOAD", {"  NAME=DEAD", "    TYPE=DISTRIBUTED", "      ADD=1  RD=0,1  UZ=1,@"}},
        {"COMBO", {"  NAME=ULS  TYPE=ADD", "    CASE=DEAD  SF=@"}},
    };
    // Each value with the text the refusal quotes.
    struct Hostile {
        // `quoted` is the part of the value the message must contain. Where it is empty, any
        // message passes that check, and only the file name and line are tested.
        std::string value, quoted;
    };
    // "1 .5" is split at the blank, so the whole value cannot be expected in the message. The
    // no-break space is written as two joined literals because "\xA05" would be read as one longer
    // hex escape.
    const Hostile values[] = {
        {"1,2.x-332.200", "1,2.x-332.200"},   // a list whose second value is damaged
        {"1,2", "1,2"},                       // a list (or a decimal comma)
        {"2.x-332.200", "2.x-332.200"},
        {"1.5.5", "1.5.5"},
        {"", ""},
        {"1e999", "1e999"},
        {"nan", "nan"},
        {"inf", "inf"},
        {"0x10", "0x10"},
        {"--1", "--1"},
        {"1e", "1e"},
        {"1 .5", ""},                         // a blank inside the number
        {"\"1\"2", "\"1\"2"},                 // text glued after a quoted value
        {"\"1", ""},                          // a quote never closed (the rest of the line is in it)
        {"1\xC2\xA0" "5", "1\xC2\xA0" "5"},   // a no-break space
    };
    for (const Site& site : sites) {
        for (const Hostile& h : values) {
            Blocks changes;
            std::string target;   // the line that holds the value
            for (const std::string& l : site.lines) {
                std::string line = l;
                if (const auto at = line.find('@'); at != std::string::npos) {
                    line.replace(at, 1, h.value);
                    // Remembers the finished line so that it can be looked up in the whole text
                    // afterwards, since its place depends on the block and on the rows before it.
                    target = line;
                }
                changes[site.block].push_back(line);
            }
            if (std::string(site.block) == "MASS" || std::string(site.block) == "COMBO")
                changes["LOAD"] = defaultBlocks()["LOAD"];
            const std::vector<std::string> text = s2kText(changes);
            const int line = static_cast<int>(std::find(text.begin(), text.end(), target) - text.begin()) + 1;
            SCOPED_TRACE(std::string(site.block) + " line " + std::to_string(line) + ", value [" + h.value + "]");
            // If the line were not in the text, find would return the end and the number would be
            // one more than the line count. This stops the test there instead of expecting a
            // message about a line that does not exist.
            ASSERT_LE(line, static_cast<int>(text.size()));
            // A folder of its own: the other tests here write their model.s2k at the same time.
            const std::string folder = testing::TempDir() + "kavrel_s2k_numbers";
            std::filesystem::create_directories(folder);
            const std::string path = folder + "/model.s2k";
            writeBytes(path, joinCrLf(text));
            Workspace ws;
            ws.MODEL_TEXT = {"previous"};
            const std::vector<std::string> before = s2kLines(ws.model);
            try {
                // Returning at all is a failure here, even with a warning, since a damaged number
                // must not be read in part. The warning is printed to show what was accepted.
                const std::string warning = openModelFile(ws, path);
                ADD_FAILURE() << "read, with the warning [" << warning << "]";
            } catch (const Error& e) {
                const std::string what = e.what();
                // rfind with position 0 looks only at the start of the message, so this asks that
                // it begin with the file name and this line. Only the base class is caught, so the
                // kind of error is left open.
                EXPECT_EQ(what.rfind("model.s2k, line " + std::to_string(line) + ": ", 0), 0u) << what;
                EXPECT_NE(what.find(h.quoted), std::string::npos) << what;
            }
            EXPECT_EQ(s2kLines(ws.model), before);
            EXPECT_EQ(ws.MODEL_TEXT, std::vector<std::string>{"previous"});
        }
    }
}

// What the stricter reading still takes: quoted numbers, a blank after a field before the next
// key, and a line of the writer's own form.
TEST(S2kReader, WholeNumbersInTheirUsualFormsAreRead) {
    // All five joints are given because the default frames use them. Joint 4 has single blanks
    // between its keys and is checked only by being read without an error.
    const std::vector<std::string> text = s2kText({{"JOINT",
                                                    {"  1  X=\"1.5\"  Y=-0  Z=+2", "  2  X=.5  Y=5.  Z=1E3",
                                                     "  3  X=1e-400  Y=0  Z=0", "  4  X=0 Y=0 Z=0",
                                                     "  5  X=0  Y=0  Z=0"}}});
    const Model m = read(text);
    EXPECT_EQ(m.NODE[1].X, 1.5);
    EXPECT_EQ(m.NODE[1].Z, 2.0);
    EXPECT_EQ(m.NODE[2].X, 0.5);
    EXPECT_EQ(m.NODE[2].Y, 5.0);
    EXPECT_EQ(m.NODE[2].Z, 1000.0);
    // 1e-400 is too small for a double and is read as zero, while 1e999, which is too large, is
    // refused in the test above.
    EXPECT_EQ(m.NODE[3].X, 0.0);
}
