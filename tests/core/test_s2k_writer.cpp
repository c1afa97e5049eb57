// The s2k writer: the example file byte for byte, the new model, numbers that keep their value,
// masses and frame loads, and round trips through the reader on generated models.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <filesystem>
#include <random>

#include "BatchRunner.h"
#include "base/NumberFormat.h"
#include "io/S2kReader.h"
#include "workspace/WorkspaceFiles.h"
#include "io/S2kWriter.h"
#include "io/TextFile.h"
#include "model/Editing.h"
#include "base/Errors.h"

using namespace kavrel;

namespace {

// Only the kavrel_s2k_writer folder is created, and create_directories accepts one that already
// exists. Folders named inside the argument are not made, which the test of a save that cannot be
// written depends on. Files stay after the run, so a later save to the same name meets the old
// one.
std::string tempPath(const std::string& name) {
    const std::string dir = testing::TempDir() + "kavrel_s2k_writer";
    std::filesystem::create_directories(dir);
    return dir + "/" + name;
}

// The temporary workspace only lends the reader its colour table; the model is returned on its
// own. An EFileError from the reader passes through to the caller.
Model readBack(const std::vector<std::string>& lines) {
    Workspace ws;
    return readS2kModel(lines, ws.display.COLOR_TABLE);
}

// Loads are numbered from 1, so the new record sits at the old count plus one. Direction, range
// and values keep their defaults until the caller sets them through the returned index.
int addLoad(Model& m, int type, int num, const std::string& lcase) {
    const int k = m.NUM_LOAD + 1;
    m.setLoadCount(k);
    m.LOAD[k].TY = type;
    m.LOAD[k].NUM = num;
    m.LOAD[k].LCASE = lcase;
    return k;
}

// The lines from "LOAD" to the end.
std::vector<std::string> loadBlock(const std::vector<std::string>& lines) {
    // The whole line must equal "LOAD"; entries inside the blocks are indented and cannot match.
    // Without such a line both iterators are the end and the result is empty.
    const auto at = std::find(lines.begin(), lines.end(), "LOAD");
    return {at, lines.end()};
}

}  // namespace

// A column of two nodes, fixed at the foot and loaded at the top, is saved and compared with the
// stored example as whole files, so line ends and the final bytes count too. MODEL_TEXT must
// afterwards hold the same lines that s2kLines gives for the model.
TEST(S2kWriter, TheExampleComesOutByteForByte) {
    Workspace ws;
    ADD_NEW_NODE(ws.model, *ws.ui, 0, 0, 0);
    ADD_NEW_NODE(ws.model, *ws.ui, 0, 0, 3000);
    for (int d = 1; d <= 6; ++d) ws.model.NODE[1].FIX[d] = 1;
    ADD_NEW_FRAME(ws.model, *ws.ui, 1, 2);
    ws.model.LOAD[addLoad(ws.model, LOAD_JOINT, 2, "DEAD")].F1 = 1000;

    const std::string path = tempPath("example.s2k");
    EXPECT_EQ(saveModelFile(ws, path), TextEncoding::Windows1252);
    EXPECT_EQ(readWhole(path), readWhole(std::string(KAVREL_TEST_DATA) + "/writer_example.s2k"));
    EXPECT_EQ(ws.MODEL_TEXT, s2kLines(ws.model));
}

// A new workspace already holds one material, one section and the cases DEAD and LIVE. The JOINT,
// RESTRAINT and FRAME headers are written even with nothing under them, while MASS is left out.
// Each case gets TYPE=FORCE without having loads, but no TYPE=DISTRIBUTED.
TEST(S2kWriter, TheNewModel) {
    Workspace ws;
    SAVE_MODEL_DATA(ws);
    const std::vector<std::string> expected = {
        "SYSTEM", "  DOF=UX,UY,UZ,RX,RY,RZ  LENGTH=mm  FORCE=N", "",
        "JOINT", "",
        "RESTRAINT", "",
        "MATERIAL", "  NAME=CONC  IDES=S  W=2.353596E-05  M=2.4E-09",
        "    T=0  E=25500.0  U=0.2  A=.0000117  FY=344.7379", "",
        "FRAME SECTION", "  NAME=B200X500 MAT=CONC SH=R T=500.00,200.00", "",
        "FRAME", "",
        "LOAD", "  NAME=DEAD", "    TYPE=FORCE", "  NAME=LIVE", "    TYPE=FORCE", "",
        "END"};
    EXPECT_EQ(ws.MODEL_TEXT, expected);
}

