// Model files at size: writing and reading an s2k model of 20,000 nodes and 50,000 frames (with
// restraints, masses, joint and frame loads), and importing a DXF drawing of 100,000 lines
// whose ends meet on a grid. Each step is timed on its own and as the whole command. Reading
// 100,000 point loads is timed against reading as many distributed loads.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "io/DxfImport.h"
#include "workspace/WorkspaceFiles.h"
#include "io/S2kReader.h"
#include "io/S2kWriter.h"
#include "io/TextFile.h"

using namespace kavrel;
using Clock = std::chrono::steady_clock;

namespace {

double seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// 20 x 25 x 40 nodes, 1 m grid, 3 m storeys; frames between neighbours until 50,000.
Model bigModel() {
    Workspace ws;
    Model& m = ws.model;
    const int nx = 20, ny = 25, nz = 40;
    m.setNodeCount(nx * ny * nz);
    const auto id = [&](int i, int j, int k) { return 1 + i + nx * (j + ny * k); };
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                TNODE& n = m.NODE[id(i, j, k)];
                n.X = 1000.0 * i;
                n.Y = 1000.0 * j;
                n.Z = 3000.0 * k;
                if (k == 0) n.FIX = {0, 1, 1, 1, 1, 1, 1};
                else n.M = {0, 2.5, 2.5, 0};
            }
    std::vector<std::pair<int, int>> ends;
    for (int k = 0; k < nz && ends.size() < 50000; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                if (k + 1 < nz) ends.emplace_back(id(i, j, k), id(i, j, k + 1));
                if (i + 1 < nx && k > 0) ends.emplace_back(id(i, j, k), id(i + 1, j, k));
                if (j + 1 < ny && k > 0) ends.emplace_back(id(i, j, k), id(i, j + 1, k));
            }
    ends.resize(50000);
    m.setFrameCount(static_cast<int>(ends.size()));
    for (int f = 1; f <= m.NUM_FRAME; ++f) {
        m.FRAME[f].I = ends[static_cast<std::size_t>(f - 1)].first;
        m.FRAME[f].J = ends[static_cast<std::size_t>(f - 1)].second;
        m.FRAME[f].SECNUM = 1;
        m.FRAME[f].ANG = f % 4 == 0 ? 90.0 : 0.0;
    }
    m.NUM_CASE = 3;
    m.LOAD_CASE[2] = "WIND";
    for (int n = nx * ny + 1; n <= m.NUM_NODE; n += 4) {
        const int k = m.NUM_LOAD + 1;
        m.setLoadCount(k);
        m.LOAD[k] = TLOAD{};
        m.LOAD[k].TY = LOAD_JOINT;
        m.LOAD[k].NUM = n;
        m.LOAD[k].LCASE = n % 3 == 0 ? "WIND" : "LIVE";
        m.LOAD[k].F1 = n % 3 == 0 ? 1500.0 : 0.0;
        m.LOAD[k].F3 = -12345.67;
    }
    for (int f = 2; f <= m.NUM_FRAME; f += 5) {
        const int k = m.NUM_LOAD + 1;
        m.setLoadCount(k);
        m.LOAD[k].TY = LOAD_FRAME;
        m.LOAD[k].NUM = f;
        m.LOAD[k].LCASE = "DEAD";
        m.LOAD[k].DIR = 2;
        m.LOAD[k].F1 = -20.5;
        m.LOAD[k].F2 = -20.5;
    }
    return m;
}

// The big model with its frame loads replaced by 100,000 loads on its frames, two per frame:
// point loads (RD and one force) or distributed ones (a range and two values), otherwise alike.
Model loadedModel(bool point) {
    Model m = bigModel();
    m.setLoadCount(0);
    m.setLoadCount(100000);
    for (int k = 1; k <= 100000; ++k) {
        TLOAD& l = m.LOAD[static_cast<std::size_t>(k)];
        l.NUM = (k - 1) / 2 + 1;
        l.LCASE = k % 3 == 0 ? "LIVE" : "DEAD";
        l.DIR = 1 + k % 6;
        l.TY = point ? LOAD_POINT : LOAD_FRAME;
        l.RD1 = k % 2 ? 0.25 : 0.6;
        l.RD2 = point ? l.RD1 : 0.9;
        l.F1 = -1234.5 - k % 7;
        l.F2 = point ? 0.0 : -17.25;
    }
    return m;
}

