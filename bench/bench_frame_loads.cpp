// What distributed frame loads cost in the analysis: the load vector (step [6]) and the member
// end forces (step [10]) of a case with one frame load on every frame, beside the same steps
// of the building's gravity case (a joint load on every free node), on a generated building.
//
//   bench_frame_loads [NX NY LEVELS]      (default 10 10 25, the mixed building)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "BenchBuildings.h"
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

}  // namespace

int main(int argc, char** argv) {
    const int nx = argc > 3 ? std::atoi(argv[1]) : 10;
    const int ny = argc > 3 ? std::atoi(argv[2]) : 10;
    const int levels = argc > 3 ? std::atoi(argv[3]) : 25;
    Model m = bench::building(nx, ny, levels, true);
    const int FL = m.NUM_CASE + 1;
    m.LOAD_CASE[static_cast<std::size_t>(FL - 1)] = "FRAMELOADS";
    m.NUM_CASE = FL;
    const int firstLoad = m.NUM_LOAD;
    int jointLoads = 0;
    for (int r = 1; r <= firstLoad; ++r) jointLoads += m.LOAD[static_cast<std::size_t>(r)].LCASE == m.LOAD_CASE[0];
    m.setLoadCount(firstLoad + m.NUM_FRAME);
    for (int f = 1; f <= m.NUM_FRAME; ++f) {
        TLOAD& l = m.LOAD[static_cast<std::size_t>(firstLoad + f)];
        l = uniformFrameLoad(f, "FRAMELOADS", 1 + f % 3, -20);
    }

    GlobalSystem sys;
    SET_SYSTEM(m, sys);
    SET_FIX_TO_FREE_NODE(m);
    CALC_FRAME_SEC(m);
    ElementWork w;
    const int runs = 9;
    const double joint6 = medianSeconds(runs, [&] { FORM_FORCE_ARRAY(m, 1, sys); });
    const double frame6 = medianSeconds(runs, [&] { FORM_FORCE_ARRAY(m, FL, sys); });
    const double joint10 = medianSeconds(runs, [&] { CALC_FRAME_INTER_FORCE(m, w, 1); });
    const double frame10 = medianSeconds(runs, [&] { CALC_FRAME_INTER_FORCE(m, w, FL); });
    std::printf("building %d x %d x %d: %d nodes, %d frames, %d joint loads in case 1, %d frame loads\n", nx, ny,
                levels, m.NUM_NODE, m.NUM_FRAME, jointLoads, m.NUM_FRAME);
    std::printf("load vector      (step [6]):  joint-load case %.1f ms, frame-load case %.1f ms\n", 1e3 * joint6, 1e3 * frame6);
    std::printf("member end forces (step [10]): joint-load case %.1f ms, frame-load case %.1f ms\n", 1e3 * joint10, 1e3 * frame10);
    return 0;
}