TEST(S2kWriter, NumbersKeepTheirValue) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {0.2, 1, "0.2"},          {25500, 1, "25500.0"},   {0.17, 1, "0.17"},
        {0.25, 1, "0.25"},        {500, 2, "500.00"},      {-10000, 2, "-10000.00"},
        {1234.5678, 2, "1234.5678"}, {1e-5, 2, "0.00001"}, {-0.0, 2, "0.00"},
        {0.1 + 0.2, 2, "0.30000000000000004"},             {2.5e15, 2, "2500000000000000.00"},
    };
    for (const Case& c : cases) {
        const std::string text = formatFixedExact(c.value, c.decimals);
        EXPECT_EQ(text, c.text) << c.value;
        // The comparison is exact, with no tolerance. Negative zero passes although its text is
        // 0.00, because -0.0 == 0.0; only its sign is lost.
        EXPECT_EQ(parseDouble(text), c.value) << c.value;
    }
}

TEST(S2kWriter, PoissonsRatioAndOtherValuesSurviveASaveAndALoad) {
    Workspace ws;
    Model& m = ws.model;
    m.MAT[1].U = 0.17;
    m.MAT[1].E = 25742.5;
    m.SEC[1].T1 = 412.345;
    ADD_NEW_NODE(ws.model, *ws.ui, 0, 0, 0);
    ADD_NEW_NODE(ws.model, *ws.ui, 1000, 0, 0);
    ADD_NEW_FRAME(ws.model, *ws.ui, 1, 2);
    m.FRAME[1].ANG = 12.3456;
    m.LOAD[addLoad(m, LOAD_JOINT, 1, "LIVE")].F3 = -1234.567;

    SAVE_MODEL_DATA(ws);
    // Index 11 counts from zero: three SYSTEM lines, JOINT with two nodes and a blank (3 to 6),
    // RESTRAINT and a blank (7, 8), MATERIAL (9) and its name (10). Adding a node, a restraint or
    // a mass to this model moves the line.
    EXPECT_EQ(ws.MODEL_TEXT[11], "    T=0  E=25742.5  U=0.17  A=.0000117  FY=344.7379");
    const Model back = readBack(ws.MODEL_TEXT);
    EXPECT_EQ(back.MAT[1].U, 0.17);
    EXPECT_EQ(back.MAT[1].E, 25742.5);
    EXPECT_EQ(back.SEC[1].T1, 412.345);
    EXPECT_EQ(back.FRAME[1].ANG, 12.3456);
    EXPECT_EQ(back.LOAD[1].F3, -1234.567);
    EXPECT_EQ(back.LOAD[1].LCASE, "LIVE");
}

// FIX[1] to FIX[3] are written as U1 to U3 and FIX[4] to FIX[6] as R1 to R3, so FIX[5] becomes R2.
// Each name is followed by a comma, the last one too. Node 1 has nothing fixed and gets no line.
TEST(S2kWriter, RestraintLines) {
    Workspace ws;
    for (int k = 0; k < 3; ++k) ADD_NEW_NODE(ws.model, *ws.ui, 1000.0 * k, 0, 0);
    ws.model.NODE[2].FIX[6] = 1;
    ws.model.NODE[3].FIX[1] = 1;
    ws.model.NODE[3].FIX[5] = 1;
    const std::vector<std::string> lines = s2kLines(ws.model);
    // The position is kept as an index; the four lines taken from it are the header, two nodes and
    // the closing blank, so an extra line for node 1 would show.
    const auto at = std::find(lines.begin(), lines.end(), "RESTRAINT") - lines.begin();
    EXPECT_EQ(
        std::vector<std::string>(lines.begin() + at, lines.begin() + at + 4),
        (std::vector<std::string>{"RESTRAINT", "  ADD=2  DOF=R3,", "  ADD=3  DOF=U1,R2,", ""}));
}

