// The degree-of-freedom map between assembly and the solvers: each of the six degrees of
// freedom of a node is free, restrained (FIX) or slaved to the master of a rigid floor
// diaphragm (model/Diaphragms.h) by the rigid-body rule
//     ux = UX - RZ (y - Y),   uy = UY + RZ (x - X),   rz = RZ
// where (X, Y) is the master point and UX, UY, RZ its degrees of freedom.
//
// The masters are equation blocks of their own after the nodes' (block NUM_NODE + k for the
// k-th diaphragm, its UZ, RX and RY held). The element matrices are assembled node by node as
// always; foldDiaphragms then carries out K_r = T' K T on the sparse blocks: the slaved rows
// and columns of a node move onto its master, and the slaved equations are left as 1 * u = 0,
// as a restraint is. The loads move the same way (F_r = T' F) and the slaved displacements are
// recovered from the master's afterwards (u = T u_r), for the member forces, the reactions,
// the result files and the mode shapes. Without diaphragms the map is empty and nothing
// changes: the same equations, the same values, bit for bit.
//
// A node of a diaphragm that no frame uses is held by the analysis (SET_FIX_TO_FREE_NODE) and
// adds nothing to the stiffness; its loads and masses still go to the master and it moves
// with it. A diaphragm none of whose nodes a frame uses has its master held too.
#pragma once

#include <string>
#include <vector>

#include "base/Errors.h"
#include "model/Model.h"

namespace kavrel {

class GlobalStiffness;
class EUnstableStructure;

// A model whose diaphragms the analysis refuses: they break a rule of Diaphragms.h, or a node
// that frames use is restrained or on a spring in UX, UY or RZ, which its diaphragm governs
// (the support's force there would be shared with the floor, not the node's own reaction).
class EDiaphragmError : public Error {
public:
    using Error::Error;
};

struct DofMaster {
    std::string name;
    double X = 0, Y = 0, Z = 0;   // the master point
    double MX = 0, MY = 0, J = 0; // masses it carries (DiaphragmMaster)
    bool active = false;          // some node of it is used by a frame
    std::vector<int> nodes;       // all of its nodes
};

struct DofMap {
    int numNode = 0;                 // the model's nodes; master k is block numNode + k
    std::vector<int> masterOf;       // 1..numNode: 0, or the block of the node's master
    std::vector<char> folded;        // 1..numNode: its slaved rows and columns move onto the master
    std::vector<double> dx, dy;      // 1..numNode: x - X and y - Y of a node of a diaphragm
    std::vector<DofMaster> masters;

    bool empty() const { return masters.empty(); }
    int blocks() const { return numNode + static_cast<int>(masters.size()); }
    const DofMaster& master(int block) const { return masters[static_cast<std::size_t>(block - numNode - 1)]; }
    // UX, UY or RZ (d = 1, 2, 6): the degrees of freedom a diaphragm governs.
    static bool slavedDof(int d) { return d == 1 || d == 2 || d == 6; }
    // Whether equation d of block n is held as 1 * u = 0: a restraint of a node, a slaved
    // degree of freedom of a folded node, UZ, RX and RY of a master, every one of a master
    // without stiffness.
    bool held(const Model& m, int n, int d) const;
};

// The map of the model as the analysis prepared it (SET_FIX_TO_FREE_NODE has marked USED);
// empty when the model has no diaphragms. Raises EDiaphragmError as described above.
DofMap buildDofMap(const Model& m);

// Lays out GLOBAL_STIFF for the nodes and the masters of `map`: every block the frames give, and
// each of those again with a slaved node replaced by its master.
void layoutWithMasters(GlobalStiffness& K, const Model& m, const DofMap& map);

// K_r = T' K T on the assembled stiffness (before the restraints), then every held equation of
// the map becomes 1 * u = 0.
void foldDiaphragms(GlobalStiffness& K, const Model& m, const DofMap& map);

// F_r = T' F: the loads of the nodes of each diaphragm in UX, UY and RZ move onto its master
// (zero where they were); F indexed 1..6 * blocks.
void moveLoadsToMasters(const DofMap& map, std::vector<double>& F);

// u = T u_r: UX, UY and RZ of every node of a diaphragm from its master's (zero for a held
// master); u indexed 1..6 * blocks.
void recoverSlavedDisplacements(const DofMap& map, std::vector<double>& u);

// The lumped masses of the masters onto `mass` (1..6 * blocks): MX, MY on UX, UY and J on RZ of
// each active master, and nothing on UX, UY of the nodes of a diaphragm.
void addMasterMasses(const DofMap& map, std::vector<double>& mass);

// A mechanism named at a master's equation is named again at the diaphragm's first node, with
// the diaphragm; any other is raised as it is.
[[noreturn]] void raiseNamingMaster(const DofMap& map, const EUnstableStructure& e);

}  // namespace kavrel
