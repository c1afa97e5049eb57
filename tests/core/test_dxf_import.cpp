// DXF line import: the example, the 50-unit filter, shared ends, the group-code window, and
// all-or-nothing failures.
#include <gtest/gtest.h>

#include <filesystem>

#include "BatchRunner.h"
#include "RecordingUi.h"
#include "io/DxfImport.h"
#include "workspace/WorkspaceFiles.h"
#include "base/NumberFormat.h"
#include "io/S2kWriter.h"
#include "io/TextFile.h"
#include "model/Editing.h"
#include "base/Errors.h"

using namespace kavrel;

namespace {

// The cases with 50.001 and 0.01 below need their digits past the first decimal to reach the
// importer. Text rounded to one decimal would turn both lines into length exactly 50, and the
// filter would drop them.
std::string num(double v) { return formatFixedExact(v, 1); }

// A LINE entity as a CAD program writes it.
std::vector<std::string> lineEntity(const TLINE& l) {
    return {"  0", "LINE", "  5", "2F", "100", "AcDbEntity", "  8", "0", "100", "AcDbLine",
            " 10", num(l.PX), " 20", num(l.PY), " 30", num(l.PZ),
            " 11", num(l.QX), " 21", num(l.QY), " 31", num(l.QZ)};
}

std::vector<std::string> drawing(const std::vector<TLINE>& lines) {
    std::vector<std::string> out = {"  0", "SECTION", "  2", "ENTITIES"};
    for (const TLINE& l : lines)
        for (const std::string& s : lineEntity(l)) out.push_back(s);
    // The "  0" in front of ENDSEC is also the 13th line after the last entity's marker. Without
    // this trailer the last line would count as cut off.
    for (const char* s : {"  0", "ENDSEC", "  0", "EOF"}) out.emplace_back(s);
    return out;
}

struct Fixture {
    // Declared before ws because members are built in order of declaration and ws receives ui in
    // its initializer.
    RecordingUi ui;
    Workspace ws{ui};
    // Kept as a member so that tests can still read the log after import() has thrown.
    DxfImport result;

    void import(const std::vector<std::string>& text) {
        // The last argument is the file name that the error messages start with; no file is opened
        // under it here.
        LOAD_DXF_FILE(ws, text, result, "plan.dxf");
    }
    // Takes node numbers as the model counts them, from 1.
    std::array<double, 3> node(int k) const {
        const TNODE& n = ws.model.NODE[k];
        return {n.X, n.Y, n.Z};
    }
    std::pair<int, int> frame(int k) const { return {ws.model.FRAME[k].I, ws.model.FRAME[k].J}; }
};

}  // namespace

TEST(DxfImport, TheExample) {
    Fixture f;
    // Selects number 3 while the model has no nodes yet. The selection count checked at the end
    // shows that the import replaces the geometry but keeps the selection list.
    f.ws.model.selectNode(3);
    f.import(
        drawing({{0, 0, 0, 0, 0, 3000}, {0, 0, 3000, 6000, 0, 3000}, {6000, 0, 3000, 6000, 0, 0}}));
    EXPECT_EQ(f.result.log,
              (std::vector<std::string>{"IMPORT LINES", "NUM OF LINES = 3", "FINISH IMPORT LINE, 3",
                                        "FINISH IMPORT NODE, 4", "FINISH IMPORT FRAME, 3"}));
    const Model& m = f.ws.model;
    ASSERT_EQ(m.NUM_NODE, 4);
    EXPECT_EQ(f.node(1), (std::array<double, 3>{0, 0, 0}));
    EXPECT_EQ(f.node(2), (std::array<double, 3>{0, 0, 3000}));
    EXPECT_EQ(f.node(3), (std::array<double, 3>{6000, 0, 3000}));
    EXPECT_EQ(f.node(4), (std::array<double, 3>{6000, 0, 0}));
    ASSERT_EQ(m.NUM_FRAME, 3);
    EXPECT_EQ(f.frame(1), std::make_pair(1, 2));
    EXPECT_EQ(f.frame(2), std::make_pair(2, 3));
    EXPECT_EQ(f.frame(3), std::make_pair(3, 4));
    EXPECT_EQ(m.FRAME[2].SECNUM, 1);
    EXPECT_EQ(m.FRAME[2].ANG, 0.0);
    EXPECT_NE(m.FRAME[2].TZ, 0.0);  // local axes computed: a horizontal beam's axis 2 is +Z
    EXPECT_EQ(f.result.NUM_DXF_LINE, 3);
    EXPECT_EQ(f.result.DXF_LINE[3].QX, 6000.0);
    EXPECT_EQ(m.NUM_SEL_NODE, 1);  // selections are kept
    EXPECT_EQ(f.ui.panels[3], "4");
}

