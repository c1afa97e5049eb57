// Rendering of the model view: the full redraw with its eleven layers in order, the fast redraw
// used while dragging, and the colour table.
#pragma once

#include <string>

#include "view/ModelScene.h"
#include "view/Canvas.h"

namespace kavrel {

// Fills COLOR_TABLE[1..16].
void FORM_COLOR(DisplayState& d);

// Puts the sizes and colours of the Display Color Setting window in force (the global axis
// triad gets arms of style.GLOBAL_AXIS_SIZE) and redraws.
void applyDisplayStyle(ModelScene& scene, const DisplayStyle& style);

// The view's title line, under the program's name: what is shown. "Model"; "Deformed Shape:
// DEAD, factor 250" (a case, a combination or "Mode 2"); "Animation: DEAD, amplitude 250";
// "Member Forces: M3 of DEAD, scale 13.3 mm per kN m" ("ENV (envelope)" for an envelope). The
// loads of a case shown stand on the line under it ("Loads: DEAD").
std::string viewTitle(const ModelScene& scene);

// Full redraw: background and titles, frames, selected frames, node and frame labels, local
// axes, loads of the shown case (frame load arrows, then joint load labels), nodes, supports,
// selected nodes, axis triad.
void DRAW_STRU(ModelScene& scene, Canvas& c);

// Fast redraw while dragging: background and frames only.
void DRAW_STRU_FLASH(ModelScene& scene, Canvas& c);

// The credit line under the program name.
inline constexpr const char* CREDIT_LINE = "3D frame analysis - shear-deformable beam-columns";

}  // namespace kavrel
