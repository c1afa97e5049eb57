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

void SHOW_DEFORMATION_SHAPE(Workspace& ws) {
    ws.display.TIMER1_ENABLED = false;
    noLoadLabels(ws.display);
    ws.ui->showWindow("Form21");
}

bool DEFORMED_SHAPE_OK(Workspace& ws, const std::string& folder, int caseIndex, double factor) {
    if (caseIndex < 0) return false;
    LOAD_DEFORMATION_DATA(ws.model, folder, caseIndex + 1);
    ws.view.DEFORM_FACTOR = factor;
    ws.display.DISPLAY_MODE = "Deformation";
    requestFullRedraw(ws);
    return true;
}

void ANIMATION(Workspace& ws) {
    DisplayState& d = ws.display;
    noLoadLabels(d);
    d.ANIM_AMPLITUDE = ws.view.DEFORM_FACTOR;
    d.ANIM_DIR = 1;
    d.ANIM_STEP = 0;
    d.TIMER1_ENABLED = !d.TIMER1_ENABLED;
    d.DISPLAY_MODE = d.TIMER1_ENABLED ? "Animation" : "Deformation";
    requestFullRedraw(ws);
}

void Timer1Timer(Workspace& ws) {
    DisplayState& d = ws.display;
    d.ANIM_STEP += d.ANIM_DIR;
    if (d.ANIM_STEP >= d.ANIM_NSTEP) {
        d.ANIM_STEP = d.ANIM_NSTEP;
        d.ANIM_DIR = -1;
    }
    if (d.ANIM_STEP <= -d.ANIM_NSTEP) {
        d.ANIM_STEP = -d.ANIM_NSTEP;
        d.ANIM_DIR = 1;
    }
    ws.view.DEFORM_FACTOR = static_cast<double>(d.ANIM_STEP) / d.ANIM_NSTEP * d.ANIM_AMPLITUDE;
    ws.ui->redraw(true);   // the full redraw projects the nodes with the new factor itself
}

void SHOW_UNDEFORMED_SHAPE(Workspace& ws) {
    ws.display.TIMER1_ENABLED = false;
    noLoadLabels(ws.display);
    ws.view.DEFORM_FACTOR = 0;
    ws.display.DISPLAY_MODE = "Model";
    requestFullRedraw(ws);
}

}  // namespace kavrel
