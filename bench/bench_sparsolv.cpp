// Timing of the sparse solver on the stiffness matrix of a 3D building frame: nodes on an
// nx * ny * nz grid (level 0 fixed), 6 degrees of freedom per node, a steel member between
// neighbouring nodes in x, y and z. Prints equations, matrix non-zeros and seconds.
//
//     bench_sparsolv                 the standard sizes (about 10,000 and 40,000 equations;
//                                    the largest takes minutes)
//     bench_sparsolv nx ny nz ...    chosen grids, three numbers per grid
//
// The work follows from the solver's pivot rule, which picks short rows first: on a frame it
// eliminates the perimeter nodes of every storey early, and the fronts that remain grow with
// the plan size and the height.
#include "analysis/SparSolv.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

using Mat12 = std::array<std::array<double, 12>, 12>;
using Mat3 = std::array<std::array<double, 3>, 3>;

// Stiffness of a prismatic member in its local axes (x along the member).
Mat12 LocalStiffness(double L) {
    const double E = 210000, G = 81000;        // N/mm^2
    const double A = 8000, Iy = 8e7, Iz = 3e7, J = 6e5;   // mm^2, mm^4
    Mat12 k{};
    auto set = [&k](int i, int j, double v) { k[i][j] = k[j][i] = v; };
    const double ea = E * A / L, gj = G * J / L;
    set(0, 0, ea), set(6, 6, ea), set(0, 6, -ea);
    set(3, 3, gj), set(9, 9, gj), set(3, 9, -gj);
    const double z12 = 12 * E * Iz / (L * L * L), z6 = 6 * E * Iz / (L * L), z4 = 4 * E * Iz / L, z2 = 2 * E * Iz / L;
    set(1, 1, z12), set(1, 5, z6), set(1, 7, -z12), set(1, 11, z6);
    set(5, 5, z4), set(5, 7, -z6), set(5, 11, z2);
    set(7, 7, z12), set(7, 11, -z6), set(11, 11, z4);
    const double y12 = 12 * E * Iy / (L * L * L), y6 = 6 * E * Iy / (L * L), y4 = 4 * E * Iy / L, y2 = 2 * E * Iy / L;
    set(2, 2, y12), set(2, 4, -y6), set(2, 8, -y12), set(2, 10, -y6);
    set(4, 4, y4), set(4, 8, y6), set(4, 10, y2);
    set(8, 8, y12), set(8, 10, y6), set(10, 10, y4);
    return k;
}

// T^T k T with T = diag(R, R, R, R); the rows of R are the local axes in global terms.
Mat12 ToGlobal(const Mat12& k, const Mat3& R) {
    Mat12 t{};
    for (int b = 0; b < 4; ++b)
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) t[3 * b + i][3 * b + j] = R[i][j];
    Mat12 kt{}, g{};
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 12; ++j)
            for (int m = 0; m < 12; ++m) kt[i][j] += k[i][m] * t[m][j];
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 12; ++j)
            for (int m = 0; m < 12; ++m) g[i][j] += t[m][i] * kt[m][j];
    return g;
}

struct Frame {
    int Neq = 0;
    std::vector<std::vector<std::pair<int, double>>> Rows;   // 1-based, ascending columns
    std::vector<double> Load;
};

