// Nodes lying at the same place: two nodes whose coordinates are the same at the 0.1 mm a
// model file keeps, and that no frame joins, cut the structure apart without a word (a beam
// ending at a second node on top of a column's node is a cantilever). The reader, the analysis
// and the DXF import warn about them; Select > Coincident Nodes selects them for Merge.
#pragma once

#include <string>
#include <vector>

#include "model/Model.h"

namespace kavrel {

struct NodePair {
    int a = 0, b = 0;   // a < b
    bool operator==(const NodePair&) const = default;
};

// Every pair of nodes a < b whose coordinates, rounded to 0.1 mm as the model file writes them,
// are equal and that no frame joins, ordered by a, then b. Of three nodes at one place the
// pairs are (first, second) and (first, third). Nodes with coordinates beyond the range a file
// can hold are passed over. Linear in the number of nodes and frames.
std::vector<NodePair> coincidentNodePairs(const Model& m);

// The warning for the user, empty for no pairs: the count and the first ten pairs, what it
// means and what to do ("Select > Coincident Nodes", then Merge).
std::string coincidentNodesWarning(const std::vector<NodePair>& pairs);

// The nodes of the pairs, each once, in increasing order.
std::vector<int> coincidentNodes(const std::vector<NodePair>& pairs);

}  // namespace kavrel
