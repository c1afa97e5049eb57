// Degrees of freedom, assembly and load vector: the sparse assembly holds exactly the entries
// of the full-array assembly and feeds them in its order; restraints; the load vector; the
// solver is always released.
#include <gtest/gtest.h>

#include <exception>
#include <tuple>
#include <vector>

#include "AnalysisModels.h"
#include "analysis/AnalysisErrors.h"
#include "analysis/SparSolv.h"
#include "analysis/Sparxcpt.h"

using namespace kavrel;
using namespace analysis_test;

namespace {

// The assembly as a full NEQ x NEQ array: every frame added in order, then the restrained rows
// and columns zeroed and their diagonal set to 1.
std::vector<std::vector<double>> denseAssembly(const Model& m) {
    const int neq = 6 * m.NUM_NODE;
    std::vector<std::vector<double>> K(static_cast<std::size_t>(neq) + 1,
                                       std::vector<double>(static_cast<std::size_t>(neq) + 1, 0.0));
    ElementWork w;
    for (int f = 1; f <= m.NUM_FRAME; ++f) {
        FORM_FRAME_STIFF(m, f, w);
        FORM_T1_MATRIX(m, f, w);
        FORM_TKT_MATRIX(12, 12, w.LOCAL_STIFF, w.ELEM_GLOBAL_STIFF, w.TRANSF_MATRIX);
        const int nI = (m.FRAME[f].I - 1) * 6, nJ = (m.FRAME[f].J - 1) * 6;
        for (int k = 1; k <= 6; ++k)
            for (int l = 1; l <= 6; ++l) {
                K[nI + k][nI + l] += w.ELEM_GLOBAL_STIFF(k, l);
                K[nI + k][nJ + l] += w.ELEM_GLOBAL_STIFF(k, l + 6);
                K[nJ + k][nI + l] += w.ELEM_GLOBAL_STIFF(k + 6, l);
                K[nJ + k][nJ + l] += w.ELEM_GLOBAL_STIFF(k + 6, l + 6);
            }
    }
    std::vector<int> restrained;
    for (int n = 1; n <= m.NUM_NODE; ++n)
        for (int d = 1; d <= 6; ++d)
            if (m.NODE[n].FIX[d] == 1) {
                const int e = (n - 1) * 6 + d;
                restrained.push_back(e);
                for (int i = 1; i <= neq; ++i) K[e][i] = K[i][e] = 0;
            }
    for (const int e : restrained) K[e][e] = 1;
    return K;
}

// A small space frame with what the assembly must cope with: two frames between the same two
// nodes (in both directions), inclined and turned members, two sections, a node no frame
// uses, partial restraints.
Model awkwardFrame() {
    Model m = newModel();
    const int col = addSection(m, SHAPE_RECT, 400, 400);
    const int n1 = addNode(m, 0, 0, 0), n2 = addNode(m, 0, 0, 3000), n3 = addNode(m, 4000, 0, 3000);
    const int n4 = addNode(m, 4000, 3000, 3000), n5 = addNode(m, 4000, 3000, 0);
    addNode(m, 9000, 9000, 9000);   // no frame
    const int n7 = addNode(m, 2000, 1500, 4500);
    addFrame(m, n1, n2, col);
    addFrame(m, n2, n3, 1, 15);
    addFrame(m, n3, n2, 1);
    addFrame(m, n3, n4, 1, 90);
    addFrame(m, n5, n4, col, 30);
    addFrame(m, n2, n7, 1, -40);
    addFrame(m, n7, n4, 1);
    fixAll(m, n1);
    fix(m, n5, {1, 2, 3});
    fix(m, n7, {6});
    return m;
}

}  // namespace

TEST(AnalysisAssembly, SparseAssemblyHoldsAndFeedsExactlyTheFullArrayEntries) {
    Model m = awkwardFrame();
    ElementWork w;
    GlobalSystem sys = assembleSystem(m, w);
    const auto dense = denseAssembly(m);
    ASSERT_EQ(sys.NEQ, 42);

    // What SparSolv receives: (row, column, value) of the non-zero entries, row by row.
    std::vector<std::tuple<int, int, double>> fromDense, fromSparse;
    for (int j = 1; j <= sys.NEQ; ++j)
        for (int k = 1; k <= sys.NEQ; ++k)
            if (dense[j][k] != 0) fromDense.emplace_back(j, k, dense[j][k]);
    for (int j = 1; j <= sys.NEQ; ++j) {
        int last = 0;
        sys.GLOBAL_STIFF.forEachInRow(j, [&](int k, double v) {
            EXPECT_GT(k, last) << "row " << j;
            last = k;
            if (v != 0) fromSparse.emplace_back(j, k, v);
        });
    }
    EXPECT_EQ(fromSparse, fromDense);
    for (int j = 1; j <= sys.NEQ; ++j)
        for (int k = 1; k <= sys.NEQ; ++k) ASSERT_EQ(sys.GLOBAL_STIFF.at(j, k), dense[j][k]) << j << "," << k;
}

