// What rigid floor diaphragms cost: the mixed generated building with a diaphragm at every level
// above the base (all the level's nodes) against the same building without, each with a joint
// mass of 2 t in X, Y, Z at every free node. Timed RUNS times each, alternately, medians
// compared: the whole static analysis (assembly with the diaphragms folded onto their masters,
// factorisation, both cases, checks, member forces, reactions, result files) and the modal
// analysis of 12 modes.
//
//   bench_diaphragms [NX NY LEVELS [RUNS]]      (default 10 10 75, the mixed building, 3 runs)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchBuildings.h"
#include "analysis/AnalysisRun.h"
#include "analysis/ElementStiffness.h"
#include "analysis/ModalAnalysis.h"
#include "model/Diaphragms.h"

using namespace kavrel;

namespace {

double median(std::vector<double> t) {
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int nx = argc > 3 ? std::atoi(argv[1]) : 10;
    const int ny = argc > 3 ? std::atoi(argv[2]) : 10;
    const int levels = argc > 3 ? std::atoi(argv[3]) : 75;
    const int runs = argc > 4 ? std::atoi(argv[4]) : 3;
    Model plain = bench::building(nx, ny, levels, true);
    for (int n = 1; n <= plain.NUM_NODE; ++n)
        if (plain.NODE[n].FIX[1] != 1) plain.NODE[n].M = {0, 2, 2, 2};
    Model floors = plain;
    for (int k = 1; k < levels; ++k) {
        std::vector<int> level;
        for (int n = 1 + k * nx * ny; n <= (k + 1) * nx * ny; ++n) level.push_back(n);
        const std::string why = assignDiaphragm(floors, "L" + std::to_string(k), level);
        if (!why.empty()) {
            std::fprintf(stderr, "%s\n", why.c_str());
            return 1;
        }
    }
    std::printf("building %d x %d x %d (mixed): %d nodes, %d frames, %zu diaphragms\n", nx, ny, levels, plain.NUM_NODE,
                plain.NUM_FRAME, floors.DIAPHRAGM.size());

    const std::string folder =
        (std::filesystem::temp_directory_path() / ("kavrel_bench_diaphragms_" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(folder);
    const auto seconds = [](auto start) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    const auto staticRun = [&](const Model& source) {
        Model run = source;
        ElementWork work;
        const auto start = std::chrono::steady_clock::now();
        runAnalysis(run, work, folder, [](const std::string&) {}, AnalysisOptions{});
        return seconds(start);
    };
    double firstPeriod[2] = {0, 0};
    const auto modalRun = [&](const Model& source, int which) {
        Model run = source;
        ElementWork work;
        ModalOptions o;
        o.modes = 12;
        const auto start = std::chrono::steady_clock::now();
        const ModalResult r = computeModes(run, work, o, [](const std::string&) {});
        const double t = seconds(start);
        firstPeriod[which] = r.modes.front().T;
        return t;
    };
    std::vector<double> staticWithout, staticWith, modalWithout, modalWith;
    for (int r = 0; r < runs; ++r) {
        staticWithout.push_back(staticRun(plain));
        staticWith.push_back(staticRun(floors));
        modalWithout.push_back(modalRun(plain, 0));
        modalWith.push_back(modalRun(floors, 1));
    }
    std::filesystem::remove_all(folder);
    const double sa = median(staticWithout), sb = median(staticWith), ma = median(modalWithout), mb = median(modalWith);
    std::printf("static analysis (2 cases), median of %d: without diaphragms %.2f s, with %.2f s: x %.3f\n", runs, sa, sb,
                sb / sa);
    std::printf("modal analysis (12 modes), median of %d: without diaphragms %.2f s (T1 = %.3f s), with %.2f s "
                "(T1 = %.3f s): x %.3f\n",
                runs, ma, firstPeriod[0], mb, firstPeriod[1], mb / ma);
    return 0;
}
