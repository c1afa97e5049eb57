// kavrel-batch tables: the node and frame tables (and the reactions) of a case read from the
// result files, exactly the text of the core tables or their CSV; missing results, stale results, results of
// another model, damaged files, bad usage.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "BatchRunner.h"
#include "analysis/AnalysisRun.h"
#include "analysis/Reactions.h"
#include "analysis/ResultFiles.h"
#include "base/NumberFormat.h"
#include "io/S2kReader.h"
#include "workspace/WorkspaceFiles.h"
#include "workspace/Workspace.h"
#include "opensees/ResultTables.h"
#include "opensees/StationTable.h"

using namespace kavrel;
namespace fs = std::filesystem;

namespace {

// The significant digits of a number field of a CSV ("0.04402" has 4; "123456" has 6).
int significantDigits(const std::string& field) {
    const std::string mantissa = field.substr(0, field.find_first_of("eE"));
    int digits = 0;
    bool leading = true;
    for (const char c : mantissa) {
        if (c < '0' || c > '9') continue;
        if (c == '0' && leading) continue;
        leading = false;
        ++digits;
    }
    return digits;
}

// Every field of the CSV `text` that is a number and not a whole one, with more than `digits`
// significant digits; empty when none has.
std::vector<std::string> noisyFields(const std::string& text, int digits) {
    std::vector<std::string> noisy;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find_first_of(",\r\n", at);
        const std::string field = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        double v = 0;
        if (tryParseDouble(field, v) && v != std::trunc(v) && significantDigits(field) > digits) noisy.push_back(field);
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return noisy;
}

std::string joined(const std::vector<std::vector<std::string>>& tables) {
    std::string s;
    for (const auto& t : tables)
        for (const std::string& l : t) s += l + "\n";
    return s;
}

}  // namespace

TEST(BatchTables, PrintsTheTablesOfTheCaseFromTheResultFiles) {
    const fs::path dir = fs::path(testing::TempDir()) / "kavrel_batch_tables";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path model = dir / "portal.s2k";
    fs::copy_file(std::string(KAVREL_EXAMPLES) + "/portal_frame.s2k", model);
    const std::string q = "\"" + model.string() + "\"";
    const std::string qdir = " --dir \"" + dir.string() + "\"";

    // No results yet.
    BatchResult r = runBatch("tables " + q + " --case 2" + qdir);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("run the analysis first"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");

    ASSERT_EQ(runBatch("analyze " + q + " --out-dir \"" + dir.string() + "\"").code, 0);
    Workspace ws;
    openModelFile(ws, model.string());
    LOAD_DEFORMATION_DATA(ws.model, dir.string(), 2);
    LOAD_FRAME_FORCE_DATA(ws.model, dir.string(), 2);
    const std::vector<std::string> nodes = nodeTableLines(ws.model), frames = frameTableLines(ws.model);
    const std::vector<std::string> reactions =
        reactionTableLines(ws.model, 2, LOAD_REACTION_DATA(ws.model, dir.string(), 2));

    r = runBatch("tables " + q + " --case 2" + qdir);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, joined({nodes, frames}));
    // By name, with the reactions.
    r = runBatch("tables " + q + " --reactions --case " + ws.model.LOAD_CASE[1] + qdir);
    EXPECT_EQ(r.out, joined({nodes, frames, reactions}));

    // As CSV: one table with --table, all of them separated by an empty line otherwise; the
    // numbers are the values the results hold, not the rounded text.
    r = runBatch("tables " + q + " --case LIVE --table frames --csv" + qdir);
    EXPECT_EQ(r.code, 0) << r.err;
    const std::string framesCsv = tableCsv(frameTable(ws.model, "LIVE"));
    EXPECT_EQ(r.out, framesCsv);
    ASSERT_EQ(r.out.substr(0, r.out.find('\n') + 1), "Frame,End,P (N),V2 (N),V3 (N),T (N mm),M2 (N mm),M3 (N mm)\r\n");
    const std::string firstRow = r.out.substr(r.out.find('\n') + 1, r.out.find('\r', r.out.find('\n')) - r.out.find('\n') - 1);
    ASSERT_EQ(firstRow.substr(0, 4), "1,I,");
    const std::string p = firstRow.substr(4, firstRow.find(',', 4) - 4);
    EXPECT_EQ(parseDouble(p), -ws.model.FRAME[1].FF6[1] + 0.0) << p;   // P at end I = -F1
    r = runBatch("tables " + q + " --csv --reactions --case 2" + qdir);
    EXPECT_EQ(r.out, tableCsv(nodeTable(ws.model, "LIVE")) + "\r\n" + framesCsv + "\r\n" +
                         tableCsv(reactionTable(ws.model, 2, LOAD_REACTION_DATA(ws.model, dir.string(), 2), "LIVE")));
    // --table in the text layout too.
    EXPECT_EQ(runBatch("tables " + q + " --case 2 --table nodes" + qdir).out, joined({nodes}));

    // Saved again unchanged, the model is still the one analysed: no warning.
    fs::last_write_time(model, fs::last_write_time(dir / "node_2.out") + std::chrono::hours(1));
    r = runBatch("tables " + q + " --case 2" + qdir);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "");

    // Another model is refused; nothing is printed.
    const std::string text = readWhole(model.string());
    const auto edited = [&](const std::string& from, const std::string& to) {
        std::string t = text;
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    const fs::path other = dir / "MODEL2.s2k";
    std::ofstream(other, std::ios::binary) << edited("X=6000.000  Y=0.000  Z=4000.000", "X=6500.000  Y=0.000  Z=4000.000");
    r = runBatch("tables \"" + other.string() + "\" --case 2" + qdir);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Load case \"LIVE\": these results are of portal.s2k, not of MODEL2.s2k: run the analysis of this "
                     "model to see its results\n");

    // The model changed after the analysis: the tables come with a warning.
    std::ofstream(model, std::ios::binary) << edited("UZ=-30000.00", "UZ=-35000.00");
    r = runBatch("tables " + q + " --case 2" + qdir);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, joined({nodes, frames}));
    EXPECT_NE(r.err.find("warning: The results of load case"), std::string::npos) << r.err;

    // A result file cut to nothing is damaged, not the results of a smaller model.
    std::ofstream(dir / "ele_2.out", std::ios::binary).flush();
    r = runBatch("tables " + q + " --case 2" + qdir);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "ele_2.out is damaged: the file is empty (run the analysis again)\n");

    EXPECT_EQ(runBatch("tables " + q + " --case 9" + qdir).code, 2);
    r = runBatch("tables " + q + " --case 2 --table beams --csv" + qdir);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("unknown table 'beams' (nodes, frames, stations, reactions, storeys or spectrum)"), std::string::npos) << r.err;
    EXPECT_EQ(runBatch("tables " + q + " --case 2 --table" + qdir).code, 2);
    EXPECT_EQ(runBatch("tables " + q + qdir).code, 2);
}

