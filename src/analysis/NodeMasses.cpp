// Node masses from the mass source; see NodeMasses.h.
#include "analysis/NodeMasses.h"

#include <algorithm>
#include <cmath>

#include "analysis/FrameLoads.h"
#include "analysis/GeneratedLoads.h"
#include "base/Errors.h"
#include "section/SectionProps.h"

namespace kavrel {

namespace {

void addToAll(std::array<double, 4>& m, double v) {
    for (std::size_t d = 1; d <= 3; ++d) m[d] += v;
}

double frameLength(const Model& m, const TFRAME& f) {
    const TNODE& a = m.NODE[static_cast<std::size_t>(f.I)];
    const TNODE& b = m.NODE[static_cast<std::size_t>(f.J)];
    return std::sqrt((b.X - a.X) * (b.X - a.X) + (b.Y - a.Y) * (b.Y - a.Y) + (b.Z - a.Z) * (b.Z - a.Z));
}

}  // namespace

bool jointMassesOnly(const Model& m) { return m.MASS_SOURCE == TMASS_SOURCE{}; }

std::vector<std::array<double, 4>> nodeMassesToShow(const Model& m) {
    try {
        return nodeMasses(m);
    } catch (const Error&) {
        std::vector<std::array<double, 4>> out(static_cast<std::size_t>(std::max(m.NUM_NODE, 0)) + 1, {0, 0, 0, 0});
        for (int n = 1; n <= m.NUM_NODE; ++n)
            for (std::size_t d = 1; d <= 3; ++d) out[static_cast<std::size_t>(n)][d] = m.NODE[static_cast<std::size_t>(n)].M[d];
        return out;
    }
}

std::vector<std::array<double, 4>> nodeMasses(const Model& m) {
    std::vector<std::array<double, 4>> out(static_cast<std::size_t>(std::max(m.NUM_NODE, 0)) + 1, {0, 0, 0, 0});
    const TMASS_SOURCE& src = m.MASS_SOURCE;
    if (src.JOINTS)
        for (int n = 1; n <= m.NUM_NODE; ++n)
            for (std::size_t d = 1; d <= 3; ++d) out[static_cast<std::size_t>(n)][d] = m.NODE[static_cast<std::size_t>(n)].M[d];
    if (src.MATERIALS) {
        std::vector<double> perLength(static_cast<std::size_t>(std::max(m.NUM_SEC, 0)) + 1, 0.0);
        for (int s = 1; s <= m.NUM_SEC; ++s) {
            const TSECTION& sec = m.SEC[static_cast<std::size_t>(s)];
            if (!m.validMaterial(sec.MAT)) continue;
            if (const auto props = sectionProperties(sec))
                perLength[static_cast<std::size_t>(s)] = m.MAT[static_cast<std::size_t>(sec.MAT)].M * props->A;
        }
        for (int k = 1; k <= m.NUM_FRAME; ++k) {
            const TFRAME& f = m.FRAME[static_cast<std::size_t>(k)];
            if (!m.validSection(f.SECNUM) || !m.validNode(f.I) || !m.validNode(f.J)) continue;
            const double half = perLength[static_cast<std::size_t>(f.SECNUM)] * frameLength(m, f) / 2;
            addToAll(out[static_cast<std::size_t>(f.I)], half);
            addToAll(out[static_cast<std::size_t>(f.J)], half);
        }
    }
    if (src.CASES.empty()) return out;
    const auto factorOf = [&](const std::string& name) {
        double sf = 0;
        for (const TCOMBO_TERM& t : src.CASES)
            if (t.NAME == name) sf += t.SF;
        return sf;
    };
    const std::vector<TLOAD> loads = loadsWithGenerated(m);
    for (std::size_t r = 1; r < loads.size(); ++r) {
        const TLOAD& l = loads[r];
        const double sf = factorOf(l.LCASE);
        if (sf == 0) continue;
        if (l.TY == LOAD_JOINT) {
            if (m.validNode(l.NUM) && l.F3 < 0) addToAll(out[static_cast<std::size_t>(l.NUM)], sf * -l.F3 / GRAVITY);
            continue;
        }
        if (l.TY != LOAD_FRAME || !m.validFrame(l.NUM)) continue;
        const TFRAME& f = m.FRAME[static_cast<std::size_t>(l.NUM)];
        if (!m.validNode(f.I) || !m.validNode(f.J)) continue;
        const double L = frameLength(m, f);
        if (!(L > 0)) continue;
        // The vertical part of the load and its first moment about node I along the member: the
        // simply supported member's reactions share it by the lever rule.
        const FrameLoadResultant res = frameLoadResultant(m, l);
        const double fz = res.total * res.direction[2], momentZ = res.firstMoment * res.direction[2];
        const double atJ = momentZ / L, atI = fz - atJ;
        if (atI < 0) addToAll(out[static_cast<std::size_t>(f.I)], sf * -atI / GRAVITY);
        if (atJ < 0) addToAll(out[static_cast<std::size_t>(f.J)], sf * -atJ / GRAVITY);
    }
    return out;
}

}  // namespace kavrel