TEST(S2kWriter, MassesAndFrameLoadsAreWrittenInTheLayoutTheReaderReads) {
    Workspace ws;
    Model& m = ws.model;
    for (int k = 0; k < 3; ++k) ADD_NEW_NODE(ws.model, *ws.ui, 0, 0, 3000.0 * k);
    ADD_NEW_FRAME(ws.model, *ws.ui, 1, 2);
    ADD_NEW_FRAME(ws.model, *ws.ui, 2, 3);
    // Element 0 of M is not written; elements 1 to 3 become U1 to U3. One nonzero value is enough
    // for a line with all three, as node 3 shows, and node 1 without mass gets none.
    m.NODE[2].M = {0, 12.5, 12.5, 0};
    m.NODE[3].M = {0, 0, 0, 0.001};
    struct Load {
        int frame, dir;
        double value;
        const char* lcase;
    };
    // These become loads 1 to 9 in this order, and the two joint loads added below become 10 and
    // 11. The order table near the end of the test relies on that numbering.
    const Load loads[] = {
        {1, 2, -20, "DEAD"}, {2, 3, 1.25, "DEAD"}, {2, 1, 7, "LIVE"},
        {1, LOAD_DIR_GLOBAL_Z, -3, "LIVE"},   {2, 2, DBL_MAX, "LIVE"}, {9, 2, 1, "LIVE"},  // frame 9 does not exist
        {1, 0, 3, "LIVE"},   // no direction: carries no load, not written
        {2, LOAD_DIR_GLOBAL_X, 4, "WIND"},  {1, LOAD_DIR_GLOBAL_Y, -0.5, "WIND"},
    };
    for (const Load& l : loads) {
        const int k = addLoad(m, LOAD_FRAME, l.frame, l.lcase);
        m.LOAD[k].DIR = l.dir;
        m.LOAD[k].F1 = l.value;
        // F1 and F2 are set alike, so the load is constant along the frame. RD1 and RD2 keep their
        // defaults, which come out as RD=0,1.
        m.LOAD[k].F2 = l.value;
    }
    m.LOAD[addLoad(m, LOAD_JOINT, 3, "DEAD")].F1 = 5;
    m.LOAD[addLoad(m, LOAD_JOINT, 3, "SNOW")].F1 = 5;  // names no load case
    // LOAD_CASE counts from 0, unlike the nodes and loads. DEAD and LIVE fill slots 0 and 1, so
    // WIND goes into slot 2 and the count becomes 3.
    m.LOAD_CASE[static_cast<std::size_t>(m.NUM_CASE++)] = "WIND";

    const std::vector<std::string> lines = s2kLines(m);
    const auto mass = std::find(lines.begin(), lines.end(), "MASS");
    ASSERT_NE(mass, lines.end());
    // No node is restrained, so RESTRAINT is only its header and a blank line, and the header
    // stands two lines before MASS. The assertion above must come first, as this arithmetic needs
    // a found position.
    EXPECT_EQ(*(mass - 2), "RESTRAINT");
    EXPECT_EQ(std::vector<std::string>(mass, mass + 4),
              (std::vector<std::string>{"MASS", "  ADD=2  U1=12.50  U2=12.50  U3=0.00",
                                        "  ADD=3  U1=0.00  U2=0.00  U3=0.001", ""}));
    // DBL_MAX in plain notation has 309 digits before the point, so the expected text is built
    // with the formatter instead of being typed out.
    const std::string huge = formatFixedExact(DBL_MAX, 2);
    // Within a case the joint loads under TYPE=FORCE come before the frame loads, whatever the
    // order in which they were added: joint load 10 leads DEAD. Directions 1 to 3 are written as
    // U1 to U3 and the global ones as UX to UZ.
    EXPECT_EQ(loadBlock(lines),
              (std::vector<std::string>{
                  "LOAD", "  NAME=DEAD", "    TYPE=FORCE",
                  "      ADD=3  UX=5.00  UY=0.00  UZ=0.00  RX=0.00  RY=0.00  RZ=0.00",
                  "    TYPE=DISTRIBUTED", "      ADD=1  RD=0,1  U2=-20.00,-20.00",
                  "      ADD=2  RD=0,1  U3=1.25,1.25", "  NAME=LIVE", "    TYPE=FORCE",
                  "    TYPE=DISTRIBUTED", "      ADD=2  RD=0,1  U1=7.00,7.00",
                  "      ADD=1  RD=0,1  UZ=-3.00,-3.00", "      ADD=2  RD=0,1  U2=" + huge + "," + huge,
                  "  NAME=WIND", "    TYPE=FORCE", "    TYPE=DISTRIBUTED",
                  "      ADD=2  RD=0,1  UX=4.00,4.00", "      ADD=1  RD=0,1  UY=-0.50,-0.50",
                  "", "END"}));

    const Model back = readBack(lines);
    EXPECT_EQ(back.NODE[2].M, m.NODE[2].M);
    EXPECT_EQ(back.NODE[3].M, m.NODE[3].M);
    ASSERT_EQ(back.NUM_LOAD, 8);
    // Of the 11 loads, 6 (frame 9), 7 (no direction) and 11 (case SNOW) are not written, which
    // leaves 8. Entry k - 1 gives the original number of the load read back as k.
    const int order[] = {10, 1, 2, 3, 4, 5, 8, 9};  // grouped by case, joint loads first
    for (int k = 1; k <= 8; ++k) {
        const TLOAD& a = back.LOAD[k];
        const TLOAD& b = m.LOAD[order[k - 1]];
        EXPECT_EQ(a.TY, b.TY) << k;
        EXPECT_EQ(a.NUM, b.NUM) << k;
        EXPECT_EQ(a.DIR, b.DIR) << k;
        EXPECT_EQ(a.F1, b.F1) << k;
        EXPECT_EQ(a.LCASE, b.LCASE) << k;
    }
}

