// Distributed and point loads on the selected frames: one load of a load case, along a local or
// global direction (or gravity), uniform or varying linearly over a range of the member given
// in relative or absolute distances, or concentrated at one distance, added to what is there,
// replacing it, or deleting it.
// Everything is checked before the first record changes; the change is one undo step.
#pragma once

#include <string>

#include "commands/JointAssign.h"
#include "workspace/Workspace.h"

namespace kavrel {

// The direction choices: LOAD_DIR_1 .. LOAD_DIR_GLOBAL_Z (local 1, 2, 3, global X, Y, Z) as
// stored, and gravity, stored as global Z with the sign turned (a gravity load of 10 N/mm
// acts downwards: DIR = LOAD_DIR_GLOBAL_Z, F = -10).
inline constexpr int FRAME_LOAD_GRAVITY = 7;

struct FrameLoadAssignment {
    std::string caseName;
    int direction = FRAME_LOAD_GRAVITY;
    // Start and end of the loaded range, measured from node I: relative (0 at node I, 1 at node
    // J) or, with absolute, in mm (converted frame by frame with each frame's length).
    bool absolute = false;
    double start = 0, end = 1;
    // Load per unit length (N/mm) at the start and at the end of the range.
    double startValue = 0, endValue = 0;
    LoadOption option = LoadOption::Add;
    // A concentrated load instead: startValue (N) along the direction at distance `start`
    // (relative or absolute as above); end and endValue are not used. Replace and Delete then
    // concern the point loads of the case on the frames, and a distributed assignment only the
    // distributed ones.
    bool point = false;
};

// Why the assignment cannot be made on the model's selected frames, naming the value (or the
// frame) and the rule; empty when it can. Delete needs only a case and a selection.
std::string frameLoadRefusal(const Model& m, const FrameLoadAssignment& a);

// Assigns to every selected frame (each once, in selection order), as one undo step named
// "Frame Load":
// - Add appends one frame load record per frame (records already there stay as they are);
// - Replace first removes every frame load of that case on the frame, whatever its direction
//   or range, then appends the record;
// - Delete removes every frame load of that case on the frame (the values are not used).
// Absolute distances become RD1 = start / L and RD2 = end / L with the frame's length L. Then
// the view shows the loads of that case, the frame selection is emptied, the model is marked
// modified and redrawn. When frameLoadRefusal refuses, nothing changes and the refusal is
// returned; otherwise the result is empty.
std::string ASSIGN_FRAME_LOADS(Workspace& ws, const FrameLoadAssignment& a);

}  // namespace kavrel