TEST(DxfImport, LengthFilterAndSharedEnds) {
    struct Case {
        std::vector<TLINE> lines;
        int accepted, nodes;
    };
    // Sharing is decided per axis, not by distance: (9, -9, 3009.9) differs from (0, 0, 3000) by
    // 9, 9 and 9.9, all below 10, so it is shared although the points are about 16 apart.
    const Case cases[] = {
        {{{0, 0, 0, 50, 0, 0}}, 0, 0},                      // exactly 50 is dropped
        {{{0, 0, 0, 50.001, 0, 0}}, 1, 2},
        {{{0, 0, 0, 30, 40, 0}}, 0, 0},                     // 3-4-5: length 50
        {{{0, 0, 0, 30, 40, 0.01}}, 1, 2},
        {{{0, 0, 0, 0, 0, 3000}, {9, -9, 3009.9, 6000, 0, 3000}}, 2, 3},   // within 10 mm: shared
        {{{0, 0, 0, 0, 0, 3000}, {10, 0, 3000, 6000, 0, 3000}}, 2, 4},     // 10 mm: not shared
        {{{0, 0, 0, 1000, 0, 0}, {1000, 0, 0, 0, 0, 0}}, 1, 2},            // a line drawn twice
    };
    for (const Case& c : cases) {
        Fixture f;
        f.import(drawing(c.lines));
        // Entry 2 holds the accepted count whether or not lines were skipped, since the SKIPPED
        // LINES entry comes after it.
        EXPECT_EQ(f.result.log[2], "FINISH IMPORT LINE, " + std::to_string(c.accepted));
        EXPECT_EQ(f.ws.model.NUM_NODE, c.nodes);
        EXPECT_EQ(f.ws.model.NUM_FRAME, c.accepted);
        // The length filter is what rules out frames with one node at both ends. Two ends sharing
        // a node would each be less than 10 from it on every axis, so less than 20 from each other
        // per axis and under 35 in all, well below 50.
        for (int k = 1; k <= f.ws.model.NUM_FRAME; ++k)
            EXPECT_NE(f.frame(k).first, f.frame(k).second);
    }
}