TEST(AnalysisAssembly, NodesWithoutFramesAreRestrainedAndKeepIt) {
    Model m = awkwardFrame();
    SET_FIX_TO_FREE_NODE(m);
    for (int n = 1; n <= m.NUM_NODE; ++n) EXPECT_EQ(m.NODE[n].USED, n == 6 ? FLAG_FALSE : FLAG_TRUE) << n;
    for (int d = 1; d <= 6; ++d) {
        EXPECT_EQ(m.NODE[6].FIX[d], 1);
        EXPECT_EQ(m.NODE[2].FIX[d], 0);
        EXPECT_EQ(m.NODE[5].FIX[d], d <= 3 ? 1 : 0);
    }
}

TEST(AnalysisAssembly, RestrainedEquationsBecomeOneTimesUEqualsZero) {
    Model m = newModel();
    addNode(m, 0, 0, 0);
    addNode(m, 3000, 0, 0);
    addFrame(m, 1, 2);
    fixAll(m, 1);
    ElementWork w;
    GlobalSystem sys = assembleSystem(m, w);
    for (int e = 1; e <= 6; ++e)
        for (int k = 1; k <= 12; ++k) {
            EXPECT_EQ(sys.GLOBAL_STIFF.at(e, k), e == k ? 1.0 : 0.0) << e << "," << k;
            EXPECT_EQ(sys.GLOBAL_STIFF.at(k, e), e == k ? 1.0 : 0.0) << k << "," << e;
        }
    EXPECT_GT(sys.GLOBAL_STIFF.at(9, 9), 0.0);
}

TEST(AnalysisAssembly, LoadVectorOfACase) {
    struct Case {
        const char* what;
        void (*loads)(Model&);
        int eq;            // equation checked
        double expected;   // its load
    };
    const Case cases[] = {
        {"tip force", [](Model& m) { addJointLoad(m, "DEAD", 2, 0, 0, -1000); }, 9, -1000},
        {"two records add", [](Model& m) { addJointLoad(m, "DEAD", 2, 0, 0, -1000), addJointLoad(m, "DEAD", 2, 0, 0, -250); },
         9, -1250},
        {"other case", [](Model& m) { addJointLoad(m, "LIVE", 2, 0, 0, -1000); }, 9, 0},
        {"case name in other letters", [](Model& m) { addJointLoad(m, "dead", 2, 0, 0, -1000); }, 9, 0},
        {"frame load along axis 1", [](Model& m) { addFrameLoad(m, "DEAD", 1, 1, -2); }, 7, -3000},
        {"frame load of no direction", [](Model& m) { addFrameLoad(m, "DEAD", 1, 0, -2); }, 9, 0},
        {"record of no load kind", [](Model& m) { addJointLoad(m, "DEAD", 2, 0, 0, -1000, 0, 0, 0, 0); }, 9, 0},
        {"moment about Y at the tip", [](Model& m) { addJointLoad(m, "DEAD", 2, 0, 0, 0, 0, 5e5); }, 11, 5e5},
        {"moment on the restrained node", [](Model& m) { addJointLoad(m, "DEAD", 1, 10, 0, 0, 0, 5e5); }, 5, 0},
    };
    for (const Case& c : cases) {
        Model m = newModel();
        addNode(m, 0, 0, 0);
        addNode(m, 3000, 0, 0);
        addFrame(m, 1, 2);
        fixAll(m, 1);
        addCase(m, "DEAD");
        addCase(m, "LIVE");
        c.loads(m);
        GlobalSystem sys;
        SET_SYSTEM(m, sys);
        sys.GLOBAL_FORCE.assign(13, 7.0);   // left over from an earlier case
        FORM_FORCE_ARRAY(m, 1, sys);
        for (int e = 1; e <= 12; ++e) EXPECT_EQ(sys.GLOBAL_FORCE[e], e == c.eq ? c.expected : 0.0) << c.what << ", equation " << e;
    }
}