// Lines between neighbours of a 40 x 40 x 22 grid (1 m apart), the first 100,000 of them.
std::vector<std::string> bigDrawing() {
    std::vector<std::string> text = {"  0", "SECTION", "  2", "ENTITIES"};
    const auto num = [](double v) { return std::to_string(static_cast<long long>(v)) + ".0"; };
    int count = 0;
    const auto line = [&](double px, double py, double pz, double qx, double qy, double qz) {
        if (count++ >= 100000) return;
        for (const std::string& s :
             {std::string("  0"), std::string("LINE"), std::string("  8"), std::string("0"),
              std::string("100"), std::string("AcDbLine"), std::string(" 10"), num(px),
              std::string(" 20"), num(py), std::string(" 30"), num(pz), std::string(" 11"), num(qx),
              std::string(" 21"), num(qy), std::string(" 31"), num(qz)})
            text.push_back(s);
    };
    for (int k = 0; k < 22; ++k)
        for (int j = 0; j < 40; ++j)
            for (int i = 0; i < 40; ++i) {
                const double x = 1000.0 * i, y = 1000.0 * j, z = 1000.0 * k;
                if (i + 1 < 40) line(x, y, z, x + 1000, y, z);
                if (j + 1 < 40) line(x, y, z, x, y + 1000, z);
                if (k + 1 < 22) line(x, y, z, x, y, z + 1000);
            }
    for (const char* s : {"  0", "ENDSEC", "  0", "EOF"}) text.emplace_back(s);
    return text;
}

}  // namespace

int main() {
    const std::string dir = (std::filesystem::temp_directory_path() / "kavrel_bench_io").string();
    std::filesystem::create_directories(dir);
    const std::string s2kPath = dir + "/big.s2k";
    const std::string dxfPath = dir + "/big.dxf";

    Workspace ws;
    ws.model = bigModel();
    std::printf("model: %d nodes, %d frames, %d loads\n", ws.model.NUM_NODE, ws.model.NUM_FRAME,
                ws.model.NUM_LOAD);

    auto t0 = Clock::now();
    SAVE_MODEL_DATA(ws);
    auto t1 = Clock::now();
    writeTextFile(s2kPath, ws.MODEL_TEXT, ws.MODEL_ENCODING);
    auto t2 = Clock::now();
    std::printf(
        "s2k write: SAVE_MODEL_DATA %.3f s, file %.3f s, total %.3f s (%zu lines, %.1f MB)\n",
        seconds(t0, t1), seconds(t1, t2), seconds(t0, t2), ws.MODEL_TEXT.size(),
        static_cast<double>(std::filesystem::file_size(s2kPath)) / 1e6);

    t0 = Clock::now();
    const TextFileContent file = readTextFile(s2kPath);
    t1 = Clock::now();
    const Model back = readS2kModel(file.lines, ws.display.COLOR_TABLE, "big.s2k");
    t2 = Clock::now();
    Workspace opened;
    openModelFile(opened, s2kPath);
    auto t3 = Clock::now();
    std::printf(
        "s2k read:  file %.3f s, READSAP2000 %.3f s; open command %.3f s (%d nodes, %d frames)\n",
        seconds(t0, t1), seconds(t1, t2), seconds(t2, t3), back.NUM_NODE, back.NUM_FRAME);

    {
        // 100,000 point loads against 100,000 distributed loads: reading the lines, fastest of
        // five alternate runs each.
        const std::vector<std::string> pointLines = s2kLines(loadedModel(true));
        const std::vector<std::string> spreadLines = s2kLines(loadedModel(false));
        double bestPoint = 1e9, bestSpread = 1e9;
        for (int run = 0; run < 5; ++run) {
            auto a = Clock::now();
            const Model p = readS2kModel(pointLines, ws.display.COLOR_TABLE, "point.s2k");
            auto b = Clock::now();
            const Model q = readS2kModel(spreadLines, ws.display.COLOR_TABLE, "spread.s2k");
            auto c = Clock::now();
            if (p.NUM_LOAD != 100000 || q.NUM_LOAD != 100000) std::printf("loads lost!\n");
            bestPoint = std::min(bestPoint, seconds(a, b));
            bestSpread = std::min(bestSpread, seconds(b, c));
        }
        std::printf("s2k read, 100,000 point loads %.3f s, 100,000 distributed loads %.3f s: x %.2f\n", bestPoint,
                    bestSpread, bestPoint / bestSpread);
    }

    const std::vector<std::string> drawing = bigDrawing();
    writeTextFile(dxfPath, drawing, TextEncoding::Utf8);
    Workspace target;
    DxfImport result;
    t0 = Clock::now();
    LOAD_DXF_FILE(target, drawing, result, "big.dxf");
    t1 = Clock::now();
    Workspace target2;
    importDxf(target2, dxfPath);
    t2 = Clock::now();
    std::printf("dxf import: LOAD_DXF_FILE %.3f s, with reading the file %.3f s\n", seconds(t0, t1),
                seconds(t1, t2));
    for (const std::string& l : result.log) std::printf("  %s\n", l.c_str());

    std::filesystem::remove_all(dir);
    return 0;
}
