// Commands that change the geometry of the selection: replicate, move, extrude, merge, and the
// single new node. Every one is one complete edit through the editing primitives.
#pragma once

#include "workspace/Workspace.h"

namespace kavrel {

struct Offset {
    double dx = 0, dy = 0, dz = 0;
};

// Every command takes each selected node and frame once, in selection order.

// Replicate: every selected node is copied n times at f * d (f = 1..n) with ADD_NEW_NODE,
// and the node selection emptied; then every selected frame gets n copies at f * d (end nodes
// first, then the frames), each keeping its frame's section, local-axis angle and distributed
// loads; with deleteOriginal exactly the selected frames are deleted with their loads (their
// end nodes stay); the frame selection is emptied. Redraws. Returns whether anything was done
// (the window closes then): false with nothing selected, and false after a message, with
// nothing changed, when n < 1 or d is (0, 0, 0).
bool REPLICATE(Workspace& ws, const Offset& d, int n, bool deleteOriginal);

// Move: the selected nodes are shifted in place (the frames at them follow and get their
// local axes recomputed); then each selected frame is replaced by a copy between the shifted
// points that keeps its section, local-axis angle and distributed loads, the copies taking the
// selected frames' numbers in reverse order. Both selections are emptied; redraws. Returns
// whether anything was done: false with nothing selected, and false after a message, with
// nothing changed, when d is (0, 0, 0).
bool MOVE_SELECTION(Workspace& ws, const Offset& d);

// Extrude: from every selected node a chain of n frames in steps of d. Empties the node
// selection and redraws.
void EXTRUDE(Workspace& ws, const Offset& d, int n);

// Merge: every later selected node within distance t of an earlier selected node is merged
// into it (frame ends and joint loads re-pointed, the node removed). A node already merged
// passes what it catches on to the node it was merged into, so no frame or load is left on a
// removed node. Frames whose ends changed get their local axes recomputed. Empties the node
// selection and redraws. Returns the number of nodes removed.
int MERGE_SELECTED_NODES(Workspace& ws, double t);

// Add Node: ADD_NEW_NODE at the point, then a redraw. Returns the new node's number or 0.
int ADD_SINGLE_NODE(Workspace& ws, double x, double y, double z);

}  // namespace kavrel
