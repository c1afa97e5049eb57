// Frame assignments; see FrameAssign.h.
#include "commands/FrameAssign.h"

#include <algorithm>
#include <cmath>

#include "model/EndReleases.h"
#include "model/LocalAxes.h"
#include "workspace/UndoStep.h"
#include "view/Projection.h"

namespace kavrel {

// The selection is walked before NUM_SEL_FRAME is zeroed. With rotate the new angle builds on the
// stored one, so 30 plus 45 gives 75; without it the old angle is ignored.
void ASSIGN_FRAME_ANGLE(Workspace& ws, bool rotate, double value) {
    Model& m = ws.model;
    for (int f : m.selectedFrames()) {
        m.FRAME[f].ANG = rotate ? m.FRAME[f].ANG + value : value;
        // The stored local axes depend on ANG, so they are recomputed after the angle is written.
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
    // Section numbers start at 1, so slot 0 stays unused: 3 sections give 4 flags. The max keeps
    // the size at 1 or more even for a negative count.
    std::vector<bool> chosen(static_cast<std::size_t>(std::max(m.NUM_SEC, 0)) + 1, false);
    for (int s : sections)
        if (m.validSection(s)) chosen[static_cast<std::size_t>(s)] = true;
    for (int f = 1; f <= m.NUM_FRAME; ++f) {
        const int s = m.FRAME[f].SECNUM;
        m.FRAME[f].DEL = FLAG_FALSE;
        // validSection must come first because SECNUM indexes chosen. A false from selectFrame
        // ends the search, keeping the frames selected so far.
        if (m.validSection(s) && chosen[static_cast<std::size_t>(s)] && !m.selectFrame(f)) break;
    }
    // After an early break the frames further on still have their old flags, so the whole table is
    // cleared here.
    for (int f = 1; f <= m.NUM_FRAME; ++f) m.FRAME[f].DEL = FLAG_FALSE;
    requestFullRedraw(ws);
}

FrameReleases releasesOfFirstSelected(const Model& m) {
    FrameReleases r;
    const std::vector<int> frames = m.selectedFrames();
    if (frames.empty()) return r;
    const TFRAME& f = m.FRAME[static_cast<std::size_t>(frames.front())];
    r.REL = f.REL;
    r.RELK = f.RELK;
    return r;
}

std::string frameReleaseRefusal(const Model& m, const FrameReleases& r) {
    const std::vector<int> frames = m.selectedFrames();
    if (frames.empty()) return "No frame is selected: select the frames to release first.";
    for (int e = 1; e <= 12; ++e) {
        const double k = r.RELK[static_cast<std::size_t>(e)];
        // Ends 7 to 12 fold back onto actions 1 to 6: e = 11 gives action 5 at end J.
        const std::string where = std::string(releaseWord((e - 1) % 6 + 1)) + " at end " + (e <= 6 ? "I" : "J");
        // NaN passes any k < 0 test, so finiteness is tested separately.
        if (!std::isfinite(k) || k < 0) return "The partial fixity of " + where + " must be a stiffness of 0 or more (N mm/rad).";
        if (k > 0 && (!releaseTakesSpring(e) || r.REL[static_cast<std::size_t>(e)] != 1))
            return "The partial fixity of " + where + " needs that moment released.";
    }
    // All selected frames get the same set, so one blank record carrying only the releases is
    // checked for all of them.
    TFRAME probe;
    probe.REL = r.REL;
    probe.RELK = r.RELK;
    if (const std::string why = releaseRefusal(probe); !why.empty())
        return "Frame " + std::to_string(frames.front()) + ": " + why + ".";
    return {};
}

std::string ASSIGN_FRAME_RELEASES(Workspace& ws, const FrameReleases& r) {
    Model& m = ws.model;
    // Refusing before the UndoStep exists means a refused call opens no undo step.
    if (std::string why = frameReleaseRefusal(m, r); !why.empty()) return why;
    UndoStep step(ws, "Frame Releases");
    for (int f : m.selectedFrames()) {
        TFRAME& fr = m.FRAME[static_cast<std::size_t>(f)];
        fr.REL = r.REL;
        fr.RELK = r.RELK;
        // RELK is written as plain 0 wherever REL is not 1, which also turns a -0 that passed the
        // check into 0.
        for (int e = 1; e <= 12; ++e)
            if (fr.REL[static_cast<std::size_t>(e)] != 1) fr.RELK[static_cast<std::size_t>(e)] = 0;
    }
    m.NUM_SEL_FRAME = 0;
    ws.markModified();
    requestFullRedraw(ws);
    return {};
}

}  // namespace kavrel
