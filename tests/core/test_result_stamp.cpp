// The stamp of the analysis beside its result files, and what the result readers make of it:
// results of another model refused, older results of this model shown with the warning, cases
// the run did not finish and results that no longer fit refused; a damaged stamp reported.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "AnalysisModels.h"
#include "analysis/AnalysisErrors.h"
#include "analysis/AnalysisRun.h"
#include "analysis/ResultFiles.h"
#include "analysis/ResultStamp.h"
#include "base/Errors.h"
#include "io/TextFile.h"
#include "model/ModelClock.h"

using namespace kavrel;
using namespace analysis_test;
namespace fs = std::filesystem;

namespace {

// Cantilever along +X with two load cases.
Model cantilever() {
    // Node 2 sits 3000 from the fixed node 1. DEAD and LIVE each load only that free end, in
    // different directions, so both cases have something to solve. Tests below count on exactly 2
    // nodes, 1 frame and this case order.
    Model m = newModel();
    addNode(m, 0, 0, 0);
    addNode(m, 3000, 0, 0);
    addFrame(m, 1, 2);
    fixAll(m, 1);
    addCase(m, "DEAD");
    addCase(m, "LIVE");
    addJointLoad(m, "DEAD", 2, 0, 0, -1000);
    addJointLoad(m, "LIVE", 2, -1000, 0, 0);
    return m;
}

// The model is taken by value because a run can change it, for example by restraining an unused
// node. The caller's model keeps the state it had before the run, and the checks afterwards
// compare that state with the stamp.
void analyse(Model m, const std::string& folder, const std::string& modelFile) {
    ElementWork w;
    AnalysisOptions o;
    o.modelFile = modelFile;
    runAnalysis(m, w, folder, [](const std::string&) {}, o);
}

// Catches any std::exception, so one helper serves both the stamp reader and the check of results,
// whatever error type they throw.
std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    // An empty text means nothing was thrown, so a comparison with an expected message then fails.
    return "";
}

}  // namespace

TEST(ResultStamp, TheRunStampsWhatItReadAndTheStampReadsBack) {
    const std::string dir = freshFolder("stamp_written");
    Model m = cantilever();
    addNode(m, 9000, 9000, 0);   // used by no frame: the run restrains it
    // Taken before the run, because the stamp must hold the fingerprint of the model as the user
    // has it.
    const std::uint64_t before = modelFingerprint(m);
    analyse(m, dir, "/models/cantilever.s2k");
    const std::optional<ResultStamp> s = readResultStamp(dir);
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->modelFile, "/models/cantilever.s2k");
    EXPECT_EQ(s->fingerprint, before);
    // The restraint added to the loose node is part of what the fingerprint covers, so the model
    // as it was solved has a different one. Without that node the two could be equal and this line
    // would prove nothing.
    EXPECT_NE(s->runFingerprint, before);
    EXPECT_EQ(s->nodes, 3);
    EXPECT_EQ(s->frames, 1);
    EXPECT_EQ(s->cases, (std::vector<std::string>{"DEAD", "LIVE"}));
    EXPECT_EQ(s->casesWritten, 2);
    // 10 characters of date, the T, 8 of time and the Z make 20.
    EXPECT_EQ(s->time.size(), 20u) << s->time;   // 2024-05-01T12:00:00Z
    EXPECT_EQ(parseResultStamp(resultStampLines(*s)).cases, s->cases);

    // A stamp cut short or edited is damaged, not taken at its word.
    std::vector<std::string> lines = resultStampLines(*s);
    // An empty list also lacks an END line, so the first entry pins which of the two messages
    // wins. The last entry does have its END and fails only for the lines between.
    const std::vector<std::pair<std::vector<std::string>, std::string>> bad = {
        {{}, "the file is empty"},
        {{lines.begin(), lines.end() - 1}, "the file ends before its END line"},
        {{lines[0], "MODEL=x", "END"}, "a line is missing"},
    };
    for (const auto& [text, why] : bad)
        EXPECT_EQ(errorOf([&] { parseResultStamp(text); }),
                  std::string(RESULT_STAMP_NAME) + " is damaged: " + why + " (run the analysis again)");
    // The index relies on NODES being the sixth line of the stamp; a change in the order of the
    // lines has to be followed here.
    lines[5] = "NODES=three";
    EXPECT_EQ(errorOf([&] { parseResultStamp(lines); }),
              std::string(RESULT_STAMP_NAME) + " is damaged: NODES is not a number (run the analysis again)");
}

