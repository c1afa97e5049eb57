// Frame assignments: the local-axis angle of the selected frames, and selection by section.
#pragma once

#include <vector>

#include "workspace/Workspace.h"

namespace kavrel {

// Sets ANG of every selected frame to value (or, with rotate, adds value to it, with no
// reduction to a range) and recomputes its local axes; empties the frame selection, switches
// the local-axis display on and redraws.
void ASSIGN_FRAME_ANGLE(Workspace& ws, bool rotate, double value);

// Replaces the frame selection by every frame whose section is one of sections (section
// numbers; numbers outside 1..NUM_SEC select nothing), in ascending frame number; the DEL
// flags of all frames are left clear. Redraws.
void SELECT_BY_SECTIONS(Workspace& ws, const std::vector<int>& sections);

}  // namespace kavrel