// The writer puts out unusable sections as they are and leaves the refusal to the reader. The
// sections are then rearranged so that each refusal is reached in turn, and at last only the
// usable ones remain.
TEST(S2kWriter, NamesAndShapesThatWouldNotReadBack) {
    Workspace ws;
    Model& m = ws.model;
    m.setSectionCount(4);
    m.SEC[2] = m.SEC[1];
    m.SEC[2].NAME = "";          // an empty name
    m.SEC[3] = m.SEC[1];
    m.SEC[3].NAME = "NOMAT";
    m.SEC[3].MAT = 0;            // no material
    m.SEC[4] = m.SEC[1];
    m.SEC[4].NAME = "ODD";
    m.SEC[4].SHAPE = 0;          // no shape
    m.NUM_CASE = 3;
    m.LOAD_CASE[2] = "DEAD";     // a case name used twice
    m.LOAD[addLoad(m, LOAD_JOINT, 1, "DEAD")].F2 = 1;
    ADD_NEW_NODE(ws.model, *ws.ui, 0, 0, 0);

    const std::vector<std::string> lines = s2kLines(m);
    const auto sec = std::find(lines.begin(), lines.end(), "FRAME SECTION");
    // The range starts at sec + 2 to pass over the header and the unchanged first section. A
    // missing name or material leaves its key with nothing after the equals sign, and a section
    // without a shape has no T= dimensions.
    EXPECT_EQ(std::vector<std::string>(sec + 2, sec + 5),
              (std::vector<std::string>{"  NAME=  MAT=CONC SH=R T=500.00,200.00",
                                        "  NAME=NOMAT MAT=  SH=R T=500.00,200.00",
                                        "  NAME=ODD MAT=CONC SH=NONE"}));
    // The cases are now DEAD, LIVE and DEAD. The load matches the name of two of them but must be
    // written once, or it would double on reading.
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "      ADD=1  UX=0.00  UY=1.00  UZ=0.00  RX=0.00  RY=0.00  RZ=0.00"),
              1);
    // The reader refuses a section it cannot use, naming it.
    const auto refusal = [](const std::vector<std::string>& text) -> std::string {
        try {
            readBack(text);
        } catch (const EFileError& e) {
            return e.what();
        }
        // Reached only when the reader accepts the text, so a missing refusal shows up as "read"
        // in the failed comparison.
        return "read";
    };
    EXPECT_EQ(refusal(lines), "Line 16: Section \"NOMAT\": no material is named \"\" (the MATERIAL block has 1 material)");
    m.SEC[3] = m.SEC[4];
    m.setSectionCount(3);
    EXPECT_EQ(refusal(s2kLines(m)), "Line 16: Section \"ODD\": the shape \"NONE\" is unknown; it must be R (rectangle), "
                                    "I (I / wide flange), B (box / tube), P (pipe) or G (general)");
    // The empty name reads back.
    m.setSectionCount(2);
    const std::vector<std::string> usable = s2kLines(m);
    const Model back = readBack(usable);
    EXPECT_EQ(back.SEC[2].NAME, "");
    EXPECT_EQ(back.SEC[2].SHAPE, SHAPE_RECT);
    EXPECT_EQ(s2kLines(back), usable);
}

