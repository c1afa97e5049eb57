// One command as one undo step: an UndoStep made before a command changes the model records,
// when it goes out of scope, what the command changed (also when the command ended with an
// error). Undo and redo apply the step and redraw the model.
#pragma once

#include <string>

#include "workspace/History.h"
#include "workspace/Workspace.h"

namespace kavrel {

class UndoStep {
public:
    UndoStep(Workspace& ws, std::string name);
    ~UndoStep();
    UndoStep(const UndoStep&) = delete;
    UndoStep& operator=(const UndoStep&) = delete;

private:
    Workspace& ws_;
    std::string name_;
    ModelSnapshot before_;
};

// Runs f as one undo step named `name`.
template <class F>
void asUndoStep(Workspace& ws, std::string name, F&& f) {
    UndoStep step(ws, std::move(name));
    f();
}

// Undoes or redoes one step and redraws; false when there was nothing to apply.
bool UNDO(Workspace& ws);
bool REDO(Workspace& ws);

// A new model, an opened file or an import: the steps no longer apply. inFile: the model as it
// is counts as saved (false after an import, which no file holds yet).
void clearHistory(Workspace& ws, bool inFile = true);

}  // namespace kavrel
