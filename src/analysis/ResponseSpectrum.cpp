// The arithmetic of the response spectrum analysis; see ResponseSpectrum.h.
#include "analysis/ResponseSpectrum.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/NumberFormat.h"

namespace kavrel {

double cqcCorrelation(double omegaI, double omegaJ, double xi) {
    if (omegaI == omegaJ) return 1;
    const double r = omegaI / omegaJ;
    const double xi2 = xi * xi;
    const double den = (1 - r * r) * (1 - r * r) + 4 * xi2 * r * (1 + r) * (1 + r);
    return 8 * xi2 * (1 + r) * r * std::sqrt(r) / den;
}

std::vector<double> combineModalPeaks(const std::vector<std::vector<double>>& modal, const std::vector<double>& omega,
                                      int method, double xi) {
    return combineModalPeaks(modal, std::vector<double>(modal.size(), 1.0), omega, method, xi);
}

std::vector<double> combineModalPeaks(const std::vector<std::vector<double>>& modal, const std::vector<double>& scale,
                                      const std::vector<double>& omega, int method, double xi) {
    if (modal.empty()) return {};
    const std::size_t n = modal.size();
    const std::size_t entries = modal.front().size();
    std::vector<double> sum(entries, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        const double si = scale[i] * scale[i];
        for (std::size_t e = 0; e < entries; ++e) sum[e] += si * modal[i][e] * modal[i][e];
        if (method == MODAL_SRSS) continue;
        for (std::size_t j = i + 1; j < n; ++j) {
            const double f = 2 * cqcCorrelation(omega[i], omega[j], xi) * scale[i] * scale[j];
            if (f == 0) continue;
            const auto& a = modal[i];
            const auto& b = modal[j];
            for (std::size_t e = 0; e < entries; ++e) sum[e] += f * a[e] * b[e];
        }
    }
    for (double& s : sum) s = std::sqrt(std::max(0.0, s));
    return sum;
}

std::vector<double> combineDirections(const std::array<std::vector<double>, 3>& peaks, int method) {
    std::size_t entries = 0;
    for (const auto& p : peaks) entries = std::max(entries, p.size());
    std::vector<double> out(entries, 0.0);
    const auto at = [&](int d, std::size_t e) {
        const auto& p = peaks[static_cast<std::size_t>(d)];
        return p.empty() ? 0.0 : std::abs(p[e]);
    };
    for (std::size_t e = 0; e < entries; ++e) {
        const double x = at(0, e), y = at(1, e), z = at(2, e);
        if (method == DIRECTIONAL_100_30)
            out[e] = std::max({x + 0.3 * (y + z), y + 0.3 * (x + z), z + 0.3 * (x + y)});
        else
            out[e] = std::sqrt(x * x + y * y + z * z);
    }
    return out;
}

double participationFactor(const std::vector<double>& phi, const std::vector<double>& mass, int d) {
    double num = 0, den = 0;
    const std::size_t neq = std::min(phi.size(), mass.size());
    for (std::size_t i = 1; i < neq; ++i) den += mass[i] * phi[i] * phi[i];
    for (std::size_t i = 1 + static_cast<std::size_t>(d); i < neq; i += 6) num += mass[i] * phi[i];
    return den > 0 ? num / den : 0;
}

double modalPeakScale(double gamma, double omega2, const TSPECTRUM_FUNCTION& f, double scale) {
    const double T = 2 * std::numbers::pi / std::sqrt(omega2);
    return gamma * scale * spectralAcceleration(f, T) * GRAVITY_MM_S2 / omega2;
}

std::string massParticipationWarning(const TSPECTRUM_CASE& c, const std::vector<ModeSummary>& modes, int modesUsed) {
    static const char* const dirs[] = {"X", "Y", "Z"};
    std::string out;
    const int used = std::min<int>(modesUsed, static_cast<int>(modes.size()));
    for (int d = 0; d < 3; ++d) {
        const auto i = static_cast<std::size_t>(d);
        if (c.FUNC[i].empty() || c.SF[i] == 0) continue;
        const double held = used > 0 ? modes[static_cast<std::size_t>(used - 1)].sum[i] : 0.0;
        if (held >= 0.9) continue;
        if (out.empty())
            out = "response spectrum case " + c.NAME + ": the " + std::to_string(used) + (used == 1 ? " mode used holds " : " modes used hold ");
        else
            out += ", ";
        out += formatF(held * 100, 1) + " % of the mass in " + dirs[d];
    }
    if (!out.empty()) out += " (below 90 %): ask for more modes";
    return out;
}

}  // namespace kavrel
