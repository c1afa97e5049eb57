// Timing and peak memory of the whole static analysis (the run of the analysis window and of
// `kavrel-batch analyze`) on generated buildings: an nx * ny plan of column lines, `levels`
// levels of nodes with the lowest one fixed, columns between levels, beams along X and Y on
// every level above the base, two load cases (gravity on every free node; wind along X on the
// windward face). Each building runs in a child process so that its peak memory is its own.
//
//     bench_analysis                   the standard buildings (1000, 2500, 7500, 7425 nodes)
//     bench_analysis nx ny levels ...  chosen buildings, three numbers each
//
// Prints per building: nodes, frames, equations, the time of the setup steps ([1] to [3]),
// of each case's solution ([7]: feeding SparSolv, factorising, back substitution and the
// support and equilibrium checks; the first case's step factorises once for every case, so a
// later case's step holds only its checks) and of the rest (member forces, files), the total, and the
// peak resident memory. Then, measured apart on the same building, what the analysis adds
// around SparSolv: feeding the entries, the support check and the residual.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "analysis/AnalysisRun.h"
#include "analysis/Assembly.h"
#include "analysis/SparSolv.h"
#include "analysis/Sparxcpt.h"
#include "analysis/Stability.h"
#include "model/Model.h"
#include "section/LocalAxes.h"
#include "section/SectionProps.h"

