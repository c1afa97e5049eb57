// Replicate, move, extrude, merge and add node; see Geometry.h.
#include "commands/Geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "model/Editing.h"
#include "model/LocalAxes.h"
#include "view/Projection.h"

namespace kavrel {

namespace {

struct Point {
    double x, y, z;
    Point plus(const Offset& d, double f) const { return {x + f * d.dx, y + f * d.dy, z + f * d.dz}; }
};

Point pointOf(const TNODE& n) { return {n.X, n.Y, n.Z}; }

int addNode(Workspace& ws, const Point& p) { return ADD_NEW_NODE(ws.model, *ws.ui, p.x, p.y, p.z); }
void addFrame(Workspace& ws, const Point& p, const Point& q) {
    ADD_NEW_FRAME2(ws.model, p.x, p.y, p.z, q.x, q.y, q.z);
}

// Numbers in list order, each once (a number listed twice counts once).
std::vector<int> distinct(const std::vector<int>& numbers, int count) {
    std::vector<bool> seen(static_cast<std::size_t>(count) + 1, false);
    std::vector<int> out;
    for (int n : numbers) {
        if (seen[static_cast<std::size_t>(n)]) continue;
        seen[static_cast<std::size_t>(n)] = true;
        out.push_back(n);
    }
    return out;
}
std::vector<int> distinctSelectedNodes(const Model& m) {
    return distinct(m.selectedNodes(), m.NUM_NODE);
}
std::vector<int> distinctSelectedFrames(const Model& m) {
    return distinct(m.selectedFrames(), m.NUM_FRAME);
}

// The selected frames whose ends are nodes, with their end points, in selection order.
struct FrameEnds {
    int frame;
    Point i, j;
};
std::vector<FrameEnds> selectedFrameEnds(const Model& m) {
    std::vector<FrameEnds> out;
    for (int f : distinctSelectedFrames(m)) {
        const TFRAME& fr = m.FRAME[f];
        if (m.validNode(fr.I) && m.validNode(fr.J))
            out.push_back({f, pointOf(m.NODE[fr.I]), pointOf(m.NODE[fr.J])});
    }
    return out;
}

// Removes exactly the given frames (each once), in the given order, the way DELETE_FRAME
// removes one: the table's last frame moves into the freed number. A given frame that has
// been moved by an earlier removal is followed to its new number, so the right record goes
// whatever stands at the end of the table. Status panel 5 shows the frame count.
void deleteFramesByNumber(Workspace& ws, const std::vector<int>& frames) {
    Model& m = ws.model;
    std::vector<int> owner(static_cast<std::size_t>(m.NUM_FRAME) + 1, -1);   // slot -> entry
    std::vector<int> slot(frames.size(), 0);                                  // entry -> slot
    for (std::size_t e = 0; e < frames.size(); ++e) {
        const int f = frames[e];
        if (!m.validFrame(f) || owner[static_cast<std::size_t>(f)] >= 0) continue;
        owner[static_cast<std::size_t>(f)] = static_cast<int>(e);
        slot[e] = f;
    }
    int count = m.NUM_FRAME;
    for (std::size_t e = 0; e < frames.size(); ++e) {
        const int k = slot[e];
        if (k == 0) continue;
        owner[static_cast<std::size_t>(k)] = -1;
        if (k != count) {
            m.FRAME[k] = m.FRAME[count];
            const int moved = owner[static_cast<std::size_t>(count)];
            if (moved >= 0) {
                slot[static_cast<std::size_t>(moved)] = k;
                owner[static_cast<std::size_t>(k)] = moved;
                owner[static_cast<std::size_t>(count)] = -1;
            }
        }
        --count;
    }
    if (count != m.NUM_FRAME) {
        m.setFrameCount(count);
        ws.ui->statusText(5, std::to_string(m.NUM_FRAME));
    }
}

// Recomputes the local axes of every frame with an end among the marked nodes.
void recomputeAxesAt(Model& m, const std::vector<bool>& marked) {
    const auto at = [&](int n) {
        return n >= 1 && static_cast<std::size_t>(n) < marked.size() &&
               marked[static_cast<std::size_t>(n)];
    };
    for (int f = 1; f <= m.NUM_FRAME; ++f)
        if (at(m.FRAME[f].I) || at(m.FRAME[f].J)) CALC_FRAME_TRANSF(m, f);
}

}  // namespace

bool REPLICATE(Workspace& ws, const Offset& d, int n, bool deleteOriginal) {
    Model& m = ws.model;
    bool acted = false;
    if (m.NUM_SEL_NODE > 0) {
        std::vector<Point> points;
        for (int k : distinctSelectedNodes(m)) points.push_back(pointOf(m.NODE[k]));
        for (const Point& p : points)
            for (int f = 1; f <= n; ++f) addNode(ws, p.plus(d, f));
        m.NUM_SEL_NODE = 0;
        acted = true;
    }
    if (m.NUM_SEL_FRAME > 0) {
        const std::vector<FrameEnds> frames = selectedFrameEnds(m);
        const std::vector<int> selected = distinctSelectedFrames(m);
        for (const FrameEnds& fe : frames)
            for (int f = 1; f <= n; ++f) {
                addNode(ws, fe.i.plus(d, f));
                addNode(ws, fe.j.plus(d, f));
            }
        for (const FrameEnds& fe : frames)
            for (int f = 1; f <= n; ++f) addFrame(ws, fe.i.plus(d, f), fe.j.plus(d, f));
        if (deleteOriginal) deleteFramesByNumber(ws, selected);
        m.NUM_SEL_FRAME = 0;
        acted = true;
    }
    if (acted) {
        ws.markModified();
        requestFullRedraw(ws);
    }
    return acted;
}

bool MOVE_SELECTION(Workspace& ws, const Offset& d) {
    Model& m = ws.model;
    bool acted = false;
    if (m.NUM_SEL_NODE > 0) {
        std::vector<bool> moved(static_cast<std::size_t>(m.NUM_NODE) + 1, false);
        for (int k : distinctSelectedNodes(m)) {
            m.NODE[k].X += d.dx;
            m.NODE[k].Y += d.dy;
            m.NODE[k].Z += d.dz;
            moved[static_cast<std::size_t>(k)] = true;
        }
        m.invalidateNodeIndex();
        // Stored local axes are derived from the end positions: keep them true.
        recomputeAxesAt(m, moved);
        m.NUM_SEL_NODE = 0;
        acted = true;
    }
    if (m.NUM_SEL_FRAME > 0) {
        const std::vector<FrameEnds> frames = selectedFrameEnds(m);
        const std::vector<int> selected = distinctSelectedFrames(m);
        for (const FrameEnds& fe : frames) {
            addNode(ws, fe.i.plus(d, 1));
            addNode(ws, fe.j.plus(d, 1));
        }
        for (const FrameEnds& fe : frames) addFrame(ws, fe.i.plus(d, 1), fe.j.plus(d, 1));
        deleteFramesByNumber(ws, selected);
        m.NUM_SEL_FRAME = 0;
        acted = true;
    }
    if (acted) {
        ws.markModified();
        requestFullRedraw(ws);
    }
    return acted;
}

void EXTRUDE(Workspace& ws, const Offset& d, int n) {
    Model& m = ws.model;
    std::vector<Point> points;
    for (int k : distinctSelectedNodes(m)) points.push_back(pointOf(m.NODE[k]));
    for (const Point& p : points)
        for (int f = 1; f <= n; ++f) addNode(ws, p.plus(d, f));
    for (const Point& p : points) {
        Point q0 = p;
        for (int f = 1; f <= n; ++f) {
            const Point q1 = q0.plus(d, 1);
            addFrame(ws, q0, q1);
            q0 = q1;
        }
    }
    m.NUM_SEL_NODE = 0;
    ws.markModified();
    requestFullRedraw(ws);
}

namespace {

// Selected nodes hashed into cubic cells of edge h, so that every node within h of a point
// lies in the point's cell or one of its 26 neighbours.
class CellHash {
public:
    explicit CellHash(double h) : h_(h) {}
    struct Key {
        std::int64_t i, j, k;
        bool operator==(const Key&) const = default;
    };
    Key keyOf(const TNODE& n) const { return {cell(n.X), cell(n.Y), cell(n.Z)}; }
    void add(const Key& key, int position) { cells_[key].push_back(position); }
    const std::vector<int>* find(const Key& key) const {
        auto it = cells_.find(key);
        return it == cells_.end() ? nullptr : &it->second;
    }

private:
    // Clamping keeps far-away coordinates hashable; it is monotone, so neighbours stay
    // neighbours.
    std::int64_t cell(double v) const {
        const double c = std::floor(v / h_);
        return static_cast<std::int64_t>(std::clamp(c, -1e15, 1e15));
    }
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            std::uint64_t h = static_cast<std::uint64_t>(k.i) * 0x9E3779B97F4A7C15ull;
            h ^= static_cast<std::uint64_t>(k.j) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
            h ^= static_cast<std::uint64_t>(k.k) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
            return static_cast<std::size_t>(h);
        }
    };
    double h_;
    std::unordered_map<Key, std::vector<int>, KeyHash> cells_;
};

}  // namespace

