// What distributed frame loads cost in the analysis. On a generated building, a case with one
// frame load on every frame (over part of the frame and varying along it, the most work there
// is per load: moments of the trapezoid, clamped-end forces with both shear parameters, the
// turn into global axes; directions cycling through U1..U3 and UX..UZ) beside the building's
// gravity case (a joint load on every free node): the load vector (step [6]) and the member end
// forces (step [10]) of each, then the whole analysis (assembly, factorisation, both cases,
// checks, result files) of the building without and with those frame loads added to its
// gravity case.
//
//   bench_frame_loads [NX NY LEVELS]      (default 10 10 75, the mixed building)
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
#include "analysis/Assembly.h"
#include "analysis/ElementStiffness.h"
#include "analysis/MemberForces.h"
#include "section/SectionProps.h"

using namespace kavrel;

namespace {

template <class F>
double medianSeconds(int runs, F&& f) {
    std::vector<double> t;
    for (int r = 0; r < runs; ++r) {
        const auto start = std::chrono::steady_clock::now();
        f();
        t.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

// One partial, varying load on every frame of case `lcase`, after the records already there.
void addFrameLoads(Model& m, const std::string& lcase) {
    const int first = m.NUM_LOAD;
    m.setLoadCount(first + m.NUM_FRAME);
    for (int f = 1; f <= m.NUM_FRAME; ++f) {
        TLOAD& l = m.LOAD[static_cast<std::size_t>(first + f)];
        l = uniformFrameLoad(f, lcase, 1 + f % 6, -20);
        l.RD1 = 0.05 * (f % 5);
        l.RD2 = 1 - 0.05 * (f % 3);
        l.F2 = -5 - (f % 7);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int nx = argc > 3 ? std::atoi(argv[1]) : 10;
    const int ny = argc > 3 ? std::atoi(argv[2]) : 10;
    const int levels = argc > 3 ? std::atoi(argv[3]) : 75;
    Model m = bench::building(nx, ny, levels, true);
    const int FL = m.NUM_CASE + 1;
    m.LOAD_CASE[static_cast<std::size_t>(FL - 1)] = "FRAMELOADS";
    m.NUM_CASE = FL;
    int jointLoads = 0;
    for (int r = 1; r <= m.NUM_LOAD; ++r) jointLoads += m.LOAD[static_cast<std::size_t>(r)].LCASE == m.LOAD_CASE[0];
    addFrameLoads(m, "FRAMELOADS");

    GlobalSystem sys;
    SET_SYSTEM(m, sys);
    SET_FIX_TO_FREE_NODE(m);
    CALC_MAT_G(m);
    CALC_FRAME_SEC(m);
    ElementWork w;
    const int runs = 9;
    const double joint6 = medianSeconds(runs, [&] { FORM_FORCE_ARRAY(m, 1, sys); });
    const double frame6 = medianSeconds(runs, [&] { FORM_FORCE_ARRAY(m, FL, sys); });
    const double joint10 = medianSeconds(runs, [&] { CALC_FRAME_INTER_FORCE(m, w, 1); });
    const double frame10 = medianSeconds(runs, [&] { CALC_FRAME_INTER_FORCE(m, w, FL); });
    std::printf("building %d x %d x %d: %d nodes, %d frames, %d joint loads in case 1, %d frame loads\n", nx, ny,
                levels, m.NUM_NODE, m.NUM_FRAME, jointLoads, m.NUM_FRAME);
    std::printf("load vector       (step [6]):  joint-load case %.1f ms, frame-load case %.1f ms\n", 1e3 * joint6, 1e3 * frame6);
    std::printf("member end forces (step [10]): joint-load case %.1f ms, frame-load case %.1f ms\n", 1e3 * joint10, 1e3 * frame10);

    // The whole analysis, three times each, without and with the frame loads in case 1.
    const std::string folder =
        (std::filesystem::temp_directory_path() / ("kavrel_bench_frame_loads_" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(folder);
    Model plain = bench::building(nx, ny, levels, true);
    Model loaded = plain;
    addFrameLoads(loaded, loaded.LOAD_CASE[0]);
    const auto whole = [&](const Model& source) {
        return medianSeconds(3, [&] {
            Model run = source;
            ElementWork work;
            runAnalysis(run, work, folder, [](const std::string&) {}, AnalysisOptions{});
        });
    };
    const double without = whole(plain), with = whole(loaded);
    std::filesystem::remove_all(folder);
    std::printf("whole analysis (2 cases): %.2f s, with a frame load on every frame in case 1 %.2f s (%+.1f %%)\n", without,
                with, 100 * (with - without) / without);
    std::printf("frame loads' own work (steps [6] and [10]): %.1f ms, %.1f %% of the whole analysis\n",
                1e3 * (frame6 - joint6 + frame10 - joint10), 100 * (frame6 - joint6 + frame10 - joint10) / without);
    return 0;
}
