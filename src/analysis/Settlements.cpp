// Support settlements as equivalent loads; see Settlements.h.
#include "analysis/Settlements.h"

#include <cmath>

#include "analysis/AnalysisErrors.h"
#include "analysis/ElementStiffness.h"
#include "base/CheckedMath.h"

namespace kavrel {

std::vector<double> caseSettlements(const Model& m, const std::string& name) {
    std::vector<double> d;
    for (int r = 1; r <= m.NUM_LOAD; ++r) {
        const TLOAD& l = m.LOAD[static_cast<std::size_t>(r)];
        if (l.TY != LOAD_DISPLACEMENT || l.LCASE != name) continue;
        if (!m.validNode(l.NUM))
            throw ELoadError("Settlement record " + std::to_string(r) + " of case " + name + ": node " +
                             std::to_string(l.NUM) + " does not exist");
        const double v[6] = {l.F1, l.F2, l.F3, l.F4, l.F5, l.F6};
        const TNODE& n = m.NODE[static_cast<std::size_t>(l.NUM)];
        for (int k = 1; k <= 6; ++k) {
            const double value = v[k - 1];
            if (value == 0) continue;
            if (n.FIX[static_cast<std::size_t>(k)] != 1)
                throw ELoadError("Settlement record " + std::to_string(r) + " of case " + name + ": node " +
                                 std::to_string(l.NUM) + " is free in " + dofName(k) +
                                 "; a settlement moves a restrained direction (restrain it, or remove the settlement)");
            if (d.empty()) d.assign(static_cast<std::size_t>(m.NUM_NODE) * 6 + 1, 0.0);
            d[static_cast<std::size_t>(l.NUM - 1) * 6 + static_cast<std::size_t>(k)] += value;
        }
    }
    return d;
}

void addSettlementLoads(const Model& m, const std::string& name, std::vector<double>& F) {
    const std::vector<double> d = caseSettlements(m, name);
    if (d.empty()) return;
    const auto settled = [&](int node) {
        const std::size_t e = static_cast<std::size_t>(node - 1) * 6;
        for (std::size_t k = 1; k <= 6; ++k)
            if (d[e + k] != 0) return true;
        return false;
    };
    ElementWork w;
    for (int f = 1; f <= m.NUM_FRAME; ++f) {
        const TFRAME& fr = m.FRAME[static_cast<std::size_t>(f)];
        if (!settled(fr.I) && !settled(fr.J)) continue;
        FORM_FRAME_STIFF(m, f, w);
        FORM_T1_MATRIX(m, f, w);
        FORM_TKT_MATRIX(12, 12, w.LOCAL_STIFF, w.ELEM_GLOBAL_STIFF, w.TRANSF_MATRIX);
        const std::size_t ends[2] = {static_cast<std::size_t>(fr.I - 1) * 6, static_cast<std::size_t>(fr.J - 1) * 6};
        const int nodes[2] = {fr.I, fr.J};
        double de[13] = {};
        for (std::size_t e = 0; e < 2; ++e)
            for (std::size_t k = 1; k <= 6; ++k) de[e * 6 + k] = d[ends[e] + k];
        for (int i = 1; i <= 12; ++i) {
            const std::size_t e = static_cast<std::size_t>(i - 1) / 6;
            const int k = (i - 1) % 6 + 1;
            if (m.NODE[static_cast<std::size_t>(nodes[e])].FIX[static_cast<std::size_t>(k)] == 1) continue;
            double sum = 0;
            for (int j = 1; j <= 12; ++j) sum += w.ELEM_GLOBAL_STIFF(i, j) * de[j];
            F[ends[e] + static_cast<std::size_t>(k)] -= checkedResult(sum);
        }
    }
    for (std::size_t e = 1; e < d.size() && e < F.size(); ++e)
        if (d[e] != 0) F[e] = d[e];
}

}  // namespace kavrel
