// A spatial hash of node positions that answers "lowest-numbered node within the 10 mm box
// around a point" without scanning the whole node table. It returns exactly what a linear scan
// returns; the editing primitives keep it up to date, and any other code that changes node
// coordinates in place must call Model::invalidateNodeIndex().
#pragma once

#include <cstdint>
#include <vector>

namespace kavrel {

struct TNODE;

class NodeIndex {
public:
    // Rebuilds the index from nodes 1..count.
    void build(const std::vector<TNODE>& nodes, int count);
    void clear();

    int count() const { return count_; }

    // Node k was appended at (x, y, z); k must be count() + 1.
    void append(int k, double x, double y, double z);
    // The last node (number count()) leaves the table after it was copied into number a
    // (a may equal count(), in which case the node simply leaves).
    // (ax, ay, az) are the coordinates of the removed node a, (nx, ny, nz) those of the last.
    void removeBySwap(int a, double ax, double ay, double az, double nx, double ny, double nz);

    // Lowest-numbered node k with |X - x| < 10, |Y - y| < 10, |Z - z| < 10, or 0.
    int findNear(const std::vector<TNODE>& nodes, double x, double y, double z) const;
    // Lowest-numbered node whose coordinates equal (x, y, z) exactly, or 0.
    int findExact(const std::vector<TNODE>& nodes, double x, double y, double z) const;

private:
    struct Key {
        std::int64_t i, j, k;
        bool operator==(const Key&) const = default;
    };
    // One cell of the open-addressing table: its key and the first node of its list (0 for
    // none; a slot keeps its key when its list empties, until the next rehash).
    struct Slot {
        Key key{};
        std::int32_t head = 0;
        bool used = false;
    };

    static std::uint64_t hashOf(const Key& key);
    static bool cellOf(double x, double y, double z, Key& key);
    const Slot* findSlot(const Key& key) const;
    Slot& slotFor(const Key& key);
    void grow();
    void insert(int k, double x, double y, double z);
    void erase(int k, double x, double y, double z);
    template <class Pred>
    int lowestMatch(const std::vector<TNODE>& nodes, double x, double y, double z, Pred pred) const;

    std::vector<Slot> slots_;            // power-of-two size
    std::size_t usedSlots_ = 0;
    std::vector<std::int32_t> next_;     // next node of the same cell, 0 ends a list
    std::vector<int> outside_;           // nodes with coordinates too large or not finite to hash
    int count_ = 0;
};

}  // namespace kavrel
