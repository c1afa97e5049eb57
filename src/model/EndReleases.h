// Frame end releases and joint springs as words and checks: the names of the six end actions,
// the text of a frame's releases (as the model file and the Frame Properties window show it),
// the truss-member set, and the release sets that leave a member unstable by itself.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "model/Records.h"

namespace kavrel {

// End action d (1..6, FF6 order at either end): "P", "V2", "V3", "T", "M2", "M3".
const char* releaseWord(int d);
// The end action (1..6) a word names, case ignored; 0 for any other word.
int releaseAction(std::string_view word);

// Whether an end action of the frame (1..12) can take a partial-fixity spring: the moments
// M2 and M3 (5, 6, 11, 12).
inline bool releaseTakesSpring(int e) { return e == 5 || e == 6 || e == 11 || e == 12; }

bool hasReleases(const TFRAME& f);
bool hasSprings(const TNODE& n);
// Whether end action e (1..12) of the frame is free of its node (released, no spring).
inline bool fullyReleased(const TFRAME& f, int e) {
    return f.REL[static_cast<std::size_t>(e)] == 1 && !(f.RELK[static_cast<std::size_t>(e)] > 0);
}

// The releases of end 0 (node I) or 1 (node J) as a list of words, moments first:
// "M2,M3,T" (empty when nothing is released there).
std::string releaseList(const TFRAME& f, int end);

// The partial-fixity keys of the released moments that have a spring, "KI2=... KJ3=..."
// (KI2/KI3 at node I, KJ2/KJ3 at node J), each value in the shortest form that reads back
// exactly; empty when there is none.
std::array<std::string, 4> releaseSpringKeys();   // "KI2", "KI3", "KJ2", "KJ3"
int releaseSpringAction(int key);                  // key 0..3 -> 5, 6, 11, 12

// A number in the shortest form that reads back as itself, exponent in capitals ("2.5E+10").
std::string shortestNumber(double v);

// Sets a truss member's releases: M2 and M3 at both ends and the torque at node J.
void setTrussReleases(TFRAME& f);

// Why the release set of a frame leaves the member unstable by itself (its axial force, its
// torque or both its shears in one plane released at both ends), or empty.
std::string releaseRefusal(const TFRAME& f);

}  // namespace kavrel
