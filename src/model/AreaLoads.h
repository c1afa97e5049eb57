// Floor area loads (TAREA_LOAD): the checks of a panel, the frame loads an area load means, and
// the panels a set of frames encloses.
//
// A panel is a closed loop of frames in one horizontal plane, given by its corner nodes in order
// (either way round): consecutive nodes, and the last and the first, are the two ends of a frame,
// and the loop is convex (a node on a straight edge, where a beam is split, is allowed). Its load
// Q (N/mm2, as a UZ value: negative is downward) goes to the edge frames as UZ frame loads over
// ranges (linear between breakpoints):
//   two-way: every point of the panel is carried by the nearest edge (measured to the edge's
//     line). On a rectangle this is the 45 degree rule (triangles on the short sides,
//     trapezoids on the long ones); on any convex panel its parts are bounded by the bisectors
//     of the corners. At a point of an edge the load per unit length is Q times the depth of
//     the edge's part there, measured square to the edge.
//   one-way along X or Y: the panel is cut into strips along that direction, and each strip
//     puts half its load on each of the two edges it ends on; edges along the direction carry
//     nothing. On a rectangle the two edges across the direction carry Q x span / 2 each.
// Either way the frame loads add up to Q times the panel's area.
#pragma once

#include <string>
#include <vector>

#include "model/Model.h"

namespace kavrel {

// The lowest-numbered frame joining nodes a and b (either way round), or 0.
int frameJoining(const Model& m, int a, int b);

// Why these nodes are no panel: fewer than three, a node that does not exist or is given twice,
// nodes not in one horizontal plane, two consecutive nodes no frame joins (not a closed loop of
// frames), a loop that is not convex or encloses no area. Empty when they are a panel.
std::string areaPanelRefusal(const Model& m, const std::vector<int>& nodes);

// Why the area load cannot be: its panel (above), a load case that does not exist, a value that
// is not finite, an unknown distribution, a one-way load without its direction X or Y. Empty
// when it can.
std::string areaLoadRefusal(const Model& m, const TAREA_LOAD& a);

// The UZ frame loads (TLOAD, TY = LOAD_FRAME, DIR = LOAD_DIR_GLOBAL_Z, the area load's case) the
// area load means, edge by edge; empty when areaLoadRefusal refuses it. `why` receives the
// refusal when given.
std::vector<TLOAD> areaLoadFrameLoads(const Model& m, const TAREA_LOAD& a, std::string* why = nullptr);

// The frame loads of every area load of the model, in their order (the frames found through one
// table); empty with the first refusal in `why` when one of them is refused.
std::vector<TLOAD> allAreaLoadFrameLoads(const Model& m, std::string* why = nullptr);

// The closed panels that the given frames enclose, plane by plane (frames whose ends are at the
// same height, grouped by that height): the smallest loops of the frames, as the faces of the
// drawing of each plane, each given by its nodes anticlockwise seen from above. Loops that are
// not convex are returned as well (areaPanelRefusal says why they cannot be loaded).
std::vector<std::vector<int>> findPanels(const Model& m, const std::vector<int>& frames);

// The area of the panel seen from above (mm2); 0 for fewer than three valid nodes.
double panelArea(const Model& m, const std::vector<int>& nodes);

// "DEAD" and "TWO" style words of the file: "ONE" / "TWO", "X" / "Y".
const char* areaDistributionWord(int dist);
const char* areaDirectionWord(int dir);

}  // namespace kavrel
