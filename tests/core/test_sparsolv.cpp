// Tests of the sparse equation solver: known solutions, the pivot sequence, the error codes and
// texts, the memory limit, and residuals of large banded systems.
#include "analysis/SparSolv.h"
#include "analysis/Sparxcpt.h"
#include "base/Errors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using kavrel::SparSolv;

namespace {

// Exercises the sparse solver from single calls up to systems of several thousand equations. Test
// matrices are held as a System of 1-based entries, which Feed passes to a solver between
// InitStruc and Solve; answers are read afterwards and ReleaseStruc ends the cycle. Results are
// judged by known solutions, by residuals, by the last error record, and by a second, plainly
// written elimination that must agree in pivots, answers and byte counts. Further right-hand sides
// are compared with separate solutions of their own.
struct Entry {
    int Row;
    int Col;
    double Value;
};

struct System {
    int N = 0;
    std::vector<Entry> Lhs;                  // in the order they are added
    std::vector<std::pair<int, double>> Rhs;  // in the order they are added
};

// Zeros are left out, so a zero in the dense matrix means no cell at all. Right-hand sides are
// added even when zero, because a row without one is an error of its own (code 18).
System FromDense(const std::vector<std::vector<double>>& A, const std::vector<double>& b) {
    System sys;
    sys.N = static_cast<int>(A.size());
    for (int i = 0; i < sys.N; ++i) sys.Rhs.push_back({i + 1, b[i]});
    for (int i = 0; i < sys.N; ++i)
        for (int j = 0; j < sys.N; ++j)
            if (A[i][j] != 0) sys.Lhs.push_back({i + 1, j + 1, A[i][j]});
    return sys;
}

// Adds every entry through the non-raising operations.
void Feed(SparSolv& solver, const System& sys) {
    // A fatal assertion here leaves only Feed, not the calling test, so the caller goes on with a
    // partly filled solver after a failure is recorded.
    for (const auto& [row, value] : sys.Rhs) ASSERT_TRUE(solver.AddRHS(row, value));
    for (const Entry& e : sys.Lhs) ASSERT_TRUE(solver.AddLHS(e.Row, e.Col, e.Value));
}

// Slot 0 stays unused so that indices match the solver's variable numbers. A failed read is
// recorded but does not stop the loop.
std::vector<double> Answers(SparSolv& solver) {
    std::vector<double> x(static_cast<std::size_t>(solver.Neq()) + 1, 0.0);
    for (int i = 1; i <= solver.Neq(); ++i) EXPECT_TRUE(solver.GetAnswer(i, x[i]));
    return x;
}

// Solves sys with a fresh solver; x is 1-based.
std::vector<double> SolveSystem(const System& sys) {
    SparSolv solver;
    // Non-fatal checks are used because the fatal ASSERT macros need a function that returns void.
    EXPECT_TRUE(solver.InitStruc(sys.N));
    Feed(solver, sys);
    EXPECT_TRUE(solver.Solve());
    std::vector<double> x = Answers(solver);
    solver.ReleaseStruc();
    return x;
}

// max_i |(A x - b)_i| / max_i (sum_j |A_ij x_j| + |b_i|)
double RelativeResidual(const System& sys, const std::vector<double>& x) {
    // r collects A x - b row by row, while scale collects the magnitudes of the same terms.
    // Entries may repeat or come in any order, since both are plain sums.
    std::vector<double> r(static_cast<std::size_t>(sys.N) + 1, 0.0), scale(r.size(), 0.0);
    for (const auto& [row, value] : sys.Rhs) {
        r[row] -= value;
        scale[row] += std::fabs(value);
    }
    for (const Entry& e : sys.Lhs) {
        r[e.Row] += e.Value * x[e.Col];
        scale[e.Row] += std::fabs(e.Value * x[e.Col]);
    }
    double worst = 0, norm = 0;
    for (int i = 1; i <= sys.N; ++i) {
        worst = std::max(worst, std::fabs(r[i]));
        norm = std::max(norm, scale[i]);
    }
    // Both maxima run over the whole system, so a poor row with small terms counts little beside a
    // row with large ones. At least one nonzero term is needed, otherwise this is 0/0.
    return worst / norm;
}

struct ErrorRecord {
    std::string Msg;
    int Code = 0, Number1 = 0, Number2 = 0;
};

ErrorRecord LastError(const SparSolv& solver) {
    ErrorRecord e;
    // Reading the record does not clear it, but the next failing call replaces it, so tests fetch
    // it right after the call they check.
    solver.ReadError(e.Msg, e.Code, e.Number1, e.Number2);
    return e;
}

}  // namespace

// ---- known solutions -----------------------------------------------------------------------

struct KnownCase {
    const char* Name;
    std::vector<std::vector<double>> A;
    // B and X are 0-based here while solver answers are 1-based, hence the i - 1 in the
    // comparison.
    std::vector<double> B;
    std::vector<double> X;
};

TEST(SparSolv, SolvesSmallSystemsWithKnownAnswers) {
    const double eps = 1e-12;
    // Where the values are awkward, B is written as A times X so that the expected answer holds by
    // construction. For the tiny diagonal, subtracting the equations gives (1 - 1e-12) x1 = 1, and
    // x2 follows from the first row.
    const std::vector<KnownCase> cases = {
        {"2x2", {{4, 1}, {1, 3}}, {1, 2}, {1.0 / 11, 7.0 / 11}},
        {"diagonal", {{2, 0, 0}, {0, 4, 0}, {0, 0, 8}}, {2, 2, 2}, {1, 0.5, 0.25}},
        {"zero diagonal", {{0, 1, 1}, {1, 0, 1}, {1, 1, 0}}, {5, 4, 3}, {1, 2, 3}},
        {"4x4", {{10, -1, 2, 0}, {-1, 11, -1, 3}, {2, -1, 10, -1}, {0, 3, -1, 8}}, {6, 25, -11, 15},
         {1, 2, -1, 1}},
        {"forces and moments", {{1e3, 0, -1e3, 5e5}, {0, 2e9, 0, 0}, {-1e3, 0, 3e3, -5e5}, {5e5, 0, -5e5, 4e8}},
         {1e3 * 1 - 1e3 * 3 + 5e5 * 1e-3, 2e9 * 2, -1e3 + 3e3 * 3 - 5e5 * 1e-3, 5e5 - 5e5 * 3 + 4e8 * 1e-3},
         {1, 2, 3, 1e-3}},
        // Row 1's diagonal is 1e-12: the threshold rule pivots on the 1 beside it instead.
        {"tiny diagonal", {{1e-12, 1}, {1, 1}}, {1, 2}, {1 / (1 - 1e-12), 1 - 1e-12 / (1 - 1e-12)}},
    };
    for (const KnownCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const System sys = FromDense(c.A, c.B);
        const std::vector<double> x = SolveSystem(sys);
        for (int i = 1; i <= sys.N; ++i)
            EXPECT_NEAR(x[i], c.X[i - 1], eps * std::max(1.0, std::fabs(c.X[i - 1]))) << "x" << i;
        // The residual may pass while an answer is off in an ill-conditioned system, and the
        // reverse, so both are checked.
        EXPECT_LT(RelativeResidual(sys, x), 1e-15);
    }
}

TEST(SparSolv, SumsRepeatedEntriesAndSortsColumnsAddedInAnyOrder) {
    // [[4, 1, 0], [1, 5, 2], [0, 2, 6]] x = [6, 17, 22] with x = (1, 2, 3), entries added
    // row-wise in descending column order, diagonals split in two, right-hand sides in parts.
    System sys;
    sys.N = 3;
    // The parts add up per row: 10 + 7 = 17 for row 2 and 20 + 2 = 22 for row 3. Likewise the
    // diagonals are 3 + 1 = 4 and 2.5 + 2.5 = 5.
    sys.Rhs = {{2, 10}, {1, 6}, {3, 20}, {2, 7}, {3, 2}};
    sys.Lhs = {{1, 2, 1}, {1, 1, 3}, {1, 1, 1}, {2, 3, 2}, {2, 2, 2.5}, {2, 1, 1},
               {2, 2, 2.5}, {3, 3, 6}, {3, 2, 2}};
    const std::vector<double> x = SolveSystem(sys);
    EXPECT_NEAR(x[1], 1, 1e-14);
    EXPECT_NEAR(x[2], 2, 1e-14);
    EXPECT_NEAR(x[3], 3, 1e-14);
}

