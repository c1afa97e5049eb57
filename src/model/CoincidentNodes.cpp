// Nodes lying at the same place; see CoincidentNodes.h.
#include "model/CoincidentNodes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

namespace kavrel {

namespace {

// A node's place in tenths of a millimetre, rounded half to even as the writer rounds.
struct Place {
    std::int64_t x, y, z;
    bool operator==(const Place&) const = default;
};

struct PlaceHash {
    std::size_t operator()(const Place& p) const {
        std::uint64_t h = static_cast<std::uint64_t>(p.x) * 0x9E3779B97F4A7C15ull;
        h ^= static_cast<std::uint64_t>(p.y) + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
        h ^= static_cast<std::uint64_t>(p.z) + 0x94D049BB133111EBull + (h << 6) + (h >> 2);
        return static_cast<std::size_t>(h);
    }
};

bool tenths(double v, std::int64_t& out) {
    const double t = std::nearbyint(v * 10.0);
    if (!std::isfinite(t) || std::fabs(t) > 9.0e15) return false;
    out = static_cast<std::int64_t>(t);
    return true;
}

std::uint64_t pairKey(int a, int b) {
    if (a > b) std::swap(a, b);
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) | static_cast<std::uint32_t>(b);
}

}  // namespace

std::vector<NodePair> coincidentNodePairs(const Model& m) {
    std::vector<NodePair> pairs;
    std::unordered_map<Place, int, PlaceHash> first;
    first.reserve(static_cast<std::size_t>(std::max(m.NUM_NODE, 0)));
    for (int k = 1; k <= m.NUM_NODE; ++k) {
        const TNODE& n = m.NODE[static_cast<std::size_t>(k)];
        Place p{};
        if (!tenths(n.X, p.x) || !tenths(n.Y, p.y) || !tenths(n.Z, p.z)) continue;
        const auto [it, fresh] = first.emplace(p, k);
        if (!fresh) pairs.push_back({it->second, k});
    }
    if (pairs.empty()) return pairs;
    std::unordered_set<std::uint64_t> joined;
    for (int f = 1; f <= m.NUM_FRAME; ++f) {
        const TFRAME& fr = m.FRAME[static_cast<std::size_t>(f)];
        joined.insert(pairKey(fr.I, fr.J));
    }
    std::erase_if(pairs, [&](const NodePair& p) { return joined.count(pairKey(p.a, p.b)) != 0; });
    std::sort(pairs.begin(), pairs.end(), [](const NodePair& l, const NodePair& r) {
        return l.a != r.a ? l.a < r.a : l.b < r.b;
    });
    return pairs;
}

std::string coincidentNodesWarning(const std::vector<NodePair>& pairs) {
    if (pairs.empty()) return {};
    std::string list;
    const std::size_t shown = std::min<std::size_t>(pairs.size(), 10);
    for (std::size_t i = 0; i < shown; ++i)
        list += (i ? ", " : "") + std::to_string(pairs[i].a) + " and " + std::to_string(pairs[i].b);
    if (pairs.size() > shown) list += " and " + std::to_string(pairs.size() - shown) + " more";
    const std::string head = pairs.size() == 1
                                 ? "Nodes " + list + " lie at the same place"
                                 : std::to_string(pairs.size()) + " pairs of nodes lie at the same place (" + list + ")";
    return head +
           " and no frame joins them: frames ending at one of them are not connected to frames ending at "
           "the other. Select > Coincident Nodes selects them; Merge Selected Points joins them.";
}

std::vector<int> coincidentNodes(const std::vector<NodePair>& pairs) {
    std::vector<int> nodes;
    nodes.reserve(2 * pairs.size());
    for (const NodePair& p : pairs) {
        nodes.push_back(p.a);
        nodes.push_back(p.b);
    }
    std::sort(nodes.begin(), nodes.end());
    nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
    return nodes;
}

}  // namespace kavrel
