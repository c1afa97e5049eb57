// Distributed loads on the selected frames; see FrameLoadAssign.h.
#include "commands/FrameLoadAssign.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "base/NumberFormat.h"
#include "commands/LoadCases.h"
#include "view/DeformedShape.h"
#include "view/Projection.h"
#include "workspace/UndoStep.h"

namespace kavrel {

namespace {

// An absolute distance may pass the end of a frame by this much (mm): half the 0.1 mm to which
// the model file rounds coordinates, so that the length a user reads off (a diagonal of
// 7071.07 mm for 7071.0678) is taken as the end of the frame.
constexpr double kLengthTolerance = 0.05;

// A number as the user typed it (the shortest text that gives it back).
std::string shown(double v) {
    // The shortest text of a double needs at most 24 characters, so 32 always suffice and the
    // error code needs no test.
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    // to_chars writes no terminating zero, so the end of the text comes from r.ptr.
    return std::string(buf, r.ptr);
}

double memberLength(const Model& m, int k) {
    const TFRAME& f = m.FRAME[k];
    // A frame with an end that is not a valid node counts as having length 0, which callers
    // working with absolute distances refuse through their !(L > 0) test.
    if (!m.validNode(f.I) || !m.validNode(f.J)) return 0;
    const TNODE& a = m.NODE[f.I];
    const TNODE& b = m.NODE[f.J];
    return std::hypot(b.X - a.X, b.Y - a.Y, b.Z - a.Z);
}

// The selected frames, each once, in selection order.
std::vector<int> framesToLoad(const Model& m) {
    std::vector<int> out;
    // Flags are indexed by frame number from 1. Without them a frame listed twice in the selection
    // would get two load records from one Add.
    std::vector<bool> seen(static_cast<std::size_t>(m.NUM_FRAME) + 1, false);
    for (int f : m.selectedFrames()) {
        if (seen[static_cast<std::size_t>(f)]) continue;
        seen[static_cast<std::size_t>(f)] = true;
        out.push_back(f);
    }
    return out;
}

// The relative range of the assignment on frame k (the refusal has been checked).
void relativeRange(const Model& m, const FrameLoadAssignment& a, int k, double& rd1, double& rd2) {
    if (!a.absolute) {
        rd1 = a.start;
        rd2 = a.end;
        return;
    }
    const double L = memberLength(m, k);
    // The refusal lets a distance pass the end by up to kLengthTolerance, so the ratio can
    // slightly exceed 1. For L = 7071.0678 and an end of 7071.07 it is about 1.0000003, and min
    // stores exactly 1.
    rd1 = std::min(a.start / L, 1.0);
    rd2 = std::min(a.end / L, 1.0);
}

// The distance and force of a point load (numbers already finite).
std::string pointLoadRefusal(const Model& m, const FrameLoadAssignment& a, const std::vector<int>& frames) {
    if (a.startValue == 0) return "The force is zero: enter a value (or choose Delete to remove point loads).";
    if (a.start < 0)
        return "The distance " + shown(a.start) + " is negative: distances are measured from node I, from 0.";
    if (!a.absolute) {
        if (a.start > 1)
            return "The distance " + shown(a.start) +
                   " is more than 1: relative distances run from 0 at node I to 1 at node J.";
        return {};
    }
    // One absolute distance has to fit every selected frame, so the first frame that is too short
    // refuses the whole assignment. A load exactly at node J is allowed, unlike the start of a
    // distributed range.
    for (int k : frames) {
        const double L = memberLength(m, k);
        if (!(L > 0)) return "Frame " + formatD(k) + " has no length: give the load's place as a relative distance.";
        if (a.start > L + kLengthTolerance)
            return "The distance " + shown(a.start) + " mm is beyond the end of frame " + formatD(k) + ", which is " +
                   formatF(L, 1) + " mm long.";
    }
    return {};
}

}  // namespace

std::string frameLoadRefusal(const Model& m, const FrameLoadAssignment& a) {
    // The case is checked ahead of the Delete shortcut, because Delete also finds its records by
    // case name.
    if (loadCaseNumber(m, a.caseName) == 0)
        return a.caseName.empty()
                   ? "There is no load case to assign the loads to: define a load case name first."
                   : "There is no load case named '" + a.caseName + "'.";
    const std::vector<int> frames = framesToLoad(m);
    if (frames.empty()) return "No frame is selected: select the frames to load first.";
    // Delete leaves here, so direction, distances and values may hold anything.
    if (a.option == LoadOption::Delete) return {};
    if (a.direction < LOAD_DIR_1 || a.direction > FRAME_LOAD_GRAVITY)
        return "The load direction must be local 1, 2 or 3, global X, Y or Z, or gravity.";

    const struct {
        const char* name;
        double value;
    } numbers[] = {{"start distance", a.start},
                   {"end distance", a.end},
                   {"start value", a.startValue},
                   {"end value", a.endValue}};
    // This runs before the range tests because NaN makes comparisons such as a.start < 0 false and
    // would slip through them. All four numbers are tested, so a point load also needs a finite
    // end and endValue.
    for (const auto& n : numbers)
        if (!std::isfinite(n.value)) return std::string("The ") + n.name + " is not a finite number.";
    if (a.point) return pointLoadRefusal(m, a, frames);
    // One zero value is fine: 0 at the start and 10 at the end is a triangular load.
    if (a.startValue == 0 && a.endValue == 0)
        return "The load values are both zero: enter a value (or choose Delete to remove loads).";
    if (a.start < 0)
        return "The start distance " + shown(a.start) +
               " is negative: distances are measured from node I, from 0.";
    // Equal distances are refused too, since the range would have no length.
    if (!(a.start < a.end))
        return "The start distance " + shown(a.start) + " must be less than the end distance " +
               shown(a.end) + ".";
    if (!a.absolute) {
        if (a.end > 1)
            return "The end distance " + shown(a.end) +
                   " is more than 1: relative distances run from 0 at node I to 1 at node J.";
        return {};
    }
    for (int k : frames) {
        const double L = memberLength(m, k);
        if (!(L > 0))
            return "Frame " + formatD(k) +
                   " has no length: give its load in relative distances.";
        if (a.end > L + kLengthTolerance)
            return "The end distance " + shown(a.end) + " mm is beyond the end of frame " +
                   formatD(k) + ", which is " + formatF(L, 1) + " mm long.";
        // The tolerance applies to the end only. With L = 3000, a start of 3000 and an end of
        // 3000.04 pass the tests above, but both would be cut to the relative distance 1 and leave
        // an empty range.
        if (a.start >= L)
            return "The start distance " + shown(a.start) + " mm is at or beyond the end of frame " +
                   formatD(k) + ", which is " + formatF(L, 1) + " mm long.";
    }
    return {};
}

std::string ASSIGN_FRAME_LOADS(Workspace& ws, const FrameLoadAssignment& a) {
    // The check comes before the UndoStep and before any write, so a refusal leaves the model and
    // the undo steps alone.
    std::string refusal = frameLoadRefusal(ws.model, a);
    if (!refusal.empty()) return refusal;

    UndoStep step(ws, "Frame Load");
    Model& m = ws.model;
    // This copy is taken while the selection still exists; both blocks below use it, and
    // NUM_SEL_FRAME is zeroed only at the end.
    const std::vector<int> frames = framesToLoad(m);

    if (a.option != LoadOption::Add) {
        // Every frame load of the case on these frames goes; the table keeps its order.
        std::vector<bool> chosen(static_cast<std::size_t>(m.NUM_FRAME) + 1, false);
        for (int k : frames) chosen[static_cast<std::size_t>(k)] = true;
        std::vector<TLOAD> kept;
        // Room for the slot 0 record, all present loads and one new load per frame.
        kept.reserve(static_cast<std::size_t>(m.NUM_LOAD) + 1 + frames.size());
        // Loads are numbered from 1, so record 0 is carried over to keep the numbering in place.
        kept.push_back(m.LOAD[0]);
        for (int i = 1; i <= m.NUM_LOAD; ++i) {
            const TLOAD& l = m.LOAD[i];
            // The type test keeps point and distributed loads apart: replacing one kind leaves the
            // other on the frame. validFrame has to precede the lookup, since l.NUM indexes
            // chosen.
            const bool removed = l.TY == (a.point ? LOAD_POINT : LOAD_FRAME) && l.LCASE == a.caseName && m.validFrame(l.NUM) &&
                                 chosen[static_cast<std::size_t>(l.NUM)];
            if (!removed) kept.push_back(l);
        }
        m.LOAD.swap(kept);
        // Slot 0 is not a load, hence the minus 1.
        m.NUM_LOAD = static_cast<int>(m.LOAD.size()) - 1;
    }

    if (a.option != LoadOption::Delete) {
        const bool gravity = a.direction == FRAME_LOAD_GRAVITY;
        const int dir = gravity ? LOAD_DIR_GLOBAL_Z : a.direction;
        int i = m.NUM_LOAD;
        // The table grows once, before the loop takes references into it; resizing inside the loop
        // could leave l dangling. i keeps the old count, so with 5 loads and 3 frames the new
        // records are 6, 7 and 8.
        m.setLoadCount(m.NUM_LOAD + static_cast<int>(frames.size()));
        for (int k : frames) {
            TLOAD& l = m.LOAD[++i];
            // Starting from a default record means that fields not set below, such as F2 of a
            // point load, hold their defaults.
            l = TLOAD{};
            l.NUM = k;
            l.TY = a.point ? LOAD_POINT : LOAD_FRAME;
            l.LCASE = a.caseName;
            l.DIR = dir;
            if (a.point) {
                // A point load has a single place, stored in both RD1 and RD2: 1500 mm on a 6000
                // mm frame gives 0.25. The division relies on the refusal having ruled out frames
                // without length.
                l.RD1 = l.RD2 = a.absolute ? std::min(a.start / memberLength(m, k), 1.0) : a.start;
                l.F1 = gravity ? 0.0 - a.startValue : a.startValue;
                continue;
            }
            relativeRange(m, a, k, l.RD1, l.RD2);
            l.F1 = gravity ? 0.0 - a.startValue : a.startValue;   // never -0
            // Each end turns its sign separately: a gravity load from 0 to 10 is stored as F1 = 0
            // and F2 = -10.
            l.F2 = gravity ? 0.0 - a.endValue : a.endValue;
        }
    }

    STOP_ANIMATION(ws);   // the loads are drawn on the model as it stands
    ws.display.SHOW_LOAD_CASE = loadCaseNumber(m, a.caseName);
    ws.display.SHOW_LOAD_KIND = 1;
    m.NUM_SEL_FRAME = 0;
    ws.markModified();
    requestFullRedraw(ws);
    return {};
}

}  // namespace kavrel
