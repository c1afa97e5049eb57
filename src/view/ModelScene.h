// What the view layer draws and works on: the model, how it is seen (view state), what is shown
// (display settings) and the hooks to the screen. The workspace is a scene with the file,
// pointer and history state around it; projection, rendering and the deformed shape take the
// scene alone.
#pragma once

#include "model/Model.h"
#include "model/UiHooks.h"
#include "view/ViewState.h"

namespace kavrel {

struct ModelScene {
    Model model;
    ViewState view;
    DisplayState display;
    UiHooks* ui = &silentUi();
};

}  // namespace kavrel
