// The text of the result tables shown by the Show Table window and `kavrel-batch tables`:
// node displacements, member end forces and support reactions in fixed-width columns, values
// as "%0.4E" right-aligned (a longer text is not cut), numbers with a point as separator.
#pragma once

#include <string>
#include <vector>

#include "analysis/ModalAnalysis.h"
#include "analysis/Reactions.h"
#include "model/Model.h"

namespace kavrel {

// `text` preceded by blanks up to `width` characters.
std::string tableCell(const std::string& text, int width);

// The title line's text for load case `caseName`: `title`, then "   Load Case: NAME" unless the
// name is empty.
std::string tableTitle(const std::string& title, const std::string& caseName);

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
