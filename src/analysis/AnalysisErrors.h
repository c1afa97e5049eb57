// Errors of the analysis itself (the solver's own errors are in Sparxcpt.h): a frame the
// analysis cannot use, a load on a missing node or frame, and a structure that is a mechanism.
#pragma once

#include <string>

#include "base/Errors.h"

namespace kavrel {

// A frame whose end nodes, section or material do not exist, or whose ends coincide. The text
// ("Frame 3: ...", frameRefusal) names the frame.
class EFrameError : public Error {
public:
    EFrameError(int frame, const std::string& message) : Error(message), frame_(frame) {}
    int frame() const { return frame_; }

private:
    int frame_;
};

// A model the analysis refuses before it starts: no frames, or no load case.
class ENothingToAnalyse : public Error {
public:
    using Error::Error;
};

// The user stopped the run (AnalysisOptions::cancel) between two of its steps. The files written
// before are complete; the result stamp counts only the cases and combinations finished.
class EAnalysisCancelled : public Error {
public:
    EAnalysisCancelled()
        : Error("The analysis was cancelled. The results of the load cases finished before stay in the folder; "
                "run the analysis again for the others.") {}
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

// A displacement that no real structure shows: beyond DISPLACEMENT_LIMIT times the model's
// size (a rotation counts by the movement it gives across the model), or not finite. The text
// names the load case, the node and its degree of freedom, and says that the stiffness is
// unrealistically small.
class EUnrealisticDisplacement : public Error {
public:
    EUnrealisticDisplacement(int node, int dof, const std::string& message)
        : Error(message), node_(node), dof_(dof) {}
    int node() const { return node_; }
    int dof() const { return dof_; }

private:
    int node_;
    int dof_;
};

// Where a solver found a solution value that is not finite: equation 1..NEQ. Carried by the
// floating-point errors below, so that the run can name the node.
class ENonFiniteAt {
public:
    explicit ENonFiniteAt(int equation) : equation_(equation) {}
    virtual ~ENonFiniteAt() = default;
    int equation() const { return equation_; }

private:
    int equation_;
};
class ESolutionOverflow : public EOverflow, public ENonFiniteAt {
public:
    explicit ESolutionOverflow(int equation) : ENonFiniteAt(equation) {}
};
class ESolutionInvalidOp : public EInvalidOp, public ENonFiniteAt {
public:
    explicit ESolutionInvalidOp(int equation) : ENonFiniteAt(equation) {}
};

// "U1".."U3", "R1".."R3" for d = 1..6.
const char* dofName(int d);

}  // namespace kavrel
