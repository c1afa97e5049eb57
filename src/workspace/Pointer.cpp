// Pointer and keyboard handling; see Pointer.h.
#include "workspace/Pointer.h"

#include <algorithm>
#include <string>
#include <vector>

#include "model/CoincidentNodes.h"
#include "model/Editing.h"
#include "view/Projection.h"

namespace kavrel {

namespace {

void status(Workspace& ws, int panel, const std::string& text) { ws.ui->statusText(panel, text); }
void fullRedraw(Workspace& ws) { requestFullRedraw(ws); }
void fastRedraw(Workspace& ws) {
    CALC_NODE_POINT(ws);
    CALC_FRAME_AXIS(ws);
    ws.ui->redraw(false);
}

bool inBox(int px, int py, int left, int top, int right, int bottom) {
    return px >= left && px < right && py >= top && py < bottom;
}

// Box selection into a list: Ctrl removes, otherwise appends what is not listed yet. Returns
// false when the list ran full.
bool applyBox(std::array<int, MAX_SELECTION + 1>& list, int& count, const std::vector<int>& hits,
              bool ctrl) {
    count = std::clamp(count, 0, MAX_SELECTION);
    bool full = false;
    for (int k : hits) {
        int* end = list.data() + 1 + count;
        int* pos = std::find(list.data() + 1, end, k);
        if (ctrl) {
            if (pos != end) {
                std::copy(pos + 1, end, pos);
                --count;
            }
        } else if (pos == end) {
            if (count >= MAX_SELECTION) {
                full = true;
                break;
            }
            list[++count] = k;
        }
    }
    return !full;
}

void finishBox(Workspace& ws, bool ctrl) {
    Model& m = ws.model;
    ws.ui->rubberBand(false, ws.BOX_X1, ws.BOX_Y1, ws.BOX_X2, ws.BOX_Y2);
    const int left = std::min(ws.BOX_X1, ws.BOX_X2), right = std::max(ws.BOX_X1, ws.BOX_X2);
    const int top = std::min(ws.BOX_Y1, ws.BOX_Y2), bottom = std::max(ws.BOX_Y1, ws.BOX_Y2);
    std::vector<int> hits;
    if (ws.OPERATION == OP_SELECTING_FRAME) {
        for (int f = 1; f <= m.NUM_FRAME; ++f) {
            if (!m.FRAME[f].SHOW_ITEM) continue;
            int x = 0, y = 0;
            frameReferencePoint(m, f, x, y);
            if (m.validNode(m.FRAME[f].I) && m.validNode(m.FRAME[f].J) &&
                inBox(x, y, left, top, right, bottom))
                hits.push_back(f);
        }
        const bool ok = applyBox(m.SEL_FRAME, m.NUM_SEL_FRAME, hits, ctrl);
        status(ws, 11, "Num Select Beams = " + std::to_string(m.NUM_SEL_FRAME) +
                           (ok ? "" : " (selection limit reached)"));
        ws.OPERATION = OP_SELECT_FRAME;
    } else {
        for (int n = 1; n <= m.NUM_NODE; ++n) {
            const TNODE& node = m.NODE[n];
            if (node.SHOW_ITEM && inBox(node.DX, node.DY, left, top, right, bottom))
                hits.push_back(n);
        }
        const bool ok = applyBox(m.SEL_NODE, m.NUM_SEL_NODE, hits, ctrl);
        status(ws, 11, "Num Select Nodes = " + std::to_string(m.NUM_SEL_NODE) +
                           (ok ? "" : " (selection limit reached)"));
        ws.OPERATION = OP_SELECT_NODE;
    }
    fullRedraw(ws);
}

}  // namespace

int pickNode(const Model& m, int x, int y) {
    const long long lx = x, ly = y;
    for (int n = 1; n <= m.NUM_NODE; ++n) {
        const TNODE& node = m.NODE[n];
        if (node.SHOW_ITEM && lx - 10 <= node.DX && node.DX < lx + 10 && ly - 10 <= node.DY &&
            node.DY < ly + 10)
            return n;
    }
    return 0;
}

void frameReferencePoint(const Model& m, int f, int& x, int& y) {
    const TFRAME& fr = m.FRAME[f];
    if (!m.validNode(fr.I) || !m.validNode(fr.J)) {
        x = y = 0;
        return;
    }
    // Sums in 64 bits; division truncates toward zero.
    x = static_cast<int>((static_cast<long long>(m.NODE[fr.I].DX) + m.NODE[fr.J].DX) / 2);
    y = static_cast<int>((static_cast<long long>(m.NODE[fr.I].DY) + m.NODE[fr.J].DY) / 2);
}

void modePan(Workspace& ws) {
    ws.OPERATION = OP_PAN;
    status(ws, 1, "Pan");
}
void modeRotate(Workspace& ws) {
    ws.OPERATION = OP_ROTATE;
    status(ws, 1, "Rotate View");
}
void modeAddFrame(Workspace& ws) {
    ws.OPERATION = OP_ADD_FRAME_I;
    status(ws, 1, "Add Frame");
}
void modeSelectFrame(Workspace& ws) {
    ws.OPERATION = OP_SELECT_FRAME;
    ws.model.NUM_SEL_FRAME = 0;
    status(ws, 1, "Select Frame");
}
void modeSelectNode(Workspace& ws) {
    ws.OPERATION = OP_SELECT_NODE;
    ws.model.NUM_SEL_NODE = 0;
    status(ws, 1, "Select Node");
}

void mouseDown(Workspace& ws, MouseButton button, bool ctrl, int x, int y) {
    (void)ctrl;
    Model& m = ws.model;
    if (button == MouseButton::Right) ws.OPERATION = OP_NONE;
    if (button == MouseButton::Middle) ws.OPERATION = OP_PAN;
    ws.MOUSE_X = x;
    ws.MOUSE_Y = y;
    if (ws.OPERATION == OP_SELECT_FRAME ||
        (ws.OPERATION == OP_SELECT_NODE && button == MouseButton::Left)) {
        ws.BOX_X1 = ws.BOX_X2 = x;
        ws.BOX_Y1 = ws.BOX_Y2 = y;
        ws.ui->rubberBand(true, x, y, x, y);
        ws.OPERATION += 1;
    }
    if (ws.OPERATION == OP_ADD_FRAME_J) {
        ws.ADD_NODE_J = 0;
        if (const int n = pickNode(m, x, y)) {
            ws.ADD_NODE_J = n;
            ws.OPERATION = OP_ADD_FRAME_I;
            ADD_NEW_FRAME(ws.model, *ws.ui, ws.ADD_NODE_I, ws.ADD_NODE_J);
            ws.ADD_NODE_I = ws.ADD_NODE_J = 0;
        }
    } else if (ws.OPERATION == OP_ADD_FRAME_I) {
        ws.ADD_NODE_I = ws.ADD_NODE_J = 0;
        if (const int n = pickNode(m, x, y)) {
            ws.ADD_NODE_I = n;
            status(ws, 11, "ADD FRAME = " + std::to_string(n) + ",0");
            ws.OPERATION = OP_ADD_FRAME_J;
        }
    }
    if (ws.OPERATION == OP_PAN) {
        ws.MOUSE_X = x, ws.MOUSE_Y = y;
        ws.OPERATION = OP_PANNING;
    } else if (ws.OPERATION == OP_ROTATE) {
        ws.MOUSE_X = x, ws.MOUSE_Y = y;
        ws.OPERATION = OP_ROTATING;
    }
    if (button != MouseButton::Right) return;
    const std::string& mode = ws.display.DISPLAY_MODE;
    if (mode == "Model") {
        if (m.NUM_SEL_FRAME > 1 || m.NUM_SEL_NODE > 1) {
            ws.OPERATION = OP_NONE;
            m.NUM_SEL_FRAME = 0;
            m.NUM_SEL_NODE = 0;
            status(ws, 11, "None");
            fullRedraw(ws);
        }
        if (m.NUM_SEL_NODE == 1) {
            ws.ui->showWindow("Form34");
            fullRedraw(ws);
            status(ws, 11, "None");
        }
        if (m.NUM_SEL_FRAME == 1) {
            ws.ui->showWindow("Form9");
            fullRedraw(ws);
            status(ws, 11, "None");
        }
    } else if (mode == "Deformation") {
        m.NUM_SEL_NODE = 0;
        ws.OPERATION = OP_NONE;
        if (const int n = pickNode(m, x, y)) {
            m.NUM_SEL_NODE = 1;
            m.SEL_NODE[1] = n;
            ws.ui->showWindow("Form22");
        }
        status(ws, 11, "Show Deformation");
        fullRedraw(ws);
    }
}

void mouseMove(Workspace& ws, int x, int y) {
    switch (ws.OPERATION) {
        case OP_PANNING:
            panBy(ws.view, x - ws.MOUSE_X, y - ws.MOUSE_Y);
            ws.MOUSE_X = x, ws.MOUSE_Y = y;
            fastRedraw(ws);
            break;
        case OP_ROTATING:
            rotateBy(ws.view, x - ws.MOUSE_X, y - ws.MOUSE_Y);
            ws.MOUSE_X = x, ws.MOUSE_Y = y;
            fastRedraw(ws);
            break;
        case OP_SELECTING_FRAME:
        case OP_SELECTING_NODE:
            ws.BOX_X2 = x;
            ws.BOX_Y2 = y;
            ws.ui->rubberBand(true, ws.BOX_X1, ws.BOX_Y1, ws.BOX_X2, ws.BOX_Y2);
            break;
        default:
            break;
    }
}

void mouseUp(Workspace& ws, MouseButton button, bool ctrl, int x, int y) {
    (void)button;
    switch (ws.OPERATION) {
        case OP_PANNING:
            panBy(ws.view, x - ws.MOUSE_X, y - ws.MOUSE_Y);
            ws.OPERATION = OP_PAN;
            fullRedraw(ws);
            status(ws, 1, "Pan");
            break;
        case OP_ROTATING:
            rotateBy(ws.view, x - ws.MOUSE_X, y - ws.MOUSE_Y);
            ws.OPERATION = OP_ROTATE;
            fullRedraw(ws);
            status(ws, 1, "Rotate View");
            break;
        case OP_SELECTING_FRAME:
        case OP_SELECTING_NODE:
            finishBox(ws, ctrl);
            break;
        default:
            break;
    }
    ws.MOUSE_X = x;
    ws.MOUSE_Y = y;
}

void wheelDown(Workspace& ws) {
    zoomStepIn(ws.view);
    fullRedraw(ws);
}

void wheelUp(Workspace& ws) {
    zoomStepOut(ws.view);
    fullRedraw(ws);
}

void keyDown(Workspace& ws, int key) {
    if (key != KEY_DELETE) return;
    Model& m = ws.model;
    if (m.NUM_SEL_FRAME > 0) {
        std::vector<std::pair<int, int>> pairs;
        for (int f : m.selectedFrames()) pairs.emplace_back(m.FRAME[f].I, m.FRAME[f].J);
        for (const auto& [i, j] : pairs) DELETE_FRAME(ws.model, *ws.ui, i, j);
        m.NUM_SEL_FRAME = 0;
        fullRedraw(ws);
    }
    if (m.NUM_SEL_NODE > 0) {
        m.NUM_SEL_FRAME = 0;
        const std::vector<int> nodes = m.selectedNodes();
        for (int n : nodes) DELETE_NODE_FRAME(ws.model, *ws.ui, n);
        for (int n = 1; n <= m.NUM_NODE; ++n) m.NODE[n].DEL = FLAG_FALSE;
        for (int n : nodes) m.NODE[n].DEL = FLAG_TRUE;
        int marked = 0;
        for (int n = 1; n <= m.NUM_NODE; ++n)
            if (m.NODE[n].DEL) ++marked;
        // Exactly the marked nodes go, by number: a node moved into a freed slot keeps its
        // mark and is reached by a later scan.
        int removed = 0;
        while (removed < marked) {
            bool met = false;
            for (int n = 1; n <= m.NUM_NODE && removed < marked; ++n) {
                if (!m.NODE[n].DEL) continue;
                met = true;
                DELETE_NODE_NUMBER(ws.model, n);
                ++removed;
            }
            if (!met) break;
        }
        m.NUM_SEL_NODE = 0;
        fullRedraw(ws);
    }
}

void SELECT_ALL(Workspace& ws) {
    Model& m = ws.model;
    const int n = std::min(m.NUM_FRAME, MAX_SELECTION);
    for (int k = 1; k <= n; ++k) m.SEL_FRAME[k] = k;
    m.NUM_SEL_FRAME = n;
    if (m.NUM_FRAME > MAX_SELECTION)
        status(ws, 11, "Num Select Beams = " + std::to_string(n) + " (selection limit reached)");
    fullRedraw(ws);
}

void INVERT_SELECTION(Workspace& ws) {
    Model& m = ws.model;
    if (m.NUM_SEL_FRAME > 0) {
        for (int f = 1; f <= m.NUM_FRAME; ++f) m.FRAME[f].DEL = FLAG_FALSE;
        for (int f : m.selectedFrames()) m.FRAME[f].DEL = FLAG_TRUE;
        int c = 0;
        bool full = false;
        for (int f = 1; f <= m.NUM_FRAME; ++f) {
            if (m.FRAME[f].DEL) continue;
            if (c >= MAX_SELECTION) {
                full = true;
                break;
            }
            m.SEL_FRAME[++c] = f;
        }
        for (int f = 1; f <= m.NUM_FRAME; ++f) m.FRAME[f].DEL = FLAG_FALSE;
        m.NUM_SEL_FRAME = c;
        if (full)
            status(ws, 11, "Num Select Beams = " + std::to_string(c) + " (selection limit reached)");
    }
    fullRedraw(ws);
}

int SELECT_COINCIDENT_NODES(Workspace& ws) {
    Model& m = ws.model;
    const std::vector<NodePair> pairs = coincidentNodePairs(m);
    if (pairs.empty()) {
        status(ws, 11, "No coincident nodes: no two nodes lie at the same place without a frame joining them");
        return 0;
    }
    ws.OPERATION = OP_SELECT_NODE;
    status(ws, 1, "Select Node");
    m.NUM_SEL_NODE = 0;
    for (const int k : coincidentNodes(pairs))
        if (!m.selectNode(k)) break;
    status(ws, 11, "Num Select Nodes = " + std::to_string(m.NUM_SEL_NODE) + " (" + std::to_string(pairs.size()) +
                       (pairs.size() == 1 ? " pair" : " pairs") + " at the same place)");
    fullRedraw(ws);
    return static_cast<int>(pairs.size());
}

void CLEAR_SELECTION(Workspace& ws) {
    ws.model.NUM_SEL_NODE = 0;
    ws.model.NUM_SEL_FRAME = 0;
    fullRedraw(ws);
}

void SHOW_SELECTION_ONLY(Workspace& ws) {
    Model& m = ws.model;
    for (int f = 1; f <= m.NUM_FRAME; ++f) m.FRAME[f].SHOW_ITEM = FLAG_FALSE;
    for (int n = 1; n <= m.NUM_NODE; ++n) m.NODE[n].SHOW_ITEM = FLAG_FALSE;
    for (int f : m.selectedFrames()) {
        TFRAME& fr = m.FRAME[f];
        fr.SHOW_ITEM = FLAG_TRUE;
        if (m.validNode(fr.I)) m.NODE[fr.I].SHOW_ITEM = FLAG_TRUE;
        if (m.validNode(fr.J)) m.NODE[fr.J].SHOW_ITEM = FLAG_TRUE;
    }
    if (m.NUM_SEL_NODE > 0) {
        for (int n : m.selectedNodes()) m.NODE[n].SHOW_ITEM = FLAG_TRUE;
        for (int f = 1; f <= m.NUM_FRAME; ++f) {
            TFRAME& fr = m.FRAME[f];
            if (m.validNode(fr.I) && m.validNode(fr.J) && m.NODE[fr.I].SHOW_ITEM &&
                m.NODE[fr.J].SHOW_ITEM)
                fr.SHOW_ITEM = FLAG_TRUE;
        }
    }
    fullRedraw(ws);
}

void SHOW_ALL(Workspace& ws) {
    Model& m = ws.model;
    for (int f = 1; f <= m.NUM_FRAME; ++f) m.FRAME[f].SHOW_ITEM = FLAG_TRUE;
    for (int n = 1; n <= m.NUM_NODE; ++n) m.NODE[n].SHOW_ITEM = FLAG_TRUE;
    fullRedraw(ws);
}

}  // namespace kavrel
