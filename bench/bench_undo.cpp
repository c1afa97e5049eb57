// Undo history at size, on a model of 20,000 nodes and 50,000 frames: what recording a step
// costs (the copy taken before the command and the comparison after it), the bytes a step
// keeps, the time of an undo and a redo, and the memory of 100 steps.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "commands/FrameAssign.h"
#include "commands/Geometry.h"
#include "section/SectionTable.h"
#include "workspace/Pointer.h"
#include "workspace/UndoStep.h"

using namespace kavrel;
using Clock = std::chrono::steady_clock;

namespace {

double ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// Resident memory of the process, MB.
double residentMb() {
    std::ifstream in("/proc/self/status");
    std::string key;
    while (in >> key) {
        if (key == "VmRSS:") {
            double kb = 0;
            in >> kb;
            return kb / 1024.0;
        }
        in.ignore(1 << 12, '\n');
    }
    return 0;
}

// 20 x 25 x 40 nodes, 1 m grid, 3 m storeys; frames between neighbours until 50,000.
void bigModel(Workspace& ws) {
    Model& m = ws.model;
    const int nx = 20, ny = 25, nz = 40;
    m.setNodeCount(nx * ny * nz);
    const auto id = [&](int i, int j, int k) { return 1 + i + nx * (j + ny * k); };
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                TNODE& n = m.NODE[static_cast<std::size_t>(id(i, j, k))];
                n.X = 1000.0 * i;
                n.Y = 1000.0 * j;
                n.Z = 3000.0 * k;
                if (k == 0) n.FIX = {0, 1, 1, 1, 1, 1, 1};
            }
    std::vector<std::pair<int, int>> ends;
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                if (k + 1 < nz) ends.emplace_back(id(i, j, k), id(i, j, k + 1));
                if (i + 1 < nx && k > 0) ends.emplace_back(id(i, j, k), id(i + 1, j, k));
                if (j + 1 < ny && k > 0) ends.emplace_back(id(i, j, k), id(i, j + 1, k));
            }
    ends.resize(50000);
    m.setFrameCount(50000);
    for (int f = 1; f <= m.NUM_FRAME; ++f) {
        TFRAME& fr = m.FRAME[static_cast<std::size_t>(f)];
        fr.I = ends[static_cast<std::size_t>(f - 1)].first;
        fr.J = ends[static_cast<std::size_t>(f - 1)].second;
        fr.SECNUM = 1;
    }
    for (int n = 501; n <= m.NUM_NODE; n += 4) {
        m.setLoadCount(m.NUM_LOAD + 1);
        TLOAD& l = m.LOAD[static_cast<std::size_t>(m.NUM_LOAD)];
        l.TY = LOAD_JOINT, l.NUM = n, l.LCASE = "LIVE", l.F3 = -12345.67;
    }
}

void selectNodes(Model& m, int first, int count, int stride) {
    m.NUM_SEL_NODE = m.NUM_SEL_FRAME = 0;
    for (int k = 0; k < count; ++k) m.selectNode(first + k * stride);
}

void selectFrames(Model& m, int first, int count, int stride) {
    m.NUM_SEL_NODE = m.NUM_SEL_FRAME = 0;
    for (int k = 0; k < count; ++k) m.selectFrame(first + k * stride);
}

struct Command {
    const char* what;
    std::function<void(Model&)> select;
    std::function<void(Workspace&)> run;
};

}  // namespace

