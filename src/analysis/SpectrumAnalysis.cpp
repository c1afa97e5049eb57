// The response spectrum cases from the modes; see SpectrumAnalysis.h.
#include "analysis/SpectrumAnalysis.h"

#include <algorithm>
#include <cmath>

#include "analysis/AnalysisErrors.h"
#include "analysis/CombinationResults.h"
#include "analysis/MemberForces.h"
#include "analysis/ResponseSpectrum.h"

namespace kavrel {

namespace {

const TSPECTRUM_FUNCTION& functionNamed(const Model& m, const std::string& name) {
    for (const TSPECTRUM_FUNCTION& f : m.SPECTRUM_FUNCTION)
        if (f.NAME == name) return f;
    throw ELoadError("no response spectrum function is named " + name);
}

}  // namespace

std::vector<SpectrumCaseResult> computeSpectrumCases(Model& m, ElementWork& work, const ModalResult& modal,
                                                     const std::vector<double>& mass, std::vector<int>& reactionNodes) {
    for (const TSPECTRUM_FUNCTION& f : m.SPECTRUM_FUNCTION)
        if (const std::string why = spectrumFunctionRefusal(f); !why.empty()) throw ELoadError("Response spectrum " + why);
    for (const TSPECTRUM_CASE& c : m.SPECTRUM_CASE)
        if (std::string why = spectrumCaseRefusal(c, m.SPECTRUM_FUNCTION); !why.empty()) {
            why[0] = 'R';
            throw ELoadError(why);
        }
    // The response of every mode's shape, once.
    std::vector<std::vector<double>> response;
    std::vector<double> omega;
    reactionNodes.clear();
    for (const Mode& mode : modal.modes) {
        CALC_FRAME_DEFORMATION(m, mode.shape, work);
        CALC_FRAME_INTER_FORCE(m, work, 0);
        const std::vector<Reaction> reactions = computeReactions(m, 0, work);
        if (response.empty())
            for (const Reaction& r : reactions) reactionNodes.push_back(r.node);
        response.push_back(packCaseResults(m, mode.shape, reactions));
        omega.push_back(std::sqrt(mode.omega2));
    }
    std::vector<SpectrumCaseResult> results;
    for (const TSPECTRUM_CASE& c : m.SPECTRUM_CASE) {
        SpectrumCaseResult& r = results.emplace_back();
        r.name = c.NAME;
        const int computed = static_cast<int>(modal.modes.size());
        r.modesUsed = c.MODES > 0 ? std::min(c.MODES, computed) : computed;
        const std::size_t used = static_cast<std::size_t>(r.modesUsed);
        std::vector<ModeSummary> summaries(modal.modes.begin(), modal.modes.end());
        r.warning = massParticipationWarning(c, summaries, r.modesUsed);
        const std::vector<std::vector<double>> modes(response.begin(), response.begin() + static_cast<std::ptrdiff_t>(used));
        const std::vector<double> w(omega.begin(), omega.begin() + static_cast<std::ptrdiff_t>(used));
        r.modal.resize(used);
        std::array<std::vector<double>, 3> directions;
        for (int d = 0; d < 3; ++d) {
            const auto di = static_cast<std::size_t>(d);
            for (std::size_t n = 0; n < used; ++n) {
                r.modal[n].K = modal.modes[n].K;
                r.modal[n].T = modal.modes[n].T;
            }
            if (c.FUNC[di].empty()) continue;
            const TSPECTRUM_FUNCTION& f = functionNamed(m, c.FUNC[di]);
            std::vector<double> scale(used), shear(used);
            for (std::size_t n = 0; n < used; ++n) {
                const Mode& mode = modal.modes[n];
                const double gamma = participationFactor(mode.shape, mass, d);
                scale[n] = modalPeakScale(gamma, mode.omega2, f, c.SF[di]);
                // Base shear along d: omega^2 times the inertia forces' sum, scale * omega^2 * phi' M r_d.
                double mr = 0;
                for (std::size_t e = 1 + di; e < mode.shape.size() && e < mass.size(); e += 6) mr += mass[e] * mode.shape[e];
                shear[n] = scale[n] * mode.omega2 * mr;
                r.modal[n].V[di] = shear[n];
            }
            directions[di] = combineModalPeaks(modes, scale, w, c.MODAL, c.DAMP);
            // The combined base shear: the modes' shears as entries of one response.
            std::vector<std::vector<double>> each(used, std::vector<double>(1));
            for (std::size_t n = 0; n < used; ++n) each[n][0] = shear[n];
            if (used > 0) r.baseShear[di] = combineModalPeaks(each, w, c.MODAL, c.DAMP)[0];
        }
        r.peaks = combineDirections(directions, c.DIRCOMB);
    }
    return results;
}

}  // namespace kavrel
