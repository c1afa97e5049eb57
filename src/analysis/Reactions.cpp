// Support reactions; see Reactions.h.
#include "analysis/Reactions.h"

#include <cmath>

#include "analysis/AnalysisRun.h"
#include "analysis/FrameLoads.h"
#include "analysis/GeneratedLoads.h"
#include "analysis/ResultFiles.h"
#include "base/NumberFormat.h"
#include "base/Errors.h"
#include "model/Combinations.h"

namespace kavrel {

namespace {

using Vec = std::array<double, 3>;

Vec cross(const Vec& a, const Vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

Vec position(const TNODE& n) { return {n.X, n.Y, n.Z}; }

// A direction a support holds: restrained, or on a spring (whose force, -k u, is a reaction).
bool supported(const TNODE& n, int d) { return n.FIX[d] == 1 || n.SPRING[static_cast<std::size_t>(d)] > 0; }

bool restrained(const TNODE& n) {
    for (int d = 1; d <= 6; ++d)
        if (supported(n, d)) return true;
    return false;
}

// Adds force f acting at point p (and moment mo) to totals t, moments about the origin.
void addAt(Totals& t, const Vec& p, const Vec& f, const Vec& mo) {
    const Vec r = cross(p, f);
    for (std::size_t i = 0; i < 3; ++i) {
        t[i + 1] += f[i];
        t[i + 4] += mo[i] + r[i];
    }
}

const std::string& caseName(const Model& m, int KJ) {
    static const std::string none;
    if (KJ < 1 || KJ > m.NUM_CASE || KJ > MAX_LOAD_CASE) return none;
    return m.LOAD_CASE[static_cast<std::size_t>(KJ - 1)];
}

}  // namespace

std::vector<Reaction> computeReactions(const Model& m, int KJ, ElementWork& w) {
    // Sum of the member end forces in global axes at every node.
    std::vector<std::array<double, 7>> sum(static_cast<std::size_t>(m.NUM_NODE) + 1);
    for (int f = 1; f <= m.NUM_FRAME; ++f) {
        const TFRAME& fr = m.FRAME[f];
        if (!m.validNode(fr.I) || !m.validNode(fr.J)) continue;
        if (!restrained(m.NODE[fr.I]) && !restrained(m.NODE[fr.J])) continue;
        FORM_T1_MATRIX(m, f, w);
        const MATRX2& r = w.ROT_MATRIX;   // rows: the analysis axes in global components
        for (const auto& [node, base] : {std::pair{fr.I, 0}, std::pair{fr.J, 6}}) {
            auto& s = sum[static_cast<std::size_t>(node)];
            for (int g = 1; g <= 3; ++g)
                for (int a = 1; a <= 3; ++a) {
                    s[static_cast<std::size_t>(g)] += fr.FF6[static_cast<std::size_t>(base + a)] * r(a, g);
                    s[static_cast<std::size_t>(g + 3)] += fr.FF6[static_cast<std::size_t>(base + 3 + a)] * r(a, g);
                }
        }
    }
    const std::string& name = caseName(m, KJ);
    for (int k = 1; k <= m.NUM_LOAD; ++k) {
        const TLOAD& l = m.LOAD[k];
        if (l.TY != LOAD_JOINT || l.LCASE != name || !m.validNode(l.NUM)) continue;
        auto& s = sum[static_cast<std::size_t>(l.NUM)];
        const double p[7] = {0, l.F1, l.F2, l.F3, l.F4, l.F5, l.F6};
        for (std::size_t d = 1; d <= 6; ++d) s[d] -= p[d];
    }
    std::vector<Reaction> out;
    for (int n = 1; n <= m.NUM_NODE; ++n) {
        const TNODE& node = m.NODE[n];
        if (!restrained(node)) continue;
        Reaction r;
        r.node = n;
        for (std::size_t d = 1; d <= 6; ++d)
            r.R[d] = supported(node, static_cast<int>(d)) ? sum[static_cast<std::size_t>(n)][d] + 0.0 : 0.0;
        out.push_back(r);
    }
    return out;
}

std::string reactionResultFileName(int KJ, ResultSide side) {
    return "react_" + formatD(KJ) + resultSideSuffix(side) + ".out";
}

std::vector<std::string> reactionResultLines(const std::vector<Reaction>& reactions) {
    std::vector<std::string> lines;
    lines.reserve(reactions.size());
    for (const Reaction& r : reactions) {
        std::string line = formatD(r.node) + " ";
        for (std::size_t d = 1; d <= 6; ++d) appendResultValue(line, r.R[d]);
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<Reaction> LOAD_REACTION_DATA(const Model& m, const std::string& folder, int KJ, ResultSide side) {
    const std::string name = reactionResultFileName(KJ, side);
    const std::vector<std::string> lines = readResultLines(m, folder, name, KJ);
    std::vector<Reaction> out;
    out.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string where = name + ", line " + formatD(static_cast<long long>(i + 1)) + ": ";
        const std::array<double, 12> v = parseResultLine(lines[i], 7, where);
        Reaction r;
        const double node = v[0];
        if (!(node >= 1 && node <= m.NUM_NODE && node == std::floor(node)))
            throw EFileError(where + "'" + GETSTR2(lines[i]).front() + "' is not a node of the model");
        r.node = static_cast<int>(node);
        for (std::size_t d = 1; d <= 6; ++d) r.R[d] = v[d];
        out.push_back(r);
    }
    return out;
}

Totals reactionTotals(const Model& m, const std::vector<Reaction>& reactions) {
    Totals t{};
    for (const Reaction& r : reactions) {
        if (!m.validNode(r.node)) continue;
        addAt(t, position(m.NODE[r.node]), {r.R[1], r.R[2], r.R[3]}, {r.R[4], r.R[5], r.R[6]});
    }
    return t;
}

bool distributedLoadResultant(const Model& m, const TLOAD& l, std::array<double, 3>& force,
                              std::array<double, 3>& point, std::array<double, 3>& couple) {
    if (!m.validFrame(l.NUM)) return false;
    const TFRAME& f = m.FRAME[l.NUM];
    if (!m.validNode(f.I) || !m.validNode(f.J)) return false;
    const Vec a = position(m.NODE[f.I]), b = position(m.NODE[f.J]);
    // The direction the analysis and the export give the load.
    const FrameLoadResultant r = frameLoadResultant(m, l);
    force = {r.direction[0] * r.total, r.direction[1] * r.total, r.direction[2] * r.total};
    point = a;
    couple = {0, 0, 0};
    const double L = frameLength(m, l.NUM);
    if (L == 0) return true;
    const Vec e1 = {(b[0] - a[0]) / L, (b[1] - a[1]) / L, (b[2] - a[2]) / L};
    // Ends of one sign: the centroid of the trapezoid, inside the loaded range. Ends of opposite
    // signs: the middle of the range and the couple that is left about it (all of the load's
    // moment when its total is zero).
    const bool oneSign = !(l.F1 < 0 && l.F2 > 0) && !(l.F1 > 0 && l.F2 < 0);
    const double along = oneSign && r.total != 0 ? r.firstMoment / r.total : 0.5 * (l.RD1 + l.RD2) * L;
    for (std::size_t i = 0; i < 3; ++i) point[i] = a[i] + along * e1[i];
    if (!oneSign) {
        const Vec axis = cross(e1, r.direction);
        const double rest = r.firstMoment - along * r.total;
        couple = {axis[0] * rest, axis[1] * rest, axis[2] * rest};
    }
    return true;
}

Totals appliedLoadTotals(const Model& m, int KJ) {
    Totals t{};
    // A linear combination: its factored cases.
    if (const int c = KJ - m.NUM_CASE - 1; KJ > m.NUM_CASE && c < static_cast<int>(m.COMBO.size())) {
        if (m.COMBO[static_cast<std::size_t>(c)].TYPE != COMBO_ADD) return t;
        const std::vector<double> factors = linearCaseFactors(m, c);
        for (std::size_t k = 1; k < factors.size(); ++k) {
            if (factors[k] == 0) continue;
            const Totals one = appliedLoadTotals(m, static_cast<int>(k));
            for (std::size_t d = 1; d <= 6; ++d) t[d] += factors[k] * one[d];
        }
        return t;
    }
    const std::string& name = caseName(m, KJ);
    // The case's self-weight and area loads count with the loads typed.
    const std::vector<TLOAD> loads = loadsWithGenerated(m);
    for (std::size_t k = 1; k < loads.size(); ++k) {
        const TLOAD& l = loads[k];
        if (l.LCASE != name) continue;
        Vec force, point, couple;
        if (l.TY == LOAD_JOINT && m.validNode(l.NUM))
            addAt(t, position(m.NODE[l.NUM]), {l.F1, l.F2, l.F3}, {l.F4, l.F5, l.F6});
        else if (isMemberForceLoad(l.TY) && distributedLoadResultant(m, l, force, point, couple))
            addAt(t, point, force, couple);
    }
    return t;
}

}  // namespace kavrel
