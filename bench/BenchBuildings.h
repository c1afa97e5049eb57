// Generated buildings for the analysis benchmarks: an nx * ny plan of column lines and
// `levels` levels of nodes, the lowest one fixed, columns between levels, beams along X and Y
// on every level above the base, and two load cases (DEAD: gravity on every free node; WIND:
// along X on the windward face).
//
//   uniform: 6 m x 5 m bays, 3.5 m storeys, one column and one beam section, every member
//            drawn upwards or along +X / +Y, axis angle 0.
//   mixed:   what ordinary buildings look like: bay widths 4 to 8 m, storey heights 3 to
//            4.2 m, rectangular, I, box and pipe sections of several sizes (columns heavier in
//            the lower storeys), a quarter of the members drawn from their upper or far end,
//            column axis angles 0, 30, 45, 90 or 180 degrees, and random extra joint loads
//            (forces and moments) in both cases. Seeded: the same seed gives the same building.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model/Model.h"
#include "model/LocalAxes.h"

namespace bench {

using namespace kavrel;

// A small portable generator (SplitMix64), so a seed gives the same building everywhere.
class Random {
public:
    explicit Random(std::uint64_t seed) : s_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (s_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    double uniform(double a, double b) { return a + (b - a) * static_cast<double>(next() >> 11) * 0x1.0p-53; }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }

private:
    std::uint64_t s_;
};

inline int addSection(Model& m, const char* name, int shape, double t1, double t2, double t3 = 0,
                      double t4 = 0) {
    const int s = m.NUM_SEC + 1;
    m.setSectionCount(s);
    TSECTION& sec = m.SEC[s];
    sec = {};
    sec.NAME = name, sec.SHAPE = shape, sec.T1 = t1, sec.T2 = t2, sec.T3 = t3, sec.T4 = t4, sec.MAT = 1;
    if (shape == SHAPE_I) sec.T5 = t2, sec.T6 = t3;   // both flanges alike
    return s;
}

inline Model building(int nx, int ny, int levels, bool mixed, std::uint64_t seed = 1) {
    Random rnd(seed);
    Model m;
    BUILD_NEW_FILE(m);   // material CONC, section 1 "B200X500"
    std::vector<double> xs(1, 0.0), ys(1, 0.0), zs(1, 0.0);
    for (int i = 1; i < nx; ++i) xs.push_back(xs.back() + (mixed ? std::round(rnd.uniform(4000, 8000) / 100) * 100 : 6000));
    for (int j = 1; j < ny; ++j) ys.push_back(ys.back() + (mixed ? std::round(rnd.uniform(4000, 8000) / 100) * 100 : 5000));
    for (int k = 1; k < levels; ++k) zs.push_back(zs.back() + (mixed ? std::round(rnd.uniform(3000, 4200) / 100) * 100 : 3500));

    std::vector<int> columns, beams;
    if (mixed) {
        columns = {addSection(m, "C800", SHAPE_RECT, 800, 800), addSection(m, "C600X400", SHAPE_RECT, 600, 400),
                   addSection(m, "HEB400", SHAPE_I, 400, 300, 24, 13.5), addSection(m, "BOX500", SHAPE_BOX, 500, 500, 25, 25),
                   addSection(m, "P508", SHAPE_PIPE, 508, 16)};
        beams = {addSection(m, "B350X650", SHAPE_RECT, 650, 350), addSection(m, "B300X500", SHAPE_RECT, 500, 300),
                 addSection(m, "IPE450", SHAPE_I, 450, 190, 14.6, 9.4), addSection(m, "BOX300X200", SHAPE_BOX, 300, 200, 12, 12),
                 addSection(m, "P273", SHAPE_PIPE, 273, 10)};
    } else {
        columns = {addSection(m, "C700", SHAPE_RECT, 700, 700)};
        beams = {addSection(m, "B350X650", SHAPE_RECT, 650, 350)};
    }

    const auto node = [&](int i, int j, int k) { return k * nx * ny + j * nx + i + 1; };
    m.setNodeCount(nx * ny * levels);
    for (int k = 0; k < levels; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                TNODE& n = m.NODE[node(i, j, k)];
                n.X = xs[static_cast<std::size_t>(i)], n.Y = ys[static_cast<std::size_t>(j)], n.Z = zs[static_cast<std::size_t>(k)];
                if (k == 0) n.FIX = {0, 1, 1, 1, 1, 1, 1};
            }

    struct Member {
        int i, j, sec;
        double ang;
    };
    std::vector<Member> members;
    const double angles[] = {0, 30, 45, 90, 180};
    const auto add = [&](int a, int b, const std::vector<int>& pool, int pick, bool column) {
        if (mixed && rnd.below(4) == 0) std::swap(a, b);
        const double ang = mixed && column ? angles[rnd.below(5)] : 0.0;
        members.push_back({a, b, pool[static_cast<std::size_t>(pick) % pool.size()], ang});
    };
    for (int k = 1; k < levels; ++k) {
        // Heavier columns low down, a mix of shapes on every level.
        const int storeyBand = mixed ? (k * 3) / levels : 0;
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                add(node(i, j, k - 1), node(i, j, k), columns, mixed ? storeyBand + rnd.below(3) : 0, true);
                if (i + 1 < nx) add(node(i, j, k), node(i + 1, j, k), beams, mixed ? rnd.below(5) : 0, false);
                if (j + 1 < ny) add(node(i, j, k), node(i, j + 1, k), beams, mixed ? rnd.below(5) : 0, false);
            }
    }
    m.setFrameCount(static_cast<int>(members.size()));
    for (int f = 1; f <= m.NUM_FRAME; ++f) {
        const Member& mb = members[static_cast<std::size_t>(f - 1)];
        m.FRAME[f].I = mb.i, m.FRAME[f].J = mb.j, m.FRAME[f].SECNUM = mb.sec, m.FRAME[f].ANG = mb.ang;
        CALC_FRAME_TRANSF(m, f);
    }

    m.NUM_CASE = 2;
    m.LOAD_CASE[0] = "DEAD", m.LOAD_CASE[1] = "WIND";
    std::vector<TLOAD> loads;
    for (int k = 1; k < levels; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                TLOAD dead;
                dead.NUM = node(i, j, k), dead.TY = LOAD_JOINT, dead.LCASE = "DEAD", dead.F3 = -60000;
                if (mixed) dead.F3 = -std::round(rnd.uniform(20000, 120000));
                loads.push_back(dead);
                if (i == 0) {
                    TLOAD wind;
                    wind.NUM = node(i, j, k), wind.TY = LOAD_JOINT, wind.LCASE = "WIND", wind.F1 = 8000;
                    loads.push_back(wind);
                }
                if (mixed && rnd.below(10) == 0) {
                    TLOAD extra;
                    extra.NUM = node(i, j, k), extra.TY = LOAD_JOINT, extra.LCASE = rnd.below(2) ? "DEAD" : "WIND";
                    extra.F1 = std::round(rnd.uniform(-20000, 20000)), extra.F2 = std::round(rnd.uniform(-20000, 20000));
                    extra.F4 = std::round(rnd.uniform(-5e6, 5e6)), extra.F6 = std::round(rnd.uniform(-5e6, 5e6));
                    loads.push_back(extra);
                }
            }
    m.setLoadCount(static_cast<int>(loads.size()));
    for (int l = 1; l <= m.NUM_LOAD; ++l) m.LOAD[l] = loads[static_cast<std::size_t>(l - 1)];
    return m;
}

}  // namespace bench
