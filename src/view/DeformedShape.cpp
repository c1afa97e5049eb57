// Deformed shape and animation; see DeformedShape.h.
#include "view/DeformedShape.h"

#include "analysis/ResultFiles.h"
#include "view/Projection.h"

namespace kavrel {

namespace {
void noLoadLabels(DisplayState& d) {
    d.SHOW_LOAD_KIND = 0;
    d.SHOW_LOAD_CASE = 0;
}
}  // namespace

void SHOW_DEFORMATION_SHAPE(ModelScene& scene) {
    scene.display.TIMER1_ENABLED = false;
    noLoadLabels(scene.display);
    scene.ui->showWindow("Form21");
}

bool DEFORMED_SHAPE_OK(ModelScene& scene, const std::string& folder, int caseIndex, double factor) {
    if (caseIndex < 0) return false;
    LOAD_DEFORMATION_DATA(scene.model, folder, caseIndex + 1);
    scene.view.DEFORM_FACTOR = factor;
    scene.display.DISPLAY_MODE = "Deformation";
    requestFullRedraw(scene);
    return true;
}

void ANIMATION(ModelScene& scene) {
    DisplayState& d = scene.display;
    noLoadLabels(d);
    d.ANIM_AMPLITUDE = scene.view.DEFORM_FACTOR;
    d.ANIM_DIR = 1;
    d.ANIM_STEP = 0;
    d.TIMER1_ENABLED = !d.TIMER1_ENABLED;
    d.DISPLAY_MODE = d.TIMER1_ENABLED ? "Animation" : "Deformation";
    requestFullRedraw(scene);
}

void Timer1Timer(ModelScene& scene) {
    DisplayState& d = scene.display;
    d.ANIM_STEP += d.ANIM_DIR;
    if (d.ANIM_STEP >= d.ANIM_NSTEP) {
        d.ANIM_STEP = d.ANIM_NSTEP;
        d.ANIM_DIR = -1;
    }
    if (d.ANIM_STEP <= -d.ANIM_NSTEP) {
        d.ANIM_STEP = -d.ANIM_NSTEP;
        d.ANIM_DIR = 1;
    }
    scene.view.DEFORM_FACTOR = static_cast<double>(d.ANIM_STEP) / d.ANIM_NSTEP * d.ANIM_AMPLITUDE;
    scene.ui->redraw(true);   // the full redraw projects the nodes with the new factor itself
}

void SHOW_UNDEFORMED_SHAPE(ModelScene& scene) {
    scene.display.TIMER1_ENABLED = false;
    noLoadLabels(scene.display);
    scene.view.DEFORM_FACTOR = 0;
    scene.display.DISPLAY_MODE = "Model";
    requestFullRedraw(scene);
}

}  // namespace kavrel
