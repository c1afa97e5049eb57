// The Edit > Undo and Edit > Redo items and their tool buttons: enabled only when there is a
// step to apply, their texts and tooltips naming it ("Undo Move").
#pragma once

namespace kavrel {

class TForm1;

// Adds Ctrl+Shift+Z to Redo and keeps the items and buttons in step with the history.
void installUndoActions(TForm1& main);

// After an undo or redo: the open section, material and load case lists show the model again;
// a section or material window open on an existing record closes unsaved (the record may have
// changed or moved to another number).
void refreshAfterUndo(TForm1& main);

}  // namespace kavrel
