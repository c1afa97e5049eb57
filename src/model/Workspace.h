// Everything one running program works on: the model, the text lines of the last model file
// and the hooks to the screen. View, display and pointer state join it as those parts grow.
#pragma once

#include <string>
#include <vector>

#include "model/Model.h"
#include "model/UiHooks.h"

namespace kavrel {

struct Workspace {
    Model model;
    std::vector<std::string> MODEL_TEXT;   // lines of the last model file read
    int ANA_CASE = 1;                      // load case applied by the OpenSees script
    UiHooks* ui = &silentUi();

    Workspace() { BUILD_NEW_FILE(model); }
    explicit Workspace(UiHooks& hooks) : ui(&hooks) { BUILD_NEW_FILE(model); }
};

}  // namespace kavrel
