// The result tables of the Show Table window and `kavrel-batch tables` (node displacements,
// member end forces, support reactions, modes): as table values (ResultTable.h) for the grid and
// CSV, and as the fixed-width text made from those values, "%0.4E" right-aligned (a longer text
// is not cut), numbers with a point as separator.
#pragma once

#include <string>
#include <vector>

#include "analysis/Buckling.h"
#include "analysis/ModalAnalysis.h"
#include "analysis/Reactions.h"
#include "model/Model.h"
#include "opensees/ResultTable.h"

namespace kavrel {

// `text` preceded by blanks up to `width` characters.
std::string tableCell(const std::string& text, int width);

// The title line's text for load case `caseName`: `title`, then "   Load Case: NAME" unless the
// name is empty.
std::string tableTitle(const std::string& title, const std::string& caseName);

// The tables as values. Titles name the case (tableTitle). Units: mm, rad, N, N mm, s, Hz.
//   nodes:     Node, UX UY UZ (mm) = MX MY MZ, RX RY RZ (rad); a row per node as in the text.
//   frames:    Frame, End ("I"/"J"), P V2 V3 (N), T M2 M3 (N mm); per frame the end I row and
//              the end J row with the signs of frameTableLines; both rows carry the frame number.
//   reactions: Node, FX FY FZ (N), MX MY MZ (N mm); then two totals rows, "Sum of reactions" and
//              "Sum of loads", with notes saying what they are.
//   modes:     Mode, T (s), f (Hz), omega (rad/s), the ratios MX MY MZ and SumMX SumMY SumMZ
//              (shown "%0.4F").
ResultTable nodeTable(const Model& m, const std::string& caseName = {});
ResultTable frameTable(const Model& m, const std::string& caseName = {});
ResultTable reactionTable(const Model& m, int KJ, const std::vector<Reaction>& reactions,
                          const std::string& caseName = {});
ResultTable modeTable(const std::vector<ModeSummary>& modes);

// The buckling factors of buckling.out: "Mode", "Factor"; the run's note (missing or negative
// factors) as the table's note.
ResultTable bucklingTable(const std::vector<BucklingSummary>& modes, const std::string& note);

// 97 dashes, "  Nodal Displacement" with the case (tableTitle) filled to 53 characters, dashes,
// the heading, dashes, then one row per node (every node, or the selected ones in selection
// order): the number in 8 columns, MX, MY, MZ, RX, RY, RZ in 15 each.
std::vector<std::string> nodeTableLines(const Model& m, const std::string& caseName = {});

// 102 dashes, "  Frame Inter-Force" with the case filled to 102 characters, dashes, the heading,
// dashes, then two rows
// per frame (every frame, or the selected ones in selection order):
//   end I: number, "I", -F1, F3, F2, -F4, F6, F5
//   end J: "_",    "J", F7, -F9, -F8, F10, -F12, -F11
// with Fj = FF6[j] as read from the frame file, columns of 6, 6 and 15.
std::vector<std::string> frameTableLines(const Model& m, const std::string& caseName = {});

// The node table's layout for the reactions of load case KJ (FX FY FZ MX MY MZ), then the sum
// of the reactions and the sum of the applied loads of the case (moments about the global
// origin), which balance.
std::vector<std::string> reactionTableLines(const Model& m, int KJ, const std::vector<Reaction>& reactions,
                                            const std::string& caseName = {});

// 128 dashes, "  Modes" (128 characters), dashes, the heading, dashes, then one row per mode:
// its number in 6 columns, then T (s), f (Hz), omega (rad/s), the effective modal mass ratios
// MX, MY, MZ and their running sums, 13 columns each ("%0.4E" for the first three, "%0.4F" for
// the ratios).
std::vector<std::string> modeTableLines(const std::vector<ModeSummary>& modes);

}  // namespace kavrel