int main() {
    const std::vector<Command> commands = {
        {"Move 2,000 nodes", [](Model& m) { selectNodes(m, 1, 2000, 10); },
         [](Workspace& ws) { MOVE_SELECTION(ws, {10, 0, 0}); }},
        {"Move 10,000 nodes (selection limit)", [](Model& m) { selectNodes(m, 1, 10000, 2); },
         [](Workspace& ws) { MOVE_SELECTION(ws, {0, 10, 0}); }},
        {"Delete 200 nodes (their frames, renumbering)",
         [](Model& m) { selectNodes(m, 5001, 200, 50); },
         [](Workspace& ws) { keyDown(ws, KEY_DELETE); }},
        {"Replicate 500 nodes + 500 frames",
         [](Model& m) { selectNodes(m, 1, 500, 1); for (int f = 1; f <= 500; ++f) m.selectFrame(f); },
         [](Workspace& ws) { REPLICATE(ws, {0, 0, 200000}, 1, false); }},
        {"Frame angle of 10,000 frames", [](Model& m) { selectFrames(m, 1, 10000, 5); },
         [](Workspace& ws) { ASSIGN_FRAME_ANGLE(ws, true, 15); }},
    };

    std::printf("model: 20,000 nodes, 50,000 frames\n\n");
    std::printf("%-46s %10s %10s %10s %10s %10s\n", "step", "command ms", "+ step ms",
                "step MB", "undo ms", "redo ms");
    for (const Command& c : commands) {
        double alone = 0;
        {
            Workspace bare;
            bigModel(bare);
            c.select(bare.model);
            const auto a0 = Clock::now();
            c.run(bare);
            alone = ms(a0, Clock::now());
        }
        Workspace ws;
        bigModel(ws);
        c.select(ws.model);
        // As after the program's first command: the copy's storage exists.
        ws.history.giveBack(ws.history.takeSnapshot(ws.model));
        const auto t0 = Clock::now();
        {
            UndoStep step(ws, c.what);
            c.run(ws);
        }
        const auto t1 = Clock::now();
        const double bytes = static_cast<double>(ws.history.bytes());
        const auto u0 = Clock::now();
        UNDO(ws);
        const auto u1 = Clock::now();
        REDO(ws);
        const auto u2 = Clock::now();
        std::printf("%-46s %10.1f %10.1f %10.2f %10.2f %10.2f\n", c.what, alone,
                    ms(t0, t1) - alone, bytes / 1e6, ms(u0, u1), ms(u1, u2));
    }

    // 100 steps in a row: moves of 10,000 nodes and angles of 10,000 frames by turns, the
    // heaviest steps the selection limit allows.
    {
        Workspace ws;
        bigModel(ws);
        const double before = residentMb();
        const auto t0 = Clock::now();
        for (int k = 0; k < 100; ++k) {
            if (k % 2 == 0) selectNodes(ws.model, 1 + k % 3, 10000, 2);
            else selectFrames(ws.model, 1 + k % 5, 10000, 5);
            UndoStep step(ws, "step");
            if (k % 2 == 0) MOVE_SELECTION(ws, {1, 1, 1});
            else ASSIGN_FRAME_ANGLE(ws, true, 1);
        }
        const auto t1 = Clock::now();
        const double after = residentMb();
        const auto u0 = Clock::now();
        while (UNDO(ws)) {}
        const auto u1 = Clock::now();
        while (REDO(ws)) {}
        const auto u2 = Clock::now();
        std::printf("\n100 steps of 10,000 records each: %zu kept, history %.1f MB, resident "
                    "memory +%.1f MB\n", ws.history.size(),
                    static_cast<double>(ws.history.bytes()) / 1e6, after - before);
        std::printf("  recorded in %.0f ms (commands included), undone in %.0f ms, redone in "
                    "%.0f ms\n", ms(t0, t1), ms(u0, u1), ms(u1, u2));
    }
    // The two parts of recording on an unchanged model: the copy and the comparison.
    {
        Workspace ws;
        bigModel(ws);
        ModelSnapshot warm = ws.history.takeSnapshot(ws.model);   // storage allocated once
        ws.history.giveBack(std::move(warm));
        const auto t0 = Clock::now();
        ModelSnapshot s = ws.history.takeSnapshot(ws.model);
        const auto t1 = Clock::now();
        const auto change = ModelChange::between(s, ws.model);
        const auto t2 = Clock::now();
        std::printf("\nrecording on the whole model: copy %.1f ms, comparison %.1f ms (%s)\n",
                    ms(t0, t1), ms(t1, t2), change ? "changed" : "no change");
    }
    // For scale: a whole copy of the tables, what a snapshot per step would cost.
    {
        Workspace ws;
        bigModel(ws);
        const Model& m = ws.model;
        const double whole = static_cast<double>(m.NODE.size() * sizeof(TNODE) +
                                                 m.FRAME.size() * sizeof(TFRAME) +
                                                 m.LOAD.size() * sizeof(TLOAD));
        std::printf("\nwhole tables (nodes, frames, loads): %.1f MB per copy, %.0f MB for 100\n",
                    whole / 1e6, whole / 1e6 * 100);
    }
    return 0;
}
