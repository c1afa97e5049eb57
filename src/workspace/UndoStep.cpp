// Undo steps of commands; see UndoStep.h.
#include "workspace/UndoStep.h"

#include "io/S2kReader.h"
#include "workspace/WorkspaceFiles.h"
#include "workspace/Pointer.h"
#include "view/Projection.h"

namespace kavrel {

UndoStep::UndoStep(Workspace& ws, std::string name)
    : ws_(ws), name_(std::move(name)), before_(ws.history.takeSnapshot(ws.model)) {}

UndoStep::~UndoStep() {
    // Out of memory while recording loses the step, never the command's work.
    try {
        ws_.history.record(name_, ModelChange::between(before_, ws_.model));
    } catch (...) {
    }
    ws_.history.giveBack(std::move(before_));
}

namespace {
void afterStep(Workspace& ws) {
    // The pointer may have been half way through a new frame whose first node is gone.
    if (ws.OPERATION == OP_ADD_FRAME_J) ws.OPERATION = OP_ADD_FRAME_I;
    ws.ADD_NODE_I = ws.ADD_NODE_J = 0;
    UPDATE_STATUS(ws);
    requestFullRedraw(ws);
}
}  // namespace

bool UNDO(Workspace& ws) {
    if (!ws.history.undo(ws.model)) return false;
    afterStep(ws);
    return true;
}

bool REDO(Workspace& ws) {
    if (!ws.history.redo(ws.model)) return false;
    afterStep(ws);
    return true;
}

void clearHistory(Workspace& ws, bool inFile) { ws.history.clear(inFile); }

}  // namespace kavrel
