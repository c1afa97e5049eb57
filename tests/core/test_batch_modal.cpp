// kavrel-batch modal: the portal frame with floor masses gives the modes the core computes, in
// the folder asked for; the note on too many modes, no masses and bad usage.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "BatchRunner.h"
#include "analysis/ModalAnalysis.h"
#include "analysis/ResultFiles.h"
#include "workspace/Workspace.h"
#include "workspace/WorkspaceFiles.h"

using namespace kavrel;
namespace fs = std::filesystem;

namespace {

// The portal frame example with masses of 2 t on both beam ends, in X and Z.
fs::path portalWithMasses(const fs::path& dir) {
    std::string text = readWhole(std::string(KAVREL_EXAMPLES) + "/portal_frame.s2k");
    const std::string block = "MASS\n  ADD=2  U1=2  U2=0  U3=2\n  ADD=3  U1=2  U2=0  U3=2\n\n";
    text.insert(text.find("MATERIAL"), block);
    const fs::path model = dir / "portal.s2k";
    std::ofstream(model, std::ios::binary) << text;
    return model;
}

fs::path freshDir(const std::string& name) {
    const fs::path dir = fs::path(testing::TempDir()) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

}  // namespace

TEST(BatchModal, WritesTheModesOfTheCoreIntoTheFolder) {
    const fs::path dir = freshDir("kavrel_batch_modal");
    const std::string q = "\"" + portalWithMasses(dir).string() + "\"";
    BatchResult r = runBatch("modal " + q + " --modes 3 --out-dir \"" + dir.string() + "\"");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.rfind("[1] SET DOF SYSTEM\n", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("MODE 3: T = "), std::string::npos);
    EXPECT_NE(r.out.find("FINISH!!\n"), std::string::npos);

    Workspace ws;
    openModelFile(ws, (dir / "portal.s2k").string());
    ElementWork w;
    ModalOptions o;
    o.modes = 3;
    const ModalResult core = computeModes(ws.model, w, o, [](const std::string&) {});
    // The file less its stamp lines (the model's file and fingerprints) is the core's text.
    std::string written;
    std::istringstream lines(readWhole((dir / "modes.out").string()));
    for (std::string l; std::getline(lines, l);)
        if (l.rfind("# model: ", 0) != 0 && l.rfind("# fingerprint: ", 0) != 0) written += l + "\n";
    EXPECT_NE(readWhole((dir / "modes.out").string()).find("# model: " + fs::absolute(dir / "portal.s2k").lexically_normal().string()),
              std::string::npos);
    EXPECT_EQ(written, [&] {
        std::string s;
        for (const std::string& l : modesFileLines(core)) s += l + "\r\n";
        return s;
    }());
    for (int K = 1; K <= 3; ++K) EXPECT_TRUE(fs::exists(dir / modeShapeFileName(K)));
    EXPECT_FALSE(fs::exists(dir / modeShapeFileName(4)));

    // Four masses: asking for ten computes four and says so.
    r = runBatch("modal " + q + " --out-dir \"" + dir.string() + "\" --modes 10");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("Only 4 modes exist"), std::string::npos) << r.err;
    EXPECT_EQ(readModes(dir.string()).size(), 4u);
}

TEST(BatchModal, RefusesNoMassesAndBadUsage) {
    const fs::path dir = freshDir("kavrel_batch_modal_errors");
    const fs::path model = dir / "portal.s2k";
    fs::copy_file(std::string(KAVREL_EXAMPLES) + "/portal_frame.s2k", model);
    const std::string q = "\"" + model.string() + "\"";
    BatchResult r = runBatch("modal " + q + " --out-dir \"" + dir.string() + "\"");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("no joint masses: assign masses to run a modal analysis"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "modes.out"));
    for (const char* bad : {"0", "-2", "x", "1.5"}) {
        r = runBatch("modal " + q + " --modes " + bad);
        EXPECT_EQ(r.code, 2) << bad;
        EXPECT_NE(r.err.find("--modes needs a whole number"), std::string::npos) << r.err;
    }
}

TEST(BatchModal, TclModesAreCheckedAsTheModalAnalysisChecksThem) {
    const fs::path dir = freshDir("kavrel_batch_tcl_modes");
    const fs::path plain = dir / "plain.s2k";
    fs::copy_file(std::string(KAVREL_EXAMPLES) + "/portal_frame.s2k", plain);
    // No masses: refused with the modal analysis's message, nothing written.
    BatchResult r = runBatch("tcl \"" + plain.string() + "\" --modes 3 -o \"" + (dir / "a.tcl").string() + "\"");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("no joint masses: assign masses to run a modal analysis"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "a.tcl"));

    // 2 t in X and Z on nodes 2 and 3, both free: four massed directions, so four modes at most.
    const std::string q = "\"" + portalWithMasses(dir).string() + "\"";
    const auto eigenLine = [](const std::string& script) {
        const std::size_t at = script.find("eigen ");
        return at == std::string::npos ? std::string() : script.substr(at, script.find_first_of("\r\n", at) - at);
    };
    const BatchResult modal = runBatch("modal " + q + " --modes 100000 --out-dir \"" + dir.string() + "\"");
    ASSERT_EQ(modal.code, 0) << modal.err;
    r = runBatch("tcl " + q + " --modes 100000");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, modal.err);
    EXPECT_EQ(r.err, "Only 4 modes exist: the masses sit on 4 free degrees of freedom. 100000 modes were asked for; "
                     "computing 4.\n");
    EXPECT_NE(eigenLine(r.out).find(" 4"), std::string::npos) << eigenLine(r.out);
    EXPECT_EQ(eigenLine(r.out).find("100000"), std::string::npos) << eigenLine(r.out);
    // As many as exist, or fewer: no note, the number asked for.
    r = runBatch("tcl " + q + " --modes 2");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(eigenLine(r.out).find(" 2"), std::string::npos) << eigenLine(r.out);
}
