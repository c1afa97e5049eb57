// kavrel-batch grid: a new model made of one quick grid, optionally fixed at its first level.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace kavrel::batch {

// grid OUT.s2k --nx N --ny N --nz N --dx D --dy D --dz D [--x0 X --y0 Y --z0 Z] [--frames]
// [--fix-base]: builds the lattice in a new model (frames along the grid lines with --frames),
// restrains all six degrees of freedom of the nodes on the first Z grid line with --fix-base,
// and saves the model.
int runGrid(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kavrel::batch
