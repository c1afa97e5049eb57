// Frame assignments; see FrameAssign.h.
#include "commands/FrameAssign.h"

#include <algorithm>

#include "model/LocalAxes.h"
#include "view/Projection.h"

namespace kavrel {

void ASSIGN_FRAME_ANGLE(Workspace& ws, bool rotate, double value) {
    Model& m = ws.model;
    for (int f : m.selectedFrames()) {
        m.FRAME[f].ANG = rotate ? m.FRAME[f].ANG + value : value;
        CALC_FRAME_TRANSF(m, f);
    }
    m.NUM_SEL_FRAME = 0;
    ws.display.SHOW_FRAME_AXIS = FLAG_TRUE;
    ws.markModified();
    requestFullRedraw(ws);
}

void SELECT_BY_SECTIONS(Workspace& ws, const std::vector<int>& sections) {
    Model& m = ws.model;
    m.NUM_SEL_FRAME = 0;
    std::vector<bool> chosen(static_cast<std::size_t>(std::max(m.NUM_SEC, 0)) + 1, false);
    for (int s : sections)
        if (m.validSection(s)) chosen[static_cast<std::size_t>(s)] = true;
    for (int f = 1; f <= m.NUM_FRAME; ++f) {
        const int s = m.FRAME[f].SECNUM;
        m.FRAME[f].DEL = FLAG_FALSE;
        if (m.validSection(s) && chosen[static_cast<std::size_t>(s)] && !m.selectFrame(f)) break;
    }
    for (int f = 1; f <= m.NUM_FRAME; ++f) m.FRAME[f].DEL = FLAG_FALSE;
    requestFullRedraw(ws);
}

}  // namespace kavrel
