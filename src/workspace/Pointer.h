// Pointer and keyboard handling of the model view: the pointer mode OPERATION, presses, moves
// and releases, node picking, rubber-band selection, wheel zoom, the Delete key, and the
// selection commands.
#pragma once

#include "workspace/Workspace.h"

namespace kavrel {

enum class MouseButton { Left, Right, Middle };

// Pointer modes.
inline constexpr int OP_NONE = 0;
inline constexpr int OP_PAN = 1, OP_PANNING = 2;
inline constexpr int OP_ROTATE = 3, OP_ROTATING = 4;
inline constexpr int OP_ADD_FRAME_I = 201, OP_ADD_FRAME_J = 202;
inline constexpr int OP_SELECT_FRAME = 1001, OP_SELECTING_FRAME = 1002;
inline constexpr int OP_SELECT_NODE = 2001, OP_SELECTING_NODE = 2002;

inline constexpr int KEY_DELETE = 46;

// Lowest-numbered visible node whose screen point lies in [x - 10, x + 10) x [y - 10, y + 10),
// or 0.
int pickNode(const Model& m, int x, int y);

// Screen point by which a frame is box-selected: the truncated midpoint of its end points.
void frameReferencePoint(const Model& m, int f, int& x, int& y);

// Mode commands (no redraw).
void modePan(Workspace& ws);
void modeRotate(Workspace& ws);
void modeAddFrame(Workspace& ws);
void modeSelectFrame(Workspace& ws);
void modeSelectNode(Workspace& ws);

void mouseDown(Workspace& ws, MouseButton button, bool ctrl, int x, int y);
void mouseMove(Workspace& ws, int x, int y);
void mouseUp(Workspace& ws, MouseButton button, bool ctrl, int x, int y);
// One notch toward the user zooms in, away from the user zooms out; each redraws.
void wheelDown(Workspace& ws);
void wheelUp(Workspace& ws);
void keyDown(Workspace& ws, int key);

// Selection commands, each ending with a full redraw.
void SELECT_ALL(Workspace& ws);
void INVERT_SELECTION(Workspace& ws);
void CLEAR_SELECTION(Workspace& ws);
// Selects the nodes of every pair lying at the same place without a frame joining them
// (coincidentNodePairs), in node select mode, for Merge; says so in the status bar when there is
// none (the selection then stays as it was). Returns the
// number of pairs.
int SELECT_COINCIDENT_NODES(Workspace& ws);
void SHOW_SELECTION_ONLY(Workspace& ws);
void SHOW_ALL(Workspace& ws);

}  // namespace kavrel
