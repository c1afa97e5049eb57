// Rigid floor diaphragms: the rules of the DIAPHRAGM table, assigning and removing one, keeping
// the node lists right when nodes are removed or merged, and the master point of a diaphragm.
//
// A diaphragm ties the translations UX, UY and the rotation RZ of its nodes to one master point
// in the X-Y plane by the rigid-body rule (ux = UX - RZ (y - Y), uy = UY + RZ (x - X),
// rz = RZ); UZ, RX and RY of the nodes stay their own. Its nodes share Z within
// DIAPHRAGM_Z_TOLERANCE, and a node belongs to at most one diaphragm.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "model/Model.h"

namespace kavrel {

// Largest difference of Z (mm) between two nodes of one diaphragm.
inline constexpr double DIAPHRAGM_Z_TOLERANCE = 1.0;

// Every node's translational masses, entry n [1..3] (the masses of the model's mass source,
// analysis/NodeMasses.h).
using NodeMassTable = std::vector<std::array<double, 4>>;

// The mass of node n in direction d (1..3) as every diaphragm rule reads it (the one place):
// from `masses` when given, else the joint mass TNODE::M.
double diaphragmNodeMass(const Model& m, int n, int d, const NodeMassTable* masses = nullptr);

// The master point of a diaphragm and the masses it carries. X is the centre of the nodes'
// masses in Y direction (M[2]) and Y that of their masses in X direction (M[1]), so that the
// master's mass matrix is diagonal; both are the centroid of the nodes when that mass is zero.
// Z is the mean Z of the nodes. MX, MY: the summed masses in X and Y; J: the rotational inertia
// about the master, sum of M[1] (y - Y)^2 + M[2] (x - X)^2 (N s^2 mm).
struct DiaphragmMaster {
    double X = 0, Y = 0, Z = 0;
    double MX = 0, MY = 0, J = 0;
};
// The masses are the mass source's when `masses` is given (the analysis and every window that
// shows the master), else the joint masses.
DiaphragmMaster diaphragmMaster(const Model& m, const TDIAPHRAGM& d, const NodeMassTable* masses = nullptr);

// Index into m.DIAPHRAGM of the diaphragm that holds node n; -1 when none does.
int diaphragmOfNode(const Model& m, int n);
// Index of the diaphragm named `name` (without regard to case); -1 when there is none.
int diaphragmNamed(const Model& m, const std::string& name);

// Why a diaphragm name cannot be used: empty, or holding a blank, '=', ',' or a quote (the
// file's NAME= would not read back); empty text when it can.
std::string diaphragmNameRefusal(const std::string& name);

// The first rule the model's diaphragms break, as a sentence naming the diaphragm and the node;
// empty when they keep them all: a name that cannot be used or is given twice, no nodes, a
// node that does not exist, is listed twice or belongs to two diaphragms, nodes whose Z differ
// by more than DIAPHRAGM_Z_TOLERANCE. `which` receives the index of the diaphragm.
std::string diaphragmsRefusal(const Model& m, int* which = nullptr);

// The nodes whose Z lies within DIAPHRAGM_Z_TOLERANCE of the Z of any of `nodes`, ascending.
std::vector<int> nodesAtLevelsOf(const Model& m, const std::vector<int>& nodes);

// Makes `nodes` the diaphragm `name`: a diaphragm of that name is replaced, otherwise one is
// added. Refused (the reason returned, the model unchanged) when the name cannot be used, no
// node is given, a node does not exist, belongs to another diaphragm, or the nodes' Z differ
// by more than DIAPHRAGM_Z_TOLERANCE (naming the node). Nodes are kept ascending, once each.
std::string assignDiaphragm(Model& m, const std::string& name, const std::vector<int>& nodes);

// Removes the diaphragm `name`; false when there is none.
bool removeDiaphragm(Model& m, const std::string& name);

// Takes `nodes` out of every diaphragm; a diaphragm left without nodes goes. Returns how many
// nodes were taken out.
int removeNodesFromDiaphragms(Model& m, const std::vector<int>& nodes);

// After node `removed` left the table and node `moved` took its number (the swap of the
// editing primitives; moved == removed when the last node went): `removed` leaves its
// diaphragm, `moved` is renamed. A diaphragm left without nodes goes.
void diaphragmsAfterNodeRemoval(Model& m, int removed, int moved);

// After the references of node kj moved to node ki (MERGE_NODE): kj leaves its diaphragm, and
// ki takes its place there when ki belongs to none.
void diaphragmsAfterNodeMerge(Model& m, int ki, int kj);

}  // namespace kavrel
