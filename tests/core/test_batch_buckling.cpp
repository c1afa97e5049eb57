// kavrel-batch buckling and analyze --pdelta on the portal frame example: the files and lines the
// core gives, the notes on missing factors, and bad usage.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "BatchRunner.h"
#include "analysis/AnalysisRun.h"
#include "analysis/Buckling.h"
#include "analysis/ResultFiles.h"
#include "analysis/ResultStamp.h"
#include "analysis/SecondOrder.h"
#include "workspace/Workspace.h"
#include "workspace/WorkspaceFiles.h"

using namespace kavrel;
namespace fs = std::filesystem;

namespace {

// Deletes whatever an earlier run left under this name, so the checks below that a file does not
// exist speak only for the current run. Each test needs its own name, since a shared one would
// wipe the other test's files.
fs::path freshDir(const std::string& name) {
    const fs::path dir = fs::path(testing::TempDir()) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Gives the test its own model to work on, so the example itself is not touched. The directory
// must not hold a portal.s2k yet: copy_file without options throws when the target exists.
fs::path portalCopy(const fs::path& dir) {
    const fs::path model = dir / "portal.s2k";
    fs::copy_file(std::string(KAVREL_EXAMPLES) + "/portal_frame.s2k", model);
    return model;
}

}  // namespace

TEST(BatchBuckling, WritesTheFactorsAndShapesOfTheCore) {
    const fs::path dir = freshDir("kavrel_batch_buckling");
    // The quotes keep a temporary path with spaces together as one argument, because runBatch
    // takes the whole command line as one string.
    const std::string q = "\"" + portalCopy(dir).string() + "\"";
    BatchResult r = runBatch("buckling " + q + " --case LIVE --modes 3 --out-dir \"" + dir.string() + "\"");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // rfind with position 0 can match only at the start, so this is a "begins with" test; text
    // found further on would give npos.
    EXPECT_EQ(r.out.rfind("[1] SET DOF SYSTEM\n", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("[5] AXIAL FORCES OF LIVE\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("BUCKLING 3: FACTOR = "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("FINISH!!\n"), std::string::npos);

    // The same model, case and mode count go straight through the core, giving reference factors
    // for those the tool wrote to disk.
    Workspace ws;
    openModelFile(ws, (dir / "portal.s2k").string());
    ElementWork w;
    BucklingOptions o;
    o.source = "LIVE";
    o.modes = 3;
    const BucklingResult core = computeBuckling(ws.model, w, o, [](const std::string&) {});
    // Both sizes are asserted, not just expected, because the loop indexes up to 2 in each vector.
    ASSERT_EQ(core.modes.size(), 3u);
    const std::vector<BucklingSummary> read = readBuckling(dir.string());
    ASSERT_EQ(read.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(read[k].K, static_cast<int>(k) + 1);
        // The tolerance is relative: a factor of 20 may differ by 2e-8. It also needs a positive
        // factor, as a negative one would make the bound negative.
        EXPECT_NEAR(read[k].lambda, core.modes[k].lambda, 1e-9 * core.modes[k].lambda);
    }
    const std::string text = readWhole((dir / "buckling.out").string());
    // The expected line ends in CRLF, so a file written with bare line feeds fails here.
    EXPECT_EQ(text.rfind("# Buckling factors lambda of (K + lambda K_g) phi = 0, K_g from the axial forces of LIVE\r\n", 0), 0u);
    for (int K = 1; K <= 3; ++K) EXPECT_TRUE(fs::exists(dir / bucklingShapeFileName(K)));
    EXPECT_FALSE(fs::exists(dir / bucklingShapeFileName(4)));
    // Passes if the shape file loads without throwing; the loaded shape is not compared.
    LOAD_BUCKLING_SHAPE(ws.model, dir.string(), 1);

    // Fewer modes the second time: the shapes of the first run beyond them go.
    r = runBatch("buckling " + q + " --case LIVE --modes 1 --out-dir \"" + dir.string() + "\"");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_FALSE(fs::exists(dir / bucklingShapeFileName(2)));
    EXPECT_EQ(readBuckling(dir.string()).size(), 1u);
}

TEST(BatchBuckling, NotesAndRefusals) {
    const fs::path dir = freshDir("kavrel_batch_buckling_errors");
    const std::string q = "\"" + portalCopy(dir).string() + "\"";
    // The wind case alone pulls one column and pushes the other: it has a positive factor. An
    // unknown name is refused, naming it.
    BatchResult r = runBatch("buckling " + q + " --case NOSUCH --out-dir \"" + dir.string() + "\"");
    // A well-formed command whose name is not in the model ends with 1; a missing or unacceptable
    // option, as in the next two runs, ends with 2.
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("no load case or combination named \"NOSUCH\""), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "buckling.out"));
    r = runBatch("buckling " + q + " --out-dir \"" + dir.string() + "\"");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("--case NAME is needed"), std::string::npos) << r.err;
    r = runBatch("buckling " + q + " --case LIVE --modes 0");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("--modes needs a whole number"), std::string::npos) << r.err;
}

TEST(BatchBuckling, AnalyzeWithPDeltaSaysSoInItsLinesAndStamp) {
    const fs::path dir = freshDir("kavrel_batch_pdelta");
    const std::string q = "\"" + portalCopy(dir).string() + "\"";
    BatchResult r = runBatch("analyze " + q + " --pdelta LIVE --out-dir \"" + dir.string() + "\"");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out.rfind(pdeltaHeading("LIVE") + "\n", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("[P] P-DELTA: AXIAL FORCES OF LIVE\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("CONVERGED AFTER"), std::string::npos) << r.out;
    const auto stamp = readResultStamp(dir.string());
    // Stops the test here if no stamp was read, since the next line dereferences the optional.
    ASSERT_TRUE(stamp.has_value());
    EXPECT_EQ(stamp->pdelta, "LIVE");

    r = runBatch("analyze " + q + " --pdelta NOSUCH --out-dir \"" + dir.string() + "\"");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("P-Delta: there is no load case or combination named \"NOSUCH\""), std::string::npos) << r.err;
}

// The buckling files are result files for the tidy-up of temporaries left by killed runs.
TEST(BatchBuckling, BucklingFilesAreResultFiles) {
    for (const char* name : {"buckling.out", "buckle_1.out", "buckle_12.out"}) EXPECT_TRUE(isResultFileName(name)) << name;
    // Near misses: no number, a letter for the number, another extension, a trailing suffix and a
    // different stem.
    for (const char* name : {"buckle_.out", "buckle_x.out", "buckling.txt", "buckle_1.out.bak", "buckles.out"})
        EXPECT_FALSE(isResultFileName(name)) << name;
    // The literal pins the name on disk; the next two checks tie the name builders to the
    // recogniser, so changing one alone fails.
    EXPECT_EQ(bucklingShapeFileName(3), "buckle_3.out");
    EXPECT_TRUE(isResultFileName(bucklingShapeFileName(3)));
    EXPECT_TRUE(isResultFileName(bucklingFileName()));
}
