// Drawing of the distributed frame loads of the shown load case: along each loaded member a row
// of arrows in the load's direction whose lengths follow the load over its range, their tails
// joined by a line, with the values written at the ends (once in the middle for a uniform
// load); a point load as one arrow of LOAD_ARROW_PIXELS to its place on the member with its
// value in N; a temperature load as its label at the middle of the member ("T=30 T2=10 T3=0"),
// a settlement as its label beside the node ("U3=-10"); and the name of the shown case under
// the titles. Joint loads keep their labels (Render.cpp).
#pragma once

#include <string>
#include <vector>

#include "view/Canvas.h"
#include "view/ModelScene.h"

namespace kavrel {

// The colour of the load arrows: the light grey of the joint load boxes on the dark scheme,
// black on the light one.
Color frameLoadColour(const DisplayStyle& style);

// Geometry of the arrows in pixels: the largest load of the shown case gets arrows
// LOAD_ARROW_PIXELS long; arrows stand about LOAD_ARROW_SPACING apart; members shorter than
// LOAD_MIN_MEMBER_PIXELS on the screen get no arrows, ranges shorter than LOAD_MIN_HEAD_PIXELS
// arrows without heads, and ranges shorter than LOAD_MIN_TEXT_PIXELS no values.
inline constexpr int LOAD_ARROW_PIXELS = 40;
inline constexpr int LOAD_ARROW_SPACING = 24;
inline constexpr int LOAD_MIN_MEMBER_PIXELS = 8;
inline constexpr int LOAD_MIN_HEAD_PIXELS = 48;
inline constexpr int LOAD_MIN_TEXT_PIXELS = 60;

// A load value as written on the drawing, in the model's units: at most two decimals, without
// trailing zeros ("-10", "2.5", "0.33"). Frame loads are written with " N/mm" after it (which is
// kN/m), joint loads as "FX,FY,FZ N" over "MX,MY,MZ N mm".
std::string frameLoadValueText(double value);

// The text naming the shown load case under the titles ("Loads: DEAD").
std::string shownLoadCaseText(const std::string& name);

// The panels of the area loads of the case named `name`, hatched, with their load (N/mm2
// downward) written at their centre.
void drawAreaLoads(ModelScene& scene, Canvas& c, const std::string& name);

// The frame and joint loads Show Loads draws for the case named `name`: its records, its
// self-weight and the frame loads of its area loads.
std::vector<TLOAD> shownLoads(const Model& m, const std::string& name);

// Draws the case name and the frame loads of load case display.SHOW_LOAD_CASE (the screen
// points of the nodes must be current). Draws nothing without a case.
void DRAW_FLOAD(ModelScene& scene, Canvas& c);

}  // namespace kavrel