TEST(BatchTables, FrameStationsAtTheStationsAsked) {
    const fs::path dir = fs::path(testing::TempDir()) / "kavrel_batch_stations";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path model = dir / "portal.s2k";
    fs::copy_file(std::string(KAVREL_EXAMPLES) + "/portal_frame.s2k", model);
    const std::string q = "\"" + model.string() + "\"";
    const std::string qdir = " --dir \"" + dir.string() + "\"";
    ASSERT_EQ(runBatch("analyze " + q + " --out-dir \"" + dir.string() + "\"").code, 0);
    Workspace ws;
    openModelFile(ws, model.string());
    LOAD_DEFORMATION_DATA(ws.model, dir.string(), 1);
    LOAD_FRAME_FORCE_DATA(ws.model, dir.string(), 1);
    const std::string name = ws.model.LOAD_CASE[0];
    const auto stations = frameStationTableLines(ws.model, memberDiagrams(ws.model, {{name, 1}}), 5);
    ASSERT_GT(stations.size(), 5u);

    const BatchResult r = runBatch("tables " + q + " --case 1 --stations 5" + qdir);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, joined({nodeTableLines(ws.model), frameTableLines(ws.model), stations}));

    for (const char* bad : {" --stations 1", " --stations 1002", " --stations x", " --stations", " --stations 5 --stations 6"}) {
        const BatchResult b = runBatch("tables " + q + " --case 1" + qdir + bad);
        EXPECT_EQ(b.code, 2) << bad;
        EXPECT_NE(b.err.find("--stations"), std::string::npos) << b.err;
    }
}

