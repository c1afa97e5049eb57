// What load combinations add to the whole static analysis: the run (runAnalysis: assembling,
// factorising, solving four load cases, the checks, member forces, reactions and result files)
// of a generated building with four load cases, without combinations and with ten of them
// (eight linear combinations, two of them nested, and two envelopes), whose files the run
// writes by superposition after the last case.
//
//   bench_combinations [NX NY LEVELS]      (default 10 10 75, the mixed building)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchBuildings.h"
#include "analysis/AnalysisRun.h"

using namespace kavrel;

namespace {

using Clock = std::chrono::steady_clock;

// The building's DEAD and WIND cases and two more: LIVE (half of DEAD's loads) and WINDY (WIND's
// loads turned to Y).
void fourCases(Model& m) {
    const int n = m.NUM_LOAD;
    m.LOAD_CASE[2] = "LIVE";
    m.LOAD_CASE[3] = "WINDY";
    m.NUM_CASE = 4;
    std::vector<TLOAD> more;
    for (int r = 1; r <= n; ++r) {
        TLOAD l = m.LOAD[static_cast<std::size_t>(r)];
        if (l.LCASE == "DEAD") {
            l.LCASE = "LIVE";
            for (double* v : {&l.F1, &l.F2, &l.F3}) *v *= 0.5;
        } else {
            l.LCASE = "WINDY";
            std::swap(l.F1, l.F2);
        }
        more.push_back(l);
    }
    m.setLoadCount(n + static_cast<int>(more.size()));
    for (std::size_t i = 0; i < more.size(); ++i) m.LOAD[static_cast<std::size_t>(n) + 1 + i] = more[i];
}

TCOMBO combo(const std::string& name, int type, std::vector<TCOMBO_TERM> terms) {
    TCOMBO c;
    c.NAME = name;
    c.TYPE = type;
    c.TERMS = std::move(terms);
    return c;
}

std::vector<TCOMBO> tenCombinations() {
    return {combo("ULS1", COMBO_ADD, {{"DEAD", 1.35}, {"LIVE", 1.5}}),
            combo("ULS2", COMBO_ADD, {{"DEAD", 1.35}, {"LIVE", 1.05}, {"WIND", 1.5}}),
            combo("ULS3", COMBO_ADD, {{"DEAD", 1.35}, {"LIVE", 1.05}, {"WIND", -1.5}}),
            combo("ULS4", COMBO_ADD, {{"DEAD", 1.35}, {"LIVE", 1.05}, {"WINDY", 1.5}}),
            combo("ULS5", COMBO_ADD, {{"DEAD", 1.0}, {"WINDY", -1.5}}),
            combo("SLS1", COMBO_ADD, {{"DEAD", 1}, {"LIVE", 1}}),
            combo("SLS2", COMBO_ADD, {{"SLS1", 1}, {"WIND", 0.6}}),
            combo("SLS3", COMBO_ADD, {{"SLS1", 1}, {"WINDY", 0.6}}),
            combo("ULS", COMBO_ENVELOPE, {{"ULS1", 1}, {"ULS2", 1}, {"ULS3", 1}, {"ULS4", 1}, {"ULS5", 1}}),
            combo("SLS", COMBO_ENVELOPE, {{"SLS1", 1}, {"SLS2", 1}, {"SLS3", 1}})};
}

double run(const Model& base, bool withCombinations, const std::string& folder) {
    Model m = base;
    if (withCombinations) m.COMBO = tenCombinations();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    ElementWork w;
    const auto start = Clock::now();
    runAnalysis(m, w, folder, [](const std::string&) {});
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    const int nx = argc > 3 ? std::atoi(argv[1]) : 10;
    const int ny = argc > 3 ? std::atoi(argv[2]) : 10;
    const int levels = argc > 3 ? std::atoi(argv[3]) : 75;
    Model m = bench::building(nx, ny, levels, true);
    fourCases(m);
    const std::string folder = (std::filesystem::temp_directory_path() / "kavrel_bench_combinations").string();
    // Alternate the two runs; the median of nine of each (the machine drifts between runs).
    std::vector<double> without, with;
    for (int r = 0; r < 9; ++r) {
        without.push_back(run(m, false, folder));
        with.push_back(run(m, true, folder));
    }
    std::sort(without.begin(), without.end());
    std::sort(with.begin(), with.end());
    const double a = without[4], b = with[4];
    std::printf("building %d x %d x %d (mixed): %d nodes, %d frames, 4 load cases\n", nx, ny, levels, m.NUM_NODE,
                m.NUM_FRAME);
    std::printf("whole analysis without combinations   %.2f s\n", a);
    std::printf("whole analysis with 10 combinations   %.2f s  (+%.1f %%)\n", b, 100 * (b - a) / a);
    std::filesystem::remove_all(folder);
    return 0;
}