// Write, read, write gives the same text, and every value comes back exactly (coordinates on
// the 0.1 mm grid the reader rounds to).
TEST(S2kWriter, GeneratedModelsRoundTrip) {
    // The seeds are fixed, so a failure can be repeated with the same standard library, and the
    // trace names the seed. All draws share one generator: adding or moving a draw changes every
    // value after it.
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        const auto uniform = [&](double a, double b) {
            return std::uniform_real_distribution<>(a, b)(rng);
        };
        const auto pick = [&](int a, int b) { return std::uniform_int_distribution<>(a, b)(rng); };

        Workspace ws;
        Model& m = ws.model;
        const int nodes = pick(2, 60);
        m.setNodeCount(nodes);
        for (int k = 1; k <= nodes; ++k) {
            TNODE& n = m.NODE[k];
            // Whole tenths divided by 10 lie on the reader's grid, so the exact comparisons
            // further down hold. A freely drawn coordinate would come back rounded.
            n.X = pick(-200000, 200000) / 10.0;
            n.Y = pick(-200000, 200000) / 10.0;
            n.Z = pick(0, 500000) / 10.0;
            // Each direction is fixed with a chance of one in four.
            for (int d = 1; d <= 6; ++d) n.FIX[d] = pick(0, 3) == 0;
            if (pick(0, 2) == 0)
                n.M = {0, uniform(0, 50), uniform(0, 50), pick(0, 1) ? 0.0 : uniform(0, 1)};
        }
        m.setMaterialCount(pick(1, 4));
        for (int k = 1; k <= m.NUM_MAT; ++k) {
            m.MAT[k].NAME = "M" + std::to_string(k);
            m.MAT[k].E = uniform(1000, 210000);
            m.MAT[k].U = uniform(0, 0.49);
        }
        m.setSectionCount(pick(1, 6));
        for (int k = 1; k <= m.NUM_SEC; ++k) {
            TSECTION& s = m.SEC[k];
            // The reset clears what the slot held before, so dimensions that the drawn shape does
            // not use stay at their defaults.
            s = TSECTION{};
            s.NAME = "S" + std::to_string(k);
            s.MAT = pick(1, m.NUM_MAT);
            s.SHAPE = pick(1, 4);
            // Dimensions within the section rules (walls thinner than what holds them).
            switch (s.SHAPE) {
                case SHAPE_RECT: s.T1 = uniform(1, 1000), s.T2 = uniform(1, 1000); break;
                case SHAPE_I:
                    s.T1 = uniform(100, 1000), s.T2 = uniform(1, 1000), s.T5 = uniform(1, 1000);
                    // T1 is drawn first because the limits depend on it. T3 and T6 are each at
                    // most a quarter of T1, so together they take no more than half; with T1 at
                    // least 100 the upper limits stay above 1.
                    s.T3 = uniform(1, s.T1 / 4), s.T6 = uniform(1, s.T1 / 4), s.T4 = uniform(1, s.T1 / 3);
                    break;
                case SHAPE_BOX:
                    s.T1 = uniform(10, 1000), s.T2 = uniform(10, 1000);
                    // Twice the wall stays below the outer size less 2. For the smallest T1 of 10
                    // the wall is drawn between 1 and 4, which leaves at least 2 between the
                    // walls.
                    s.T3 = uniform(1, s.T1 / 2 - 1), s.T4 = uniform(1, s.T2 / 2 - 1);
                    break;
                default: s.T1 = uniform(10, 1000), s.T2 = uniform(1, s.T1 / 2); break;
            }
        }
        m.setFrameCount(pick(1, 80));
        for (int k = 1; k <= m.NUM_FRAME; ++k) {
            TFRAME& f = m.FRAME[k];
            // Section 0 is drawn too: a frame without a section must also come back with SECNUM 0.
            f.SECNUM = pick(0, m.NUM_SEC);
            f.I = pick(1, nodes);
            f.J = pick(1, nodes);
            f.ANG = uniform(-180, 180);
        }
        m.NUM_CASE = pick(0, 5);
        for (int c = 0; c < m.NUM_CASE; ++c) m.LOAD_CASE[c] = "LC" + std::to_string(c + 1);
        for (int r = pick(0, 40); r > 0; --r) {
            const bool joint = pick(0, 1) == 1;
            const int k = addLoad(m, joint ? LOAD_JOINT : LOAD_FRAME,
                                  joint ? pick(1, nodes) : pick(1, m.NUM_FRAME),
                                  "LC" + std::to_string(pick(1, std::max(m.NUM_CASE, 1))));
            TLOAD& l = m.LOAD[k];
            if (joint) {
                for (double* f : {&l.F1, &l.F2, &l.F3, &l.F4, &l.F5, &l.F6})
                    *f = pick(0, 1) ? 0.0 : uniform(-1e6, 1e6);
            } else {
                l.DIR = pick(LOAD_DIR_1, LOAD_DIR_GLOBAL_Z);
                l.F1 = uniform(-50, 50);
            }
        }

        const std::vector<std::string> first = s2kLines(m);
        const Model back = readBack(first);
        // Loads are compared only through this text, because reading groups them by case and their
        // numbers can change. A value the writer dropped would be missing from both texts, which
        // is why the fields are also compared one by one below.
        EXPECT_EQ(s2kLines(back), first);

        // Stops the test on a wrong count, before the loops index nodes that might not exist.
        ASSERT_EQ(back.NUM_NODE, m.NUM_NODE);
        for (int k = 1; k <= nodes; ++k) {
            EXPECT_EQ(back.NODE[k].X, m.NODE[k].X);
            EXPECT_EQ(back.NODE[k].Z, m.NODE[k].Z);
            EXPECT_EQ(back.NODE[k].FIX, m.NODE[k].FIX);
            EXPECT_EQ(back.NODE[k].M, m.NODE[k].M);
        }
        for (int k = 1; k <= m.NUM_MAT; ++k) {
            EXPECT_EQ(back.MAT[k].E, m.MAT[k].E);
            EXPECT_EQ(back.MAT[k].U, m.MAT[k].U);
        }
        for (int k = 1; k <= m.NUM_SEC; ++k) {
            EXPECT_EQ(back.SEC[k].MAT, m.SEC[k].MAT);
            EXPECT_EQ(back.SEC[k].SHAPE, m.SEC[k].SHAPE);
            EXPECT_EQ(back.SEC[k].T2, m.SEC[k].T2);
        }
        for (int k = 1; k <= m.NUM_FRAME; ++k) {
            EXPECT_EQ(back.FRAME[k].I, m.FRAME[k].I);
            EXPECT_EQ(back.FRAME[k].SECNUM, m.FRAME[k].SECNUM);
            EXPECT_EQ(back.FRAME[k].ANG, m.FRAME[k].ANG);
        }
    }
}