TEST(SparSolv, ZeroMatrixEntriesAreIgnored) {
    SparSolv solver;
    // A zero value is accepted before the state is looked at, so it neither fails nor leaves an
    // error code.
    EXPECT_TRUE(solver.AddLHS(1, 1, 0.0));   // accepted even before InitStruc
    EXPECT_EQ(LastError(solver).Code, 0);
    ASSERT_TRUE(solver.InitStruc(2));
    // Row 2 gets only a zero matrix entry: no cell, so Solve finds a row without variables.
    Feed(solver, FromDense({{1, 0}, {0, 0}}, {1, 1}));
    EXPECT_TRUE(solver.AddLHS(2, 2, 0.0));
    // Puts an entry into column 2. Without it that column would be empty as well, and the system
    // would have two faults instead of only the row without variables.
    EXPECT_TRUE(solver.AddLHS(1, 2, 1.0));
    EXPECT_FALSE(solver.Solve());
    EXPECT_EQ(LastError(solver).Code, 20);
    EXPECT_EQ(LastError(solver).Number1, 2);
}

// ---- pivot sequence ------------------------------------------------------------------------

struct PivotCase {
    const char* Name;
    std::vector<std::vector<double>> A;
    std::vector<std::pair<int, int>> Pivots;   // (row, column) for step 1, 2, ...
};

TEST(SparSolv, PivotsFollowTheShortestRowAndSparsestColumnRule) {
    // In "shortest row", rows 2 and 3 have two coefficients and row 2 comes first; its column 2
    // has one other row against two for column 1, giving (2, 2). Rows 1 and 3 then tie, as do
    // columns 1 and 3, and the lowest numbers win: (1, 1), then (3, 3).
    const std::vector<PivotCase> cases = {
        // Row 1 is shortest and first; column 2 has fewer other rows than column 1. Step 2:
        // rows 2 and 3 are equally short (row 2 first) and columns 1 and 3 tie (lowest wins).
        {"sparsest column", {{1, 1, 0}, {1, 2, 1}, {1, 0, 2}}, {{1, 2}, {2, 1}, {3, 3}}},
        // Same pattern, but 0.5 is within a factor 10 of row 1's largest and 0.01 is not.
        {"within threshold", {{1, 0.5, 0}, {1, 1, 1}, {1, 0, 1}}, {{1, 2}, {2, 1}, {3, 3}}},
        {"below threshold", {{1, 0.01, 0}, {1, 1, 1}, {1, 0, 1}}, {{1, 1}, {2, 2}, {3, 3}}},
        // Row 1 is longer than rows 2 and 3.
        {"shortest row", {{2, 1, 1}, {1, 3, 0}, {1, 0, 4}}, {{2, 2}, {1, 1}, {3, 3}}},
        // Columns in one row only, without arithmetic: the passes walk down the rows, and a
        // row whose single column appears behind the walk waits for the next pass.
        {"upper triangle, one pass", {{1, 1, 1}, {0, 1, 1}, {0, 0, 1}}, {{1, 1}, {2, 2}, {3, 3}}},
        {"lower triangle, one row per pass",
         {{1, 0, 0, 0}, {1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 1, 1}},
         {{4, 4}, {3, 3}, {2, 2}, {1, 1}}},
        {"diagonal", {{3, 0, 0}, {0, 1, 0}, {0, 0, 2}}, {{1, 1}, {2, 2}, {3, 3}}},
    };
    for (const PivotCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const int n = static_cast<int>(c.A.size());
        // The right-hand side of ones only makes the system solvable; pivots are chosen from the
        // coefficients.
        const System sys = FromDense(c.A, std::vector<double>(n, 1.0));
        SparSolv solver;
        ASSERT_TRUE(solver.InitStruc(n));
        Feed(solver, sys);
        ASSERT_TRUE(solver.Solve());
        for (int s = 1; s <= n; ++s) {
            // The sequence is read in two steps: the row used at step s, then the column that row
            // was pivoted on.
            const int row = solver.PivotRowAt(s);
            EXPECT_EQ(std::make_pair(row, solver.PivotColumnOf(row)), c.Pivots[s - 1]) << "step " << s;
        }
        EXPECT_LT(RelativeResidual(sys, Answers(solver)), 1e-15);
        solver.ReleaseStruc();
    }
}

// ---- errors of Solve -----------------------------------------------------------------------

struct SolveErrorCase {
    const char* Name;
    System Sys;
    int Code;
    // Holds the row or column concerned, depending on the code: 19 and 22 name a column, the other
    // codes in this table a row. Number2 is used by code 23 for the second single column.
    int Number1;
    int Number2;
    const char* Msg;
};

TEST(SparSolv, SolveReportsStructuralAndNumericalFailures) {
    // For the singular 2x2, scaling rows and then columns turns every coefficient into 1.
    // Eliminating with row 1 leaves 1 - 1 = 0 in row 2, a cell that exists but is zero, which
    // gives code 24. Code 26 is different: row 3 has no coefficient cells left at all.
    const std::vector<SolveErrorCase> cases = {
        {"empty row", {2, {{1, 1, 1}, {1, 2, 1}}, {{1, 1}}}, 16, 2, 0, "Empty Row"},
        {"no right-hand side in row 3",
         {3, {{1, 1, 1}, {2, 2, 1}, {3, 1, 1}, {3, 3, 1}}, {{1, 1}, {2, 1}}},
         18, 3, 0, "No RHS"},
        {"empty column", {2, {{1, 1, 1}, {2, 1, 1}}, {{1, 1}, {2, 1}}}, 19, 2, 0, "Empty Col"},
        {"row with only a right-hand side", {2, {{1, 1, 1}, {1, 2, 1}}, {{1, 1}, {2, 1}}}, 20, 2, 0,
         "Row without Variables"},
        {"entries summing to zero in a row",
         {2, {{1, 1, 1}, {1, 1, -1}, {2, 2, 1}}, {{1, 1}, {2, 1}}},
         21, 1, 0, "All-Zero Row"},
        {"entries summing to zero in a column",
         {2, {{1, 1, 1}, {1, 2, 1}, {1, 2, -1}, {2, 1, 1}}, {{1, 1}, {2, 1}}},
         22, 2, 0, "All-Zero Column"},
        {"two columns held only by row 1",
         {3, {{1, 1, 1}, {1, 2, 1}, {1, 3, 1}, {2, 1, 1}, {3, 1, 1}}, {{1, 1}, {2, 1}, {3, 1}}},
         23, 1, 3, "Two Singles"},
        {"singular 2x2", FromDense({{1, 2}, {2, 4}}, {1, 1}), 24, 2, 0, "Numerically Singular"},
        // Rows 1..3 share columns 1 and 2 only: row 3 runs out of variables.
        {"three rows on two columns",
         FromDense({{1, 1, 0, 0, 0}, {1, 2, 0, 0, 0}, {1, 3, 0, 0, 0}, {0, 0, 1, 2, 3}, {0, 0, 3, 1, 2}},
                   {1, 1, 1, 1, 1}),
         26, 3, 0, "Structurally Singular"},
    };
    for (const SolveErrorCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SparSolv solver;
        ASSERT_TRUE(solver.InitStruc(c.Sys.N));
        Feed(solver, c.Sys);
        EXPECT_FALSE(solver.Solve());
        // Must be read before GetAnswer below, whose own failure overwrites the record with code
        // 12.
        const ErrorRecord e = LastError(solver);
        EXPECT_EQ(e.Code, c.Code);
        EXPECT_EQ(e.Number1, c.Number1);
        EXPECT_EQ(e.Number2, c.Number2);
        EXPECT_EQ(e.Msg, c.Msg);

        double value = 0;
        EXPECT_FALSE(solver.GetAnswer(1, value));   // a failed Solve leaves no answers
        EXPECT_EQ(LastError(solver).Code, 12);
        solver.ReleaseStruc();
        // Release has to return every counted byte even when Solve stopped halfway through its
        // allocations.
        EXPECT_EQ(solver.BytesInUse(), 0);
    }
}

