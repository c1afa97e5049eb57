// Response spectrum functions and cases; see Spectrum.h.
#include "model/Spectrum.h"

#include <algorithm>
#include <cmath>

namespace kavrel {

// Evaluates response spectrum functions and checks the records that describe them. A table is
// interpolated, while the two code shapes are computed branch by branch from their corner periods,
// the elastic one scaled by this damping factor: 1 at 5 percent, 0.55 from about 28 percent on.
// The evaluation divides by parameters without testing them, so a function should pass
// spectrumFunctionRefusal first. Both refusal checks stop at the first problem and return it as
// text, or an empty string when there is none.
double dampingCorrection(double xiPercent) { return std::max(0.55, std::sqrt(10.0 / (5.0 + xiPercent))); }

namespace {

double tableValue(const std::vector<TSPECTRUM_POINT>& p, double T) {
    if (p.empty()) return 0;
    if (T <= p.front().T) return p.front().SA;
    if (T >= p.back().T) return p.back().SA;
    // Finds the first point beyond T. The two end tests guarantee that it exists and has a
    // predecessor, and with ascending periods the divisor below is positive. Between (0, 0.2) and
    // (0.5, 0.6), T = 0.25 gives s = 0.5 and 0.4.
    const auto hi = std::upper_bound(p.begin(), p.end(), T, [](double t, const TSPECTRUM_POINT& q) { return t < q.T; });
    const auto lo = hi - 1;
    const double s = (T - lo->T) / (hi->T - lo->T);
    return lo->SA + s * (hi->SA - lo->SA);
}

}  // namespace

// A type that is neither table nor elastic is evaluated as the design shape.
double spectralAcceleration(const TSPECTRUM_FUNCTION& f, double T) {
    if (f.TYPE == SPECTRUM_TABLE) return tableValue(f.POINTS, T);
    const double base = f.AG * f.S;
    if (f.TYPE == SPECTRUM_ELASTIC) {
        // With the default parameters base is 0.3 and the plateau 0.75; T = 1 then gives 0.75 *
        // 0.5 / 1 = 0.375.
        const double plateau = base * 2.5 * dampingCorrection(f.XI);
        if (T <= f.TB) return base * (1.0 + T / f.TB * (2.5 * dampingCorrection(f.XI) - 1.0));
        if (T <= f.TC) return plateau;
        if (T <= f.TD) return plateau * f.TC / T;
        return plateau * f.TC * f.TD / (T * T);
    }
    const double plateau = base * 2.5 / f.Q;
    // The lower bound leaves out the soil factor. With the defaults it is 0.05, which replaces the
    // 0.031 that the last branch gives at T = 4.
    const double floor = f.BETA * f.AG;
    if (T <= f.TB) return base * (2.0 / 3.0 + T / f.TB * (2.5 / f.Q - 2.0 / 3.0));
    if (T <= f.TC) return plateau;
    if (T <= f.TD) return std::max(plateau * f.TC / T, floor);
    return std::max(plateau * f.TC * f.TD / (T * T), floor);
}

namespace {

bool positive(double v) { return std::isfinite(v) && v > 0; }

}  // namespace

std::string spectrumFunctionRefusal(const TSPECTRUM_FUNCTION& f) {
    if (f.NAME.empty()) return "a response spectrum function has no name";
    const std::string what = "function " + f.NAME + ": ";
    if (f.TYPE == SPECTRUM_TABLE) {
        if (f.POINTS.empty()) return what + "the table has no point";
        for (std::size_t i = 0; i < f.POINTS.size(); ++i) {
            const TSPECTRUM_POINT& p = f.POINTS[i];
            if (!std::isfinite(p.T) || p.T < 0) return what + "a period must be a number not below 0";
            if (!std::isfinite(p.SA) || p.SA < 0) return what + "a spectral acceleration must be a number not below 0";
            // Equal periods are refused too.
            if (i > 0 && !(p.T > f.POINTS[i - 1].T)) return what + "the periods must ascend";
        }
        // A table returns here, so its unused code parameters may hold anything.
        return {};
    }
    if (f.TYPE != SPECTRUM_CODE && f.TYPE != SPECTRUM_ELASTIC) return what + "unknown type";
    const std::pair<const char*, double> values[] = {{"AG", f.AG}, {"S", f.S}, {"TB", f.TB}, {"TC", f.TC}, {"TD", f.TD}};
    for (const auto& [key, v] : values)
        if (!positive(v)) return what + key + " must be a number above 0";
    // With TB above 0 already established, the ordering keeps all three corner periods positive.
    if (!(f.TC > f.TB)) return what + "TC must be greater than TB";
    if (!(f.TD > f.TC)) return what + "TD must be greater than TC";
    if (f.TYPE == SPECTRUM_CODE) {
        if (!positive(f.Q)) return what + "Q must be a number above 0";
        if (!std::isfinite(f.BETA) || f.BETA < 0) return what + "BETA must be a number not below 0";
    } else if (!std::isfinite(f.XI) || f.XI < 0) {
        return what + "XI must be a number not below 0";
    }
    return {};
}

// Checks that the named functions exist, by exact name, but not whether they are usable
// themselves.
std::string spectrumCaseRefusal(const TSPECTRUM_CASE& c, const std::vector<TSPECTRUM_FUNCTION>& functions) {
    if (c.NAME.empty()) return "a response spectrum case has no name";
    const std::string what = "response spectrum case " + c.NAME + ": ";
    bool loaded = false;
    static const char* const dirs[] = {"X", "Y", "Z"};
    for (int d = 0; d < 3; ++d) {
        const auto i = static_cast<std::size_t>(d);
        // The scale factor of an unloaded direction is not checked.
        if (c.FUNC[i].empty()) continue;
        loaded = true;
        const bool known = std::any_of(functions.begin(), functions.end(),
                                       [&](const TSPECTRUM_FUNCTION& f) { return f.NAME == c.FUNC[i]; });
        if (!known) return what + "no response spectrum function is named " + c.FUNC[i];
        if (!std::isfinite(c.SF[i])) return what + "the scale factor of direction " + dirs[d] + " is not a number";
    }
    if (!loaded) return what + "no direction is loaded";
    if (c.MODAL != MODAL_CQC && c.MODAL != MODAL_SRSS) return what + "unknown modal combination";
    if (c.DIRCOMB != DIRECTIONAL_SRSS && c.DIRCOMB != DIRECTIONAL_100_30) return what + "unknown directional combination";
    // The finite test is needed because NaN would pass both comparisons.
    if (!std::isfinite(c.DAMP) || c.DAMP < 0 || c.DAMP >= 1) return what + "the damping ratio must be at least 0 and below 1";
    if (c.MODES < 0) return what + "the number of modes must not be negative";
    return {};
}

// Any other value gets the word of the design shape, matching how spectralAcceleration treats it.
const char* spectrumTypeWord(int type) {
    switch (type) {
        case SPECTRUM_ELASTIC: return "ELASTIC";
        case SPECTRUM_TABLE: return "TABLE";
        default: return "CODE";
    }
}

// Values other than MODAL_SRSS all read as CQC, so an invalid one is not visible here;
// spectrumCaseRefusal reports it.
const char* modalCombinationWord(int modal) { return modal == MODAL_SRSS ? "SRSS" : "CQC"; }

const char* directionalCombinationWord(int dircomb) { return dircomb == DIRECTIONAL_100_30 ? "100/30" : "SRSS"; }

}  // namespace kavrel