// Names are held as UTF-8 in memory and converted on saving. The encoding in MODEL_ENCODING is
// used if it can hold the text; Windows-1252 has the accented E as the single byte C9 but no Greek
// omega, so that save falls back to UTF-8.
TEST(S2kWriter, EncodingOfTheSave) {
    struct Case {
        std::string name;
        TextEncoding last, used;
        std::string bytes;   // the material line as written
    };
    const Case cases[] = {
        {"B\xC3\x89TON", TextEncoding::Windows1252, TextEncoding::Windows1252, "  NAME=B\xC9TON  "},
        {"\xCE\xA9", TextEncoding::Windows1252, TextEncoding::Utf8, "  NAME=\xCE\xA9  "},
        {"B\xC3\x89TON", TextEncoding::Utf8, TextEncoding::Utf8, "  NAME=B\xC3\x89TON  "},
        {"B\xC3\x89TON", TextEncoding::Utf8Bom, TextEncoding::Utf8Bom, "  NAME=B\xC3\x89TON  "},
    };
    for (const Case& c : cases) {
        Workspace ws;
        ws.model.MAT[1].NAME = c.name;
        ws.MODEL_ENCODING = c.last;
        const std::string path = tempPath("encoding.s2k");
        EXPECT_EQ(saveModelFile(ws, path), c.used);
        const std::string bytes = readWhole(path);
        // The leading line break ties the match to the start of a line and checks that lines end
        // in CR LF.
        EXPECT_NE(bytes.find("\r\n" + c.bytes), std::string::npos) << c.name;
        // The fallback applies to that save alone: MODEL_ENCODING keeps its value even where the
        // file was written in UTF-8.
        EXPECT_EQ(ws.MODEL_ENCODING, c.last);
        Workspace back;
        // The second workspace knows nothing of the encoding used, so the name can only come back
        // right if opening works it out from the file.
        openModelFile(back, path);
        EXPECT_EQ(back.model.MAT[1].NAME, c.name);
    }
}

