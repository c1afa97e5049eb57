// Editing primitives on a large table: ADD_NEW_NODE into 50,000 nodes, then 100,000 calls of
// ADD_NEW_FRAME2 between nodes of that table.
#include <chrono>
#include <cstdio>

#include "model/Editing.h"
#include "workspace/Workspace.h"

using namespace kavrel;
using Clock = std::chrono::steady_clock;

static double seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

int main() {
    Workspace ws;
    // A 50 x 50 x 20 grid of nodes, 1 m apart.
    const int nx = 50, ny = 50, nz = 20;
    auto t0 = Clock::now();
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) ADD_NEW_NODE(ws.model, *ws.ui, 1000.0 * i, 1000.0 * j, 3000.0 * k);
    auto t1 = Clock::now();
    // Each call: one more node near an existing one (rejected) - the worst case of the scan.
    for (int i = 0; i < 50000; ++i) ADD_NEW_NODE(ws.model, *ws.ui, 1000.0 * (i % nx) + 3, 1000.0 * ((i / nx) % ny), 0);
    auto t2 = Clock::now();
    int added = 0;
    for (int c = 0; c < 100000; ++c) {
        const int i = c % (nx - 1), j = (c / (nx - 1)) % ny, k = (c / ((nx - 1) * ny)) % nz;
        added += ADD_NEW_FRAME2(ws.model, 1000.0 * i + 2, 1000.0 * j - 1, 3000.0 * k,
                                1000.0 * (i + 1) - 2, 1000.0 * j + 1, 3000.0 * k) != 0;
    }
    auto t3 = Clock::now();
    std::printf("nodes added              %d in %.3f s\n", ws.model.NUM_NODE, seconds(t0, t1));
    std::printf("50000 rejected additions into %d nodes: %.3f s\n", ws.model.NUM_NODE,
                seconds(t1, t2));
    std::printf("100000 ADD_NEW_FRAME2    %d frames in %.3f s\n", added, seconds(t2, t3));
    return added == 100000 ? 0 : 1;
}