// A linear combination's Frame Stations are its factored cases' (closed form: a simply supported
// beam's midspan moment w L^2 / 8 per case); an envelope's tables pair max and min rows, its
// stations too.
TEST(BatchTables, CombinationStationsAndEnvelopeRows) {
    const fs::path dir = fs::path(testing::TempDir()) / "kavrel_batch_combo_tables";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path model = dir / "beam.s2k";
    {
        std::ofstream f(model);
        f << "SYSTEM\n  DOF=UX,UY,UZ,RX,RY,RZ  LENGTH=mm  FORCE=N\n\n"
             "JOINT\n  1  X=0  Y=0  Z=0\n  2  X=6000  Y=0  Z=0\n\n"
             "RESTRAINT\n  ADD=1  DOF=U1,U2,U3,R1\n  ADD=2  DOF=U2,U3\n\n"
             "MATERIAL\n  NAME=CONC  IDES=S  W=0\n    T=0  E=25500.0  U=0.2\n\n"
             "FRAME SECTION\n  NAME=B300X600 MAT=CONC SH=R T=600.00,300.00\n\n"
             "FRAME\n  1  J=1,2  SEC=B300X600  NSEG=2  ANG=0.00\n\n"
             "LOAD\n  NAME=DEAD\n    TYPE=DISTRIBUTED\n      ADD=1  RD=0,1  U2=-10,-10\n"
             "  NAME=LIVE\n    TYPE=DISTRIBUTED\n      ADD=1  RD=0,1  U2=-4,-4\n\n"
             "COMBO\n  NAME=ULS  TYPE=ADD\n    CASE=DEAD  SF=1.35\n    CASE=LIVE  SF=1.5\n"
             "  NAME=ENV  TYPE=ENVE\n    CASE=DEAD  SF=1\n    COMBO=ULS  SF=1\n\nEND\n";
    }
    const std::string q = "\"" + model.string() + "\"";
    const std::string qdir = " --dir \"" + dir.string() + "\"";
    ASSERT_EQ(runBatch("analyze " + q + " --out-dir \"" + dir.string() + "\"").code, 0);

    BatchResult r = runBatch("tables " + q + " --case ULS --table stations --stations 3 --csv" + qdir);
    ASSERT_EQ(r.code, 0) << r.err;
    std::vector<std::string> rows;
    for (std::size_t at = 0, end; (end = r.out.find("\r\n", at)) != std::string::npos; at = end + 2)
        rows.push_back(r.out.substr(at, end - at));
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[0], "Frame,Station,x (mm),P (N),V2 (N),V3 (N),T (N mm),M2 (N mm),M3 (N mm)");
    ASSERT_EQ(rows[2].rfind("1,2,3000,", 0), 0u) << rows[2];
    const double m3 = std::stod(rows[2].substr(rows[2].rfind(',') + 1));
    const double L = 6000, expected = (1.35 * 10 + 1.5 * 4) * L * L / 8;
    EXPECT_NEAR(m3, expected, 1e-4 * expected);

    // Computed values (a station's moment, the sums of the reactions) carry no float noise:
    // at most the five significant digits of the result files.
    EXPECT_EQ(noisyFields(r.out, 5), std::vector<std::string>{}) << r.out;
    for (const char* table : {"--table reactions", "--table frames", "--table nodes"}) {
        const BatchResult csv = runBatch("tables " + q + " --case ULS " + table + " --csv" + qdir);
        ASSERT_EQ(csv.code, 0) << csv.err;
        EXPECT_EQ(noisyFields(csv.out, 5), std::vector<std::string>{}) << csv.out;
    }

    r = runBatch("tables " + q + " --case ENV --table nodes --csv" + qdir);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out.rfind("Node,Envelope,UX (mm)", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("\r\n1,max,"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\r\n1,min,"), std::string::npos) << r.out;

    // ENV's Frame Stations: at each station the larger (ULS, 19.5 N/mm) and the smaller (DEAD,
    // 10 N/mm) value; the middle M3 is a L^2 / 8.
    r = runBatch("tables " + q + " --case ENV --table stations --stations 3" + qdir);
    ASSERT_EQ(r.code, 0) << r.err;
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = r.out.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(r.out.substr(at, end - at));
    ASSERT_EQ(lines.size(), 5u + 6u + 4u) << r.out;
    EXPECT_EQ(lines[0], std::string(129, '-'));
    EXPECT_EQ(lines[3].substr(0, 30), " Frame Envelope  Station      ");
    EXPECT_EQ(lines[3].size(), 129u);
    EXPECT_EQ(lines[7].size(), 129u);
    EXPECT_EQ(lines[7].substr(0, 24), "     1      max        2");
    EXPECT_EQ(lines[7].substr(lines[7].size() - 15), "     8.775E+007");
    EXPECT_EQ(lines[8].substr(0, 24), "     1      min        2");
    EXPECT_EQ(lines[8].substr(lines[8].size() - 15), "     4.500E+007");
    EXPECT_EQ(lines[11].substr(0, 24), "     1      max      Max");
    EXPECT_EQ(lines[11].substr(lines[11].size() - 15), "     8.775E+007");
    EXPECT_EQ(lines[14].substr(0, 24), "     1      min       at");
}