TEST(S2kWriter, AFileThatCannotBeWrittenRaisesAndKeepsTheText) {
    Workspace ws;
    // Emptied first so that the last check proves the save filled it: the text is set before the
    // write fails and is kept after the exception.
    ws.MODEL_TEXT.clear();
    EXPECT_THROW(saveModelFile(ws, tempPath("missing/folder/x.s2k")), EFileError);
    EXPECT_EQ(ws.MODEL_TEXT, s2kLines(ws.model));
}

TEST(S2kWriter, PartialAndVaryingFrameLoadsComeBackAsWritten) {
    // Every key, a range of one third and a varying load: the lines carry the range and both
    // values as given, and the model read back holds the same records.
    Workspace ws;
    Model& m = ws.model;
    for (int k = 0; k < 2; ++k) ADD_NEW_NODE(ws.model, *ws.ui, 3000.0 * k, 0, 1000.0 * k);
    ADD_NEW_FRAME(ws.model, *ws.ui, 1, 2);
    struct Load {
        int dir;
        double rd1, rd2, f1, f2;
    };
    const Load loads[] = {{1, 0.25, 0.75, 2, 2},          {2, 0, 1, 0, -12.5},     {3, 1.0 / 3, 2.0 / 3, -4, 6},
                          {LOAD_DIR_GLOBAL_X, 0.1, 1, 3, 1}, {LOAD_DIR_GLOBAL_Y, 0, 0.5, -1, -1}, {LOAD_DIR_GLOBAL_Z, 0.6, 0.9, -20, -5}};
    for (const Load& l : loads) {
        const int k = addLoad(m, LOAD_FRAME, 1, "DEAD");
        m.LOAD[k].DIR = l.dir;
        m.LOAD[k].RD1 = l.rd1, m.LOAD[k].RD2 = l.rd2;
        m.LOAD[k].F1 = l.f1, m.LOAD[k].F2 = l.f2;
    }
    const std::vector<std::string> lines = s2kLines(m);
    const std::vector<std::string> block = loadBlock(lines);
    // Range ends are written without padding, as in 0,1, while load values get at least two
    // decimals. One third needs 16 digits to read back as the same double.
    const std::vector<std::string> expected = {
        "      ADD=1  RD=0.25,0.75  U1=2.00,2.00",
        "      ADD=1  RD=0,1  U2=0.00,-12.50",
        "      ADD=1  RD=0.3333333333333333,0.6666666666666666  U3=-4.00,6.00",
        "      ADD=1  RD=0.1,1  UX=3.00,1.00",
        "      ADD=1  RD=0,0.5  UY=-1.00,-1.00",
        "      ADD=1  RD=0.6,0.9  UZ=-20.00,-5.00",
    };
    const auto first = std::find(block.begin(), block.end(), "    TYPE=DISTRIBUTED");
    ASSERT_NE(first, block.end());
    EXPECT_EQ(std::vector<std::string>(first + 1, first + 1 + 6), expected);

    const Model back = readBack(lines);
    ASSERT_EQ(back.NUM_LOAD, 6);
    // Whole records are compared under the same number. That works here because all six loads are
    // frame loads of one case, so grouping does not reorder them.
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(back.LOAD[k], m.LOAD[k]) << k;
}