namespace {

using namespace kavrel;
using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

Model building(int nx, int ny, int levels) {
    Model m;
    BUILD_NEW_FILE(m);   // material CONC, section 1 "B200X500"
    m.setSectionCount(3);
    m.SEC[2] = {};
    m.SEC[2].SHAPE = SHAPE_RECT, m.SEC[2].T1 = 700, m.SEC[2].T2 = 700, m.SEC[2].MAT = 1, m.SEC[2].NAME = "C700";
    m.SEC[3] = {};
    m.SEC[3].SHAPE = SHAPE_RECT, m.SEC[3].T1 = 650, m.SEC[3].T2 = 350, m.SEC[3].MAT = 1, m.SEC[3].NAME = "B350X650";
    const auto node = [&](int i, int j, int k) { return k * nx * ny + j * nx + i + 1; };
    m.setNodeCount(nx * ny * levels);
    for (int k = 0; k < levels; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                TNODE& n = m.NODE[node(i, j, k)];
                n.X = 6000.0 * i, n.Y = 5000.0 * j, n.Z = 3500.0 * k;
                if (k == 0) n.FIX = {0, 1, 1, 1, 1, 1, 1};
            }
    std::vector<std::pair<int, int>> members;
    std::vector<int> sections;
    for (int k = 1; k < levels; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                members.emplace_back(node(i, j, k - 1), node(i, j, k)), sections.push_back(2);
                if (i + 1 < nx) members.emplace_back(node(i, j, k), node(i + 1, j, k)), sections.push_back(3);
                if (j + 1 < ny) members.emplace_back(node(i, j, k), node(i, j + 1, k)), sections.push_back(3);
            }
    m.setFrameCount(static_cast<int>(members.size()));
    for (int f = 1; f <= m.NUM_FRAME; ++f) {
        m.FRAME[f].I = members[f - 1].first, m.FRAME[f].J = members[f - 1].second;
        m.FRAME[f].SECNUM = sections[f - 1];
        CALC_FRAME_TRANSF(m, f);
    }
    m.NUM_CASE = 2;
    m.LOAD_CASE[0] = "DEAD", m.LOAD_CASE[1] = "WIND";
    std::vector<TLOAD> loads;
    for (int k = 1; k < levels; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                TLOAD dead;
                dead.NUM = node(i, j, k), dead.TY = LOAD_JOINT, dead.LCASE = "DEAD", dead.F3 = -60000;
                loads.push_back(dead);
                if (i == 0) {
                    TLOAD wind;
                    wind.NUM = node(i, j, k), wind.TY = LOAD_JOINT, wind.LCASE = "WIND", wind.F1 = 8000;
                    loads.push_back(wind);
                }
            }
    m.setLoadCount(static_cast<int>(loads.size()));
    for (int l = 1; l <= m.NUM_LOAD; ++l) m.LOAD[l] = loads[l - 1];
    return m;
}

int runOne(int nx, int ny, int levels) {
    Model m = building(nx, ny, levels);
    const std::string folder =
        (std::filesystem::temp_directory_path() / ("kavrel_bench_analysis_" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(folder);

    std::vector<std::pair<Clock::time_point, std::string>> marks;
    ElementWork work;
    const auto start = Clock::now();
    try {
        runAnalysis(m, work, folder, [&](const std::string& line) { marks.emplace_back(Clock::now(), line); });
    } catch (const std::exception& e) {
        std::printf("%dx%dx%d: failed after \"%s\": %s\n", nx, ny, levels,
                    marks.empty() ? "" : marks.back().second.c_str(), e.what());
        std::filesystem::remove_all(folder);
        return 1;
    }
    const auto end = Clock::now();
    std::filesystem::remove_all(folder);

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
    std::printf("%dx%dx%d: %d nodes, %d frames, %d equations\n", nx, ny, levels, m.NUM_NODE, m.NUM_FRAME,
                6 * m.NUM_NODE);
    std::printf("  steps [1]-[3] %.2f s", setup);
    for (std::size_t c = 0; c < solve.size(); ++c) std::printf(", case %zu [7] %.2f s", c + 1, solve[c]);
    std::printf(", the rest %.2f s; total %.2f s\n", other, seconds(start, end));

    // What the run adds around SparSolv, measured apart.
    GlobalSystem sys;
    SET_SYSTEM(m, sys);
    SET_FIX_TO_FREE_NODE(m);
    CALC_FRAME_SEC(m);
    FORM_GLOBAL_MATRIX(m, work, sys);
    FORM_FORCE_ARRAY(m, 2, sys);
    auto t0 = Clock::now();
    {
        SparSolv solver;
        Sparxcpt::InitStruc(solver, sys.NEQ);
        for (int i = 1; i <= sys.NEQ; ++i) Sparxcpt::AddRHS(solver, i, sys.GLOBAL_FORCE[i]);
        for (int j = 1; j <= sys.NEQ; ++j)
            sys.GLOBAL_STIFF.forEachInRow(j, [&](int k, double v) {
                if (v != 0) Sparxcpt::AddLHS(solver, j, k, v);
            });
        solver.ReleaseStruc();
    }
    auto t1 = Clock::now();
    CHECK_SUPPORTS(m, sys);
    auto t2 = Clock::now();
    const double r = relativeResidual(sys, sys.GLOBAL_FORCE, sys.GLOBAL_FORCE);
    auto t3 = Clock::now();
    std::printf("  per case around SparSolv: feeding %.3f s, support check %.3f s, residual %.3f s%s\n",
                seconds(t0, t1), seconds(t1, t2), seconds(t2, t3), r < 0 ? "?" : "");
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::array<int, 3>> sizes;
    if (argc > 1) {
        if ((argc - 1) % 3 != 0) {
            std::fprintf(stderr, "usage: bench_analysis [nx ny levels]...\n");
            return 2;
        }
        for (int a = 1; a + 2 < argc; a += 3) sizes.push_back({std::atoi(argv[a]), std::atoi(argv[a + 1]), std::atoi(argv[a + 2])});
    } else {
        sizes = {{10, 10, 10}, {10, 10, 25}, {10, 10, 75}, {15, 15, 33}};
    }
    int failures = 0;
    for (const auto& s : sizes) {
        std::fflush(stdout);
        const pid_t child = fork();
        if (child == 0) std::_Exit(runOne(s[0], s[1], s[2]));
        int status = 0;
        rusage usage{};
        wait4(child, &status, 0, &usage);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failures;
        std::printf("  peak memory %.0f MB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
        std::fflush(stdout);
    }
    return failures == 0 ? 0 : 1;
}
