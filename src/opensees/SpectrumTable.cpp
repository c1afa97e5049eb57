// The table of modal base shears; see SpectrumTable.h.
#include "opensees/SpectrumTable.h"

namespace kavrel {

ResultTable spectrumTable(const std::vector<SpectrumFileLine>& lines, const std::string& only) {
    ResultTable t;
    t.key = "spectrum";
    t.title = only.empty() ? "Modal Base Shears   Response Spectrum Cases" : "Modal Base Shears   Response Spectrum Case: " + only;
    t.columns = {{"Case", ""}, {"Mode", ""}, {"T", "s"}, {"VX", "N"}, {"VY", "N"}, {"VZ", "N"}};
    for (const SpectrumFileLine& l : lines) {
        if (!only.empty() && l.name != only) continue;
        std::vector<TableCell> row = {textCell(l.name), l.K > 0 ? integerCell(l.K) : textCell("Total"),
                                      l.K > 0 ? numberCell(l.T) : textCell("")};
        for (const double v : l.V) row.push_back(numberCell(v));
        t.rows.push_back(std::move(row));
    }
    t.notes = {"Each mode's base shear along a direction under the excitation along it; Total: the modes combined as "
               "the case combines them (no sign)."};
    return t;
}

}  // namespace kavrel
