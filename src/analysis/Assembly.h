// Degrees of freedom, the assembled global stiffness, the load vector of a load case and the
// solution of the global equations with SparSolv.
//
// Every node carries six equations, restrained or not: equation (k - 1) * 6 + d for degree of
// freedom d of node k (1..3 translations along X, Y, Z; 4..6 rotations about X, Y, Z), so
// NEQ = 6 * NUM_NODE. A restrained degree of freedom becomes the equation 1 * u = 0.
//
// The global stiffness is kept sparse, as 6 x 6 node blocks: a node's block row holds its own
// block and one block per node a frame joins it to. Each entry is summed frame by frame in
// frame order from zero, so it holds exactly the value a full NEQ x NEQ array assembled the
// same way would hold, and SparSolv is fed exactly that array's non-zero entries, row by row
// in ascending column order. Memory and time grow with the number of frames, not with NEQ^2.
#pragma once

#include <cstddef>
#include <exception>
#include <vector>

#include "analysis/DofMap.h"
#include "analysis/ElementStiffness.h"
#include "model/Model.h"

namespace kavrel {

class SparSolv;

class GlobalStiffness {
public:
    // Lays out the blocks of nodes 1..NUM_NODE from the frames (whose end nodes must exist);
    // every value zero.
    void build(const Model& m);
    // Lays out blocks 1..rows.size() - 1 with the column blocks rows[n] of block row n (in any
    // order, repeats allowed; the layout of DofMap's masters); every value zero.
    void layout(std::vector<std::vector<int>>& rows);

    int NEQ() const { return 6 * numNode_; }
    // The blocks: the nodes, then the masters of diaphragms (DofMap) when there are any.
    int numNode() const { return numNode_; }

    // Entry (row, col), 1-based; 0 for an entry outside the stored blocks.
    double at(int row, int col) const;

    // The 36 values of block (node row, node col), row-major; nullptr when not stored.
    double* block(int nodeRow, int nodeCol);
    const double* block(int nodeRow, int nodeCol) const;

    // Calls f(col, value) for every stored entry of equation `row`, columns ascending. The
    // entries not visited are zero.
    template <class F>
    void forEachInRow(int row, F&& f) const {
        const int n = (row - 1) / 6 + 1;
        const int k = (row - 1) % 6;
        for (int b = rowStart_[n]; b < rowStart_[n + 1]; ++b) {
            const int col0 = (blockNode_[b] - 1) * 6;
            const double* v = &values_[static_cast<std::size_t>(b) * 36 + static_cast<std::size_t>(k) * 6];
            for (int l = 0; l < 6; ++l) f(col0 + l + 1, v[l]);
        }
    }

    // Calls f(colNode) for every block of node row `n`, column nodes ascending.
    template <class F>
    void forEachBlockInRow(int n, F&& f) const {
        for (int b = rowStart_[n]; b < rowStart_[n + 1]; ++b) f(blockNode_[b]);
    }

    // Zeroes the rows and columns of the restrained degrees of freedom (FIX[d] = 1), then
    // sets their diagonal entries to 1.
    void applyRestraints(const Model& m);
    // The same for the equations where held(block, d) is true.
    template <class Held>
    void applyHeld(Held&& held) {
        for (int n = 1; n <= numNode_; ++n)
            for (int b = rowStart_[n]; b < rowStart_[n + 1]; ++b) {
                const int c = blockNode_[static_cast<std::size_t>(b)];
                double* v = &values_[static_cast<std::size_t>(b) * 36];
                for (int k = 1; k <= 6; ++k)
                    for (int l = 1; l <= 6; ++l)
                        if (held(n, k) || held(c, l)) v[(k - 1) * 6 + (l - 1)] = 0;
            }
        for (int n = 1; n <= numNode_; ++n) {
            double* v = block(n, n);
            for (int d = 1; d <= 6; ++d)
                if (held(n, d)) v[(d - 1) * 6 + (d - 1)] = 1;
        }
    }