int MERGE_SELECTED_NODES(Workspace& ws, double t) {
    Model& m = ws.model;
    const int total = m.NUM_NODE;
    for (int k = 1; k <= total; ++k) m.NODE[k].DEL = FLAG_FALSE;
    const std::vector<int> sel = distinctSelectedNodes(m);

    // into[b] = the surviving node b is merged into (0: b stays).
    std::vector<int> into(static_cast<std::size_t>(total) + 1, 0);
    int merged = 0;
    if (t >= 0 && sel.size() > 1) {
        CellHash cells(std::max(t, 1e-3));
        std::vector<CellHash::Key> keys;
        keys.reserve(sel.size());
        for (std::size_t p = 0; p < sel.size(); ++p) {
            keys.push_back(cells.keyOf(m.NODE[sel[p]]));
            cells.add(keys.back(), static_cast<int>(p));
        }
        for (std::size_t j = 0; j < sel.size(); ++j) {
            const int a = sel[j];
            // A node merged before still catches later nodes, for the node it went into.
            const int keeper = into[static_cast<std::size_t>(a)] ? into[static_cast<std::size_t>(a)] : a;
            const TNODE& na = m.NODE[a];
            for (std::int64_t di = -1; di <= 1; ++di)
                for (std::int64_t dj = -1; dj <= 1; ++dj)
                    for (std::int64_t dk = -1; dk <= 1; ++dk) {
                        const CellHash::Key key{keys[j].i + di, keys[j].j + dj, keys[j].k + dk};
                        const std::vector<int>* cell = cells.find(key);
                        if (!cell) continue;
                        for (int p : *cell) {
                            if (static_cast<std::size_t>(p) <= j) continue;
                            const int b = sel[static_cast<std::size_t>(p)];
                            if (into[static_cast<std::size_t>(b)]) continue;
                            const TNODE& nb = m.NODE[b];
                            const double dist = std::sqrt((na.X - nb.X) * (na.X - nb.X) +
                                                          (na.Y - nb.Y) * (na.Y - nb.Y) +
                                                          (na.Z - nb.Z) * (na.Z - nb.Z));
                            if (dist > t) continue;
                            into[static_cast<std::size_t>(b)] = keeper;
                            m.NODE[b].DEL = FLAG_TRUE;
                            ++merged;
                        }
                    }
        }
    }

    if (merged > 0) {
        // Removal in passes, each node removed by moving the last node into its number (as
        // DELETE_NODE2 does); a node that moves into a looked-at number waits for the next pass.
        std::vector<int> at(static_cast<std::size_t>(total) + 1);   // number -> original node
        for (int k = 0; k <= total; ++k) at[static_cast<std::size_t>(k)] = k;
        int count = total, removed = 0;
        while (removed < merged) {
            const int start = count;
            for (int p = 1; p <= start && p <= count; ++p) {
                if (!m.NODE[at[static_cast<std::size_t>(p)]].DEL) continue;
                at[static_cast<std::size_t>(p)] = at[static_cast<std::size_t>(count)];
                --count;
                ++removed;
            }
        }
        // The new number of every original node, merged nodes by their survivor.
        std::vector<int> number(static_cast<std::size_t>(total) + 1, 0);
        for (int p = 1; p <= count; ++p) number[static_cast<std::size_t>(at[static_cast<std::size_t>(p)])] = p;
        for (int k = 1; k <= total; ++k)
            if (into[static_cast<std::size_t>(k)])
                number[static_cast<std::size_t>(k)] = number[static_cast<std::size_t>(into[static_cast<std::size_t>(k)])];

        std::vector<TNODE> nodes(static_cast<std::size_t>(count) + 1);
        for (int p = 1; p <= count; ++p) nodes[static_cast<std::size_t>(p)] = m.NODE[at[static_cast<std::size_t>(p)]];
        m.NODE = std::move(nodes);
        m.NUM_NODE = count;
        m.invalidateNodeIndex();

        const auto mergedNode = [&](int ref) {
            return ref >= 1 && ref <= total && into[static_cast<std::size_t>(ref)] != 0;
        };
        const auto remap = [&](std::int32_t& ref) {
            if (ref >= 1 && ref <= total) ref = number[static_cast<std::size_t>(ref)];
        };
        std::vector<int> touched;
        for (int f = 1; f <= m.NUM_FRAME; ++f) {
            TFRAME& fr = m.FRAME[f];
            if (mergedNode(fr.I) || mergedNode(fr.J)) touched.push_back(f);
            remap(fr.I);
            remap(fr.J);
        }
        for (int k = 1; k <= m.NUM_LOAD; ++k)
            if (m.LOAD[k].TY == LOAD_JOINT) remap(m.LOAD[k].NUM);
        // An end that went to another node changes the frame's direction a little: keep the
        // stored local axes true.
        for (int f : touched) CALC_FRAME_TRANSF(m, f);
    }
    m.NUM_SEL_NODE = 0;
    if (merged > 0) ws.markModified();
    requestFullRedraw(ws);
    return merged;
}

int ADD_SINGLE_NODE(Workspace& ws, double x, double y, double z) {
    const int k = ADD_NEW_NODE(ws.model, *ws.ui, x, y, z);
    ws.markModified();
    requestFullRedraw(ws);
    return k;
}

}  // namespace kavrel
