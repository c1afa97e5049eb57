// Timing, accuracy and peak memory of the whole static analysis (the run of the analysis window
// and of `kavrel-batch analyze`: reading the model file, assembling, solving both load cases,
// the checks, member forces and result files) on generated buildings (BenchBuildings.h), each
// in a child process so that its peak memory is its own.
//
//     bench_analysis [--solver cholesky|sparsolv|both] [--kind uniform|mixed|both] [--seed S]
//                    [nx ny levels]...
//
// Defaults: both solvers, both kinds, the standard buildings 10x10x10, 10x10x25, 10x10x75 and
// 20x20x50; SparSolv is left out beyond its 45,000 equations. Per building and solver it prints
// the time of reading, of steps [1] to [3], of each case's step [7] (the first one factorises
// for every case), of the rest, the total, the peak memory and two residuals of each case's
// solution: the measure of the run's equilibrium check (relativeResidual) and the plain
// relative residual ||F - K u|| / ||F||. For the Cholesky runs it also times CHOLMOD's own analyse + factorise + solve of the same
// assembled matrix in the same process (the bare solver), and gives the ratio of the whole run
// to it: the machine's speed drifts, the ratio much less.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <suitesparse/cholmod.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "BenchBuildings.h"
#include "analysis/AnalysisRun.h"
#include "analysis/Assembly.h"
#include "analysis/Stability.h"
#include "io/S2kReader.h"
#include "workspace/WorkspaceFiles.h"
#include "io/S2kWriter.h"
#include "workspace/Workspace.h"
#include "section/SectionProps.h"

