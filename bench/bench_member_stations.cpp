// Values along members: the diagrams of every frame (end forces and loads), then P, V2, V3, T,
// M2, M3 at 11 stations and the extremes of each component, on the mixed generated building
// with a frame load on every frame (uniform on most, partial trapezoidal on every third).
//
//   bench_member_stations [NX NY LEVELS]      (default 10 10 75, the mixed building)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "BenchBuildings.h"
#include "analysis/ElementStiffness.h"
#include "analysis/MemberForces.h"
#include "analysis/MemberStations.h"
#include "section/SectionProps.h"

using namespace kavrel;

int main(int argc, char** argv) {
    const int nx = argc > 3 ? std::atoi(argv[1]) : 10;
    const int ny = argc > 3 ? std::atoi(argv[2]) : 10;
    const int levels = argc > 3 ? std::atoi(argv[3]) : 75;
    Model m = bench::building(nx, ny, levels, true);
    const int first = m.NUM_LOAD;
    m.setLoadCount(first + m.NUM_FRAME);
    for (int f = 1; f <= m.NUM_FRAME; ++f) {
        TLOAD& l = m.LOAD[static_cast<std::size_t>(first + f)];
        l = uniformFrameLoad(f, "DEAD", 1 + f % 3, -20);
        if (f % 3 == 0) l.RD1 = 0.2, l.RD2 = 0.7, l.F2 = -35;
    }
    // End forces: the clamped members' (no displacements), in the frame file's order.
    CALC_MAT_G(m);
    CALC_FRAME_SEC(m);
    ElementWork w;
    CALC_FRAME_INTER_FORCE(m, w, 1);
    for (int f = 1; f <= m.NUM_FRAME; ++f) m.FRAME[f].FF6 = endForcesToFile(m.FRAME[f].FF6);

    std::vector<double> times;
    double checksum = 0;
    for (int r = 0; r < 7; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        const std::vector<MemberDiagram> d = memberDiagrams(m, {{"DEAD", 1}});
        for (int f = 1; f <= m.NUM_FRAME; ++f) {
            const MemberDiagram& md = d[static_cast<std::size_t>(f)];
            for (const double x : stationPositions(md.L, 11)) checksum += md.values(x)[COMP_M3];
            for (int c = 0; c < FRAME_COMPONENT_COUNT; ++c) checksum += componentExtremes(md, c).max.value;
        }
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(times.begin(), times.end());
    std::printf("building %d x %d x %d: %d nodes, %d frames, %d frame loads (checksum %.3g)\n", nx, ny, levels,
                m.NUM_NODE, m.NUM_FRAME, m.NUM_FRAME, checksum);
    std::printf("diagrams, 11 stations and extremes of every frame: median %.1f ms (fastest %.1f ms)\n",
                1e3 * times[times.size() / 2], 1e3 * times.front());
    return 0;
}
