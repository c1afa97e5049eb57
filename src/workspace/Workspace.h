// Everything one running program works on: the scene (model, view and display state, the hooks
// to the screen), the state of the last model file, the pointer state and the undo history.
#pragma once

#include <string>
#include <vector>

#include "io/ModelFileState.h"
#include "model/Model.h"
#include "model/ModelClock.h"
#include "model/UiHooks.h"
#include "view/ModelScene.h"
#include "workspace/History.h"

namespace kavrel {

// The scene gives model, view, display and ui; the file state MODEL_TEXT and MODEL_ENCODING.
struct Workspace : ModelScene, ModelFileState {
    int ANA_CASE = 1;                      // load case applied by the OpenSees script
    // The load case or combination (its name) last chosen in a window that chooses one (Show
    // Table, Deformed Shape, Member Forces, Show Loads, the OpenSees export, the load
    // assignments): each of them opens on it while its list has it. Kept for the session.
    std::string CHOSEN_CASE;
    int OPERATION = 0;                     // pointer mode of the view
    // Pointer state: last applied position, selection box corners, nodes of a new frame.
    int MOUSE_X = 0, MOUSE_Y = 0;
    int BOX_X1 = 0, BOX_Y1 = 0, BOX_X2 = 0, BOX_Y2 = 0;
    int ADD_NODE_I = 0, ADD_NODE_J = 0;
    ModelClock MODEL_CLOCK;                // when the model last changed (result file checks)
    History history;                       // undo and redo of model changes

    // Start-up state: view scale, colour table, display flags, triad and the new model.
    Workspace() { INITIALIZE(*this); }
    explicit Workspace(UiHooks& hooks) {
        ui = &hooks;
        INITIALIZE(*this);
    }

    // The model changed (see Model::markModified); for commands that work on the workspace.
    void markModified() { model.markModified(); }

    // Sets up every program-wide setting and the new-model defaults (no redraw).
    static void INITIALIZE(Workspace& ws);
};

}  // namespace kavrel
