// The default solver (sparse Cholesky): agreement with SparSolv, mechanisms, models beyond
// SparSolv's size limit, the memory check and the solver choice of the batch tool.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "AnalysisModels.h"
#include "BatchRunner.h"
#include "analysis/AnalysisErrors.h"
#include "analysis/AnalysisRun.h"
#include "analysis/CholeskySolver.h"
#include "analysis/Stability.h"
#include "io/S2kReader.h"
#include "workspace/WorkspaceFiles.h"
#include "io/S2kWriter.h"
#include "workspace/Workspace.h"
#include "section/SectionProps.h"

using namespace kavrel;
using namespace analysis_test;
namespace fs = std::filesystem;

namespace {

std::string analyse(Model& m, const std::string& folder, SolverKind solver, std::uint64_t memoryLimit = 0) {
    ElementWork w;
    AnalysisOptions options;
    options.solver = solver;
    options.memoryLimit = memoryLimit;
    try {
        runAnalysis(m, w, folder, [](const std::string&) {}, options);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

std::vector<double> numbersIn(const std::string& path) {
    std::istringstream in(readWhole(path));
    std::vector<double> v;
    for (double x; in >> x;) v.push_back(x);
    return v;
}

// A continuous beam along X of `nodes` nodes 1 m apart: every node held against translation,
// node 1 fully fixed, a torque T at the far end. The far end twists by T L / (G J).
Model twistedChain(int nodes, double T) {
    Model m = newModel();
    for (int i = 0; i < nodes; ++i) {
        const int n = addNode(m, 1000.0 * i, 0, 0);
        fix(m, n, {1, 2, 3});
        if (i > 0) addFrame(m, n - 1, n);
    }
    fixAll(m, 1);
    addCase(m, "TORQUE");
    addJointLoad(m, "TORQUE", nodes, 0, 0, 0, T);
    return m;
}

}  // namespace

TEST(CholeskySolver, AgreesWithSparSolvOnTheExamplesToThePrintedDigits) {
    for (const char* name : {"portal_frame.s2k", "multi_storey.s2k"}) {
        const std::string example = std::string(KAVREL_EXAMPLES) + "/" + name;
        const std::string a = freshFolder("agree_cholesky"), b = freshFolder("agree_sparsolv");
        Workspace one, two;
        openModelFile(one, example);
        openModelFile(two, example);
        ASSERT_EQ(analyse(one.model, a, SolverKind::Cholesky), "") << name;
        ASSERT_EQ(analyse(two.model, b, SolverKind::SparSolv), "") << name;
        for (int kj = 1; kj <= one.model.NUM_CASE; ++kj)
            for (const std::string& file : {nodeResultFileName(kj), frameResultFileName(kj)}) {
                const std::vector<double> x = numbersIn(a + "/" + file), y = numbersIn(b + "/" + file);
                ASSERT_EQ(x.size(), y.size()) << name << " " << file;
                double largest = 0;
                for (const double v : y) largest = std::max(largest, std::fabs(v));
                // At most one unit in the fifth significant digit; values that are rounding
                // noise (below 1e-9 of the file's largest) may differ outright.
                for (std::size_t i = 0; i < x.size(); ++i)
                    EXPECT_LE(std::fabs(x[i] - y[i]), 1.0001e-4 * std::fabs(y[i]) + 1e-9 * largest)
                        << name << " " << file << " value " << i << ": " << x[i] << " vs " << y[i];
            }
    }
}

TEST(CholeskySolver, MechanismsStopTheRunNamingTheNode) {
    // A part of the structure that no support holds: a free chain beside a fixed column.
    {
        Model m = newModel();
        addNode(m, 0, 0, 0);
        addNode(m, 0, 0, 3000);
        addNode(m, 5000, 0, 0);
        addNode(m, 8000, 0, 0);
        addNode(m, 11000, 0, 0);
        addFrame(m, 1, 2);
        addFrame(m, 3, 4);
        addFrame(m, 4, 5);
        fixAll(m, 1);
        addCase(m, "DEAD");
        addJointLoad(m, "DEAD", 2, 1000, 0, 0);
        const std::string folder = freshFolder("free_chain");
        const std::string error = analyse(m, folder, SolverKind::Cholesky);
        EXPECT_EQ(error.rfind("Unstable structure (mechanism) at node ", 0), 0u) << error;
        const int node = std::atoi(error.c_str() + std::string("Unstable structure (mechanism) at node ").size());
        EXPECT_GE(node, 3) << error;
        EXPECT_TRUE(fs::is_empty(folder));
    }
    // An inclined cantilever whose section has no bending stiffness in one plane: the support
    // check passes, the factorisation meets the free motion at the tip.
    {
        Model m = newModel();
        addNode(m, 0, 0, 0);
        addNode(m, 3000, 2000, 1500);
        addFrame(m, 1, 2);
        fixAll(m, 1);
        addCase(m, "AXIAL");
        addJointLoad(m, "AXIAL", 2, 3000, 2000, 1500);
        ElementWork w;
        GlobalSystem sys = assembleSystem(m, w, [](Model& model) { model.SEC[1].B3 = 0; });
        FORM_FORCE_ARRAY(m, 1, sys);
        EXPECT_NO_THROW(CHECK_SUPPORTS(m, sys));
        std::vector<std::vector<double>> moreU;
        std::vector<std::exception_ptr> moreFailure;
        try {
            solveWithCholesky(sys, {}, moreU, moreFailure);
            ADD_FAILURE() << "no error";
        } catch (const EUnstableStructure& e) {
            EXPECT_EQ(e.node(), 2) << e.what();
        }

        // With its bending stiffness the same cantilever passes, its pivots far above the limit,
        // and the tip moves by the axial closed form.
        ElementWork w2;
        GlobalSystem sound = assembleSystem(m, w2);
        FORM_FORCE_ARRAY(m, 1, sound);
        solveWithCholesky(sound, {}, moreU, moreFailure);
        EXPECT_GT(sound.SMALLEST_PIVOT_SCALE, 1e-6);
        const double L = std::sqrt(3000.0 * 3000 + 2000 * 2000 + 1500 * 1500);
        const double stretch = L * L / (m.MAT[1].E * m.SEC[1].A);   // load L along the member
        EXPECT_NEAR(disp(sound, 2, 1), stretch * 3000 / L, 1e-12 * stretch);
        EXPECT_NEAR(disp(sound, 2, 3), stretch * 1500 / L, 1e-12 * stretch);
    }
}

TEST(CholeskySolver, SolvesBeyondSparSolvsLimitAndSparSolvRefuses) {
    const int nodes = 7600;   // 45,600 equations
    const double T = 1e6;
    Model m = twistedChain(nodes, T);
    const std::string folder = freshFolder("large");
    ASSERT_EQ(analyse(m, folder, SolverKind::Cholesky), "");
    CALC_FRAME_SEC(m);
    const double twist = T * 1000.0 * (nodes - 1) / (m.MAT[1].G * m.SEC[1].T);
    const std::vector<double> u = numbersIn(folder + "/" + nodeResultFileName(1));
    ASSERT_EQ(u.size(), 6u * nodes);
    EXPECT_NEAR(u[6 * (nodes - 1) + 3], twist, 1e-4 * twist);   // printed to five digits

    Model again = twistedChain(nodes, T);
    const std::string refused = freshFolder("large_sparsolv");
    EXPECT_EQ(analyse(again, refused, SolverKind::SparSolv).rfind("SparSolv error: 3 ", 0), 0u);
    EXPECT_TRUE(fs::is_empty(refused));

    // The same through the batch tool: the default solves it, SparSolv exits 1 with its code.
    Workspace ws;
    ws.model = twistedChain(nodes, T);
    const std::string model = folder + "/chain.s2k";
    saveModelFile(ws, model);
    const std::string out = freshFolder("large_batch");
    const BatchResult ok = runBatch("analyze \"" + model + "\" --out-dir \"" + out + "\" --solver cholesky");
    EXPECT_EQ(ok.code, 0) << ok.err;
    EXPECT_EQ(readWhole(out + "/" + nodeResultFileName(1)), readWhole(folder + "/" + nodeResultFileName(1)));
    const BatchResult no = runBatch("analyze \"" + model + "\" --out-dir \"" + refused + "\" --solver sparsolv");
    EXPECT_EQ(no.code, 1);
    EXPECT_EQ(no.err.rfind("SparSolv error: 3 ", 0), 0u) << no.err;
}

TEST(CholeskySolver, FactorThatDoesNotFitStopsTheRunAndLeavesTheModel) {
    Model m = newModel();
    addBuilding(m, Building{3, 3, 2}, 1, 1);
    const int lonely = addNode(m, 50000, 50000, 0);   // used by no frame: the run would restrain it
    addCase(m, "DEAD");
    addJointLoad(m, "DEAD", 20, 1000, 0, 0);
    const std::string folder = freshFolder("memory");
    const Model before = m;
    const std::string error = analyse(m, folder, SolverKind::Cholesky, 1000);
    EXPECT_EQ(error.rfind("Not enough memory for the analysis: factorising the stiffness of 168 equations needs about ", 0),
              0u)
        << error;
    EXPECT_NE(error.find("but only 1 MB are available"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_empty(folder));
    EXPECT_EQ(m.NODE[lonely].FIX, before.NODE[lonely].FIX);
    EXPECT_EQ(m.SEC[1].A, before.SEC[1].A);

    // Given the memory, the same run succeeds.
    EXPECT_EQ(analyse(m, folder, SolverKind::Cholesky), "");
}

TEST(CholeskySolver, SolverNames) {
    EXPECT_EQ(solverFromName("cholesky"), SolverKind::Cholesky);
    EXPECT_EQ(solverFromName("sparsolv"), SolverKind::SparSolv);
    EXPECT_EQ(solverFromName("Cholesky"), std::nullopt);
    EXPECT_STREQ(solverName(SolverKind::SparSolv), "sparsolv");
}
