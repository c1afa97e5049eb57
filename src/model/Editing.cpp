// Editing primitives; see Editing.h.
#include "model/Editing.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "model/Diaphragms.h"
#include "model/LocalAxes.h"

namespace kavrel {

namespace {

void showNodeCount(const Model& m, UiHooks& ui) { ui.statusText(3, std::to_string(m.NUM_NODE)); }
void showFrameCount(const Model& m, UiHooks& ui) { ui.statusText(5, std::to_string(m.NUM_FRAME)); }

int appendFrame(Model& m, int a, int b) {
    const int k = m.NUM_FRAME + 1;
    m.setFrameCount(k);
    m.markModified();
    TFRAME& f = m.FRAME[k];
    f = TFRAME{};
    f.I = a;
    f.J = b;
    f.SECNUM = 1;
    f.ANG = 0;
    f.SHOW_ITEM = FLAG_TRUE;
    CALC_FRAME_TRANSF(m, k);
    return k;
}

void zeroJointLoad(TLOAD& l) { l.F1 = l.F2 = l.F3 = l.F4 = l.F5 = l.F6 = 0; }

// Drops the joint load records that name node n, which no longer exists.
void dropJointLoadsOf(Model& m, int n) {
    int kept = 0;
    for (int k = 1; k <= m.NUM_LOAD; ++k) {
        const TLOAD& l = m.LOAD[k];
        if (isNodeLoad(l.TY) && l.NUM == n) continue;
        m.LOAD[++kept] = l;
    }
    if (kept != m.NUM_LOAD) m.setLoadCount(kept);
}

// Moves the last node into number a and shrinks the table. Re-points frame ends and diaphragm
// lists of the last node (a leaves its diaphragm); joint loads are handled by the callers.
void swapOutNode(Model& m, int a) {
    const int n = m.NUM_NODE;
    NodeIndex* index = m.liveNodeIndex();
    const TNODE removed = m.NODE[a];
    // An area load on the removed node goes with it (its panel is gone); those of the last
    // node follow it into number a.
    std::erase_if(m.AREA_LOAD, [a](const TAREA_LOAD& l) { return std::find(l.NODES.begin(), l.NODES.end(), a) != l.NODES.end(); });
    for (TAREA_LOAD& l : m.AREA_LOAD) std::replace(l.NODES.begin(), l.NODES.end(), n, a);
    if (a != n) {
        m.NODE[a] = m.NODE[n];
        for (int f = 1; f <= m.NUM_FRAME; ++f) {
            if (m.FRAME[f].I == n) m.FRAME[f].I = a;
            if (m.FRAME[f].J == n) m.FRAME[f].J = a;
        }
    }
    diaphragmsAfterNodeRemoval(m, a, n);
    if (index)
        index->removeBySwap(a, removed.X, removed.Y, removed.Z, m.NODE[a].X, m.NODE[a].Y,
                            m.NODE[a].Z);
    m.NUM_NODE = n - 1;
    m.NODE.resize(static_cast<std::size_t>(n));
    m.markModified();
    if (!index) m.invalidateNodeIndex();
}

}  // namespace

int ADD_NEW_NODE(Model& m, UiHooks& ui, double x, double y, double z) {
    int added = 0;
    if (m.nodeIndex().findNear(m.NODE, x, y, z) == 0) {
        NodeIndex* index = m.liveNodeIndex();
        const int k = m.NUM_NODE + 1;
        m.NODE.resize(static_cast<std::size_t>(k) + 1);
        m.NODE[k] = TNODE{};
        m.NUM_NODE = k;
        TNODE& node = m.NODE[k];
        node.X = x;
        node.Y = y;
        node.Z = z;
        node.SHOW_ITEM = FLAG_TRUE;
        if (index) index->append(k, x, y, z);
        m.markModified();
        added = k;
    }
    showNodeCount(m, ui);
    return added;
}

int ADD_NEW_FRAME(Model& m, UiHooks& ui, int ki, int kj) {
    int added = 0;
    if (ki != kj && m.validNode(ki) && m.validNode(kj)) {
        bool joined = false;
        for (int k = 1; k <= m.NUM_FRAME && !joined; ++k) {
            const TFRAME& f = m.FRAME[k];
            joined = (f.I == ki && f.J == kj) || (f.I == kj && f.J == ki);
        }
        if (!joined) added = appendFrame(m, ki, kj);
    }
    ui.redraw(true);
    return added;
}

int ADD_NEW_FRAME2(Model& m, double px, double py, double pz, double qx, double qy,
                   double qz) {
    const NodeIndex& index = m.nodeIndex();
    const int a = index.findNear(m.NODE, px, py, pz);
    const int b = index.findNear(m.NODE, qx, qy, qz);
    if (a == 0 || b == 0) return 0;
    return appendFrame(m, a, b);
}

bool DELETE_FRAME(Model& m, UiHooks& ui, int ki, int kj) {
    for (int k = 1; k <= m.NUM_FRAME; ++k) {
        if (m.FRAME[k].I == ki && m.FRAME[k].J == kj) {
            const int n = m.NUM_FRAME;
            if (k != n) m.FRAME[k] = m.FRAME[n];
            m.setFrameCount(n - 1);
            // Distributed loads follow their frames: those of the removed frame go with it,
            // those of the frame moved into its number move along.
            int kept = 0;
            for (int r = 1; r <= m.NUM_LOAD; ++r) {
                TLOAD& l = m.LOAD[r];
                if (isMemberLoad(l.TY) && l.NUM == k) continue;
                if (isMemberLoad(l.TY) && l.NUM == n) l.NUM = k;
                if (++kept != r) m.LOAD[kept] = std::move(l);
            }
            if (kept != m.NUM_LOAD) m.setLoadCount(kept);
            m.markModified();
            showFrameCount(m, ui);
            return true;
        }
    }
    return false;
}

void DELETE_NODE_FRAME(Model& m, UiHooks& ui, int gi) {
    int marked = 0;
    for (int k = 1; k <= m.NUM_FRAME; ++k) {
        TFRAME& f = m.FRAME[k];
        f.DEL = (f.I == gi || f.J == gi) ? FLAG_TRUE : FLAG_FALSE;
        if (f.DEL) ++marked;
    }
    for (int k = 1; k <= m.NUM_LOAD; ++k)
        if (isNodeLoad(m.LOAD[k].TY) && m.LOAD[k].NUM == gi) {
            zeroJointLoad(m.LOAD[k]);
            m.markModified();
        }

    // A frame that moves into an examined number keeps its mark and is caught by a later pass.
    int removed = 0;
    while (removed < marked) {
        const int before = removed;
        for (int k = 1; k <= m.NUM_FRAME; ++k) {
            if (m.FRAME[k].DEL) {
                DELETE_FRAME(m, ui, m.FRAME[k].I, m.FRAME[k].J);
                ++removed;
            }
        }
        if (removed == before) break;
    }
}

bool DELETE_NODE_NUMBER(Model& m, int a) {
    if (!m.validNode(a)) return false;
    const int n = m.NUM_NODE;
    for (int k = 1; k <= m.NUM_LOAD; ++k) {
        TLOAD& l = m.LOAD[k];
        if (!isNodeLoad(l.TY)) continue;
        if (l.NUM == a)
            zeroJointLoad(l);
        else if (l.NUM == n)
            l.NUM = a;
    }
    swapOutNode(m, a);
    // The zeroed loads of a removed last node would name a node that no longer exists.
    if (a == n) dropJointLoadsOf(m, n);
    return true;
}

bool DELETE_NODE(Model& m, double x, double y, double z) {
    const int a = m.nodeIndex().findExact(m.NODE, x, y, z);
    if (a == 0) return false;
    return DELETE_NODE_NUMBER(m, a);
}

bool DELETE_NODE2(Model& m, int ki) {
    if (!m.validNode(ki)) return false;
    const int n = m.NUM_NODE;
    if (ki != n) {
        for (int k = 1; k <= m.NUM_LOAD; ++k)
            if (isNodeLoad(m.LOAD[k].TY) && m.LOAD[k].NUM == n) m.LOAD[k].NUM = ki;
    }
    swapOutNode(m, ki);
    if (ki == n) dropJointLoadsOf(m, n);
    return true;
}

void MERGE_NODE(Model& m, int ki, int kj) {
    if (!m.validNode(ki) || !m.validNode(kj)) return;
    m.markModified();
    for (int f = 1; f <= m.NUM_FRAME; ++f) {
        if (m.FRAME[f].I == kj) m.FRAME[f].I = ki;
        if (m.FRAME[f].J == kj) m.FRAME[f].J = ki;
    }
    for (int k = 1; k <= m.NUM_LOAD; ++k)
        if (isNodeLoad(m.LOAD[k].TY) && m.LOAD[k].NUM == kj) m.LOAD[k].NUM = ki;
    for (TAREA_LOAD& l : m.AREA_LOAD) std::replace(l.NODES.begin(), l.NODES.end(), kj, ki);
    diaphragmsAfterNodeMerge(m, ki, kj);
}

void AUTO_CLEAR_POINTS(Model& m, UiHooks& ui){
    for (int j = 1; j <= m.NUM_NODE; ++j) m.NODE[j].USED = FLAG_FALSE;
    for (int f = 1; f <= m.NUM_FRAME; ++f) {
        if (m.validNode(m.FRAME[f].I)) m.NODE[m.FRAME[f].I].USED = FLAG_TRUE;
        if (m.validNode(m.FRAME[f].J)) m.NODE[m.FRAME[f].J].USED = FLAG_TRUE;
    }
    // Removal by number, so that a used node at the same place as an unused one survives.
    int j = 1;
    while (j <= m.NUM_NODE) {
        if (!m.NODE[j].USED)
            DELETE_NODE_NUMBER(m, j);  // number j now holds the former last node
        else
            ++j;
    }
    ui.redraw(true);
}

void ADD_FRAME_SELECTED_TWO_POINTS(Model& m, UiHooks& ui){
    const int pairs = std::clamp(m.NUM_SEL_NODE, 0, MAX_SELECTION) / 2;
    for (int i = 1; i <= pairs; ++i) {
        const int p = m.SEL_NODE[2 * i - 1];
        const int q = m.SEL_NODE[2 * i];
        if (!m.validNode(p) || !m.validNode(q)) continue;
        const TNODE a = m.NODE[p];
        const TNODE b = m.NODE[q];
        ADD_NEW_FRAME2(m, a.X, a.Y, a.Z, b.X, b.Y, b.Z);
    }
    m.NUM_SEL_NODE = 0;
    ui.redraw(true);
}

}  // namespace kavrel
