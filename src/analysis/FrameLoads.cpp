// Distributed frame loads: fixed-end forces and equivalent joint loads; see FrameLoads.h.
#include "analysis/FrameLoads.h"

#include <cstddef>

#include "analysis/AnalysisErrors.h"
#include "model/CheckedMath.h"

namespace kavrel {

namespace {

void checkLoadedFrame(const Model& m, int r) {
    const TLOAD& l = m.LOAD[static_cast<std::size_t>(r)];
    if (!m.validFrame(l.NUM))
        throw ELoadError("Load record " + std::to_string(r) + " of case " + l.LCASE + ": frame " +
                         std::to_string(l.NUM) + " does not exist");
}

}  // namespace

Axes3 frameLoadLocalIntensity(const TLOAD& load) {
    if (load.TY != LOAD_FRAME) return {0, 0, 0};
    switch (load.DIR) {
        case 1: return {load.F1, 0, 0};
        case 2: return {0, -load.F1, 0};
        case 3: return {0, 0, -load.F1};
        default: return {0, 0, 0};
    }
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
    return frameLoadLocalFixedEnd(frameLength(m, load.NUM), frameLoadLocalIntensity(load));
}

Axes3 frameLoadGlobalIntensity(const Model& m, const TLOAD& load, ElementWork& w) {
    const Axes3 q = frameLoadLocalIntensity(load);
    if (q == Axes3{0, 0, 0}) return q;
    FORM_T1_MATRIX(m, load.NUM, w);
    Axes3 g{};
    for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= 3; ++i) g[static_cast<std::size_t>(j - 1)] += w.ROT_MATRIX(i, j) * q[static_cast<std::size_t>(i - 1)];
    return g;
}

Axes3 frameLoadTotalForce(const Model& m, const TLOAD& load) {
    ElementWork w;
    const Axes3 g = frameLoadGlobalIntensity(m, load, w);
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
