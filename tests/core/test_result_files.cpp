// Reading result files back: the line splitter, the node and frame readers (column mapping,
// extra fields and lines ignored, all-or-nothing failures that name the file and the line),
// and the check that tells results written before the model last changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "analysis/AnalysisRun.h"
#include "analysis/ModalAnalysis.h"
#include "analysis/ResultFiles.h"
#include "base/Errors.h"
#include "io/TextFile.h"
#include "model/ModelClock.h"

using namespace kavrel;
namespace fs = std::filesystem;

namespace {

std::string freshFolder(const std::string& name) {
    const fs::path dir = fs::path(testing::TempDir()) / ("kavrel_results_" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}

void writeFile(const std::string& folder, const std::string& name, const std::string& text) {
    std::ofstream(fs::path(folder) / name, std::ios::binary) << text;
}

// DEAD and LIVE, three nodes and one frame between nodes 1 and 2, each node's MX set to n.
Model smallModel() {
    Model m;
    BUILD_NEW_FILE(m);
    m.setNodeCount(3);
    for (int n = 1; n <= 3; ++n) m.NODE[n].MX = n;
    m.setFrameCount(1);
    m.FRAME[1].I = 1, m.FRAME[1].J = 2;
    return m;
}

std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const EFileError& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST(ResultFiles, Getstr2CutsAtEveryBlankAndTrims) {
    const struct {
        const char* line;
        std::vector<std::string> fields;
    } cases[] = {
        {"1.0 2.0 ", {"1.0", "2.0", ""}},   // the file's trailing blank gives an empty last field
        {"1.0  2.0", {"1.0", "", "2.0"}},
        {" a", {"", "a"}},
        {"a\tb c\r", {"a\tb", "c"}},        // only blanks cut; control characters are trimmed
        {"", {""}},
    };
    for (const auto& c : cases) EXPECT_EQ(GETSTR2(c.line), c.fields) << c.line;
    EXPECT_EQ(GETSTR2(std::string(1500, ' ')).size(), static_cast<std::size_t>(MAX_TABLE_ITEM));
}

TEST(ResultFiles, NodeFileOfTheChosenCaseFillsEveryNode) {
    const std::string dir = freshFolder("node_ok");
    Model m = smallModel();
    // Seven fields per line and a fourth line: the seventh field and the extra line are ignored.
    writeFile(dir, "node_2.out",
              "1.5E+000 -2.0E+000 3.0E+000 4.0E-003 5.0E-003 6.0E-003 99\r\n"
              "1 2 3 4 5 6 \r\n"
              "-1 -2 -3 -4 -5 -6 \r\n"
              "not read\r\n");
    LOAD_DEFORMATION_DATA(m, dir, 2);
    EXPECT_DOUBLE_EQ(m.NODE[1].MX, 1.5);
    EXPECT_DOUBLE_EQ(m.NODE[1].MY, -2.0);
    EXPECT_DOUBLE_EQ(m.NODE[1].RZ, 0.006);
    EXPECT_DOUBLE_EQ(m.NODE[2].RY, 5);
    EXPECT_DOUBLE_EQ(m.NODE[3].MZ, -3);
}

TEST(ResultFiles, FrameFileColumnsGoIntoFf6InFileOrder) {
    const std::string dir = freshFolder("frame_ok");
    Model m = smallModel();
    writeFile(dir, "ele_1.out", "1 2 3 4 5 6 7 8 9 10 11 12 \r\n");
    LOAD_FRAME_FORCE_DATA(m, dir, 1);
    for (int j = 1; j <= 12; ++j) EXPECT_EQ(m.FRAME[1].FF6[static_cast<std::size_t>(j)], j);
}

TEST(ResultFiles, AFailedReadChangesNothingAndSaysWhere) {
    const std::string dir = freshFolder("node_bad");
    const std::string good = "0 0 0 0 0 0 \r\n";
    const struct {
        const char* what;
        std::string text;   // "-": no file at all
        std::string error;
    } cases[] = {
        {"missing", "-",
         "No results for load case \"LIVE\" yet (node_2.out is not in " + dir + "): run the analysis first"},
        {"empty file", "", "node_2.out is damaged: the file is empty (run the analysis again)"},
        {"short file", good + good,
         "node_2.out is damaged: it ends after line 2, before the line of node 3 (run the analysis again)"},
        {"short line", good + "1 2 3 4 \r\n" + good, "node_2.out, line 2: value 5 of 6 is missing"},
        {"not a number", good + good + "1 2 x 4 5 6 \r\n", "node_2.out, line 3: 'x' is not a valid floating point value"},
        {"comma", "1,5 0 0 0 0 0 \r\n" + good + good, "node_2.out, line 1: '1,5' is not a valid floating point value"},
        // Cut inside the last value: 9.066E-013 would read as 9.065E-0, a value of 9.065.
        {"cut in the last value", good + good + "1 2 3 4 5 9.065E-0",
         "node_2.out is damaged: line 3 has no line end, the file was cut short (run the analysis again)"},
        {"cut after the last value", good + good + "1 2 3 4 5 6 ",
         "node_2.out is damaged: line 3 has no line end, the file was cut short (run the analysis again)"},
        {"cut in a line after those read", good + good + good + "1 2",
         "node_2.out is damaged: line 4 has no line end, the file was cut short (run the analysis again)"},
        {"too large", "@large", "Cannot open file \"" + (fs::path(dir) / "node_2.out").string() +
         "\". The file has 1073741825 bytes, more than the 1073741824 bytes (1 GiB) the program reads from one file"},
    };
    for (const auto& c : cases) {
        fs::remove(fs::path(dir) / "node_2.out");
        if (c.text == "@large") {
            writeFile(dir, "node_2.out", good);
            fs::resize_file(fs::path(dir) / "node_2.out", MAX_FILE_BYTES + 1);   // sparse: no disk used
        } else if (c.text != "-") {
            writeFile(dir, "node_2.out", c.text);
        }
        Model m = smallModel();
        EXPECT_EQ(errorOf([&] { LOAD_DEFORMATION_DATA(m, dir, 2); }), c.error) << c.what;
        for (int n = 1; n <= 3; ++n) EXPECT_EQ(m.NODE[n].MX, n) << c.what;   // no node read
    }
    fs::remove(fs::path(dir) / "node_2.out");
    // The modes summary likewise.
    writeFile(dir, modesFileName(), "1 0.5 2 12.566 0.8 0 0 0.8 0 0 \r\n2 0.25 4 25.1 0.2 0 0 1.0 0 0");
    EXPECT_EQ(errorOf([&] { readModes(dir); }),
              modesFileName() + " is damaged: line 2 has no line end, the file was cut short (run the modal analysis again)");
    Model m = smallModel();
    m.NUM_CASE = 0;
    EXPECT_NE(errorOf([&] { LOAD_FRAME_FORCE_DATA(m, dir, 1); }).find("load case number 1"), std::string::npos);
}

TEST(ResultFiles, ResultsWrittenBeforeTheModelChangedAreStale) {
    const std::string dir = freshFolder("stale");
    writeFile(dir, "node_1.out", "");
    const fs::path file = fs::path(dir) / "node_1.out";
    const auto written = fs::last_write_time(file);
    Model m = smallModel();
    ModelClock clock;

    // Nothing known about the model's age: the results count as current.
    EXPECT_FALSE(resultFileStale(clock, m, file));
    // A model read from a file older than the results, unchanged since.
    setModelClock(clock, m, written - std::chrono::hours(1));
    EXPECT_FALSE(resultFileStale(clock, m, file));
    // Results older than the model file.
    setModelClock(clock, m, written + std::chrono::hours(1));
    EXPECT_TRUE(resultFileStale(clock, m, file));

    // An edit noticed after the results were written makes them stale; an analysis run that
    // notices it first and then writes new files makes them current again.
    setModelClock(clock, m, written - std::chrono::hours(1));
    m.NODE[2].X = 10;
    touchModelClock(clock, m, written + std::chrono::hours(1));
    EXPECT_TRUE(resultFileStale(clock, m, file));
    fs::last_write_time(file, written + std::chrono::hours(2));
    EXPECT_FALSE(resultFileStale(clock, m, file));

    // This session's run analysed model A; model B, opened since from an older file, does not
    // own A's results.
    const auto now = fs::last_write_time(file);
    Model a = smallModel(), b = smallModel();
    b.NODE[3].Y = 7;
    ModelClock session;
    setModelClock(session, a, now - std::chrono::hours(5));
    noteAnalysedModel(session, a, now - std::chrono::minutes(1));
    EXPECT_FALSE(resultFileStale(session, a, file));
    setModelClock(session, b, now - std::chrono::hours(3));
    EXPECT_TRUE(resultFileStale(session, b, file));

    // What the analysis does not read leaves the fingerprint alone; what it reads changes it.
    const std::uint64_t before = modelFingerprint(m);
    m.NODE[1].MX = 99, m.NODE[1].DX = 5, m.FRAME[1].FF6[3] = 1;
    EXPECT_EQ(modelFingerprint(m), before);
    m.NODE[1].FIX[3] = 1;
    EXPECT_NE(modelFingerprint(m), before);
}
