// What end releases cost in the analysis: the mixed generated building with every beam pinned
// at both ends (M2 and M3 released at I and J, each beam's stiffness and the clamping forces of
// its load condensed before assembly) against the same building without releases. Both carry a
// uniform gravity load on every beam beside the building's joint loads; the whole analysis
// (assembly, factorisation, both cases, checks, member forces, reactions, result files) is timed
// RUNS times each, alternately, and the medians compared.
//
//   bench_releases [NX NY LEVELS [RUNS]]      (default 10 10 75, the mixed building, 5 runs)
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

using namespace kavrel;

namespace {

double median(std::vector<double> t) {
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

bool isBeam(const Model& m, const TFRAME& f) { return m.NODE[f.I].Z == m.NODE[f.J].Z; }

}  // namespace

int main(int argc, char** argv) {
    const int nx = argc > 3 ? std::atoi(argv[1]) : 10;
    const int ny = argc > 3 ? std::atoi(argv[2]) : 10;
    const int levels = argc > 3 ? std::atoi(argv[3]) : 75;
    Model rigid = bench::building(nx, ny, levels, true);
    // A gravity load on every beam, in the DEAD case.
    int beams = 0;
    for (int f = 1; f <= rigid.NUM_FRAME; ++f) beams += isBeam(rigid, rigid.FRAME[static_cast<std::size_t>(f)]);
    const int first = rigid.NUM_LOAD;
    rigid.setLoadCount(first + beams);
    for (int f = 1, r = first; f <= rigid.NUM_FRAME; ++f)
        if (isBeam(rigid, rigid.FRAME[static_cast<std::size_t>(f)]))
            rigid.LOAD[static_cast<std::size_t>(++r)] = uniformFrameLoad(f, "DEAD", LOAD_DIR_GLOBAL_Z, -25);
    Model pinned = rigid;
    for (int f = 1; f <= pinned.NUM_FRAME; ++f) {
        TFRAME& fr = pinned.FRAME[static_cast<std::size_t>(f)];
        if (isBeam(pinned, fr))
            for (const int e : {5, 6, 11, 12}) fr.REL[static_cast<std::size_t>(e)] = 1;
    }
    std::printf("building %d x %d x %d (mixed): %d nodes, %d frames, %d beams pinned at both ends, %d loads\n", nx, ny,
                levels, rigid.NUM_NODE, rigid.NUM_FRAME, beams, rigid.NUM_LOAD);

    const std::string folder =
        (std::filesystem::temp_directory_path() / ("kavrel_bench_releases_" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(folder);
    // Wall time, and the process's processor time (all threads), which a machine shared with
    // other work disturbs far less.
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
        const Time a = once(rigid), b = once(pinned);
        wallWithout.push_back(a.wall), cpuWithout.push_back(a.cpu);
        wallWith.push_back(b.wall), cpuWith.push_back(b.cpu);
    }
    std::filesystem::remove_all(folder);
    const double wa = median(wallWithout), wb = median(wallWith), ca = median(cpuWithout), cb = median(cpuWith);
    std::printf("whole analysis (2 cases), median of %d: without releases %.2f s (processor %.2f s), every beam pinned "
                "%.2f s (processor %.2f s): x %.3f wall, x %.3f processor\n",
                runs, wa, ca, wb, cb, wb / wa, cb / ca);
    return 0;
}