TEST(DxfImport, GroupCodesInTheThirteenLinesCount) {
    struct Case {
        std::vector<std::string> entity;   // the lines after the marker
        TLINE expected;
    };
    // In the last case the codes 11, 11 and four times 8 with their values fill 12 lines, so " 10"
    // is the 13th. Its value -5 is the 14th line and is still read, while " 20" on the 15th is
    // ignored and PY stays 0. Coordinates whose code is absent are 0.
    const Case cases[] = {
        {{" 10", "100", " 20", "200", " 30", "300", " 11", "1100", " 21", "1200", " 31", "1300",
          "  0"},
         {100, 200, 300, 1100, 1200, 1300}},
        // Codes whatever their padding; a value is trimmed.
        {{"10", "100", "  20", "200", "30 ", " \t300 ", "\t11", "1100", " 21\r", "1200", "31", "1300",
          "  0"},
         {100, 200, 300, 1100, 1200, 1300}},
        // A code given twice keeps its last value; codes past the 13th line are not seen.
        {{" 11", "1", " 11", "2000", "  8", "0", "  8", "0", "  8", "0", "  8", "0", " 10", "-5",
          " 20", "7"},
         {-5, 0, 0, 2000, 0, 0}},
    };
    for (const Case& c : cases) {
        // The marker is padded with a space and a tab, so it has to be trimmed before it is
        // compared. There is no SECTION header either: finding the marker is enough.
        std::vector<std::string> text = {"  0", "LINE", "100", " AcDbLine\t"};
        text.insert(text.end(), c.entity.begin(), c.entity.end());
        for (const char* s : {"  0", "EOF"}) text.emplace_back(s);
        Fixture f;
        f.import(text);
        ASSERT_EQ(f.result.NUM_DXF_LINE, 1);
        const TLINE& l = f.result.DXF_LINE[1];
        EXPECT_EQ((std::array<double, 6>{l.PX, l.PY, l.PZ, l.QX, l.QY, l.QZ}),
                  (std::array<double, 6>{c.expected.PX, c.expected.PY, c.expected.PZ, c.expected.QX,
                                         c.expected.QY, c.expected.QZ}));
    }
}

TEST(DxfImport, NoMarkerGivesTheNewModel) {
    Fixture f;
    // The node, the material value and the case count give the old model something to lose. A
    // drawing without lines is a successful import, so all three must be gone afterwards.
    ADD_NEW_NODE(f.ws.model, *f.ws.ui, 1, 2, 3);
    f.ws.model.MAT[1].E = 1;
    f.ws.model.NUM_CASE = 1;
    f.import({"  0", "SECTION", "  2", "ENTITIES", "  0", "ENDSEC", "  0", "EOF"});
    EXPECT_EQ(f.result.log,
              (std::vector<std::string>{"IMPORT LINES", "NUM OF LINES = 0", "FINISH IMPORT LINE, 0",
                                        "FINISH IMPORT NODE, 0", "FINISH IMPORT FRAME, 0"}));
    Workspace fresh;
    // Comparing the written s2k lines covers the exported model as a whole, not just the node and
    // frame tables.
    EXPECT_EQ(s2kLines(f.ws.model), s2kLines(fresh.model));
}

