// The degree-of-freedom map and the diaphragm transformation; see DofMap.h.
#include "analysis/DofMap.h"

#include "analysis/NodeMasses.h"

#include <algorithm>
#include <array>

#include "analysis/AnalysisErrors.h"
#include "analysis/Assembly.h"
#include "model/Diaphragms.h"

namespace kavrel {

namespace {

// Offsets of a node from its master (x - X, y - Y).
struct Offset {
    double dx = 0, dy = 0;
};

Offset offsetOf(const DofMap& map, int n) {
    return {map.dx[static_cast<std::size_t>(n)], map.dy[static_cast<std::size_t>(n)]};
}

constexpr std::array<int, 3> kSlaved = {0, 1, 5};   // UX, UY, RZ (0-based)

}  // namespace

bool DofMap::held(const Model& m, int n, int d) const {
    if (n > numNode) return !master(n).active || d == 3 || d == 4 || d == 5;
    if (m.NODE[static_cast<std::size_t>(n)].FIX[static_cast<std::size_t>(d)] == 1) return true;
    return folded[static_cast<std::size_t>(n)] && slavedDof(d);
}

DofMap buildDofMap(const Model& m) {
    DofMap map;
    if (m.DIAPHRAGM.empty()) return map;
    if (const std::string why = diaphragmsRefusal(m); !why.empty()) throw EDiaphragmError(why);
    map.numNode = m.NUM_NODE;
    map.masterOf.assign(static_cast<std::size_t>(m.NUM_NODE) + 1, 0);
    map.folded.assign(static_cast<std::size_t>(m.NUM_NODE) + 1, 0);
    map.dx.assign(static_cast<std::size_t>(m.NUM_NODE) + 1, 0.0);
    map.dy.assign(static_cast<std::size_t>(m.NUM_NODE) + 1, 0.0);
    const NodeMassTable masses = nodeMasses(m);
    for (std::size_t k = 0; k < m.DIAPHRAGM.size(); ++k) {
        const TDIAPHRAGM& d = m.DIAPHRAGM[k];
        const DiaphragmMaster p = diaphragmMaster(m, d, &masses);
        DofMaster& master = map.masters.emplace_back();
        master.name = d.NAME;
        master.X = p.X, master.Y = p.Y, master.Z = p.Z;
        master.MX = p.MX, master.MY = p.MY, master.J = p.J;
        master.nodes.assign(d.NODES.begin(), d.NODES.end());
        const int block = m.NUM_NODE + static_cast<int>(k) + 1;
        for (const int n : d.NODES) {
            const TNODE& node = m.NODE[static_cast<std::size_t>(n)];
            map.masterOf[static_cast<std::size_t>(n)] = block;
            map.dx[static_cast<std::size_t>(n)] = node.X - master.X;
            map.dy[static_cast<std::size_t>(n)] = node.Y - master.Y;
            if (node.USED == FLAG_FALSE) continue;
            for (const int dof : {1, 2, 6}) {
                const bool fixed = node.FIX[static_cast<std::size_t>(dof)] == 1;
                if (fixed || node.SPRING[static_cast<std::size_t>(dof)] > 0)
                    throw EDiaphragmError("Node " + std::to_string(n) + " of diaphragm \"" + d.NAME + "\" " +
                                          (fixed ? "is restrained" : "has a spring support") + " in " + dofName(dof) +
                                          ", which the diaphragm governs (its nodes move with the floor in U1, U2 and "
                                          "R3): remove that " + (fixed ? "restraint" : "spring") +
                                          ", or take the node out of the diaphragm");
            }
            map.folded[static_cast<std::size_t>(n)] = 1;
            master.active = true;
        }
    }
    return map;
}

void layoutWithMasters(GlobalStiffness& K, const Model& m, const DofMap& map) {
    const int blocks = map.blocks();
    std::vector<std::vector<int>> rows(static_cast<std::size_t>(blocks) + 1);
    const auto masterIfFolded = [&](int n) { return map.folded[static_cast<std::size_t>(n)] ? map.masterOf[static_cast<std::size_t>(n)] : 0; };
    const auto pair = [&](int a, int b) {
        const int ma = masterIfFolded(a), mb = masterIfFolded(b);
        rows[static_cast<std::size_t>(a)].push_back(b);
        if (ma) rows[static_cast<std::size_t>(ma)].push_back(b);
        if (mb) rows[static_cast<std::size_t>(a)].push_back(mb);
        if (ma && mb) rows[static_cast<std::size_t>(ma)].push_back(mb);
    };
    for (int n = 1; n <= map.numNode; ++n) pair(n, n);
    for (int b = map.numNode + 1; b <= blocks; ++b) rows[static_cast<std::size_t>(b)].push_back(b);
    for (int f = 1; f <= m.NUM_FRAME; ++f) {
        pair(m.FRAME[f].I, m.FRAME[f].J);
        pair(m.FRAME[f].J, m.FRAME[f].I);
    }
    K.layout(rows);
}

void foldDiaphragms(GlobalStiffness& K, const Model& m, const DofMap& map) {
    using Block = std::array<double, 36>;
    const auto add = [&](int row, int col, const Block& v) {
        double* b = K.block(row, col);
        for (std::size_t i = 0; i < 36; ++i) b[i] += v[i];
    };
    for (int a = 1; a <= map.numNode; ++a) {
        const bool fa = map.folded[static_cast<std::size_t>(a)];
        const Offset oa = fa ? offsetOf(map, a) : Offset{};
        std::vector<int> cols;
        K.forEachBlockInRow(a, [&](int b) {
            if (b <= map.numNode && (fa || map.folded[static_cast<std::size_t>(b)])) cols.push_back(b);
        });
        for (const int b : cols) {
            const bool fb = map.folded[static_cast<std::size_t>(b)];
            const Offset ob = fb ? offsetOf(map, b) : Offset{};
            double* k = K.block(a, b);
            const auto at = [&](const double* v, int i, int j) { return v[i * 6 + j]; };
            // G = C_a' K_ab: rows UX, UY of K, and RZ gathers -dy K_UX + dx K_UY + K_RZ.
            Block G{};
            if (fa)
                for (int j = 0; j < 6; ++j) {
                    G[static_cast<std::size_t>(j)] = at(k, 0, j);
                    G[static_cast<std::size_t>(6 + j)] = at(k, 1, j);
                    G[static_cast<std::size_t>(30 + j)] = -oa.dy * at(k, 0, j) + oa.dx * at(k, 1, j) + at(k, 5, j);
                }
            // H = K_ab C_b, the same on the columns.
            Block H{};
            if (fb)
                for (int i = 0; i < 6; ++i) {
                    H[static_cast<std::size_t>(i * 6)] = at(k, i, 0);
                    H[static_cast<std::size_t>(i * 6 + 1)] = at(k, i, 1);
                    H[static_cast<std::size_t>(i * 6 + 5)] = -ob.dy * at(k, i, 0) + ob.dx * at(k, i, 1) + at(k, i, 5);
                }
            if (fa) {   // (M_a, b) += G R_b
                Block v = G;
                if (fb)
                    for (int i = 0; i < 6; ++i)
                        for (const int j : kSlaved) v[static_cast<std::size_t>(i * 6 + j)] = 0;
                add(map.masterOf[static_cast<std::size_t>(a)], b, v);
            }
            if (fb) {   // (a, M_b) += R_a H
                Block v = H;
                if (fa)
                    for (const int i : kSlaved)
                        for (int j = 0; j < 6; ++j) v[static_cast<std::size_t>(i * 6 + j)] = 0;
                add(a, map.masterOf[static_cast<std::size_t>(b)], v);
            }
            if (fa && fb) {   // (M_a, M_b) += G C_b
                Block v{};
                for (int i = 0; i < 6; ++i) {
                    const double g0 = G[static_cast<std::size_t>(i * 6)], g1 = G[static_cast<std::size_t>(i * 6 + 1)],
                                 g5 = G[static_cast<std::size_t>(i * 6 + 5)];
                    v[static_cast<std::size_t>(i * 6)] = g0;
                    v[static_cast<std::size_t>(i * 6 + 1)] = g1;
                    v[static_cast<std::size_t>(i * 6 + 5)] = -ob.dy * g0 + ob.dx * g1 + g5;
                }
                add(map.masterOf[static_cast<std::size_t>(a)], map.masterOf[static_cast<std::size_t>(b)], v);
            }
        }
    }
    K.applyHeld([&](int n, int d) { return map.held(m, n, d); });
}

void moveLoadsToMasters(const DofMap& map, std::vector<double>& F) {
    for (std::size_t k = 0; k < map.masters.size(); ++k) {
        const DofMaster& master = map.masters[k];
        const std::size_t e = static_cast<std::size_t>(map.numNode + static_cast<int>(k)) * 6;
        for (const int n : master.nodes) {
            const std::size_t s = static_cast<std::size_t>(n - 1) * 6;
            const double fx = F[s + 1], fy = F[s + 2], mz = F[s + 6];
            F[s + 1] = F[s + 2] = F[s + 6] = 0;
            if (!master.active) continue;
            F[e + 1] += fx;
            F[e + 2] += fy;
            F[e + 6] += mz + map.dx[static_cast<std::size_t>(n)] * fy - map.dy[static_cast<std::size_t>(n)] * fx;
        }
    }
}

void recoverSlavedDisplacements(const DofMap& map, std::vector<double>& u) {
    for (std::size_t k = 0; k < map.masters.size(); ++k) {
        const DofMaster& master = map.masters[k];
        const std::size_t e = static_cast<std::size_t>(map.numNode + static_cast<int>(k)) * 6;
        const double U = u[e + 1], V = u[e + 2], R = u[e + 6];
        for (const int n : master.nodes) {
            const std::size_t s = static_cast<std::size_t>(n - 1) * 6;
            u[s + 1] = U - R * map.dy[static_cast<std::size_t>(n)];
            u[s + 2] = V + R * map.dx[static_cast<std::size_t>(n)];
            u[s + 6] = R;
        }
    }
}

void addMasterMasses(const DofMap& map, std::vector<double>& mass) {
    for (std::size_t k = 0; k < map.masters.size(); ++k) {
        const DofMaster& master = map.masters[k];
        for (const int n : master.nodes) {
            const std::size_t s = static_cast<std::size_t>(n - 1) * 6;
            mass[s + 1] = mass[s + 2] = 0;
        }
        if (!master.active) continue;
        const std::size_t e = static_cast<std::size_t>(map.numNode + static_cast<int>(k)) * 6;
        mass[e + 1] = master.MX;
        mass[e + 2] = master.MY;
        mass[e + 6] = master.J;
    }
}

void raiseNamingMaster(const DofMap& map, const EUnstableStructure& e) {
    if (map.empty() || e.node() <= map.numNode || e.node() > map.blocks()) throw e;
    const DofMaster& master = map.master(e.node());
    throw EUnstableStructure(master.nodes.empty() ? 1 : master.nodes.front(), e.dof(),
                             e.why() + " (the motion of diaphragm \"" + master.name + "\" as a whole, which its nodes " +
                                 "follow)");
}

}  // namespace kavrel
