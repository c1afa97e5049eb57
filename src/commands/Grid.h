// The quick grid command: a regular lattice of nodes, numbered x fastest, then y, then z, and
// optionally the frames along its grid lines.
#pragma once

#include <string>

#include "workspace/Workspace.h"

namespace kavrel {

struct GridSpec {
    int nx = 4, ny = 4, nz = 4;                  // number of grid lines per direction
    double dx = 3500, dy = 4000, dz = 3000;      // spacing, mm
    double x0 = 0, y0 = 0, z0 = 0;               // first grid line
    bool frames = false;                         // "Create Frames by Grids"
    // With frames: also the beams (along X and Y) of the lowest level (the first Z grid line);
    // without, that level has only the columns' feet, as on ground supports.
    bool baseBeams = true;                       // "Beams at the lowest level"
};

// Why a lattice cannot be built (a negative count, or more nodes than the tables can number),
// or an empty text when it can.
std::string gridRefusal(const Model& m, const GridSpec& g);

// Appends the lattice's nodes (no comparison with existing nodes) and, when asked, its frames
// through ADD_NEW_FRAME2: first those along +X, then along -Y (end I at the larger Y), then
// along +Z, each family with z outermost and x innermost; the X and Y families leave out the
// first Z grid line when baseBeams is false. Status panel 3 shows the node count;
// the model is redrawn. A refused lattice changes nothing: the reason goes to the message hook
// and the result is false.
bool QUICK_GRID(Workspace& ws, const GridSpec& g);

}  // namespace kavrel