TEST(DxfImport, FailuresNameTheLineAndLeaveTheModelAlone) {
    const std::vector<std::string> good = lineEntity({0, 0, 0, 0, 0, 3000});
    struct Case {
        std::vector<std::string> text;
        std::string message;
        // Tells which exception type the case must raise; the handlers below check it, so the
        // right message from the wrong type still fails.
        enum { Convert, File, Math } kind;
    };
    std::vector<std::string> badValue = good;
    badValue[13] = "1,5";
    // The appended "  0" completes the 13-line window; without it the case would fail as cut off
    // before proving anything about the value.
    badValue.insert(badValue.end(), {"  0", "EOF"});
    std::vector<std::string> hugeValues = good;
    // Both values are valid doubles by themselves, but their difference of 2e308 is beyond the
    // largest double, about 1.8e308, so the error appears in the arithmetic and not in the
    // conversion.
    hugeValues[11] = "-1e308";
    hugeValues[17] = "1e308";
    hugeValues.insert(hugeValues.end(), {"  0", "EOF"});
    std::vector<std::string> cutValue = good;   // the last code in the 13th line, no value line
    cutValue.resize(good.size() - 1);
    // Dropping the final value leaves 11 lines after the marker, and the two inserted ones make
    // 13. The window is then full, but its last line is the code " 31" with no value line behind
    // it.
    cutValue.insert(cutValue.begin() + 10, {"999", "999"});
    std::vector<std::string> justFits = cutValue;
    justFits.push_back("3000");
    const Case cases[] = {
        {badValue, "plan.dxf, line 14: '1,5' is not a valid floating point value", Case::Convert},
        {hugeValues, "plan.dxf, line 10: Floating point overflow", Case::Math},
        {good,   // complete, but the 13th line after the marker is missing
         "plan.dxf, line 10: the LINE entity marked on this line is cut off by the end of the file "
         "(its group codes take the 13 lines after the marker)",
         Case::File},
        {std::vector<std::string>(good.begin(), good.end() - 1),
         "plan.dxf, line 10: the LINE entity marked on this line is cut off by the end of the file "
         "(its group codes take the 13 lines after the marker)",
         Case::File},
        {cutValue,
         "plan.dxf, line 10: the LINE entity marked on this line is cut off by the end of the file "
         "(its group codes take the 13 lines after the marker)",
         Case::File},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Fixture f;
        ADD_NEW_NODE(f.ws.model, *f.ws.ui, 1, 2, 3);
        // ADD_NEW_NODE has just refreshed the panels. Clearing them makes the emptiness check at
        // the end speak for the import alone.
        f.ui.panels.clear();
        const std::vector<std::string> before = s2kLines(f.ws.model);
        try {
            f.import(c.text);
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& e) {
            EXPECT_EQ(c.kind, Case::Convert);
            EXPECT_EQ(std::string(e.what()), c.message);
        } catch (const EFileError& e) {
            EXPECT_EQ(c.kind, Case::File);
            EXPECT_EQ(std::string(e.what()), c.message);
        } catch (const EMathError& e) {
            EXPECT_EQ(c.kind, Case::Math);
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        EXPECT_EQ(s2kLines(f.ws.model), before);
        // The markers are counted and logged before the failure, so these two entries remain and
        // no FINISH entry follows.
        EXPECT_EQ(f.result.log, (std::vector<std::string>{"IMPORT LINES", "NUM OF LINES = 1"}));
        EXPECT_TRUE(f.ui.panels.empty());
    }
    // The same entity with its value line present is complete.
    Fixture f;
    f.import(justFits);
    EXPECT_EQ(f.result.DXF_LINE[1].QZ, 3000.0);
}

TEST(DxfImport, TheExampleDrawing) {
    Workspace ws;
    const std::vector<std::string> log =
        importDxf(ws, std::string(KAVREL_EXAMPLES) + "/plane_frame.dxf");
    // Of the 16 lines in the drawing, one is too short, which leaves 15 frames.
    EXPECT_EQ(log, (std::vector<std::string>{"IMPORT LINES", "NUM OF LINES = 16",
                                             "FINISH IMPORT LINE, 15",
                                             "SKIPPED LINES, 1: 0 OF ZERO LENGTH, 1 OF LENGTH 50 OR LESS, "
                                             "0 REPEATING AN EARLIER LINE",
                                             "FINISH IMPORT NODE, 12",
                                             "FINISH IMPORT FRAME, 15"}));
    for (int k = 1; k <= ws.model.NUM_NODE; ++k) EXPECT_EQ(ws.model.NODE[k].Y, 0.0);
    // A file that cannot be opened must leave the model of the previous import in place, hence the
    // frame count after it.
    EXPECT_THROW(importDxf(ws, std::string(KAVREL_EXAMPLES) + "/no-such.dxf"), EFileError);
    EXPECT_EQ(ws.model.NUM_FRAME, 15);
}

TEST(DxfImport, ReadsTheFileInEveryEncodingAndLineEnd) {
    const std::vector<std::string> text =
        drawing({{0, 0, 0, 0, 0, 3000}, {0, 0, 3000, 6000, 0, 3000}});
    const std::string path = testing::TempDir() + "kavrel_dxf_encoding.dxf";
    for (const TextEncoding e : {TextEncoding::Utf8, TextEncoding::Utf8Bom, TextEncoding::Utf16LE,
                                 TextEncoding::Utf16BE}) {
        for (const char* end : {"\r\n", "\n", "\r"}) {
            std::string bytes = encodeText(text, e);
            // The replacement looks for CR and LF as adjacent bytes, which holds in UTF-8. In
            // UTF-16 each of them takes two bytes, so those files are written just as encodeText
            // returned them.
            if (e == TextEncoding::Utf8 || e == TextEncoding::Utf8Bom) {
                std::string ended;
                for (std::size_t i = 0; i < bytes.size(); ++i) {
                    if (bytes.compare(i, 2, "\r\n") == 0) {
                        ended += end;
                        // Steps over the LF; the loop's own increment has covered the CR.
                        ++i;
                    } else {
                        ended += bytes[i];
                    }
                }
                bytes = ended;
            }
            // The temporary stream is closed at the end of this statement, so the import reads a
            // complete file. Binary mode keeps the platform from changing the line ends under
            // test.
            std::ofstream(path, std::ios::binary) << bytes;
            Workspace ws;
            EXPECT_EQ(importDxf(ws, path).back(), "FINISH IMPORT FRAME, 2");
            EXPECT_EQ(ws.model.NUM_NODE, 3);
        }
    }
}

// Lines drawn more than once (also reversed) are imported once; the log says how many lines were
// skipped and why.
TEST(DxfImport, RepeatedAndShortLinesAreSkippedAndCounted) {
    Fixture f;
    f.import(drawing({{0, 0, 0, 0, 0, 3000},
                      {0, 0, 3000, 6000, 0, 3000},
                      {0, 0, 0, 0, 0, 3000},        // the first again
                      {6000, 0, 3000, 0, 0, 3000},  // the second reversed
                      {5, 5, 5, 5, 5, 5},           // zero length
                      {0, 0, 0, 20, 0, 0},          // too short
                      {-0.0, 0, 0, 0, 0, 3000}}));  // -0 is 0: the first again
    // The counts add up to the 7 lines read: 2 accepted, 1 of zero length, 1 short and 3 repeated.
    // A line of zero length is not counted again as a short one.
    EXPECT_EQ(f.result.log,
              (std::vector<std::string>{"IMPORT LINES", "NUM OF LINES = 7", "FINISH IMPORT LINE, 2",
                                        "SKIPPED LINES, 5: 1 OF ZERO LENGTH, 1 OF LENGTH 50 OR LESS, "
                                        "3 REPEATING AN EARLIER LINE",
                                        "FINISH IMPORT NODE, 3", "FINISH IMPORT FRAME, 2"}));
    EXPECT_EQ(f.result.skippedZeroLength, 1);
    EXPECT_EQ(f.result.skippedShort, 1);
    EXPECT_EQ(f.result.skippedRepeated, 3);
    EXPECT_EQ(f.ws.model.NUM_FRAME, 2);
    // The frame keeps the direction of the line that was drawn first; the reversed copy does not
    // turn it round.
    EXPECT_EQ(f.frame(2), (std::pair<int, int>{2, 3}));
}

TEST(DxfImport, ABinaryDrawingIsRefused) {
    // The length 21 covers the 18 characters of the text, CR, LF and the byte 0x1A.
    const std::string binary = std::string("AutoCAD Binary DXF\r\n\x1a", 21) + std::string(1, '\0') + "\x00\x05\x01";
    const std::string path = testing::TempDir() + "binary.dxf";
    std::ofstream(path, std::ios::binary) << binary;
    RecordingUi ui;
    Workspace ws(ui);
    const std::vector<std::string> before = s2kLines(ws.model);
    try {
        importDxf(ws.model, ui, path);
        ADD_FAILURE() << "no error";
    } catch (const EFileError& e) {
        // The message carries the bare file name, although the import was given the whole path.
        EXPECT_EQ(std::string(e.what()), "binary.dxf: binary DXF is not supported");
    }
    Fixture f;
    // The first line alone is enough for refusal when the text arrives already split into lines.
    EXPECT_THROW(f.import({"AutoCAD Binary DXF", "junk"}), EFileError);
    EXPECT_EQ(s2kLines(ws.model), before);
}