// Several load vectors solved from one factorisation get, bit for bit, the displacements each
// one gets when it is solved on its own.
TEST(AnalysisAssembly, CasesSolvedTogetherMatchTheirOwnSolutions) {
    Model m = newModel();
    const int col = addSection(m, SHAPE_RECT, 700, 700);
    const int beam = addSection(m, SHAPE_RECT, 650, 350);
    const Building b{3, 2, 4};
    addBuilding(m, b, col, beam);
    for (const char* name : {"DEAD", "WIND", "EMPTY", "BASE"}) addCase(m, name);
    for (int k = 1; k <= b.levels; ++k)
        for (int j = 0; j < b.ny; ++j)
            for (int i = 0; i < b.nx; ++i) {
                const int n = buildingNode(b, i, j, k);
                addJointLoad(m, "DEAD", n, 0, 0, -1000.0 * (1 + i + 2 * j), 3e4 * j, 0, 0);
                if (i == 0) addJointLoad(m, "WIND", n, 2500.0 * k, 0, 0, 0, 0, 1e5);
            }
    addJointLoad(m, "BASE", buildingNode(b, 1, 1, 0), 1e6, 1e6, 1e6);   // on a restrained node: all zero

    ElementWork w;
    GlobalSystem sys = assembleSystem(m, w);
    std::vector<std::vector<double>> own;
    for (int KJ = 1; KJ <= m.NUM_CASE; ++KJ) {
        FORM_FORCE_ARRAY(m, KJ, sys);
        CALC_GLOBAL_DEFORM_METHOD3(sys);
        own.push_back(sys.GLOBAL_FORCE);
    }
    for (int first = 1; first <= 2; ++first) {
        SCOPED_TRACE(first);
        std::vector<std::vector<double>> more;
        for (int KJ = first + 1; KJ <= m.NUM_CASE; ++KJ) {
            FORM_FORCE_ARRAY(m, KJ, sys);
            more.push_back(sys.GLOBAL_FORCE);
        }
        FORM_FORCE_ARRAY(m, first, sys);
        std::vector<std::vector<double>> u;
        std::vector<std::exception_ptr> failure;
        CALC_GLOBAL_DEFORM_METHOD3(sys, more, u, failure);
        EXPECT_EQ(sys.GLOBAL_FORCE, own[static_cast<std::size_t>(first - 1)]);   // exact comparison
        ASSERT_EQ(u.size(), more.size());
        ASSERT_EQ(failure.size(), more.size());
        for (std::size_t i = 0; i < u.size(); ++i) {
            EXPECT_FALSE(failure[i]);
            EXPECT_EQ(u[i], own[static_cast<std::size_t>(first) + i]) << "case " << first + 1 + static_cast<int>(i);
        }
    }
    EXPECT_NE(own[0][buildingNode(b, 0, 0, 2) * 6 - 3], 0.0);   // the loads did move the building
    EXPECT_NE(own[1][buildingNode(b, 0, 0, 2) * 6 - 5], 0.0);
    for (double u : own[2]) EXPECT_EQ(u, 0.0);
}

TEST(AnalysisAssembly, JointLoadOnAMissingNodeIsRefused) {
    Model m = newModel();
    addNode(m, 0, 0, 0);
    addCase(m, "DEAD");
    addJointLoad(m, "DEAD", 5, 1, 0, 0);
    GlobalSystem sys;
    SET_SYSTEM(m, sys);
    EXPECT_THROW(
        {
            try {
                FORM_FORCE_ARRAY(m, 1, sys);
            } catch (const ELoadError& e) {
                EXPECT_STREQ(e.what(), "Load record 1 of case DEAD: node 5 does not exist");
                throw;
            }
        },
        ELoadError);
}

TEST(AnalysisAssembly, SolverIsReleasedAfterSuccessAndFailure) {
    // A cantilever whose section has no torsional stiffness leaves the tip's twist column
    // empty (solver code 19); with it the system solves.
    for (const bool twistFree : {false, true}) {
        Model m = newModel();
        addNode(m, 0, 0, 0);
        addNode(m, 3000, 0, 0);
        addFrame(m, 1, 2);
        fixAll(m, 1);
        addCase(m, "DEAD");
        addJointLoad(m, "DEAD", 2, 0, 0, -1000);
        ElementWork w;
        GlobalSystem sys = assembleSystem(m, w, [&](Model& mm) {
            if (twistFree) mm.SEC[1].T = 0;
        });
        FORM_FORCE_ARRAY(m, 1, sys);
        SparSolv solver;
        if (twistFree) {
            try {
                CALC_GLOBAL_DEFORM_METHOD3(sys, solver);
                ADD_FAILURE() << "no solver error";
            } catch (const ESparseSolvSolveError& e) {
                EXPECT_EQ(e.ErrNo1(), 19);
                EXPECT_EQ(e.ErrNo2(), 10);   // the twist of node 2
            }
        } else {
            CALC_GLOBAL_DEFORM_METHOD3(sys, solver);
            EXPECT_LT(sys.GLOBAL_FORCE[9], 0.0);
        }
        EXPECT_FALSE(solver.Initialized()) << "twist free: " << twistFree;
        EXPECT_EQ(solver.BytesInUse(), 0);
    }
}

TEST(AnalysisAssembly, NoNodesIsTooFewEquations) {
    Model m = newModel();
    GlobalSystem sys;
    SET_SYSTEM(m, sys);
    ElementWork w;
    FORM_GLOBAL_MATRIX(m, w, sys);
    SparSolv solver;
    try {
        CALC_GLOBAL_DEFORM_METHOD3(sys, solver);
        ADD_FAILURE() << "no solver error";
    } catch (const ESparseSolvInitError& e) {
        EXPECT_EQ(e.ErrNo1(), 4);
        EXPECT_STREQ(e.what(), "SparSolv error: 4 ( Too few equations  )  0  0");
    }
    EXPECT_FALSE(solver.Initialized());
}
