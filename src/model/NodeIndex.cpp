// Spatial hash of node positions; see NodeIndex.h.
#include "model/NodeIndex.h"

#include <algorithm>
#include <cmath>

#include "model/Records.h"

namespace kavrel {

namespace {
// Cells twice the proximity tolerance wide: the 20 mm box around a point meets two cells
// along each axis.
constexpr double kCell = 20.0;
// Beyond this magnitude coordinates are kept in a plain list instead of the hash.
constexpr double kHashLimit = 1e15;
// Queries this close to the hash limit scan every node.
constexpr double kQueryLimit = kHashLimit - 1000.0;

// The bounds are strict, so a node exactly 10 away along an axis is not near. A NaN on either side
// fails the comparisons and never matches.
bool nearPoint(const TNODE& n, double x, double y, double z) {
    return std::fabs(n.X - x) < 10.0 && std::fabs(n.Y - y) < 10.0 && std::fabs(n.Z - z) < 10.0;
}
// No tolerance applies, though 0.0 and -0.0 compare equal; both also fall in cell 0, so the hash
// finds either one.
bool samePoint(const TNODE& n, double x, double y, double z) {
    return n.X == x && n.Y == y && n.Z == z;
}
bool hashable(double v) { return std::isfinite(v) && std::fabs(v) <= kHashLimit; }
}  // namespace

// Each cell number is folded into the mixed result of the one before, so swapping two of them
// changes the input. The probes use only the low bits of the result, which must therefore differ
// well between neighbouring cells.
std::uint64_t NodeIndex::hashOf(const Key& key) {
    // splitmix64 finaliser over the three cell numbers.
    auto mix = [](std::uint64_t z) {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    };
    std::uint64_t h = mix(static_cast<std::uint64_t>(key.i));
    h = mix(h ^ static_cast<std::uint64_t>(key.j));
    return mix(h ^ static_cast<std::uint64_t>(key.k));
}

// False means the point has no cell and its node belongs in outside_. The range test comes first
// because it keeps the casts below within 64 bits.
bool NodeIndex::cellOf(double x, double y, double z, Key& key) {
    if (!hashable(x) || !hashable(y) || !hashable(z)) return false;
    // Rounding down keeps the cells equally wide across zero: 5 falls in cell 0 and -5 in cell -1,
    // where truncation would put both in cell 0.
    key.i = static_cast<std::int64_t>(std::floor(x / kCell));
    key.j = static_cast<std::int64_t>(std::floor(y / kCell));
    key.k = static_cast<std::int64_t>(std::floor(z / kCell));
    return true;
}

const NodeIndex::Slot* NodeIndex::findSlot(const Key& key) const {
    if (slots_.empty()) return nullptr;
    const std::size_t mask = slots_.size() - 1;
    // Linear probing, wrapped by the mask. The loop ends because slotFor keeps at least half the
    // slots unused.
    for (std::size_t p = hashOf(key) & mask;; p = (p + 1) & mask) {
        const Slot& s = slots_[p];
        if (!s.used) return nullptr;
        if (s.key == key) return &s;
    }
}

// Finds the slot of a cell or claims a new one with an empty list. The reference holds only until
// the table is next rebuilt.
NodeIndex::Slot& NodeIndex::slotFor(const Key& key) {
    // This must precede the probe, since grow replaces the slots. It also makes the first table
    // when there is none; a table of 64 is rebuilt once 32 slots are used.
    if (2 * (usedSlots_ + 1) > slots_.size()) grow();
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t p = hashOf(key) & mask;; p = (p + 1) & mask) {
        Slot& s = slots_[p];
        if (!s.used) {
            s.used = true;
            s.key = key;
            s.head = 0;
            ++usedSlots_;
            return s;
        }
        if (s.key == key) return s;
    }
}

void NodeIndex::grow() {
    // Twice the cells in use (slots whose list emptied are dropped), at least 64.
    std::size_t live = 0;
    for (const Slot& s : slots_) live += s.used && s.head != 0;
    // With 20 live cells the size must reach 84, so it becomes 128. At most a quarter of the new
    // table is filled.
    std::size_t size = 64;
    while (size < 4 * (live + 1)) size *= 2;
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.assign(size, Slot{});
    usedSlots_ = 0;
    const std::size_t mask = size - 1;
    for (const Slot& s : old) {
        // Emptied slots can be dropped only here, where all probe chains are laid anew.
        if (!s.used || s.head == 0) continue;
        std::size_t p = hashOf(s.key) & mask;
        while (slots_[p].used) p = (p + 1) & mask;
        slots_[p] = s;
        ++usedSlots_;
    }
}