namespace {

using namespace kavrel;
using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// CHOLMOD alone on the assembled, restrained stiffness: analyse, factorise, solve both cases.
double bareCholmod(const GlobalSystem& sys, const std::vector<double>& f1, const std::vector<double>& f2) {
    cholmod_common c;
    cholmod_l_start(&c);
    c.supernodal = CHOLMOD_SUPERNODAL;
    const int n = sys.NEQ;
    std::size_t nnz = 0;
    for (int j = 1; j <= n; ++j)
        sys.GLOBAL_STIFF.forEachInRow(j, [&](int k, double v) { nnz += k >= j && v != 0; });
    cholmod_sparse* A = cholmod_l_allocate_sparse(n, n, nnz, 1, 1, -1, CHOLMOD_REAL, &c);
    auto* Ap = static_cast<SuiteSparse_long*>(A->p);
    auto* Ai = static_cast<SuiteSparse_long*>(A->i);
    auto* Ax = static_cast<double*>(A->x);
    SuiteSparse_long p = 0;
    for (int j = 1; j <= n; ++j) {
        Ap[j - 1] = p;
        sys.GLOBAL_STIFF.forEachInRow(j, [&](int k, double v) {
            if (k >= j && v != 0) Ai[p] = k - 1, Ax[p] = v, ++p;
        });
    }
    Ap[n] = p;
    cholmod_dense* B = cholmod_l_allocate_dense(n, 2, n, CHOLMOD_REAL, &c);
    auto* Bx = static_cast<double*>(B->x);
    for (int i = 0; i < n; ++i) Bx[i] = f1[i + 1], Bx[n + i] = f2[i + 1];

    const auto t0 = Clock::now();
    cholmod_factor* L = cholmod_l_analyze(A, &c);
    const auto ta = Clock::now();
    cholmod_l_factorize(A, L, &c);
    const auto tf = Clock::now();
    cholmod_dense* X = cholmod_l_solve(CHOLMOD_A, L, B, &c);
    const auto t1 = Clock::now();
    std::printf("  bare CHOLMOD: analyse %.2f s (ordering %d, nnz(L) %.3g, flops %.3g), factorise %.2f s, solve %.2f s\n",
                seconds(t0, ta), c.method[c.selected].ordering, c.lnz, c.fl, seconds(ta, tf), seconds(tf, t1));
    cholmod_l_free_dense(&X, &c);
    cholmod_l_free_dense(&B, &c);
    cholmod_l_free_factor(&L, &c);
    cholmod_l_free_sparse(&A, &c);
    cholmod_l_finish(&c);
    return seconds(t0, t1);
}

// ||F - K u|| / ||F|| in the Euclidean norm, the usual relative residual of a linear solver.
double plainResidual(const GlobalSystem& sys, const std::vector<double>& F, const std::vector<double>& u) {
    std::vector<long double> Ku;
    sys.GLOBAL_STIFF.multiply(u, Ku);
    long double r = 0, f = 0;
    for (int i = 1; i <= sys.NEQ; ++i) {
        const long double d = Ku[static_cast<std::size_t>(i)] - F[static_cast<std::size_t>(i)];
        r += d * d;
        f += static_cast<long double>(F[static_cast<std::size_t>(i)]) * F[static_cast<std::size_t>(i)];
    }
    return f > 0 ? static_cast<double>(std::sqrt(r / f)) : 0.0;
}

int runOne(int nx, int ny, int levels, bool mixed, std::uint64_t seed, SolverKind solver) {
    const std::string folder =
        (std::filesystem::temp_directory_path() / ("kavrel_bench_analysis_" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(folder);
    const std::string file = folder + "/model.s2k";
    {
        Workspace ws;
        ws.model = bench::building(nx, ny, levels, mixed, seed);
        saveModelFile(ws, file);
    }

    std::vector<std::pair<Clock::time_point, std::string>> marks;
    ElementWork work;
    Workspace ws;
    const auto start = Clock::now();
    openModelFile(ws, file);
    const auto read = Clock::now();
    Model& m = ws.model;
    const Model original = m;
    std::printf("%s %dx%dx%d seed %llu, %s: %d nodes, %d frames, %d equations\n", mixed ? "mixed" : "uniform", nx, ny,
                levels, static_cast<unsigned long long>(seed), solverName(solver), m.NUM_NODE, m.NUM_FRAME,
                6 * m.NUM_NODE);
    std::vector<double> residuals;
    try {
        AnalysisOptions options;
        options.solver = solver;
        options.onSolution = [&](int, const GlobalSystem& sys, const std::vector<double>& F) {
            residuals.push_back(relativeResidual(sys, F, sys.GLOBAL_FORCE));
            residuals.push_back(plainResidual(sys, F, sys.GLOBAL_FORCE));
        };
        runAnalysis(
            m, work, folder, [&](const std::string& line) { marks.emplace_back(Clock::now(), line); }, options);
    } catch (const std::exception& e) {
        std::printf("  failed after \"%s\" (%.1f s): %s\n", marks.empty() ? "" : marks.back().second.c_str(),
                    seconds(start, Clock::now()), e.what());
        std::filesystem::remove_all(folder);
        std::fflush(stdout);   // the child ends with _Exit, which flushes nothing
        return 1;
    }
    const auto end = Clock::now();

    // Phase times from the progress lines: a step lasts until the next line.
    double setup = 0, other = 0;
    std::vector<double> solve;
    for (std::size_t i = 0; i + 1 < marks.size(); ++i) {
        const double t = seconds(marks[i].first, marks[i + 1].first);
        const std::string& line = marks[i].second;
        if (line.rfind("[1]", 0) == 0 || line.rfind("[2]", 0) == 0 || line.rfind("[3]", 0) == 0 ||
            line == "START CALCULATION:")
            setup += t;
        else if (line.rfind("[7]", 0) == 0)
            solve.push_back(t);
        else
            other += t;
    }
    const double total = seconds(start, end);
    std::printf("  read %.2f s, steps [1]-[3] %.2f s", seconds(start, read), setup);
    for (std::size_t c = 0; c < solve.size(); ++c) std::printf(", case %zu [7] %.2f s", c + 1, solve[c]);
    std::printf(", the rest %.2f s; whole run %.2f s\n", other, total);
    std::printf("  residual per case (equilibrium check's measure / ||F - K u|| / ||F||):");
    for (std::size_t i = 0; i + 1 < residuals.size(); i += 2) std::printf(" %.1e / %.1e", residuals[i], residuals[i + 1]);
    std::printf("\n");

    if (solver == SolverKind::Cholesky) {
        Model copy = original;
        GlobalSystem sys;
        SET_SYSTEM(copy, sys);
        SET_FIX_TO_FREE_NODE(copy);
        CALC_FRAME_SEC(copy);
        FORM_GLOBAL_MATRIX(copy, work, sys);
        FORM_FORCE_ARRAY(copy, 1, sys);
        const std::vector<double> f1 = sys.GLOBAL_FORCE;
        FORM_FORCE_ARRAY(copy, 2, sys);
        const double bare = bareCholmod(sys, f1, sys.GLOBAL_FORCE);
        std::printf("  bare CHOLMOD analyse + factorise + solve %.2f s; whole run / bare = %.2f\n", bare, total / bare);
    }
    std::filesystem::remove_all(folder);
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::array<int, 3>> sizes;
    std::vector<SolverKind> solvers = {SolverKind::Cholesky, SolverKind::SparSolv};
    std::vector<bool> kinds = {false, true};
    std::uint64_t seed = 1;
    std::vector<int> numbers;
    for (int a = 1; a < argc; ++a) {
        const std::string arg = argv[a];
        const std::string value = a + 1 < argc ? argv[a + 1] : "";
        if (arg == "--solver") {
            solvers = value == "both" ? solvers : std::vector<SolverKind>{solverFromName(value).value_or(SolverKind::Cholesky)};
            ++a;
        } else if (arg == "--kind") {
            kinds = value == "both" ? kinds : std::vector<bool>{value == "mixed"};
            ++a;
        } else if (arg == "--seed") {
            seed = std::strtoull(value.c_str(), nullptr, 10);
            ++a;
        } else {
            numbers.push_back(std::atoi(argv[a]));
        }
    }
    if (numbers.size() % 3 != 0) {
        std::fprintf(stderr, "usage: bench_analysis [--solver cholesky|sparsolv|both] [--kind uniform|mixed|both] "
                             "[--seed S] [nx ny levels]...\n");
        return 2;
    }
    for (std::size_t i = 0; i < numbers.size(); i += 3) sizes.push_back({numbers[i], numbers[i + 1], numbers[i + 2]});
    if (sizes.empty()) sizes = {{10, 10, 10}, {10, 10, 25}, {10, 10, 75}, {20, 20, 50}};

    int failures = 0;
    for (const auto& s : sizes)
        for (const bool mixed : kinds)
            for (const SolverKind solver : solvers) {
                if (solver == SolverKind::SparSolv && s[0] * s[1] * s[2] * 6 > 45000) continue;
                std::fflush(stdout);
                const pid_t child = fork();
                if (child == 0) std::_Exit(runOne(s[0], s[1], s[2], mixed, seed, solver));
                int status = 0;
                rusage usage{};
                wait4(child, &status, 0, &usage);
                if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failures;
                std::printf("  peak memory %.0f MB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
                std::fflush(stdout);
            }
    return failures == 0 ? 0 : 1;
}
