// Temperature loads on frames; see FrameTemperature.h.
#include "analysis/FrameTemperature.h"

#include <algorithm>
#include <cmath>

#include "analysis/AnalysisErrors.h"
#include "analysis/ElementStiffness.h"
#include "analysis/Releases.h"
#include "base/CheckedMath.h"
#include "section/SectionProps.h"

namespace kavrel {

// Depths across which the two temperature differences act. The general shape takes sqrt(12 I / A),
// the depth of the rectangle with the same ratio: 300 deep gives I / A = 7500 and sqrt(90000) =
// 300. A zero T1 gives depth 0 instead of a division by zero.
SectionDepths sectionDepths(const TSECTION& s) {
    switch (s.SHAPE) {
        case SHAPE_RECT:
        case SHAPE_BOX: return {s.T1, s.T2};
        case SHAPE_I: return {s.T1, std::max(s.T2, s.T5)};
        case SHAPE_PIPE: return {s.T1, s.T1};
        case SHAPE_GENERAL:
            return {s.T1 > 0 ? std::sqrt(12 * s.T6 / s.T1) : 0.0, s.T1 > 0 ? std::sqrt(12 * s.T5 / s.T1) : 0.0};
        default: return {};
    }
}

// Lets the member deform freely as a cantilever clamped at I, then finds the clamp forces that
// bring end J back: f = -K d. Releases are not considered here; both callers condense the result.
FrameEndVector temperatureFixedEnd(const Model& m, const TLOAD& load) {
    FrameEndVector f{};
    if (load.TY != LOAD_TEMPERATURE || (load.F1 == 0 && load.F2 == 0 && load.F3 == 0)) return f;
    if (!m.validFrame(load.NUM))
        throw ELoadError("Temperature load of case " + load.LCASE + ": frame " + std::to_string(load.NUM) +
                         " does not exist");
    // Must come before the section and material lookups below, which index by numbers it has
    // checked.
    checkFrame(m, load.NUM);
    const TSECTION& s = m.SEC[static_cast<std::size_t>(m.FRAME[static_cast<std::size_t>(load.NUM)].SECNUM)];
    const TMAT& mat = m.MAT[static_cast<std::size_t>(s.MAT)];
    // Written as a negated comparison so that a NaN coefficient is refused too.
    if (!(mat.A > 0) || !std::isfinite(mat.A))
        throw ELoadError("Temperature load of case " + load.LCASE + " on frame " + std::to_string(load.NUM) +
                         ": material \"" + mat.NAME +
                         "\" has no coefficient of thermal expansion (give it one in Define > Materials)");
    const double L = frameLength(m, load.NUM);
    const SectionDepths h = sectionDepths(s);
    // Curvatures in the analysis axes (stored axes 2 and 3 reversed): a face hotter on the
    // positive stored side is hotter on the negative analysis side, so v'' = alpha T2 / h2 and
    // w'' = alpha T3 / h3 for the deflections v, w along analysis axes 2 and 3.
    const double k2 = load.F2 == 0 ? 0.0 : checkedDiv(mat.A * load.F2, h.h2);
    // A zero difference skips the division, so a section without a depth can still take a uniform
    // temperature change.
    const double k3 = load.F3 == 0 ? 0.0 : checkedDiv(mat.A * load.F3, h.h3);
    std::array<double, 13> d{};
    // Free movement of end J: with A = 1.2e-5, F1 = 30 and L = 5000 it is 1.8. A constant
    // curvature k gives deflection k L^2 / 2 and slope k L.
    d[7] = mat.A * load.F1 * L;
    d[8] = k2 * L * L / 2;
    d[12] = k2 * L;
    d[9] = k3 * L * L / 2;
    d[11] = -k3 * L;   // a rotation about axis 2 turns axis 3 towards axis 1: -w'
    MATRX2 K(13, 13);
    // The stiffness before releases, since condensing is left to the callers and must happen once.
    FORM_MEMBER_STIFF(m, load.NUM, K);
    for (int i = 1; i <= 12; ++i) {
        double sum = 0;
        for (int j = 7; j <= 12; ++j) sum += K(i, j) * d[static_cast<std::size_t>(j)];
        f[static_cast<std::size_t>(i)] = -checkedResult(sum);
    }
    return f;
}

void addTemperatureLoadsToForce(const Model& m, const std::string& name, std::vector<double>& F) {
    for (int r = 1; r <= m.NUM_LOAD; ++r) {
        const TLOAD& l = m.LOAD[static_cast<std::size_t>(r)];
        if (l.TY != LOAD_TEMPERATURE || l.LCASE != name) continue;
        const FrameEndVector f = temperatureFixedEnd(m, l);
        // A record with no temperature change returns zero before its frame number is checked, so
        // it must not reach the frame lookup below.
        if (f == FrameEndVector{}) continue;
        const FrameEndVector g = globalJointLoads(m, l.NUM, condenseReleasedFixedEnd(m, l.NUM, f));
        const TFRAME& fr = m.FRAME[static_cast<std::size_t>(l.NUM)];
        // Six entries per node, counted from 1: node 3 has offset 12 and fills F[13] to F[18].
        const std::size_t ei = static_cast<std::size_t>(fr.I - 1) * 6;
        const std::size_t ej = static_cast<std::size_t>(fr.J - 1) * 6;
        for (std::size_t d = 1; d <= 6; ++d) {
            F[ei + d] += g[d];
            F[ej + d] += g[d + 6];
        }
    }
}

// Adds the same condensed forces that gave the joint loads, unrotated because FF6 is in analysis
// axes. They accumulate, so a second call for the same case would count them twice.
void addTemperatureFixedEndForces(Model& m, const std::string& name) {
    for (int r = 1; r <= m.NUM_LOAD; ++r) {
        const TLOAD& l = m.LOAD[static_cast<std::size_t>(r)];
        if (l.TY != LOAD_TEMPERATURE || l.LCASE != name) continue;
        const FrameEndVector f = condenseReleasedFixedEnd(m, l.NUM, temperatureFixedEnd(m, l));
        auto& ff = m.FRAME[static_cast<std::size_t>(l.NUM)].FF6;
        for (std::size_t i = 1; i <= 12; ++i) ff[i] += f[i];
    }
}

}  // namespace kavrel
