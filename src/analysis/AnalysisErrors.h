// Errors of the analysis itself (the solver's own errors are in Sparxcpt.h): a frame the
// analysis cannot use, a load on a missing node or frame, and a structure that is a mechanism.
#pragma once

#include <string>

#include "base/Errors.h"

namespace kavrel {

// A frame whose end nodes, section or material do not exist, or whose ends coincide. The text
// names the frame.
class EFrameError : public Error {
public:
    EFrameError(int frame, const std::string& what)
        : Error("Frame " + std::to_string(frame) + ": " + what), frame_(frame) {}
    int frame() const { return frame_; }

private:
    int frame_;
};

// A joint load record that names no node, or a frame load record that names no frame.
class ELoadError : public Error {
public:
    using Error::Error;
};

// The stiffness is singular up to rounding: some motion meets no resistance. The text names
// the node and the degree of freedom (U1..U3, R1..R3) where that motion is largest.
class EUnstableStructure : public Error {
public:
    EUnstableStructure(int node, int dof, const std::string& why);
    int node() const { return node_; }
    int dof() const { return dof_; }
    const std::string& why() const { return why_; }

private:
    int node_;
    int dof_;
    std::string why_;
};

// "U1".."U3", "R1".."R3" for d = 1..6.
const char* dofName(int d);

}  // namespace kavrel