// The check has three outcomes: false shows the results plainly, true shows them with the warning,
// and an exception refuses them.
TEST(ResultStamp, ResultsOfAnotherModelAreRefusedAndOlderOnesOfThisModelWarned) {
    const std::string dir = freshFolder("stamp_check");
    const std::string mine = dir + "/MODEL.s2k", other = dir + "/MODEL2.s2k";
    Model m = cantilever();
    ModelClock clock;
    clock.file = mine;
    const std::vector<std::string> files = {nodeResultFileName(1)};

    // Results of this model as it is: shown without a warning.
    analyse(m, dir, mine);
    EXPECT_FALSE(checkResultsOfModel(m, clock, dir, 1, files));
    EXPECT_FALSE(checkResultsOfModel(m, clock, dir, 2, files));

    // This model changed since: shown with the warning.
    Model edited = m;
    // Only a load value changes. Node count, frame count and case names still match the stamp, so
    // the results fit the model and are old rather than unusable.
    edited.LOAD[1].F3 = -2000;
    EXPECT_TRUE(checkResultsOfModel(edited, clock, dir, 1, files));

    struct Case {
        const char* what;
        std::function<void(Model&, ModelClock&)> change;
        std::string error;
    };
    // The first two entries move node 2 from 3000 to 4000 as well as changing the file, since
    // another file name alone is not refused. The last two keep the file name, so the refusal
    // comes from a case name or a count that no longer matches. LOAD_CASE counts from 0, so load
    // case number 1 is LOAD_CASE[0].
    const Case refused[] = {
        {"another model's file", [&](Model& x, ModelClock& c) { x.NODE[2].X = 4000, c.file = other; },
         "Load case \"DEAD\": these results are of MODEL.s2k, not of MODEL2.s2k: run the analysis of this model "
         "to see its results"},
        {"a model not saved", [&](Model& x, ModelClock& c) { x.NODE[2].X = 4000, c.file.clear(); },
         "Load case \"DEAD\": these results are of MODEL.s2k, not of a model not saved yet: run the analysis of "
         "this model to see its results"},
        {"cases renamed", [&](Model& x, ModelClock&) { x.LOAD_CASE[0] = "SELF"; },
         "Load case \"SELF\": the result files of load case number 1 hold load case \"DEAD\" of an earlier "
         "state of this model: run the analysis again"},
        {"a node added", [&](Model& x, ModelClock&) { addNode(x, 0, 0, 3000); },
         "Load case \"DEAD\": the results are of an earlier state of this model with 2 nodes and 1 frames (it "
         "has 3 and 1 now): run the analysis again"},
    };
    // Each entry changes its own copies, so no change carries over to the next one.
    for (const Case& c : refused) {
        Model x = m;
        ModelClock cx = clock;
        c.change(x, cx);
        EXPECT_EQ(errorOf([&] { checkResultsOfModel(x, cx, dir, 1, files); }), c.error) << c.what;
    }
    // The same model under another name (saved as a copy) is still this model.
    ModelClock copy = clock;
    copy.file = other;
    EXPECT_FALSE(checkResultsOfModel(m, copy, dir, 1, files));
}