void NodeIndex::clear() {
    slots_.clear();
    usedSlots_ = 0;
    next_.clear();
    outside_.clear();
    count_ = 0;
}

// Node numbers start at 1, so nodes must hold count + 1 elements. The links are sized at once to
// spare insert from resizing them.
void NodeIndex::build(const std::vector<TNODE>& nodes, int count) {
    clear();
    next_.assign(static_cast<std::size_t>(count) + 1, 0);
    for (int k = 1; k <= count; ++k) insert(k, nodes[k].X, nodes[k].Y, nodes[k].Z);
    count_ = count;
}

// Puts the node at the head of its cell's list, so lists are not in number order. It leaves count_
// to the callers.
void NodeIndex::insert(int k, double x, double y, double z) {
    Key key;
    if (!cellOf(x, y, z, key)) {
        outside_.push_back(k);
        return;
    }
    if (next_.size() <= static_cast<std::size_t>(k)) next_.resize(static_cast<std::size_t>(k) * 2 + 1, 0);
    Slot& s = slotFor(key);
    next_[static_cast<std::size_t>(k)] = s.head;
    s.head = k;
}

// The coordinates must be those the node was inserted with, as they alone lead to its cell; if it
// is not found there, nothing changes.
void NodeIndex::erase(int k, double x, double y, double z) {
    Key key;
    if (!cellOf(x, y, z, key)) {
        auto pos = std::find(outside_.begin(), outside_.end(), k);
        if (pos != outside_.end()) {
            *pos = outside_.back();
            outside_.pop_back();
        }
        return;
    }
    auto* s = const_cast<Slot*>(findSlot(key));
    if (!s) return;
    // Following the address of the link, not the node, lets the head and later entries be unlinked
    // alike. The slot stays used even when its list empties, because an unused slot would cut off
    // the probes that pass it.
    std::int32_t* link = &s->head;
    while (*link != 0 && *link != k) link = &next_[static_cast<std::size_t>(*link)];
    if (*link == k) *link = next_[static_cast<std::size_t>(k)];
}

void NodeIndex::append(int k, double x, double y, double z) {
    insert(k, x, y, z);
    count_ = k;
}

void NodeIndex::removeBySwap(int a, double ax, double ay, double az, double nx, double ny,
                             double nz) {
    const int n = count_;
    // Node a must leave its old list before the number is inserted again, since next_ has one link
    // per number. With 5 nodes and a = 2, nodes 2 and 5 are unlinked, then 2 is inserted at the
    // old place of 5.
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
    // Candidates arrive in no particular order, so the lowest number is tracked; a higher one is
    // skipped without testing its position.
    auto consider = [&](int k) {
        if ((best == 0 || k < best) && pred(nodes[k])) best = k;
    };
    // Such queries cannot rely on the cells. The scan runs upwards, so its first match is the
    // lowest.
    if (!(std::isfinite(x) && std::isfinite(y) && std::isfinite(z)) || std::fabs(x) > kQueryLimit ||
        std::fabs(y) > kQueryLimit || std::fabs(z) > kQueryLimit) {
        for (int k = 1; k <= count_; ++k)
            if (pred(nodes[k])) return k;
        return 0;
    }
    // Cells that can hold a point within 10 of the query along each axis, widened by a
    // margin far beyond rounding so the floor of a boundary value cannot miss a cell.
    auto range = [](double v, std::int64_t& lo, std::int64_t& hi) {
        // For v = 25 the range is cells 0 to 1. For v = 10 the margin pushes both ends over a
        // boundary, giving cells -1 to 1.
        const double margin = 1e-9 * (1.0 + std::fabs(v));
        lo = static_cast<std::int64_t>(std::floor((v - 10.0 - margin) / kCell));
        hi = static_cast<std::int64_t>(std::floor((v + 10.0 + margin) / kCell));
    };
    std::int64_t i0, i1, j0, j1, k0, k1;
    range(x, i0, i1);
    range(y, j0, j1);
    range(z, k0, k1);
    for (std::int64_t i = i0; i <= i1; ++i)
        for (std::int64_t j = j0; j <= j1; ++j)
            for (std::int64_t k = k0; k <= k1; ++k) {
                const Slot* slot = findSlot(Key{i, j, k});
                if (!slot) continue;
                for (int n = slot->head; n != 0; n = next_[static_cast<std::size_t>(n)])
                    consider(n);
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
