// Spatial hash of node positions; see NodeIndex.h.
#include "model/NodeIndex.h"

#include <algorithm>
#include <cmath>

#include "model/Records.h"

namespace kavrel {

namespace {
// Cells twice the proximity tolerance wide: a node within 10 mm of a point lies in the point's
// cell or a neighbour along each axis, with half a cell to spare against rounding.
constexpr double kCell = 20.0;
// Beyond this magnitude coordinates are kept in a plain list instead of the hash.
constexpr double kHashLimit = 1e15;
// Queries this close to the hash limit scan every node.
constexpr double kQueryLimit = kHashLimit - 1000.0;

bool nearPoint(const TNODE& n, double x, double y, double z) {
    return std::fabs(n.X - x) < 10.0 && std::fabs(n.Y - y) < 10.0 && std::fabs(n.Z - z) < 10.0;
}
bool samePoint(const TNODE& n, double x, double y, double z) {
    return n.X == x && n.Y == y && n.Z == z;
}
bool hashable(double v) { return std::isfinite(v) && std::fabs(v) <= kHashLimit; }
}  // namespace

std::size_t NodeIndex::KeyHash::operator()(const Key& key) const noexcept {
    std::uint64_t h = static_cast<std::uint64_t>(key.i) * 0x9E3779B97F4A7C15ULL;
    h ^= static_cast<std::uint64_t>(key.j) * 0xC2B2AE3D27D4EB4FULL + (h << 6) + (h >> 2);
    h ^= static_cast<std::uint64_t>(key.k) * 0x165667B19E3779F9ULL + (h << 6) + (h >> 2);
    return static_cast<std::size_t>(h);
}

bool NodeIndex::cellOf(double x, double y, double z, Key& key) {
    if (!hashable(x) || !hashable(y) || !hashable(z)) return false;
    key.i = static_cast<std::int64_t>(std::floor(x / kCell));
    key.j = static_cast<std::int64_t>(std::floor(y / kCell));
    key.k = static_cast<std::int64_t>(std::floor(z / kCell));
    return true;
}

void NodeIndex::clear() {
    cells_.clear();
    outside_.clear();
    count_ = 0;
}

void NodeIndex::build(const std::vector<TNODE>& nodes, int count) {
    clear();
    cells_.reserve(static_cast<std::size_t>(count) + 1);
    for (int k = 1; k <= count; ++k) insert(k, nodes[k].X, nodes[k].Y, nodes[k].Z);
    count_ = count;
}

void NodeIndex::insert(int k, double x, double y, double z) {
    Key key;
    if (cellOf(x, y, z, key))
        cells_[key].push_back(k);
    else
        outside_.push_back(k);
}

void NodeIndex::erase(int k, double x, double y, double z) {
    Key key;
    std::vector<int>* list = &outside_;
    auto it = cells_.end();
    if (cellOf(x, y, z, key)) {
        it = cells_.find(key);
        if (it == cells_.end()) return;
        list = &it->second;
    }
    auto pos = std::find(list->begin(), list->end(), k);
    if (pos == list->end()) return;
    *pos = list->back();
    list->pop_back();
    if (list->empty() && it != cells_.end()) cells_.erase(it);
}

void NodeIndex::append(int k, double x, double y, double z) {
    insert(k, x, y, z);
    count_ = k;
}

void NodeIndex::removeBySwap(int a, double ax, double ay, double az, double nx, double ny,
                             double nz) {
    const int n = count_;
    erase(a, ax, ay, az);
    if (a != n) {
        erase(n, nx, ny, nz);
        insert(a, nx, ny, nz);
    }
    count_ = n - 1;
}

template <class Pred>
int NodeIndex::lowestMatch(const std::vector<TNODE>& nodes, double x, double y, double z,
                           Pred pred) const {
    int best = 0;
    auto consider = [&](int k) {
        if ((best == 0 || k < best) && pred(nodes[k])) best = k;
    };
    if (!(std::isfinite(x) && std::isfinite(y) && std::isfinite(z)) || std::fabs(x) > kQueryLimit ||
        std::fabs(y) > kQueryLimit || std::fabs(z) > kQueryLimit) {
        for (int k = 1; k <= count_; ++k)
            if (pred(nodes[k])) return k;
        return 0;
    }
    Key c;
    cellOf(x, y, z, c);
    for (std::int64_t di = -1; di <= 1; ++di)
        for (std::int64_t dj = -1; dj <= 1; ++dj)
            for (std::int64_t dk = -1; dk <= 1; ++dk) {
                auto it = cells_.find(Key{c.i + di, c.j + dj, c.k + dk});
                if (it == cells_.end()) continue;
                for (int k : it->second) consider(k);
            }
    for (int k : outside_) consider(k);
    return best;
}

int NodeIndex::findNear(const std::vector<TNODE>& nodes, double x, double y, double z) const {
    return lowestMatch(nodes, x, y, z, [&](const TNODE& n) { return nearPoint(n, x, y, z); });
}

int NodeIndex::findExact(const std::vector<TNODE>& nodes, double x, double y, double z) const {
    return lowestMatch(nodes, x, y, z, [&](const TNODE& n) { return samePoint(n, x, y, z); });
}

}  // namespace kavrel
