// The member force mode of the model view ("Member Forces"): every shown frame's diagram of one
// component (P, V2, V3, T, M2, M3) of a load case, filled between the member and the curve in
// the plane of that component, with the values at the ends and at its largest and smallest
// values where they lie between the ends.
//
// Planes and sides, in the frame's stored axes: M3 and V2 (bending about axis 3, shear along
// axis 2) are drawn in the 1-2 plane, M2 and V3 in the 1-3 plane, P and T in the 1-2 plane.
// Moments are drawn on the stretched side (positive M3 toward -2, positive M2 toward -3);
// shears, P and T are drawn toward the positive axis of their plane for positive values.
// Values are written in the model's units with their unit: forces in N, moments in N mm.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/MemberStations.h"
#include "view/MemberForceState.h"
#include "view/Canvas.h"
#include "view/ModelScene.h"

namespace kavrel {

// The display mode of the member force view.
inline constexpr const char* MEMBER_FORCE_MODE = "Member Forces";

// Fraction of the model's size at which "Auto" draws the largest value.
inline constexpr double AUTO_DIAGRAM_FRACTION = 0.1;

// The value shown for a component: forces in kN, moments in kN m (the scale's units).
double displayedValue(int component, double value);

// A value written on a diagram: in the scale's units with two decimals and the unit
// ("-39.15 kN m", "30.00 kN"); "0.00 kN m" for a value under 5 N m (5 N for a force).
std::string diagramValueText(int component, double value);

// Shows the member force diagrams of `caseName` from the diagram sets given (memberDiagrams of
// the model's current end forces for a load case): recomputes the curves, the scale (Auto:
// the largest value of the shown frames at AUTO_DIAGRAM_FRACTION of the model's size, three
// significant digits), sets DISPLAY_MODE to MEMBER_FORCE_MODE with no deformation and redraws.
void showMemberForces(ModelScene& scene, const std::string& caseName,
                      std::vector<std::vector<MemberDiagram>> sets, int component,
                      std::optional<double> scale, bool showValues);

// Another component, scale or values choice for the results already shown.
void setMemberForceChoice(ModelScene& scene, int component, std::optional<double> scale, bool showValues);

// Reads the diagrams of result number KJ from `folder` (readResultDiagrams: a load case, a
// linear combination or every result of an envelope, with their loads and node displacements)
// and shows them (showMemberForces) titled with its name; a load case or linear combination's
// end forces and node displacements also go into the model. A failed read raises and changes
// nothing.
void MEMBER_FORCES_OK(ModelScene& scene, const std::string& folder, int KJ, int component,
                      std::optional<double> scale, bool showValues);

// Draws the diagrams of the shown frames (after the frames, before the nodes; values only when
// `values` and the view's choice agree), in steps, so that what lies wholly under the diagrams
// need not be drawn: on a surface with pixels (Canvas::pixels) the constructor starts filling
// the diagrams on other threads (MemberForceView::drawThreads in all) into a layer of their own,
// fill() fills with them until every diagram is in the layer, hides() then says whether a box
// of pixels lies wholly under them, and finish() lays the layer over the picture with the
// outlines and values: the same picture as drawing the diagrams over whatever was drawn in
// between. Between the constructor and finish(), draw on the canvas only what lies under the
// diagrams and change nothing in the scene. Another surface gets everything at finish() (hides
// says false). Destroyed unfinished, it draws nothing more.
class MemberForceDrawing {
public:
    MemberForceDrawing(ModelScene& scene, Canvas& c, bool values);
    ~MemberForceDrawing();
    MemberForceDrawing(const MemberForceDrawing&) = delete;
    MemberForceDrawing& operator=(const MemberForceDrawing&) = delete;
    void fill();
    // Whether every pixel of the picture in the box x0..x1, y0..y1 (inclusive) is a diagram's
    // (after fill(); may say false for some such boxes, never true for another).
    bool hides(int x0, int y0, int x1, int y1) const;
    void finish();

private:
    struct Job;
    std::unique_ptr<Job> job_;
    bool filled_ = false;
};

// The frame drawn nearest to screen point (x, y) within `tolerance` pixels, 0 for none.
int frameAtPoint(const ModelScene& scene, int x, int y, int tolerance = 5);

}  // namespace kavrel
