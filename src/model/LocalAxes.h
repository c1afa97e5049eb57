// Local axes of a frame: axis 1 from node I to node J, axis 2 and axis 3 spanning the
// cross-section, turned about axis 1 by the frame's angle ANG.
#pragma once

#include "model/Model.h"

namespace kavrel {

// Computes axis 2 (TX, TY, TZ) and axis 3 (GX, GY, GZ) of frame k from its end nodes and ANG.
// A frame whose ends coincide, or that names a missing node, keeps its previous axes.
void CALC_FRAME_TRANSF(Model& m, int k);

}  // namespace kavrel
