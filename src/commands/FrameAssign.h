// Frame assignments: the local-axis angle of the selected frames, and selection by section.
#pragma once

#include <array>
#include <cstdint>
#include <string>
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

// End releases to give the selected frames: REL and RELK as TFRAME holds them (FF6 order,
// 1..6 at node I, 7..12 at node J; a spring only on a released M2 or M3).
struct FrameReleases {
    std::array<std::int32_t, 13> REL{};
    std::array<double, 13> RELK{};
};

// The releases of the first selected frame (none without a selection).
FrameReleases releasesOfFirstSelected(const Model& m);

// Why the releases cannot be given ("" when they can): a negative or non-finite spring, a
// spring on an action that is not a released moment, or a set that leaves a member unstable by
// itself (named by the first selected frame), or no frame selected.
std::string frameReleaseRefusal(const Model& m, const FrameReleases& r);

// Gives every selected frame the releases (replacing the ones it had), empties the frame
// selection and redraws, as one undo step; or, when frameReleaseRefusal refuses, changes nothing and returns the
// reason.
std::string ASSIGN_FRAME_RELEASES(Workspace& ws, const FrameReleases& r);

}  // namespace kavrel