    // y = K u with u and y indexed 1..NEQ (element 0 unused); sums in long double.
    void multiply(const std::vector<double>& u, std::vector<long double>& y) const;

private:
    int numNode_ = 0;
    std::vector<int> rowStart_;    // blocks of node n: rowStart_[n] .. rowStart_[n + 1] - 1
    std::vector<int> blockNode_;   // column node of each block, ascending within a row
    std::vector<double> values_;   // 36 per block
};

struct GlobalSystem {
    int NEQ = 0;
    GlobalStiffness GLOBAL_STIFF;
    std::vector<double> GLOBAL_FORCE;   // 1..NEQ: the load vector, then the displacements
    // After a solution: the smallest pivot scale over the elimination (SparSolv::PivotScaleAt,
    // or a Cholesky pivot against its diagonal entry) and the equation of that step; 0 when
    // there was no solution.
    double SMALLEST_PIVOT_SCALE = 0;
    int SMALLEST_PIVOT_EQUATION = 0;
    // The smallest pivot scale CHECK_PIVOTS accepts; each solver sets the limit of its own
    // measure (PIVOT_TOLERANCE for SparSolv, CHOLESKY_PIVOT_TOLERANCE for the Cholesky factor).
    double PIVOT_LIMIT = 1e-10;
    // The diaphragm masters and slaved degrees of freedom (empty without diaphragms); the
    // equations then run to 6 * DOF.blocks(), the masters' after the nodes'.
    DofMap DOF;
};

// NEQ = 6 * NUM_NODE, GLOBAL_FORCE sized to NEQ + 1 (kept entries keep their values, new ones
// are zero), then CALC_MAT_G.
void SET_SYSTEM(Model& m, GlobalSystem& sys);

// Marks the nodes that frames use (USED) and restrains all six degrees of freedom of the
// others. The model keeps these restraints.
void SET_FIX_TO_FREE_NODE(Model& m);

// Assembles GLOBAL_STIFF from all frames in frame order (each condensed for its end releases,
// Releases.h), adds the spring supports to the diagonal of their nodes' blocks, folds the slaved
// degrees of freedom of diaphragms onto their masters (DOF, built here; DofMap.h), then turns
// every restrained degree of freedom into 1 * u = 0 and refuses a node that releases leave without
// stiffness (CHECK_RELEASED_NODES). Every frame is checked first (checkFrame); the section properties
// must be current.
void FORM_GLOBAL_MATRIX(const Model& m, ElementWork& w, GlobalSystem& sys);

// GLOBAL_FORCE of load case KJ (named LOAD_CASE[KJ - 1]): the joint loads of that case summed
// in record order, then the equivalent joint loads of its distributed frame loads
// (FrameLoads.h, concentrated ones too) and of its temperature loads (FrameTemperature.h); loads
// on restrained degrees of freedom dropped; then the settlements of the case (Settlements.h):
// their equivalent loads on the free directions, their values on the restrained equations; loads
// in UX, UY, RZ of diaphragm nodes moved onto their masters (moveLoadsToMasters). A joint load of
// the case that names no node, or a frame load that names no frame, raises ELoadError.
void FORM_FORCE_ARRAY(const Model& m, int KJ, GlobalSystem& sys);

// Solves GLOBAL_STIFF u = GLOBAL_FORCE with SparSolv through the raising forms of Sparxcpt and
// leaves u in GLOBAL_FORCE. ReleaseStruc runs last whatever happened; an error then goes on to
// the caller.
void CALC_GLOBAL_DEFORM_METHOD3(GlobalSystem& sys, SparSolv& solver);
void CALC_GLOBAL_DEFORM_METHOD3(GlobalSystem& sys);

// As above, and from the same factorisation the solutions of further load vectors (NEQ + 1
// numbers each, index 0 unused): MoreU[i] receives the solution of MoreForces[i], bit for bit
// what CALC_GLOBAL_DEFORM_METHOD3 gives with that vector as GLOBAL_FORCE, and MoreFailure[i]
// the floating-point error such a solution would raise (null when there is none). An error of
// GLOBAL_FORCE's own solution goes on to the caller as above.
void CALC_GLOBAL_DEFORM_METHOD3(GlobalSystem& sys, const std::vector<std::vector<double>>& MoreForces,
                                std::vector<std::vector<double>>& MoreU,
                                std::vector<std::exception_ptr>& MoreFailure);

}  // namespace kavrel
