// Start-up state of a workspace.
#include "workspace/Workspace.h"

#include "view/Render.h"

namespace kavrel {

void Workspace::INITIALIZE(Workspace& ws) {
    ws.MODEL_TEXT.clear();
    ws.view.VIEW_SCALE = 5.0;
    FORM_COLOR(ws.display);
    ws.display.SHOW_NODE = FLAG_TRUE;
    ws.display.SHOW_NODE_NUM = FLAG_FALSE;
    ws.display.SHOW_FRAME = FLAG_TRUE;
    ws.display.SHOW_FRAME_NUM = FLAG_FALSE;
    ws.display.SHOW_FRAME_AXIS = FLAG_FALSE;
    ws.display.SHOW_FIX = FLAG_TRUE;
    ws.display.SHOW_LOAD_CASE = 0;
    ws.ANA_CASE = 1;
    ws.display.DISPLAY_MODE = "Model";
    ws.display.ANIM_NSTEP = 50;

    ViewState& v = ws.view;
    v.NUM_AXIS_POINT = 4;
    v.AXIS_POINT[1] = {0, 0, 0, 0, 0};
    v.AXIS_POINT[2] = {500, 0, 0, 0, 0};
    v.AXIS_POINT[3] = {0, 500, 0, 0, 0};
    v.AXIS_POINT[4] = {0, 0, 500, 0, 0};
    v.NUM_AXIS_LINE = 3;
    v.AXIS_LINE[1] = {1, 2};
    v.AXIS_LINE[2] = {1, 3};
    v.AXIS_LINE[3] = {1, 4};

    BUILD_NEW_FILE(ws.model);
}

}  // namespace kavrel