TEST(ResultStamp, ACaseTheRunDidNotFinishHasNoResults) {
    const std::string dir = freshFolder("stamp_unfinished");
    Model m = cantilever();
    // The model has only nodes 1 and 2.
    addJointLoad(m, "LIVE", 9, 1, 0, 0);   // on no node: LIVE fails in its own step
    ModelClock clock;
    // The run throws, yet the files of DEAD and a stamp counting one finished case stay behind,
    // which the next checks read.
    EXPECT_THROW(analyse(m, dir, ""), std::exception);
    EXPECT_FALSE(checkResultsOfModel(m, clock, dir, 1, {nodeResultFileName(1)}));
    const std::string error = errorOf([&] { checkResultsOfModel(m, clock, dir, 2, {nodeResultFileName(2)}); });
    // rfind with position 0 tests how the message begins; the text between this piece and the next
    // is left open.
    EXPECT_EQ(error.rfind("No results for load case \"LIVE\" yet (the last analysis, of ", 0), 0u) << error;
    EXPECT_NE(error.find("wrote 1 of its 2 load cases): run the analysis first"), std::string::npos) << error;
}

TEST(ResultStamp, ResultsWithoutAStampAreJudgedByTheirTimes) {
    const std::string dir = freshFolder("stamp_none");
    Model m = cantilever();
    std::ofstream(fs::path(dir) / "node_1.out") << "0 0 0 0 0 0 \r\n0 0 0 0 0 0 \r\n";
    ModelClock clock;
    // The model counts as an hour newer than the file just written, which gives the warning and
    // not a refusal.
    setModelClock(clock, m, fs::file_time_type::clock::now() + std::chrono::hours(1));
    EXPECT_TRUE(checkResultsOfModel(m, clock, dir, 1, {nodeResultFileName(1)}));
    // The earliest possible time makes the model older than any file, so the same results now
    // count as current.
    setModelClock(clock, m, fs::file_time_type::min());
    EXPECT_FALSE(checkResultsOfModel(m, clock, dir, 1, {nodeResultFileName(1)}));
}

// A model without frames or without load cases is refused before the run: no line, no file.
TEST(ResultStamp, EmptyModelsAreRefusedBeforeTheRun) {
    struct Case {
        const char* what;
        std::function<void(Model&)> change;
        std::string error;
    };
    // The model with nothing at all lacks load cases too but gets the message about frames, so
    // that check has to come first.
    const Case cases[] = {
        {"no frames", [](Model& x) { x.setFrameCount(0); },
         "The model has no frames: there is nothing to analyse. Draw or import frames, then run the analysis."},
        {"nothing at all", [](Model& x) { x.setFrameCount(0), x.setNodeCount(0), x.NUM_CASE = 0; },
         "The model has no frames: there is nothing to analyse. Draw or import frames, then run the analysis."},
        {"no load case", [](Model& x) { x.NUM_CASE = 0; },
         "The model has no load case: the analysis would write no results. Add one (Define > Static Load "
         "Cases...) with its loads, then run the analysis."},
    };
    for (const Case& c : cases) {
        const std::string dir = freshFolder("refused");
        Model m = cantilever();
        c.change(m);
        // Copied after the change and before the run, to show that a refused run leaves the model
        // alone.
        const Model before = m;
        std::vector<std::string> lines;
        ElementWork w;
        try {
            runAnalysis(m, w, dir, [&](const std::string& l) { lines.push_back(l); });
            // Does not end the test, so the remaining models are still tried.
            ADD_FAILURE() << c.what << ": not refused";
        } catch (const ENothingToAnalyse& e) {
            EXPECT_EQ(e.what(), c.error) << c.what;
        }
        EXPECT_TRUE(lines.empty()) << c.what;
        EXPECT_TRUE(fs::is_empty(dir)) << c.what;
        // The fingerprint covers only what the analysis reads; a change to stored displacements or
        // frame forces would not show here.
        EXPECT_EQ(modelFingerprint(m), modelFingerprint(before)) << c.what;
    }
}
