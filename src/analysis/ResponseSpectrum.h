// The arithmetic of the response spectrum analysis: the peak response of each mode to a
// spectrum, the combination of the modes' peaks (CQC or SRSS), the combination of the
// directions (SRSS or the 100/30 rule), and the warning when the modes used hold too little of
// the mass in a loaded direction.
//
// A mode n with circular frequency omega_n and shape phi_n answers a ground acceleration along
// global direction d with the peak displacements
//
//     u_n = Gamma_nd * Sa(T_n) * g / omega_n^2 * phi_n,    Gamma_nd = phi_n' M r_d / phi_n' M phi_n
//
// (r_d one on every translation along d, M the lumped mass diagonal, Sa in g, g = 9806.65 mm/s^2,
// T_n = 2 pi / omega_n). Every response the analysis reports (displacements, member end forces,
// reactions) is linear in u, so it is worked out from u_n mode by mode and the modes' values
// combined entry by entry. Peaks have no sign.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "analysis/ModalAnalysis.h"
#include "model/Spectrum.h"

namespace kavrel {

// The CQC correlation coefficient of two modes with the same damping ratio xi:
//     rho = 8 xi^2 (1 + r) r^1.5 / ((1 - r^2)^2 + 4 xi^2 r (1 + r)^2),   r = omega_i / omega_j
// 1 for equal frequencies; 0 for xi = 0 and different frequencies.
double cqcCorrelation(double omegaI, double omegaJ, double xi);

// Peaks of every entry from the modes' values: modal[n][e] is entry e's value in mode n (with
// its sign), omega[n] mode n's circular frequency. MODAL_SRSS: sqrt(sum_n v_n^2); MODAL_CQC:
// sqrt(sum_i sum_j rho_ij v_i v_j) (never below 0: a rounding below zero gives 0).
std::vector<double> combineModalPeaks(const std::vector<std::vector<double>>& modal, const std::vector<double>& omega,
                                      int method, double xi);
// The same with mode n's values taken times scale[n] (the modes' responses to a unit shape, each
// scaled to its peak), without copying them.
std::vector<double> combineModalPeaks(const std::vector<std::vector<double>>& modal, const std::vector<double>& scale,
                                      const std::vector<double>& omega, int method, double xi);

// Peaks of every entry from the peaks of the three directions (an empty vector: a direction not
// loaded). DIRECTIONAL_SRSS: sqrt(X^2 + Y^2 + Z^2); DIRECTIONAL_100_30: the largest of
// X + 0.3 Y + 0.3 Z, 0.3 X + Y + 0.3 Z and 0.3 X + 0.3 Y + Z.
std::vector<double> combineDirections(const std::array<std::vector<double>, 3>& peaks, int method);

// Gamma_nd of the mode shape `phi` (indexed 1..NEQ, six equations per node, the translation
// along d on equation (k - 1) * 6 + 1 + d) with the mass diagonal `mass` (same layout);
// direction d = 0, 1, 2 for X, Y, Z. 0 for a shape without mass.
double participationFactor(const std::vector<double>& phi, const std::vector<double>& mass, int d);

// The factor that turns the shape into its peak displacements: Gamma * Sa * g / omega^2, with
// Sa = scale * spectralAcceleration(f, 2 pi / omega).
double modalPeakScale(double gamma, double omega2, const TSPECTRUM_FUNCTION& f, double scale);

// The warning for a case whose first `modesUsed` modes hold less than 90 % of the mass in a
// loaded direction, e.g. "response spectrum case EQX: the 6 modes used hold 84.2 % of the mass
// in X (below 90 %): ask for more modes"; empty when every loaded direction reaches 90 %.
std::string massParticipationWarning(const TSPECTRUM_CASE& c, const std::vector<ModeSummary>& modes, int modesUsed);

}  // namespace kavrel
