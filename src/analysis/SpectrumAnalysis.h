// The response spectrum cases of a model worked out from its modes: the peak displacements,
// member end forces and reactions of each case, and the modal base shears.
//
// For every mode used, the response to its shape alone (displacements, member end forces as the
// frame file has them, reactions: CALC_FRAME_DEFORMATION, CALC_FRAME_INTER_FORCE without loads,
// computeReactions) is worked out once; a direction's modal value of every entry is that
// response times the mode's peak scale for the direction (ResponseSpectrum.h), the modes are
// combined entry by entry (CQC or SRSS), then the directions (SRSS or 100/30). The peaks sit in
// the layout of packCaseResults (CombinationResults.h), so the result files are written the way
// a load case's are.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "analysis/ElementStiffness.h"
#include "analysis/ModalAnalysis.h"
#include "analysis/Reactions.h"
#include "model/Model.h"

namespace kavrel {

// One mode's share of a case: its base shear along X, Y and Z (N) under the excitation along
// that direction: effective modal mass times SF Sa(T) g.
struct ModalBaseShear {
    int K = 0;          // mode
    double T = 0;       // period, s
    std::array<double, 3> V{};
};

struct SpectrumCaseResult {
    std::string name;
    int modesUsed = 0;
    std::vector<double> peaks;                 // packCaseResults layout; peaks have no sign
    std::vector<ModalBaseShear> modal;         // per mode used
    std::array<double, 3> baseShear{};         // the modes' base shears combined, per direction
    std::string warning;                       // massParticipationWarning; empty when none
};

// The cases of m.SPECTRUM_CASE from `modal` (computeModes on `m`, which it leaves prepared:
// sections derived, free nodes restrained) and the mass diagonal the modes were computed with.
// `reactionNodes` receives the nodes of the reaction entries, in order. Raises ELoadError for a
// case that cannot be used (spectrumCaseRefusal). Leaves DD6/FF6 of the last mode in the frames.
std::vector<SpectrumCaseResult> computeSpectrumCases(Model& m, ElementWork& work, const ModalResult& modal,
                                                     const std::vector<double>& mass, std::vector<int>& reactionNodes);

}  // namespace kavrel