TEST(SparSolv, OverflowIsAFloatingPointError) {
    struct Case {
        const char* Name;
        System Sys;
    };
    // 1e300 / 1e-300 is 1e600 and 1.5e308 + 1.5e308 is 3e308; both exceed the largest double,
    // about 1.8e308.
    const std::vector<Case> cases = {
        // 1e300 / 1e-300 while scaling row 1.
        {"scaling", {1, {{1, 1, 1e-300}}, {{1, 1e300}}}},
        // Row 2's right-hand side becomes 1.5e308 + 1.5e308 when column 1 is eliminated.
        {"elimination", FromDense({{1, 1}, {-1, 1}}, {1.5e308, 1.5e308})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        SparSolv solver;
        ASSERT_TRUE(solver.InitStruc(c.Sys.N));
        Feed(solver, c.Sys);
        // Overflow leaves Solve as an exception rather than as false with an error code. The
        // solver must still refuse answers and accept a release afterwards.
        EXPECT_THROW(solver.Solve(), kavrel::EOverflow);
        double value = 0;
        EXPECT_FALSE(solver.GetAnswer(1, value));
        solver.ReleaseStruc();
    }
}

// ---- lifecycle and argument errors ---------------------------------------------------------

enum class Stage { Idle, Building, Solved };

struct CallCase {
    const char* Name;
    // How far the solver is taken before the call: untouched, filled with the 3x3 system, or
    // solved.
    Stage At;
    std::function<bool(SparSolv&)> Call;
    int Code;
    int Number1;
    int Number2;
    const char* Msg;
};

TEST(SparSolv, OperationsInTheWrongStateOrWithBadArgumentsFail) {
    // Builds the call for a given variable number. The inner lambda copies var, because the
    // parameter is gone by the time the table entry is run.
    auto get = [](int var) {
        return [var](SparSolv& s) {
            double v = 0;
            return s.GetAnswer(var, v);
        };
    };
    // The second number depends on the check that failed: a row below 1 reports the column, a row
    // above the limit reports Neq. A right-hand side counts as column Neq + 1, so AddRHS(0, 1) in
    // a system of 3 reports 4.
    const std::vector<CallCase> cases = {
        {"AddLHS before InitStruc", Stage::Idle, [](SparSolv& s) { return s.AddLHS(1, 1, 1); }, 1, 0, 0,
         "InitStruc must be called"},
        {"AddRHS before InitStruc", Stage::Idle, [](SparSolv& s) { return s.AddRHS(1, 1); }, 1, 0, 0,
         "InitStruc must be called"},
        {"Solve before InitStruc", Stage::Idle, [](SparSolv& s) { return s.Solve(); }, 1, 0, 0,
         "InitStruc must be called"},
        {"GetAnswer before InitStruc", Stage::Idle, get(1), 1, 0, 0, "InitStruc must be called"},
        {"InitStruc twice", Stage::Building, [](SparSolv& s) { return s.InitStruc(3); }, 2, 0, 0,
         "Initialize without releasing "},
        {"row 0", Stage::Building, [](SparSolv& s) { return s.AddLHS(0, 2, 5); }, 7, 0, 2, "Row < 1"},
        {"row beyond Neq", Stage::Building, [](SparSolv& s) { return s.AddLHS(4, 1, 5); }, 8, 4, 3,
         "Row > Neq"},
        {"column 0", Stage::Building, [](SparSolv& s) { return s.AddLHS(1, 0, 5); }, 10, 1, 0, "Col < 1"},
        {"column beyond Neq", Stage::Building, [](SparSolv& s) { return s.AddLHS(2, 4, 5); }, 11, 2, 4,
         "Col > Neq"},
        {"right-hand side of row 0", Stage::Building, [](SparSolv& s) { return s.AddRHS(0, 1); }, 7, 0, 4,
         "Row < 1"},
        {"right-hand side beyond Neq", Stage::Building, [](SparSolv& s) { return s.AddRHS(5, 1); }, 8, 5, 3,
         "Row > Neq"},
        {"GetAnswer before Solve", Stage::Building, get(1), 12, 0, 0, "System not solved"},
        {"Solve twice", Stage::Solved, [](SparSolv& s) { return s.Solve(); }, 15, 0, 0,
         "System already solved"},
        {"variable 0", Stage::Solved, get(0), 13, 0, 0, "VarNo < 1"},
        {"variable beyond Neq", Stage::Solved, get(4), 14, 4, 3, "VarNo >Neq"},
        {"AddLHS after Solve", Stage::Solved, [](SparSolv& s) { return s.AddLHS(1, 1, 1); }, 15, 0, 0,
         "System already solved"},
    };
    // A complete, non-singular system, so that the Solved stage can be reached and the failure
    // comes from the tested call alone.
    const System sys = FromDense({{2, -1, 0}, {-1, 2, -1}, {0, -1, 2}}, {1, 0, 1});
    for (const CallCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SparSolv solver;
        if (c.At != Stage::Idle) {
            ASSERT_TRUE(solver.InitStruc(3));
            Feed(solver, sys);
        }
        if (c.At == Stage::Solved) {
            ASSERT_TRUE(solver.Solve());
        }
        EXPECT_FALSE(c.Call(solver));
        const ErrorRecord e = LastError(solver);
        EXPECT_EQ(e.Code, c.Code);
        EXPECT_EQ(e.Number1, c.Number1);
        EXPECT_EQ(e.Number2, c.Number2);
        EXPECT_EQ(e.Msg, c.Msg);
        solver.ReleaseStruc();
    }
}

TEST(SparSolv, EquationCountIsLimitedTo45000) {
    struct Case {
        int NumEq;
        int Code;
        const char* Msg;
    };
    // Both sides of each limit are covered: 45000 and 1 are accepted, 45001 and 0 are refused.
    const std::vector<Case> cases = {
        {45000, 0, ""}, {1, 0, ""}, {45001, 3, "Too many equations "}, {0, 4, "Too few equations "},
        {-7, 4, "Too few equations "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.NumEq);
        SparSolv solver;
        EXPECT_EQ(solver.InitStruc(c.NumEq), c.Code == 0);
        const ErrorRecord e = LastError(solver);
        EXPECT_EQ(e.Code, c.Code);
        // A refused size is given back in the first number; success leaves it 0.
        EXPECT_EQ(e.Number1, c.Code == 0 ? 0 : c.NumEq);
        EXPECT_EQ(e.Msg, c.Msg);
        // Even a refused size leaves the module initialised until it is released.
        EXPECT_FALSE(solver.InitStruc(2));
        EXPECT_EQ(LastError(solver).Code, 2);
        // Release clears the initialised state, including the one left by a refused size, so the
        // next InitStruc can succeed.
        solver.ReleaseStruc();
        EXPECT_TRUE(solver.InitStruc(2));
        solver.ReleaseStruc();
    }
}

TEST(SparSolv, OneSolverRunsOneSystemAfterAnother) {
    SparSolv solver;
    const System first = FromDense({{4, 1}, {1, 3}}, {1, 2});
    const System second = FromDense({{2, 0, 1}, {0, 3, 0}, {1, 0, 2}}, {3, 3, 3});
    // The small system is run again after the larger one, so cells, counts or pivots left over
    // from an earlier run would show up as a wrong residual or a failed Solve.
    for (const System* sys : {&first, &second, &first}) {
        ASSERT_TRUE(solver.InitStruc(sys->N));
        Feed(solver, *sys);
        ASSERT_TRUE(solver.Solve());
        EXPECT_LT(RelativeResidual(*sys, Answers(solver)), 1e-15);
        solver.ReleaseStruc();
        EXPECT_EQ(solver.BytesInUse(), 0);
    }
}

// ---- counted allocator ---------------------------------------------------------------------

TEST(SparSolv, CountsEveryAllocationWithItsRecord) {
    SparSolv solver;
    ASSERT_TRUE(solver.InitStruc(3));
    // Each table has Neq + 1 = 4 entries of 4 bytes and a 16-byte record, so two of them make 64
    // bytes.
    EXPECT_EQ(solver.BytesInUse(), 2 * (4 * 4 + 16));   // row heads and tails
    ASSERT_TRUE(solver.AddLHS(1, 1, 1));
    // The first entry fetches a whole block: 4095 cells of 16 bytes are 65520, plus the record.
    // The total is 64 + 65536 = 65600.
    EXPECT_EQ(solver.BytesInUse(), 2 * (4 * 4 + 16) + 65520 + 16);   // one block of cells
    solver.ReleaseStruc();
    EXPECT_EQ(solver.BytesInUse(), 0);
}

TEST(SparSolv, MemoryLimitRefusesAllocations) {
    const System sys = FromDense({{2, -1, 0}, {-1, 2, -1}, {0, -1, 2}}, {1, 0, 1});
    const std::int64_t rows = 4 * 4 + 16;             // one (Neq + 1) x 4-byte table and its record
    // 2 * 32 + 65536 = 65600 bytes once the system has been filled.
    const std::int64_t built = 2 * rows + 65520 + 16;   // heads, tails, one cell block
    // Solve gives back the tails, takes four work tables and the column scales, gives back two
    // work tables (their records stay) and takes the answers.
    const std::int64_t beforeAnswers = built - 16 + 4 * rows + (4 * 8 + 16) - 2 * (4 * 4);
    struct Case {
        const char* Name;
        std::int64_t Limit;
        // Tells the loop which call is expected to return false; the calls before it must succeed,
        // and those after it are not made.
        int FailsAt;   // 0: InitStruc, 1: adding, 2: Solve, 3: nothing fails
        int Code;
        int Number1;
    };
    // The limit is compared with the bytes in use plus the data requested, without the new record.
    // beforeAnswers is 65600 - 16 + 128 + 48 - 32 = 65728, and the answers need 4 * 8 = 32 more,
    // so 31 is one byte short and 32 is enough. The usage may then end 16 bytes above the limit
    // through the last record.
    const std::vector<Case> cases = {
        {"row heads", 15, 0, 5, 0},
        {"row tails", rows + 15, 0, 6, 0},
        {"cell block", 2 * rows + 65519, 1, 9, 0},
        {"work tables", built, 2, 25, 0},
        {"answers", beforeAnswers + 31, 2, 25, 3},
        {"just enough", beforeAnswers + 32, 3, 0, 0},
        {"no limit", SparSolv::NoMemoryLimit, 3, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        SparSolv solver;
        EXPECT_EQ(solver.MemoryLimit(), 2147483647);
        solver.SetMemoryLimit(c.Limit);
        bool ok = solver.InitStruc(3);
        EXPECT_EQ(ok, c.FailsAt != 0);
        if (ok) {
            // The short circuit stops at the first refusal, so the record read below belongs to
            // that call and not to a later one.
            for (const auto& [row, value] : sys.Rhs) ok = ok && solver.AddRHS(row, value);
            for (const Entry& e : sys.Lhs) ok = ok && solver.AddLHS(e.Row, e.Col, e.Value);
            EXPECT_EQ(ok, c.FailsAt != 1);
        }
        if (ok) {
            EXPECT_EQ(solver.Solve(), c.FailsAt == 3);
        }
        const ErrorRecord e = LastError(solver);
        EXPECT_EQ(e.Code, c.Code);
        EXPECT_EQ(e.Number1, c.Number1);
        if (c.Code != 0) {
            EXPECT_EQ(e.Msg, "Out of Space");
        }
        solver.ReleaseStruc();
        EXPECT_EQ(solver.BytesInUse(), 0);
    }
}

// ---- raising forms -------------------------------------------------------------------------

namespace {
// Tells the error classes apart by their dynamic type, since the handler sees them as the common
// base.
template <class E>
bool IsA(const kavrel::ESparSolvError& e) {
    return dynamic_cast<const E*>(&e) != nullptr;
}
}  // namespace

TEST(SparSolv, RaisingFormsThrowTheOperationsErrorClassWithTheFormattedText) {
    namespace X = kavrel::Sparxcpt;
    struct Case {
        const char* Name;
        std::function<void(SparSolv&)> Call;
        bool (*IsRightClass)(const kavrel::ESparSolvError&);
        // The text is the code, the message in brackets and the two numbers. Messages are inserted
        // unchanged, so the trailing space of "Too many equations " gives two spaces before the
        // closing bracket.
        std::string What;
        std::string Reason;
        int ErrNo1, ErrNo2, ErrNo3;
    };
    // One of the calls below captures this by reference, so it has to outlive the table.
    const System singular = FromDense({{1, 2}, {2, 4}}, {1, 1});
    const std::vector<Case> cases = {
        {"too many equations", [](SparSolv& s) { X::InitStruc(s, 45001); },
         IsA<kavrel::ESparseSolvInitError>,
         "SparSolv error: 3 ( Too many equations  )  45001  0", "Too many equations ", 3, 45001, 0},
        {"column 0",
         [](SparSolv& s) {
             X::InitStruc(s, 2);
             X::AddLHS(s, 1, 0, 5.0);
         },
         IsA<kavrel::ESparseSolvAddLHSError>, "SparSolv error: 10 ( Col < 1 )  1  0",
         "Col < 1", 10, 1, 0},
        {"right-hand side beyond Neq",
         [](SparSolv& s) {
             X::InitStruc(s, 2);
             X::AddRHS(s, 3, 1.0);
         },
         IsA<kavrel::ESparseSolvAddRHSError>, "SparSolv error: 8 ( Row > Neq )  3  2",
         "Row > Neq", 8, 3, 2},
        {"singular",
         [&singular](SparSolv& s) {
             X::InitStruc(s, 2);
             for (const auto& [row, value] : singular.Rhs) X::AddRHS(s, row, value);
             for (const Entry& e : singular.Lhs) X::AddLHS(s, e.Row, e.Col, e.Value);
             X::Solve(s);
         },
         IsA<kavrel::ESparseSolvSolveError>,
         "SparSolv error: 24 ( Numerically Singular )  2  0", "Numerically Singular", 24, 2, 0},
        {"answer before solving",
         [](SparSolv& s) {
             X::InitStruc(s, 2);
             X::GetAnswer(s, 1);
         },
         IsA<kavrel::ESparseSolvAnswerError>, "SparSolv error: 12 ( System not solved )  0  0",
         "System not solved", 12, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        SparSolv solver;
        try {
            // The failing operation is the last one in each call. An earlier raising call that
            // failed would throw a different class or text and be noticed by the checks in the
            // handler.
            c.Call(solver);
            ADD_FAILURE() << "no exception";
        } catch (const kavrel::ESparSolvError& e) {
            EXPECT_TRUE(c.IsRightClass(e));
            EXPECT_EQ(std::string(e.what()), c.What);
            EXPECT_EQ(e.Reason(), c.Reason);
            EXPECT_EQ(e.ErrNo1(), c.ErrNo1);
            EXPECT_EQ(e.ErrNo2(), c.ErrNo2);
            EXPECT_EQ(e.ErrNo3(), c.ErrNo3);
            const kavrel::Error* base = &e;   // shown by the program's single error handler
            EXPECT_EQ(std::string(base->what()), c.What);
        }
        // Reached after the exception has been handled; the solver is still usable for a release.
        solver.ReleaseStruc();
    }
}

TEST(SparSolv, RaisingGetAnswerReturnsTheValue) {
    namespace X = kavrel::Sparxcpt;
    SparSolv solver;
    X::InitStruc(solver, 2);
    X::AddRHS(solver, 1, 1);
    X::AddRHS(solver, 2, 2);
    X::AddLHS(solver, 1, 1, 4);
    X::AddLHS(solver, 1, 2, 1);
    X::AddLHS(solver, 2, 1, 1);
    X::AddLHS(solver, 2, 2, 3);
    X::Solve(solver);
    // The system is 4 x1 + x2 = 1 and x1 + 3 x2 = 2 with determinant 11, which gives 1/11 and
    // 7/11.
    EXPECT_NEAR(X::GetAnswer(solver, 1), 1.0 / 11, 1e-15);
    EXPECT_NEAR(X::GetAnswer(solver, 2), 7.0 / 11, 1e-15);
    solver.ReleaseStruc();
}

// ---- the elimination order, against a plain walk over linked rows ------------------------

namespace {

// The algorithm written the direct way: the list of rows is walked for every choice, each cell
// is found by walking its row, and spare cells are counted the way blocks of 4095 are taken.
// Only valid systems are given to it.
class PlainWalkSolver {
public:
    struct Result {
        // Step s is at index s - 1 here, whereas X is 1-based.
        std::vector<int> PivotRow, PivotCol;   // by step
        std::vector<double> X;
        std::int64_t BytesAfterSolve = 0;
        int Code = 0, Number1 = 0;
    };

    // The right-hand side is stored as an extra column N + 1, so scaling and elimination treat it
    // like the other cells of its row. Right-hand sides go in before coefficients and zero
    // coefficients are skipped, as Feed and the solver do, so that the block count agrees.
    static Result Run(const System& sys) {
        PlainWalkSolver w(sys.N);
        for (const auto& [row, value] : sys.Rhs) w.Insert(row, sys.N + 1, value);
        for (const Entry& e : sys.Lhs)
            if (e.Value != 0) w.Insert(e.Row, e.Col, e.Value);
        return w.Solve();
    }

private:
    struct Cell {
        int Col;
        double Value;
    };
    using Row = std::vector<Cell>;

    explicit PlainWalkSolver(int n) : N(n), Rows(n + 1) {}

    void TakeBlock() {
        ++Blocks;
        FreeCount += 4095;
    }

    void Insert(int r, int c, double v) {
        // A block is taken as soon as fewer than N cells are spare, before it is known whether a
        // new cell is needed. The first insertion therefore always takes one, leaving 4095 and
        // then 4094 spare.
        if (FreeCount < N) TakeBlock();
        --FreeCount;
        Row& row = Rows[r];
        std::size_t i = 0;
        while (i < row.size() && row[i].Col < c) ++i;
        // A repeated position is summed into the existing cell and the reserved cell is handed
        // back. Otherwise the cell goes in at i, which keeps the row sorted by column as later
        // scans require.
        if (i < row.size() && row[i].Col == c) {
            row[i].Value += v;
            ++FreeCount;
        } else {
            row.insert(row.begin() + static_cast<std::ptrdiff_t>(i), Cell{c, v});
        }
    }

    Result Solve() {
        Result res;
        const int n = N;
        // link is a list of the remaining rows: slot 0 is the head, 0 ends it, and a used row gets
        // -1. For n = 3 it starts as 0, 1, 2, 3, 0. rowCount and order are also the result,
        // because a used row has its count replaced by its pivot column.
        std::vector<int> link(n + 1), rowCount(n + 1, 0), colCount(n + 1, 0), order(n + 1, 0);
        for (int r = 1; r <= n; ++r)
            for (const Cell& c : Rows[r]) {
                // The right-hand side cell counts towards the row length but has no column count.
                // As each valid row has one, comparing lengths is not affected.
                ++rowCount[r];
                if (c.Col <= n) ++colCount[c.Col];
            }
        for (int r = 1; r <= n; ++r) link[r] = r + 1;
        link[0] = 1;
        link[n] = 0;
        // Divides each row, right-hand side included, by its largest coefficient. The quotient is
        // formed in long double and rounded once on storing; another precision could change the
        // last bit and break the exact comparison with the solver.
        for (int r = 1; r <= n; ++r) {
            long double m = 0;
            for (const Cell& c : Rows[r])
                if (c.Col <= n) m = std::max(m, static_cast<long double>(std::fabs(c.Value)));
            for (Cell& c : Rows[r]) c.Value = static_cast<double>(c.Value / m);
        }
        // Columns are scaled after the rows, using the already scaled values. This changes the
        // unknowns, not the right-hand side, so the factors are kept to undo it at the end.
        std::vector<double> colScale(n + 1, 0.0);
        for (int r = 1; r <= n; ++r)
            for (const Cell& c : Rows[r])
                if (c.Col <= n) colScale[c.Col] = std::max(colScale[c.Col], std::fabs(c.Value));
        for (int r = 1; r <= n; ++r)
            for (Cell& c : Rows[r])
                if (c.Col <= n) c.Value /= colScale[c.Col];

        int s = 0;
        auto fail = [&res](int code, int number1) {
            res.Code = code;
            res.Number1 = number1;
            return res;
        };
        // A column held by one remaining row can be pivoted without arithmetic, as there is
        // nothing to eliminate. Using the row lowers its other column counts, which may create a
        // new single column in a row already passed, so passes repeat until one finds nothing.
        for (bool found = true; found;) {   // single-row column passes
            found = false;
            int prev = 0;
            for (int r = link[0]; r != 0;) {
                int singles = 0, p = 0;
                for (const Cell& c : Rows[r])
                    if (c.Col <= n && colCount[c.Col] == 1) ++singles, p = c.Col;
                // Two columns held by this row alone cannot both be its pivot, so the matrix is
                // singular.
                if (singles > 1) return fail(23, r);
                if (singles == 0) {
                    prev = r;
                    r = link[r];
                    continue;
                }
                ++s;
                found = true;
                // In a 4x4 lower triangle, row 4 goes first on column 4. Column 3 then drops from
                // 2 rows to 1, but row 3 lies behind the walk and is taken in the next pass.
                for (const Cell& c : Rows[r])
                    if (c.Col <= n) --colCount[c.Col];
                order[s] = r;
                const int next = link[r];
                // prev is left as it is, since it now links straight to the next row.
                link[prev] = next;
                link[r] = -1;
                rowCount[r] = p;
                colCount[p] = -1;
                r = next;
            }
        }
        while (s < n) {
            ++s;
            // Starts from the first remaining row and replaces it only by a strictly shorter one,
            // so the earliest row in the list wins a tie. prPrev is kept for unlinking.
            int pr = link[0], prPrev = 0;
            for (int prev = link[0], r = link[prev]; r != 0; prev = r, r = link[r])
                if (rowCount[r] < rowCount[pr]) pr = r, prPrev = prev;
            // -1 marks that no coefficient was seen. It separates a row that has run out of
            // columns (26) from one whose coefficients have all cancelled to zero (24).
            long double m = -1;
            for (const Cell& c : Rows[pr])
                if (c.Col <= n) m = std::max(m, static_cast<long double>(std::fabs(c.Value)));
            if (m == -1) return fail(26, pr);
            if (m == 0) return fail(24, pr);
            const long double t = m * 0.1L;
            int best = 2147483647, p = 0;
            long double v = 0;
            // Each count is lowered first, so it means the other rows holding that column. A value
            // below a tenth of the row's largest is passed over however sparse its column: with 1
            // and 0.01 the threshold is 0.1 and the first column wins. The strict comparison lets
            // the lowest column win a tie.
            for (const Cell& c : Rows[pr]) {
                if (c.Col > n) continue;
                --colCount[c.Col];
                if (std::fabs(c.Value) >= t && colCount[c.Col] < best) best = colCount[c.Col], p = c.Col, v = c.Value;
            }
            link[prPrev] = link[pr];
            order[s] = pr;
            link[pr] = -1;
            rowCount[pr] = p;
            // The number of rows still to be changed; the walk ends once they have all been found.
            // A reserve of n - s cells is kept for each row visited, the most fill-in that one row
            // can receive.
            int k = colCount[p];
            colCount[p] = -1;
            for (int b = link[0]; b != 0 && k > 0; b = link[b]) {
                while (FreeCount < n - s) TakeBlock();
                Row& row = Rows[b];
                // No end check is needed because the right-hand side cell at column N + 1 stops
                // the scan. The same cell stops the scan in the merge below.
                std::size_t i = 0;
                while (row[i].Col < p) ++i;
                if (row[i].Col != p) continue;
                // The factor stays in long double and is rounded only through the stored results,
                // which matters for the bit-for-bit comparison.
                const long double f = row[i].Value / v;
                --k;
                // The pivot column's cell is removed instead of computed to zero, so its space is
                // counted as spare again.
                row.erase(row.begin() + static_cast<std::ptrdiff_t>(i));
                --rowCount[b];
                ++FreeCount;
                std::size_t cur = 0;
                // Both rows are sorted, so cur only moves forward. A column present in both is
                // updated in place, and stays as a cell even if the result is 0. A missing one
                // becomes fill-in of 0 - f * value and raises both counts. The right-hand side
                // never arrives as fill-in, since valid rows already have one; colCount has no
                // slot for it.
                for (const Cell& pc : Rows[pr]) {
                    if (pc.Col == p) continue;
                    while (row[cur].Col < pc.Col) ++cur;
                    if (row[cur].Col == pc.Col) {
                        row[cur].Value = static_cast<double>(row[cur].Value - f * pc.Value);
                    } else {
                        row.insert(row.begin() + static_cast<std::ptrdiff_t>(cur),
                                   Cell{pc.Col, static_cast<double>(-(f * pc.Value))});
                        --FreeCount;
                        ++colCount[pc.Col];
                        ++rowCount[b];
                    }
                }
            }
        }
        res.X.assign(n + 1, 0.0);
        // Runs backwards through the steps: the other columns of a pivot row belong to later
        // steps, so their unknowns are already known when the row is reached.
        for (s = n; s >= 1; --s) {
            const int r = order[s], p = rowCount[r];
            long double sum = 0;
            double d = 0, b = 0;
            for (const Cell& c : Rows[r]) {
                if (c.Col == p)
                    d = c.Value;
                else if (c.Col <= n)
                    sum += static_cast<long double>(c.Value) * res.X[c.Col];
                else
                    b = c.Value;
            }
            res.X[p] = static_cast<double>((b - sum) / d);
        }
        // Undoes the column scaling. A column divided by its scale was solved for scale times the
        // unknown.
        for (int c = 1; c <= n; ++c) res.X[c] /= colScale[c];
        for (s = 1; s <= n; ++s) {
            res.PivotRow.push_back(order[s]);
            res.PivotCol.push_back(rowCount[order[s]]);
        }
        // Row heads; work tables without the tails, column counts and row links; column
        // scales and answers; cell blocks; one record each.
        const std::int64_t table = 4 * (n + 1), table8 = 8 * (n + 1);
        res.BytesAfterSolve = (table + 16) + 16 + 2 * (table + 16) + 2 * 16 + 2 * (table8 + 16) +
                              Blocks * (65520 + 16);
        return res;
    }

    int N;
    std::vector<Row> Rows;
    std::int64_t FreeCount = 0;
    std::int64_t Blocks = 0;
};

// Random sparse system. Unsymmetric: a strong diagonal, and a block of lower-triangular rows
// of their own that the single-row column passes take one row per pass, from the bottom up.
// Symmetric: a symmetric pattern and values, with diagonals of any size so that the threshold
// moves pivots off the diagonal.
System RandomSparse(int n, int perRow, bool symmetric, unsigned seed) {
    std::mt19937 rng(seed);
    // The seed fixes the engine's sequence, but the C++ standard leaves the algorithms of the
    // distributions open. The matrices can therefore differ between libraries, which is why tests
    // compare two solutions and not stored numbers.
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::uniform_int_distribution<int> col(1, n);
    auto magnitude = [&] { return u(rng) * std::pow(10.0, 3 * u(rng)); };
    std::vector<std::vector<std::pair<int, double>>> rows(n + 1);
    // For n = 300 this gives 15 rows. The symmetric case has none, as mirrored entries would
    // destroy the triangle.
    const int triangle = symmetric ? 0 : n / 20;
    for (int i = 1; i <= n; ++i) {
        rows[i].push_back({i, symmetric ? magnitude() : 4.0 + u(rng)});
        for (int e = 0; e < perRow; ++e) {
            int j = col(rng);
            // 1 + j % i lies in 1 to i, on or below the diagonal. Rows outside the triangle are
            // moved off its columns: with n = 300, j = 10 becomes 15 + 1 + 10 = 26. So column 15
            // is held by row 15 alone, which starts the single-column passes.
            if (i <= triangle) j = 1 + j % i;                            // lower triangle
            else if (j <= triangle) j = triangle + 1 + j % (n - triangle);   // the rest
            const double a = i <= triangle ? u(rng) : magnitude();
            rows[i].push_back({j, a});
            // The mirror entry makes pattern and values symmetric. A diagonal hit is not mirrored,
            // as it would be added twice.
            if (symmetric && j != i) rows[j].push_back({i, a});
        }
    }
    System sys;
    sys.N = n;
    for (int i = 1; i <= n; ++i) sys.Rhs.push_back({i, u(rng)});
    for (int i = 1; i <= n; ++i)
        for (const auto& [j, a] : rows[i]) sys.Lhs.push_back({i, j, a});   // repeats are summed
    return sys;
}

// Stiffness of an nx * ny * nz grid of springs with 3 degrees of freedom per node, built from
// 6x6 blocks [K -K; -K K] and a diagonal shift: a symmetric pattern with many equal rows.
System SpringGrid(int nx, int ny, int nz) {
    const int nodes = nx * ny * nz;
    System sys;
    sys.N = 3 * nodes;
    std::vector<std::vector<std::pair<int, double>>> rows(sys.N + 1);
    const double k[3][3] = {{2e5, 1e4, 0}, {1e4, 5e4, 3e3}, {0, 3e3, 1e3}};
    // Nodes count from 0 while equations count from 1, so component p of node a is equation 3 * a
    // + p + 1.
    auto node = [&](int i, int j, int l) { return (l * ny + j) * nx + i; };
    auto couple = [&](int a, int b) {
        for (int p = 0; p < 3; ++p)
            for (int q = 0; q < 3; ++q) {
                if (k[p][q] == 0) continue;
                rows[3 * a + p + 1].push_back({3 * a + q + 1, k[p][q]});
                rows[3 * b + p + 1].push_back({3 * b + q + 1, k[p][q]});
                rows[3 * a + p + 1].push_back({3 * b + q + 1, -k[p][q]});
                rows[3 * b + p + 1].push_back({3 * a + q + 1, -k[p][q]});
            }
    };
    for (int l = 0; l < nz; ++l)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                // Looking only at the next node in each direction couples each neighbouring pair
                // once.
                if (i + 1 < nx) couple(node(i, j, l), node(i + 1, j, l));
                if (j + 1 < ny) couple(node(i, j, l), node(i, j + 1, l));
                if (l + 1 < nz) couple(node(i, j, l), node(i, j, l + 1));
            }
    for (int r = 1; r <= sys.N; ++r) {
        // The springs alone resist no common movement of all nodes, because K and -K cancel in
        // every row. The 10 on the diagonal removes that singularity.
        rows[r].push_back({r, 10.0});
        // Entries for the same position stay separate and are summed by the solver. Sorting by
        // column and then value fixes the order of that sum.
        std::sort(rows[r].begin(), rows[r].end());
        for (const auto& [c, v] : rows[r]) sys.Lhs.push_back({r, c, v});
        // Loads the first component of each node: equations 1, 4, 7 and so on.
        sys.Rhs.push_back({r, r % 3 == 1 ? 1000.0 : 0.0});
    }
    return sys;
}

}  // namespace

TEST(SparSolv, EliminatesInTheOrderOfThePlainListWalk) {
    struct Case {
        const char* Name;
        System Sys;
    };
    const std::vector<Case> cases = {
        {"random sparse, 300", RandomSparse(300, 4, false, 7u)},
        {"random sparse, 600", RandomSparse(600, 6, false, 11u)},
        {"random symmetric, 400", RandomSparse(400, 3, true, 5u)},
        {"spring grid 5 x 4 x 6", SpringGrid(5, 4, 6)},
    };
    // Envelope stage: never; from the first elimination step in blocks of 32 and of one step;
    // from a third of the way with the columns numbered afresh at every step, in blocks of 3;
    // from the start without the second thread. Where the second thread is used, it takes part
    // in every block.
    struct Envelope {
        // -1 turns the stage off, and 0 is replaced below by a third of the equation count. It
        // does not mean the solver's own choice here.
        int Start;
        bool Eager, Helper;
        int Block;
    };
    const Envelope envelopes[] = {{-1, false, true, 16}, {1, false, true, 32}, {1, false, true, 1},
                                  {0, true, true, 3},    {1, true, false, 16}};
    for (const Case& c : cases)
        for (const Envelope& e : envelopes) {
            SCOPED_TRACE(c.Name);
            SCOPED_TRACE("envelope from " + std::to_string(e.Start == 0 ? c.Sys.N / 3 : e.Start) + ", blocks of " +
                         std::to_string(e.Block));
            const PlainWalkSolver::Result expected = PlainWalkSolver::Run(c.Sys);
            ASSERT_EQ(expected.Code, 0);
            SparSolv solver;
            // The settings are made before InitStruc and differ only in how the work is done;
            // pivots, answers and byte count must be the same for all of them.
            solver.SetEnvelopeStart(e.Start == 0 ? c.Sys.N / 3 : e.Start);
            solver.SetEnvelopeEagerCompaction(e.Eager);
            solver.SetEnvelopeHelper(e.Helper, 0);
            solver.SetEnvelopeBlockSteps(e.Block);
            ASSERT_TRUE(solver.InitStruc(c.Sys.N));
            Feed(solver, c.Sys);
            ASSERT_TRUE(solver.Solve());
            // Makes sure the stage really ran, as the comparison would otherwise pass without
            // testing it.
            if (e.Start >= 0) {
                EXPECT_GT(solver.EnvelopeEnteredAt(), 0);
            }
            // One wrong pivot usually shifts those after it, so the report stops after five.
            int mismatches = 0;
            for (int s = 1; s <= c.Sys.N && mismatches < 5; ++s) {
                const int row = solver.PivotRowAt(s);
                if (row != expected.PivotRow[s - 1] || solver.PivotColumnOf(row) != expected.PivotCol[s - 1]) {
                    ADD_FAILURE() << "step " << s << ": row " << row << " column " << solver.PivotColumnOf(row)
                                  << ", expected row " << expected.PivotRow[s - 1] << " column "
                                  << expected.PivotCol[s - 1];
                    ++mismatches;
                }
            }
            const std::vector<double> x = Answers(solver);
            for (int i = 1; i <= c.Sys.N; ++i) ASSERT_EQ(x[i], expected.X[i]) << "x" << i;   // bit for bit
            EXPECT_EQ(solver.BytesInUse(), expected.BytesAfterSolve);
            EXPECT_LT(RelativeResidual(c.Sys, x), 1e-12);
            solver.ReleaseStruc();
        }
}

// A grid large and dense enough for the solver to go over to the envelope stage by itself, with
// its own thresholds for the second thread: the same pivots and answers as without the stage.
TEST(SparSolv, EnvelopeStageEnteredOnItsOwnChangesNothing) {
    // 12 * 12 * 12 nodes give 5184 equations.
    const System sys = SpringGrid(12, 12, 12);
    auto solve = [&sys](int start, std::vector<int>& pivots) {
        SparSolv solver;
        // Here 0 is passed on and leaves the decision to the solver, while -1 keeps the stage off.
        solver.SetEnvelopeStart(start);
        EXPECT_TRUE(solver.InitStruc(sys.N));
        Feed(solver, sys);
        EXPECT_TRUE(solver.Solve());
        pivots.clear();
        // Packs row and column into one int; 5184 * 100000 + 5184 fits. From 21475 rows on, the
        // product would overflow a 32-bit int.
        for (int s = 1; s <= sys.N; ++s) pivots.push_back(solver.PivotRowAt(s) * 100000 + solver.PivotColumnOf(solver.PivotRowAt(s)));
        const int entered = solver.EnvelopeEnteredAt();
        std::vector<double> x = Answers(solver);
        solver.ReleaseStruc();
        return std::make_pair(entered, x);
    };
    std::vector<int> plainPivots, pivots;
    const auto [plainEntered, plain] = solve(-1, plainPivots);
    const auto [entered, x] = solve(0, pivots);
    // An entry step of 0 means the stage was not used, so the first run is a true reference.
    EXPECT_EQ(plainEntered, 0);
    EXPECT_GT(entered, 0);
    EXPECT_EQ(pivots, plainPivots);
    EXPECT_EQ(x, plain);   // exact comparison
    EXPECT_LT(RelativeResidual(sys, x), 1e-12);
}

namespace {

// What a solution of sys on its own ends with: its answers, or the floating-point error it raises.
SparSolv::SetFailure SolveAlone(const System& sys, std::vector<double>& x, std::vector<int>& pivotRows) {
    SparSolv solver;
    EXPECT_TRUE(solver.InitStruc(sys.N));
    Feed(solver, sys);
    try {
        EXPECT_TRUE(solver.Solve());
    } catch (const kavrel::EOverflow&) {
        // On either error x and pivotRows keep what they held, so callers look at the result
        // before using them.
        return SparSolv::SetFailure::Overflow;
    } catch (const kavrel::EInvalidOp&) {
        return SparSolv::SetFailure::InvalidOp;
    }
    x = Answers(solver);
    pivotRows.clear();
    for (int s = 1; s <= sys.N; ++s) pivotRows.push_back(solver.PivotRowAt(s));
    return SparSolv::SetFailure::None;
}

// Works on a copy, leaving the caller's system as it was. b is 1-based and its slot 0 is ignored.
System WithRhs(System sys, const std::vector<double>& b) {
    sys.Rhs.clear();
    for (int i = 1; i <= sys.N; ++i) sys.Rhs.push_back({i, b[static_cast<std::size_t>(i)]});
    return sys;
}

// Solves sys with the further right-hand sides `more` and checks every set against a solution
// of its own: the same pivots, the same answers bit for bit, or the same error. Adds the errors
// met to `failures`.
void CheckSetsAgainstOwnSolutions(const System& sys, const std::vector<std::vector<double>>& more,
                                  std::vector<SparSolv::SetFailure>* failures = nullptr) {
    std::vector<double> x;
    std::vector<int> pivots;
    // The system's own right-hand side has to solve cleanly; failures are expected only from the
    // further sets.
    ASSERT_EQ(SolveAlone(sys, x, pivots), SparSolv::SetFailure::None);
    // The same system without further sets. Its byte count is the reference below, which shows
    // that the sets are not included in BytesInUse.
    SparSolv plain;
    ASSERT_TRUE(plain.InitStruc(sys.N));
    Feed(plain, sys);
    ASSERT_TRUE(plain.Solve());

    SparSolv solver;
    ASSERT_TRUE(solver.InitStruc(sys.N));
    Feed(solver, sys);
    for (const std::vector<double>& b : more) ASSERT_TRUE(solver.AddRHSSet(b));
    ASSERT_EQ(solver.RHSSets(), static_cast<int>(more.size()));
    ASSERT_TRUE(solver.Solve());
    for (int s = 1; s <= sys.N; ++s) ASSERT_EQ(solver.PivotRowAt(s), pivots[static_cast<std::size_t>(s - 1)]);
    EXPECT_EQ(Answers(solver), x);   // exact comparison
    EXPECT_EQ(solver.BytesInUse(), plain.BytesInUse());
    for (std::size_t k = 0; k < more.size(); ++k) {
        SCOPED_TRACE(k);
        std::vector<double> own, u;
        std::vector<int> ownPivots;
        const SparSolv::SetFailure expected = SolveAlone(WithRhs(sys, more[k]), own, ownPivots);
        SparSolv::SetFailure failure = SparSolv::SetFailure::None;
        // Sets are numbered from 1 in the order added, so more[k] is set k + 1. The call succeeds
        // even when that set failed; the failure is reported separately.
        ASSERT_TRUE(solver.GetSetAnswers(static_cast<int>(k) + 1, u, failure));
        EXPECT_EQ(failure, expected);
        if (failures && failure != SparSolv::SetFailure::None) failures->push_back(failure);
        // A set that failed has no answers or pivots of its own to compare with.
        if (expected == SparSolv::SetFailure::None) {
            EXPECT_EQ(ownPivots, pivots);
            EXPECT_EQ(u, own);   // exact comparison
        }
    }
    std::vector<double> u;
    SparSolv::SetFailure failure;
    // Set 0 is not the system's own right-hand side: numbers outside 1 to the number of sets are
    // refused.
    EXPECT_FALSE(solver.GetSetAnswers(0, u, failure));
    EXPECT_FALSE(solver.GetSetAnswers(static_cast<int>(more.size()) + 1, u, failure));
}

}  // namespace

TEST(SparSolv, FurtherRightHandSidesGetTheAnswersOfTheirOwnSolution) {
    const std::vector<System> systems = {RandomSparse(300, 4, false, 7u), RandomSparse(400, 3, true, 5u),
                                         SpringGrid(5, 4, 6)};
    for (const System& sys : systems) {
        SCOPED_TRACE(sys.N);
        std::mt19937 rng(3u);
        std::uniform_real_distribution<double> u(-1e4, 1e4);
        // Three sets, each with N + 1 zeros, because slot 0 is unused.
        std::vector<std::vector<double>> more(3, std::vector<double>(static_cast<std::size_t>(sys.N) + 1, 0.0));
        for (int i = 1; i <= sys.N; ++i) {
            more[0][static_cast<std::size_t>(i)] = u(rng);
            // Long runs of zeros, and the wholly zero third set, must give the same bits as a
            // separate solution even if work on zeros is skipped.
            more[1][static_cast<std::size_t>(i)] = i % 7 == 0 ? u(rng) : 0.0;   // mostly zeros
        }                                                                     // more[2]: all zero
        CheckSetsAgainstOwnSolutions(sys, more);
    }
}

TEST(SparSolv, FurtherRightHandSidesMeetTheErrorsOfTheirOwnSolution) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Row scaling by 1e-200 overflows a right-hand side of 1e200; column 2's scale of 2e-300
    // makes its answer overflow when the scaling is undone.
    const System tiny = FromDense({{1e-200, 1e-201, 0}, {1e-201, 3e-200, 1e-201}, {0, 1e-201, 2e-200}}, {1, 2, 3});
    const System wide = FromDense({{1, 1e-300, 0.5}, {1, 2e-300, 0}, {0.5, 0, 3}}, {1, 2, 3});
    std::vector<SparSolv::SetFailure> tinyFailures, wideFailures;
    // Slot 0 is a filler. The first and last sets solve in both systems. 1e10 separates the two:
    // in the tiny one scaling gives about 3e209, which fits, while in the wide one the second
    // answer comes to about 1.1e310 and overflows.
    const std::vector<std::vector<double>> sets = {{0, 1, 2, 3},   {0, nan, 1, 1},
                                                   {0, 1, inf, 1}, {0, 1e200, 1, 1},
                                                   {0, 1, 1e10, 1}, {0, -1e300, 1e300, -1e300},
                                                   {0, 0, 0, 0}};
    CheckSetsAgainstOwnSolutions(tiny, sets, &tinyFailures);
    CheckSetsAgainstOwnSolutions(wide, sets, &wideFailures);
    using F = SparSolv::SetFailure;
    // The lists skip sets without failure and keep their order: NaN gives the invalid operation,
    // and infinity is reported as overflow. The wide system has one more entry, from the 1e10 set.
    EXPECT_EQ(tinyFailures, (std::vector<F>{F::InvalidOp, F::Overflow, F::Overflow, F::Overflow}));
    EXPECT_EQ(wideFailures, (std::vector<F>{F::InvalidOp, F::Overflow, F::Overflow, F::Overflow, F::Overflow}));
}

TEST(SparSolv, FurtherRightHandSidesFollowTheCallingOrder) {
    SparSolv solver;
    EXPECT_FALSE(solver.AddRHSSet({0, 1}));
    EXPECT_EQ(LastError(solver).Code, 1);
    ASSERT_TRUE(solver.InitStruc(2));
    // Two equations need three elements, slot 0 included. A wrong length is an exception, not a
    // false return with an error code.
    EXPECT_THROW(solver.AddRHSSet({0, 1}), std::invalid_argument);
    Feed(solver, FromDense({{4, 1}, {1, 3}}, {1, 2}));
    // Twice the system's own right-hand side, so the answers are twice 1/11 and 7/11.
    ASSERT_TRUE(solver.AddRHSSet({0, 2, 4}));
    std::vector<double> u;
    SparSolv::SetFailure failure;
    EXPECT_FALSE(solver.GetSetAnswers(1, u, failure));   // not solved yet
    ASSERT_TRUE(solver.Solve());
    EXPECT_FALSE(solver.AddRHSSet({0, 1, 1}));
    EXPECT_EQ(LastError(solver).Code, 15);
    ASSERT_TRUE(solver.GetSetAnswers(1, u, failure));
    EXPECT_EQ(failure, SparSolv::SetFailure::None);
    EXPECT_NEAR(u[1], 2.0 / 11, 1e-15);
    EXPECT_NEAR(u[2], 14.0 / 11, 1e-15);
    solver.ReleaseStruc();
    EXPECT_EQ(solver.BytesInUse(), 0);
    ASSERT_TRUE(solver.InitStruc(2));
    // Sets belong to one system and must not carry over to the next.
    EXPECT_EQ(solver.RHSSets(), 0);
    solver.ReleaseStruc();
}

// ---- large systems -------------------------------------------------------------------------

namespace {

// Symmetric positive definite band matrix with the given half bandwidth: random off-diagonal
// entries, a dominant diagonal, and rows and columns alternately scaled by 1 and 1e4 the way
// forces and moments mix in a stiffness matrix. The right-hand side belongs to a known x.
System RandomBandSpd(int n, int halfBand, unsigned seed, std::vector<double>& xExact) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<std::vector<std::pair<int, double>>> upper(static_cast<std::size_t>(n) + 1);
    // Starting at 1 and adding the magnitude of each off-diagonal entry makes every diagonal
    // exceed the sum of its row, which makes the symmetric matrix positive definite.
    std::vector<double> diag(static_cast<std::size_t>(n) + 1, 1.0);
    for (int i = 1; i <= n; ++i)
        for (int j = i + 1; j <= std::min(n, i + halfBand); ++j) {
            // u is uniform on -1 to 1, so about 35 percent of the band positions stay empty.
            if (u(rng) < -0.3) continue;   // leave some holes in the band
            const double a = u(rng);
            upper[i].push_back({j, a});
            diag[i] += std::fabs(a);
            diag[j] += std::fabs(a);
        }
    auto scale = [](int i) { return i % 3 == 0 ? 1e4 : 1.0; };
    System sys;
    sys.N = n;
    xExact.assign(static_cast<std::size_t>(n) + 1, 0.0);
    // Dividing by the scale cancels the column factor, so a product with the scaled matrix has
    // terms of similar size within a row.
    for (int i = 1; i <= n; ++i) xExact[i] = u(rng) / scale(i);
    std::vector<std::vector<std::pair<int, double>>> rows(static_cast<std::size_t>(n) + 1);
    for (int i = 1; i <= n; ++i) {
        // Row and column get the same positive factor, which keeps the matrix symmetric and
        // positive definite. A diagonal in every third row grows by 1e8, a mixed entry by 1e4.
        rows[i].push_back({i, diag[i] * scale(i) * scale(i)});
        for (const auto& [j, a] : upper[i]) {
            rows[i].push_back({j, a * scale(i) * scale(j)});
            rows[j].push_back({i, a * scale(i) * scale(j)});
        }
    }
    for (int i = 1; i <= n; ++i) {
        std::sort(rows[i].begin(), rows[i].end());
        double b = 0;
        for (const auto& [j, a] : rows[i]) {
            sys.Lhs.push_back({i, j, a});
            // b is rounded, so xExact solves the stored system only to about that accuracy and is
            // compared with a tolerance.
            b += a * xExact[j];
        }
        sys.Rhs.push_back({i, b});
    }
    return sys;
}

double RelativeError(const std::vector<double>& x, const std::vector<double>& xExact) {
    double err = 0, norm = 0;
    for (std::size_t i = 1; i < x.size(); ++i) {
        // Measured against the largest unknown, so errors in unknowns that are small by scaling
        // weigh little.
        err = std::max(err, std::fabs(x[i] - xExact[i]));
        norm = std::max(norm, std::fabs(xExact[i]));
    }
    return err / norm;
}

}  // namespace

