// What self-weight and floor area loads cost in the analysis: the mixed generated building with
// its own loads, against the same building whose DEAD case also carries its self-weight (every
// frame) and a two-way area load on every floor panel (the panels found among the beams of each
// level). The whole analysis is timed RUNS times each, alternately, and the medians compared;
// the making of the generated frame loads alone is timed too.
//
//   bench_gravity_loads [NX NY LEVELS [RUNS]]      (default 10 10 75, the mixed building, 5 runs)
#include <time.h>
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
#include "analysis/GeneratedLoads.h"
#include "model/AreaLoads.h"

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
    const Model plain = bench::building(nx, ny, levels, true);
    Model gravity = plain;
    gravity.CASE_SW[0] = 1;
    std::vector<int> beams;
    for (int f = 1; f <= gravity.NUM_FRAME; ++f) {
        const TFRAME& fr = gravity.FRAME[static_cast<std::size_t>(f)];
        if (gravity.NODE[static_cast<std::size_t>(fr.I)].Z == gravity.NODE[static_cast<std::size_t>(fr.J)].Z) beams.push_back(f);
    }
    for (std::vector<int>& nodes : findPanels(gravity, beams)) {
        TAREA_LOAD a;
        a.NODES = std::move(nodes);
        a.LCASE = gravity.LOAD_CASE[0];
        a.Q = -0.004;
        if (areaLoadRefusal(gravity, a).empty()) gravity.AREA_LOAD.push_back(std::move(a));
    }
    const auto t0 = std::chrono::steady_clock::now();
    const std::size_t generated = generatedFrameLoads(gravity).size();
    const double making = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("building %d x %d x %d (mixed): %d nodes, %d frames, %d loads; with self-weight and %zu area loads: "
                "%zu frame loads made in %.3f s\n",
                nx, ny, levels, plain.NUM_NODE, plain.NUM_FRAME, plain.NUM_LOAD, gravity.AREA_LOAD.size(), generated,
                making);

    const std::string folder =
        (std::filesystem::temp_directory_path() / ("kavrel_bench_gravity_" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(folder);
    const auto cpuNow = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
    };
    struct Time {
        double wall, cpu;
    };
    const auto once = [&](const Model& source) {
        Model run = source;
        ElementWork work;
        const auto start = std::chrono::steady_clock::now();
        const double cpu0 = cpuNow();
        runAnalysis(run, work, folder, [](const std::string&) {}, AnalysisOptions{});
        return Time{std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), cpuNow() - cpu0};
    };
    const int runs = argc > 4 ? std::atoi(argv[4]) : 5;
    std::vector<double> wallWithout, wallWith, cpuWithout, cpuWith;
    for (int r = 0; r < runs; ++r) {
        const Time a = once(plain), b = once(gravity);
        wallWithout.push_back(a.wall), cpuWithout.push_back(a.cpu);
        wallWith.push_back(b.wall), cpuWith.push_back(b.cpu);
    }
    std::filesystem::remove_all(folder);
    const double wa = median(wallWithout), wb = median(wallWith), ca = median(cpuWithout), cb = median(cpuWith);
    std::printf("whole analysis, median of %d: building's own loads %.2f s (processor %.2f s), with self-weight and "
                "area loads %.2f s (processor %.2f s): x %.3f wall, x %.3f processor\n",
                runs, wa, ca, wb, cb, wb / wa, cb / ca);
    return 0;
}
