// Response spectrum functions and response spectrum cases: the records the model keeps, the
// spectral acceleration a function gives at a period, and the checks of both records.
//
// A function gives the spectral acceleration Sa (in g) at a period T (s):
//   - SPECTRUM_CODE: the design spectrum of the common European code for elastic analysis with
//     a behaviour factor q (ag in g, soil factor S, corner periods TB < TC < TD, lower bound
//     factor beta):
//         0  <= T <= TB:  ag S (2/3 + T/TB (2.5/q - 2/3))
//         TB <= T <= TC:  ag S 2.5/q
//         TC <= T <= TD:  max(ag S 2.5/q TC/T,         beta ag)
//         TD <= T:        max(ag S 2.5/q TC TD / T^2,  beta ag)
//   - SPECTRUM_ELASTIC: the elastic spectrum of the same code, with the damping correction
//     eta = sqrt(10 / (5 + xi)) >= 0.55 (xi the viscous damping in percent):
//         0  <= T <= TB:  ag S (1 + T/TB (2.5 eta - 1))
//         TB <= T <= TC:  ag S 2.5 eta
//         TC <= T <= TD:  ag S 2.5 eta TC/T
//         TD <= T:        ag S 2.5 eta TC TD / T^2
//   - SPECTRUM_TABLE: points (T, Sa) with ascending periods, linear between them; before the
//     first point the first value, after the last the last value.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kavrel {

inline constexpr int SPECTRUM_CODE = 1;
inline constexpr int SPECTRUM_ELASTIC = 2;
inline constexpr int SPECTRUM_TABLE = 3;

// The acceleration of gravity in the model's units, mm/s^2: spectral accelerations are in g.
inline constexpr double GRAVITY_MM_S2 = 9806.65;

struct TSPECTRUM_POINT {
    double T = 0;    // period, s
    double SA = 0;   // spectral acceleration, g

    bool operator==(const TSPECTRUM_POINT&) const = default;
};

struct TSPECTRUM_FUNCTION {
    std::string NAME;
    std::int32_t TYPE = SPECTRUM_CODE;
    // The code shapes (SPECTRUM_CODE, SPECTRUM_ELASTIC).
    double AG = 0.25, S = 1.2, TB = 0.15, TC = 0.5, TD = 2.0;
    double Q = 1.5, BETA = 0.2;     // SPECTRUM_CODE
    double XI = 5;                  // SPECTRUM_ELASTIC: viscous damping, percent
    // SPECTRUM_TABLE.
    std::vector<TSPECTRUM_POINT> POINTS;

    bool operator==(const TSPECTRUM_FUNCTION&) const = default;
};

// How the peak responses of the modes are combined.
inline constexpr int MODAL_CQC = 1;
inline constexpr int MODAL_SRSS = 2;
// How the responses to the three directions are combined.
inline constexpr int DIRECTIONAL_SRSS = 1;
inline constexpr int DIRECTIONAL_100_30 = 2;

// A response spectrum case: for each global direction X, Y, Z (index 0, 1, 2) a function by name
// (empty: that direction is not loaded) and its scale factor.
struct TSPECTRUM_CASE {
    std::string NAME;
    std::array<std::string, 3> FUNC{};
    std::array<double, 3> SF{1, 1, 1};
    std::int32_t MODAL = MODAL_CQC;
    double DAMP = 0.05;             // damping ratio of the CQC correlation
    std::int32_t DIRCOMB = DIRECTIONAL_SRSS;
    std::int32_t MODES = 0;         // the first N modes of the modal analysis; 0: all of them

    bool operator==(const TSPECTRUM_CASE&) const = default;
};

// Sa(T) in g. T must be finite and not negative (checked by the caller: periods are).
double spectralAcceleration(const TSPECTRUM_FUNCTION& f, double T);

// The damping correction factor of the elastic code shape: sqrt(10 / (5 + xi)), at least 0.55.
double dampingCorrection(double xiPercent);

// Why a function cannot be used ("function EC8: TC must be greater than TB"), empty when it can:
// a name, finite and positive parameters (beta and the table's values may be 0), TB < TC < TD,
// a table with at least one point, periods not negative and strictly ascending.
std::string spectrumFunctionRefusal(const TSPECTRUM_FUNCTION& f);

// Why a case cannot be used with these functions, empty when it can: a name, at least one loaded
// direction, every named function among `functions`, finite scale factors, a damping ratio in
// [0, 1), modes not negative.
std::string spectrumCaseRefusal(const TSPECTRUM_CASE& c, const std::vector<TSPECTRUM_FUNCTION>& functions);

// "CODE", "ELASTIC", "TABLE"; "CQC", "SRSS"; "SRSS", "100/30" (the file's and the windows' words).
const char* spectrumTypeWord(int type);
const char* modalCombinationWord(int modal);
const char* directionalCombinationWord(int dircomb);

}  // namespace kavrel
