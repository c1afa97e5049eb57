// The editing primitives every geometric change goes through: add a node or a frame, remove
// frames and nodes by swapping in the last record, re-point references, plus the two commands
// that are loops over them. Nodes are "near" a point when each coordinate differs by less than
// 10 mm (a box, strict comparisons). What a primitive shows on the screen (a status panel, a
// redraw) goes through the UI hooks passed in.
#pragma once

#include "model/Model.h"
#include "model/UiHooks.h"

namespace kavrel {

inline constexpr double NODE_TOLERANCE = 10.0;

// Adds a node at (x, y, z) unless a node is near that point. Status panel 3 shows the node
// count either way. Returns the number of the new node, or 0 when nothing was added.
int ADD_NEW_NODE(Model& m, UiHooks& ui, double x, double y, double z);

// Adds a frame from node ki to node kj unless ki = kj, either number is not a node, or a frame
// already joins the two. Redraws either way. Returns the new frame's number or 0.
int ADD_NEW_FRAME(Model& m, UiHooks& ui, int ki, int kj);

// Adds a frame between the lowest-numbered nodes near P and near Q, even when they are the same
// node or already joined. Adds nothing when no node is near one of the points. No redraw.
// Returns the new frame's number or 0.
int ADD_NEW_FRAME2(Model& m, double px, double py, double pz, double qx, double qy,
                   double qz);

// Removes the lowest-numbered frame with I = ki and J = kj (in that order). Status panel 5
// shows the frame count afterwards. Returns whether a frame was removed.
bool DELETE_FRAME(Model& m, UiHooks& ui, int ki, int kj);

// Removes every frame that ends at node gi and zeroes the joint loads of node gi.
void DELETE_NODE_FRAME(Model& m, UiHooks& ui, int gi);

// Removes the lowest-numbered node at exactly (x, y, z). Returns whether a node was removed.
bool DELETE_NODE(Model& m, double x, double y, double z);

// Removes node number a with the re-pointing of DELETE_NODE (frame ends and joint loads of the
// last node move to a; joint loads of a are zeroed). Returns whether a node was removed.
bool DELETE_NODE_NUMBER(Model& m, int a);

// Removes node ki; the last node takes its number. References to ki itself are the caller's,
// except diaphragm lists, which every node removal keeps right (ki leaves its diaphragm).
bool DELETE_NODE2(Model& m, int ki);

// Re-points every frame end and joint load of node kj to node ki; node kj stays. In a
// diaphragm, ki takes kj's place (when ki belongs to none; kj leaves it either way).
void MERGE_NODE(Model& m, int ki, int kj);

// "Auto Clear Points": removes every node that is no end of any frame, then redraws.
void AUTO_CLEAR_POINTS(Model& m, UiHooks& ui);

// "Add Frame Selected Two Points": joins the selected nodes in pairs, in selection order, then
// empties the node selection and redraws.
void ADD_FRAME_SELECTED_TWO_POINTS(Model& m, UiHooks& ui);

}  // namespace kavrel