Frame BuildFrame(int nx, int ny, int nz) {
    const double bay = 6000, storey = 3500;
    const Mat3 alongX{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    const Mat3 alongY{{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}};
    const Mat3 alongZ{{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}};
    const Mat12 beamX = ToGlobal(LocalStiffness(bay), alongX);
    const Mat12 beamY = ToGlobal(LocalStiffness(bay), alongY);
    const Mat12 column = ToGlobal(LocalStiffness(storey), alongZ);

    Frame f;
    f.Neq = nx * ny * (nz - 1) * 6;
    auto firstEq = [&](int i, int j, int k) { return k == 0 ? 0 : ((k - 1) * ny * nx + j * nx + i) * 6 + 1; };
    std::vector<std::vector<std::pair<int, double>>> raw(static_cast<std::size_t>(f.Neq) + 1);
    auto add = [&](int i0, int j0, int k0, int i1, int j1, int k1, const Mat12& ke) {
        const int e[2] = {firstEq(i0, j0, k0), firstEq(i1, j1, k1)};
        for (int a = 0; a < 12; ++a) {
            if (e[a / 6] == 0) continue;
            const int row = e[a / 6] + a % 6;
            for (int b = 0; b < 12; ++b)
                if (e[b / 6] != 0 && ke[a][b] != 0) raw[row].push_back({e[b / 6] + b % 6, ke[a][b]});
        }
    };
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                if (k > 0 && i + 1 < nx) add(i, j, k, i + 1, j, k, beamX);
                if (k > 0 && j + 1 < ny) add(i, j, k, i, j + 1, k, beamY);
                if (k + 1 < nz) add(i, j, k, i, j, k + 1, column);
            }
    f.Rows.resize(raw.size());
    for (std::size_t r = 1; r < raw.size(); ++r) {
        std::sort(raw[r].begin(), raw[r].end());
        for (const auto& [c, v] : raw[r]) {
            if (!f.Rows[r].empty() && f.Rows[r].back().first == c)
                f.Rows[r].back().second += v;
            else
                f.Rows[r].push_back({c, v});
        }
    }
    f.Load.assign(static_cast<std::size_t>(f.Neq) + 1, 0.0);
    for (int eq = 1; eq <= f.Neq; eq += 6) {
        f.Load[eq] = 10000;        // wind, N
        f.Load[eq + 2] = -50000;   // gravity, N
    }
    return f;
}

void Run(int nx, int ny, int nz) {
    const Frame f = BuildFrame(nx, ny, nz);
    long long nonzeros = 0;
    for (const auto& row : f.Rows) nonzeros += static_cast<long long>(row.size());

    using Clock = std::chrono::steady_clock;
    kavrel::SparSolv solver;
    const auto t0 = Clock::now();
    bool ok = solver.InitStruc(f.Neq);
    for (int i = 1; ok && i <= f.Neq; ++i) ok = solver.AddRHS(i, f.Load[i]);
    for (int r = 1; ok && r <= f.Neq; ++r)
        for (const auto& [c, v] : f.Rows[r]) ok = ok && solver.AddLHS(r, c, v);
    const auto t1 = Clock::now();
    ok = ok && solver.Solve();
    const auto t2 = Clock::now();
    const std::int64_t bytes = solver.BytesInUse();
    std::vector<double> u(static_cast<std::size_t>(f.Neq) + 1, 0.0);
    for (int i = 1; ok && i <= f.Neq; ++i) ok = solver.GetAnswer(i, u[i]);
    if (!ok) {
        std::string msg;
        int code = 0, n1 = 0, n2 = 0;
        solver.ReadError(msg, code, n1, n2);
        std::printf("%3d x %3d x %3d  failed: %d ( %s )  %d  %d\n", nx, ny, nz, code, msg.c_str(), n1, n2);
        solver.ReleaseStruc();
        return;
    }
    solver.ReleaseStruc();

    double worst = 0, scale = 0;
    for (int r = 1; r <= f.Neq; ++r) {
        double s = -f.Load[r], a = std::fabs(f.Load[r]);
        for (const auto& [c, v] : f.Rows[r]) {
            s += v * u[c];
            a += std::fabs(v * u[c]);
        }
        worst = std::max(worst, std::fabs(s));
        scale = std::max(scale, a);
    }
    std::printf("%3d x %3d x %3d  equations %6d  nonzeros %8lld  add %6.3f s  solve %7.3f s  "
                "solver memory %7.1f MB  residual %.1e\n",
                nx, ny, nz, f.Neq, nonzeros, std::chrono::duration<double>(t1 - t0).count(),
                std::chrono::duration<double>(t2 - t1).count(), static_cast<double>(bytes) / 1e6,
                worst / scale);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && (argc - 1) % 3 == 0) {
        for (int a = 1; a < argc; a += 3) Run(std::atoi(argv[a]), std::atoi(argv[a + 1]), std::atoi(argv[a + 2]));
        return 0;
    }
    if (argc > 1) {
        std::fprintf(stderr, "usage: bench_sparsolv [nx ny nz]...\n");
        return 2;
    }
    Run(10, 10, 18);   // 10,200 equations
    Run(6, 6, 48);     // 10,152 equations, slender tower
    Run(10, 10, 68);   // 40,200 equations
    return 0;
}