TEST(SparSolv, SolvesLongTridiagonalSystem) {
    const int n = 5000;
    System sys;
    sys.N = n;
    std::vector<double> xExact(n + 1);
    for (int i = 1; i <= n; ++i) xExact[i] = std::sin(0.01 * i) + 2.0;
    for (int i = 1; i <= n; ++i) {
        double b = 0;
        for (int j = std::max(1, i - 1); j <= std::min(n, i + 1); ++j) {
            // 2.5 exceeds the two neighbours' sum of 2, so the matrix is well conditioned at any
            // length. The first and last rows have one neighbour only.
            const double a = i == j ? 2.5 : -1.0;
            sys.Lhs.push_back({i, j, a});
            b += a * xExact[j];
        }
        sys.Rhs.push_back({i, b});
    }
    const std::vector<double> x = SolveSystem(sys);
    EXPECT_LT(RelativeResidual(sys, x), 1e-14);
    EXPECT_LT(RelativeError(x, xExact), 1e-13);
}

TEST(SparSolv, SolvesRandomBandedSpdSystem) {
    std::vector<double> xExact;
    // The seed is fixed so a failure can be repeated. The error bound is looser than the residual
    // bound because conditioning can magnify a small residual into a larger error.
    const System sys = RandomBandSpd(3000, 30, 12345u, xExact);
    const std::vector<double> x = SolveSystem(sys);
    EXPECT_LT(RelativeResidual(sys, x), 1e-13);
    EXPECT_LT(RelativeError(x, xExact), 1e-10);
}
