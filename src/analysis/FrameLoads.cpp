// Distributed frame loads: fixed-end forces and equivalent joint loads; see FrameLoads.h.
#include "analysis/FrameLoads.h"

#include <cmath>
#include <cstddef>
#include <string>

#include "analysis/AnalysisErrors.h"
#include "base/CheckedMath.h"

namespace kavrel {

namespace {

void checkLoadedFrame(const Model& m, int r) {
    const TLOAD& l = m.LOAD[static_cast<std::size_t>(r)];
    if (!m.validFrame(l.NUM))
        throw ELoadError("Load record " + std::to_string(r) + " of case " + l.LCASE + ": frame " +
                         std::to_string(l.NUM) + " does not exist");
}

// The length of the frame a record loads, refusing a frame or end node that does not exist.
double loadedLength(const Model& m, const TLOAD& l) {
    const bool exists = m.validFrame(l.NUM) && m.validNode(m.FRAME[l.NUM].I) && m.validNode(m.FRAME[l.NUM].J);
    if (!exists)
        throw ELoadError("Frame load of case " + l.LCASE + ": frame " + std::to_string(l.NUM) +
                         (m.validFrame(l.NUM) ? " has an end node that does not exist" : " does not exist"));
    return frameLength(m, l.NUM);
}

}  // namespace

std::array<Axes3, 3> frameAnalysisAxes(const Model& m, int k) {
    const TFRAME& f = m.FRAME[static_cast<std::size_t>(k)];
    const TNODE& a = m.NODE[f.I];
    const TNODE& b = m.NODE[f.J];
    const double L = frameLength(m, k);
    const double ex = checkedDiv(b.X - a.X, L), ey = checkedDiv(b.Y - a.Y, L), ez = checkedDiv(b.Z - a.Z, L);
    const double px = -f.TX, py = -f.TY, pz = -f.TZ;
    const double cx = ey * pz - ez * py, cy = ez * px - ex * pz, cz = ex * py - ey * px;
    const double wlen = checkedResult(std::sqrt(cx * cx + cy * cy + cz * cz));
    const double ep = ex * px + ey * py + ez * pz;
    return {Axes3{ex, ey, ez},
            Axes3{checkedDiv(px - ep * ex, wlen), checkedDiv(py - ep * ey, wlen), checkedDiv(pz - ep * ez, wlen)},
            Axes3{checkedDiv(cx, wlen), checkedDiv(cy, wlen), checkedDiv(cz, wlen)}};
}

bool isGlobalFrameLoad(const TLOAD& load) {
    return load.TY == LOAD_FRAME && load.DIR >= LOAD_DIR_GLOBAL_X && load.DIR <= LOAD_DIR_GLOBAL_Z;
}

double frameLoadUniformEquivalent(const TLOAD& load) {
    const double c = load.F1, d = load.F2;
    // Halves first: the sum of two large values would overflow where the mean does not; equal
    // end values are their own mean (halving the smallest numbers would lose them).
    const double mean = c == d ? c : 0.5 * c + 0.5 * d;
    return checkedResult((load.RD2 - load.RD1) * mean);
}

namespace {

// A value per unit length of a record's direction in the analysis axes (local directions).
Axes3 localDirectionValue(int dir, double v) {
    switch (dir) {
        case LOAD_DIR_1: return {v, 0, 0};
        case LOAD_DIR_2: return {0, -v, 0};
        case LOAD_DIR_3: return {0, 0, -v};
        default: return {0, 0, 0};
    }
}

// The same for any direction of a record on its frame (global ones projected).
Axes3 directionValue(const Model& m, const TLOAD& load, double v) {
    if (!isGlobalFrameLoad(load)) return localDirectionValue(load.DIR, v);
    if (loadedLength(m, load) == 0 || v == 0) return {0, 0, 0};
    const std::array<Axes3, 3> axes = frameAnalysisAxes(m, load.NUM);
    const std::size_t g = static_cast<std::size_t>(load.DIR - LOAD_DIR_GLOBAL_X);
    return {checkedResult(axes[0][g] * v), checkedResult(axes[1][g] * v), checkedResult(axes[2][g] * v)};
}

}  // namespace

Axes3 frameLoadLocalIntensity(const TLOAD& load) {
    if (load.TY != LOAD_FRAME) return {0, 0, 0};
    return localDirectionValue(load.DIR, frameLoadUniformEquivalent(load));
}

Axes3 frameLoadLocalIntensity(const Model& m, const TLOAD& load) {
    if (load.TY != LOAD_FRAME) return {0, 0, 0};
    return directionValue(m, load, frameLoadUniformEquivalent(load));
}

MemberLoadPiece frameLoadPiece(const Model& m, const TLOAD& load) {
    MemberLoadPiece p;
    if (load.TY != LOAD_FRAME) return p;
    const double L = loadedLength(m, load);
    p.A = load.RD1 * L;
    p.B = load.RD2 * L;
    p.QA = directionValue(m, load, load.F1);
    p.QB = directionValue(m, load, load.F2);
    return p;
}

std::vector<MemberLoadPiece> frameLoadPieces(const Model& m, int frame, const std::string& name) {
    std::vector<MemberLoadPiece> out;
    for (int r = 1; r <= m.NUM_LOAD; ++r) {
        const TLOAD& l = m.LOAD[static_cast<std::size_t>(r)];
        if (l.TY == LOAD_FRAME && l.NUM == frame && l.LCASE == name) out.push_back(frameLoadPiece(m, l));
    }
    return out;
}

FrameEndVector frameLoadLocalFixedEnd(double L, const Axes3& q) {
    const double half = L / 2, twelfth = L * L / 12;
    FrameEndVector f{};
    for (std::size_t i = 0; i < 3; ++i) {
        f[1 + i] = checkedResult(-q[i] * half);
        f[7 + i] = f[1 + i];
    }
    // Bending in the plane of axes 1 and 2 (moment about axis 3) and in the plane of axes 1
    // and 3 (moment about axis 2): the clamps hold the end rotations against the load.
    f[6] = checkedResult(-q[1] * twelfth);
    f[12] = -f[6];
    f[5] = checkedResult(q[2] * twelfth);
    f[11] = -f[5];
    return f;
}

FrameEndVector frameLoadLocalFixedEnd(const Model& m, const TLOAD& load) {
    return frameLoadLocalFixedEnd(loadedLength(m, load), frameLoadLocalIntensity(m, load));
}

Axes3 frameLoadGlobalIntensity(const Model& m, const TLOAD& load) {
    const double L = loadedLength(m, load);
    if (isGlobalFrameLoad(load)) {
        if (L == 0) return {0, 0, 0};
        Axes3 g{0, 0, 0};
        g[static_cast<std::size_t>(load.DIR - LOAD_DIR_GLOBAL_X)] = frameLoadUniformEquivalent(load);
        return g;
    }
    const Axes3 q = frameLoadLocalIntensity(load);
    if (q == Axes3{0, 0, 0} || L == 0) return {0, 0, 0};
    const std::array<Axes3, 3> rows = frameAnalysisAxes(m, load.NUM);
    Axes3 g{};
    for (std::size_t j = 0; j < 3; ++j)
        for (std::size_t i = 0; i < 3; ++i) g[j] += rows[i][j] * q[i];
    return g;
}

Axes3 frameLoadTotalForce(const Model& m, const TLOAD& load) {
    const Axes3 g = frameLoadGlobalIntensity(m, load);
    const double L = frameLength(m, load.NUM);
    return {checkedResult(g[0] * L), checkedResult(g[1] * L), checkedResult(g[2] * L)};
}

FrameEndVector frameLoadGlobalJointLoads(const Model& m, const TLOAD& load, ElementWork& w) {
    FrameEndVector g{};
    const FrameEndVector f = frameLoadLocalFixedEnd(m, load);
    if (f == g) return g;
    FORM_T1_MATRIX(m, load.NUM, w);
    for (int j = 1; j <= 12; ++j) {
        double sum = 0;
        for (int i = 1; i <= 12; ++i) sum += w.TRANSF_MATRIX(i, j) * f[static_cast<std::size_t>(i)];
        g[static_cast<std::size_t>(j)] = -sum;
    }
    return g;
}

void addFrameLoadsToForce(const Model& m, const std::string& name, std::vector<double>& F) {
    ElementWork w;
    for (int r = 1; r <= m.NUM_LOAD; ++r) {
        const TLOAD& l = m.LOAD[static_cast<std::size_t>(r)];
        if (l.TY != LOAD_FRAME || l.LCASE != name) continue;
        checkLoadedFrame(m, r);
        const FrameEndVector g = frameLoadGlobalJointLoads(m, l, w);
        const TFRAME& f = m.FRAME[l.NUM];
        const std::size_t ei = static_cast<std::size_t>(f.I - 1) * 6;
        const std::size_t ej = static_cast<std::size_t>(f.J - 1) * 6;
        for (std::size_t d = 1; d <= 6; ++d) {
            F[ei + d] += g[d];
            F[ej + d] += g[d + 6];
        }
    }
}

void addFrameLoadFixedEndForces(Model& m, const std::string& name) {
    for (int r = 1; r <= m.NUM_LOAD; ++r) {
        const TLOAD& l = m.LOAD[static_cast<std::size_t>(r)];
        if (l.TY != LOAD_FRAME || l.LCASE != name) continue;
        checkLoadedFrame(m, r);
        const FrameEndVector f = frameLoadLocalFixedEnd(m, l);
        auto& ff = m.FRAME[l.NUM].FF6;
        for (std::size_t i = 1; i <= 12; ++i) ff[i] += f[i];
    }
}

}  // namespace kavrel
