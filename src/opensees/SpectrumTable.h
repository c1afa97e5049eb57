// The table of modal base shears of the response spectrum cases (spectrum.out): one row per
// case and mode, then per case its combined total.
#pragma once

#include <string>
#include <vector>

#include "analysis/SpectrumAnalysis.h"
#include "opensees/ResultTable.h"

namespace kavrel {

// Rows "Case, Mode, T (s), VX (N), VY (N), VZ (N)" of every line of `lines` whose case is
// `only` (all when empty); the TOTAL lines' mode reads "Total" and their period is left empty.
ResultTable spectrumTable(const std::vector<SpectrumFileLine>& lines, const std::string& only = {});

}  // namespace kavrel
