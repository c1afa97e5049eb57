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

// The selected frames whose ends are nodes, with their end points, the record and its
// distributed loads, in selection order.
struct FrameEnds {
    int frame;
    Point i, j;
    TFRAME record;
    std::vector<TLOAD> loads;
};
std::vector<FrameEnds> selectedFrameEnds(const Model& m) {
    std::vector<FrameEnds> out;
    std::vector<int> entry(static_cast<std::size_t>(m.NUM_FRAME) + 1, -1);
    for (int f : distinctSelectedFrames(m)) {
        const TFRAME& fr = m.FRAME[f];
        if (!m.validNode(fr.I) || !m.validNode(fr.J)) continue;
        entry[static_cast<std::size_t>(f)] = static_cast<int>(out.size());
        out.push_back({f, pointOf(m.NODE[fr.I]), pointOf(m.NODE[fr.J]), fr, {}});
    }
    for (int r = 1; r <= m.NUM_LOAD; ++r) {
        const TLOAD& l = m.LOAD[r];
        if (isMemberLoad(l.TY) && m.validFrame(l.NUM) && entry[static_cast<std::size_t>(l.NUM)] >= 0)
            out[static_cast<std::size_t>(entry[static_cast<std::size_t>(l.NUM)])].loads.push_back(l);
    }
    return out;
}

// Removes exactly the given frames (each once), in the given order, the way DELETE_FRAME
// removes one: the table's last frame moves into the freed number. A given frame that has
// been moved by an earlier removal is followed to its new number, so the right record goes
// whatever stands at the end of the table. The distributed loads follow their frames: those of
// a removed frame go with it, those of a moved frame move along. Status panel 5 shows the frame
// count.
void deleteFramesByNumber(Workspace& ws, const std::vector<int>& frames) {
    Model& m = ws.model;
    const int total = m.NUM_FRAME;
    std::vector<int> at(static_cast<std::size_t>(total) + 1);      // number -> original frame
    std::vector<int> where(static_cast<std::size_t>(total) + 1);   // original frame -> number, 0: removed
    for (int k = 0; k <= total; ++k) at[static_cast<std::size_t>(k)] = where[static_cast<std::size_t>(k)] = k;
    int count = total;
    for (const int f : frames) {
        if (f < 1 || f > total) continue;
        const int k = where[static_cast<std::size_t>(f)];
        if (k == 0) continue;   // listed before
        if (k != count) {
            m.FRAME[k] = m.FRAME[count];
            const int moved = at[static_cast<std::size_t>(count)];
            at[static_cast<std::size_t>(k)] = moved;
            where[static_cast<std::size_t>(moved)] = k;
        }
        where[static_cast<std::size_t>(f)] = 0;
        --count;
    }
    if (count == total) return;
    m.setFrameCount(count);
    int kept = 0;
    for (int r = 1; r <= m.NUM_LOAD; ++r) {
        TLOAD& l = m.LOAD[r];
        if (isMemberLoad(l.TY) && l.NUM >= 1 && l.NUM <= total) {
            const int now = where[static_cast<std::size_t>(l.NUM)];
            if (now == 0) continue;
            l.NUM = now;
        }
        if (++kept != r) m.LOAD[kept] = std::move(l);
    }
    if (kept != m.NUM_LOAD) m.setLoadCount(kept);
    ws.ui->statusText(5, std::to_string(m.NUM_FRAME));
}

// A copy of frame `source` between P and Q (ADD_NEW_FRAME2) that keeps the source's section,
// local-axis angle, end releases and distributed loads. `loads` holds the source's load records, taken
// before any copy was made.
void copyFrame(Workspace& ws, const TFRAME& source, const std::vector<TLOAD>& loads, const Point& p,
               const Point& q) {
    Model& m = ws.model;
    const int k = ADD_NEW_FRAME2(m, p.x, p.y, p.z, q.x, q.y, q.z);
    if (k == 0) return;
    m.FRAME[k].SECNUM = source.SECNUM;
    m.FRAME[k].ANG = source.ANG;
    m.FRAME[k].REL = source.REL;
    m.FRAME[k].RELK = source.RELK;
    CALC_FRAME_TRANSF(m, k);
    for (TLOAD l : loads) {
        l.NUM = k;
        m.setLoadCount(m.NUM_LOAD + 1);
        m.LOAD[m.NUM_LOAD] = std::move(l);
    }
}

// The refusal of an offset of zero (every copy or move would land where it started).
bool zeroOffset(const Offset& d) { return d.dx == 0 && d.dy == 0 && d.dz == 0; }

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
    if (m.NUM_SEL_NODE == 0 && m.NUM_SEL_FRAME == 0) return false;
    if (n < 1) {
        ws.ui->message("Replicate: the number of copies is " + std::to_string(n) +
                       "; it must be at least 1. Nothing was changed.");
        return false;
    }
    if (zeroOffset(d)) {
        ws.ui->message("Replicate: dx, dy and dz are all 0, so every copy would lie on its original. "
                       "Nothing was changed.");
        return false;
    }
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
            for (int f = 1; f <= n; ++f) copyFrame(ws, fe.record, fe.loads, fe.i.plus(d, f), fe.j.plus(d, f));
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
    if (m.NUM_SEL_NODE == 0 && m.NUM_SEL_FRAME == 0) return false;
    if (zeroOffset(d)) {
        ws.ui->message("Move: Delta X, Delta Y and Delta Z are all 0. Nothing was moved.");
        return false;
    }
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
        for (const FrameEnds& fe : frames) copyFrame(ws, fe.record, fe.loads, fe.i.plus(d, 1), fe.j.plus(d, 1));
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
            if (isNodeLoad(m.LOAD[k].TY)) remap(m.LOAD[k].NUM);
        // Diaphragm lists follow the new numbers; a merged node is its survivor there, which stays
        // in the first diaphragm that lists it.
        if (!m.DIAPHRAGM.empty()) {
            std::vector<char> listed(static_cast<std::size_t>(count) + 1, 0);
            for (TDIAPHRAGM& d : m.DIAPHRAGM) {
                for (std::int32_t& n : d.NODES) remap(n);
                std::sort(d.NODES.begin(), d.NODES.end());
                d.NODES.erase(std::unique(d.NODES.begin(), d.NODES.end()), d.NODES.end());
                std::erase_if(d.NODES, [&](int n) {
                    if (n < 1 || n > count) return true;
                    return listed[static_cast<std::size_t>(n)]++ != 0;
                });
            }
            std::erase_if(m.DIAPHRAGM, [](const TDIAPHRAGM& d) { return d.NODES.empty(); });
        }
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
