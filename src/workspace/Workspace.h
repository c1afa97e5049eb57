// Everything one running program works on: the model, the text lines of the last model file
// the view, display and pointer state, and the hooks to the screen.
#pragma once

#include <string>
#include <vector>

#include "io/TextEncoding.h"
#include "model/Model.h"
#include "model/ModelClock.h"
#include "model/UiHooks.h"
#include "view/ViewState.h"
#include "workspace/History.h"

namespace kavrel {

struct Workspace {
    Model model;
    std::vector<std::string> MODEL_TEXT;   // lines of the last model file read
    // Encoding of the last model file read; a save writes the same (code page until one is read).
    TextEncoding MODEL_ENCODING = TextEncoding::Windows1252;
    int ANA_CASE = 1;                      // load case applied by the OpenSees script
    ViewState view;
    DisplayState display;
    int OPERATION = 0;                     // pointer mode of the view
    // Pointer state: last applied position, selection box corners, nodes of a new frame.
    int MOUSE_X = 0, MOUSE_Y = 0;
    int BOX_X1 = 0, BOX_Y1 = 0, BOX_X2 = 0, BOX_Y2 = 0;
    int ADD_NODE_I = 0, ADD_NODE_J = 0;
    ModelClock MODEL_CLOCK;                // when the model last changed (result file checks)
    UiHooks* ui = &silentUi();
    History history;                       // undo and redo of model changes

    // Start-up state: view scale, colour table, display flags, triad and the new model.
    Workspace() { INITIALIZE(*this); }
    explicit Workspace(UiHooks& hooks) : ui(&hooks) { INITIALIZE(*this); }

    // The model changed (see Model::markModified); for commands that work on the workspace.
    void markModified() { model.markModified(); }

    // Sets up every program-wide setting and the new-model defaults (no redraw).
    static void INITIALIZE(Workspace& ws);
};

}  // namespace kavrel
