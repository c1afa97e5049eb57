// Mass source and area load commands; see MassSource.h.
#include "commands/MassSource.h"

#include <algorithm>
#include <cmath>

#include "model/AreaLoads.h"

namespace kavrel {

namespace {

bool sameLoop(std::vector<int> a, std::vector<int> b) {
    if (a.size() != b.size()) return false;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

bool caseExists(const Model& m, const std::string& name) {
    const int cases = std::clamp(m.NUM_CASE, 0, MAX_LOAD_CASE);
    return std::find(m.LOAD_CASE.begin(), m.LOAD_CASE.begin() + cases, name) != m.LOAD_CASE.begin() + cases;
}

}  // namespace

std::string massSourceRefusal(const Model& m, const TMASS_SOURCE& source) {
    for (std::size_t i = 0; i < source.CASES.size(); ++i) {
        const TCOMBO_TERM& t = source.CASES[i];
        if (!caseExists(m, t.NAME)) return "The mass source names the load case \"" + t.NAME + "\", which does not exist.";
        for (std::size_t j = 0; j < i; ++j)
            if (source.CASES[j].NAME == t.NAME) return "The mass source names the load case \"" + t.NAME + "\" twice.";
        if (!(t.SF >= 0) || !std::isfinite(t.SF))
            return "The mass source factor of load case \"" + t.NAME + "\" must be zero or positive.";
    }
    return {};
}

std::string SET_MASS_SOURCE(Model& m, const TMASS_SOURCE& source) {
    if (std::string why = massSourceRefusal(m, source); !why.empty()) return why;
    if (m.MASS_SOURCE != source) {
        m.MASS_SOURCE = source;
        m.markModified();
    }
    return {};
}

std::vector<int> areaLoadFrames(const Model& m) {
    std::vector<int> frames = m.selectedFrames();
    if (!frames.empty()) return frames;
    const std::vector<int> nodes = m.selectedNodes();
    std::vector<char> chosen(static_cast<std::size_t>(std::max(m.NUM_NODE, 0)) + 1, 0);
    for (const int n : nodes) chosen[static_cast<std::size_t>(n)] = 1;
    for (int k = 1; k <= m.NUM_FRAME; ++k) {
        const TFRAME& f = m.FRAME[static_cast<std::size_t>(k)];
        if (m.validNode(f.I) && m.validNode(f.J) && chosen[static_cast<std::size_t>(f.I)] && chosen[static_cast<std::size_t>(f.J)])
            frames.push_back(k);
    }
    return frames;
}

AreaLoadAssignment ASSIGN_AREA_LOADS(Model& m, const std::string& lcase, double Q, int dist, int dir) {
    AreaLoadAssignment out;
    if (!caseExists(m, lcase)) {
        out.refused.push_back("The load case \"" + lcase + "\" does not exist.");
        return out;
    }
    if (!std::isfinite(Q)) {
        out.refused.push_back("The area load must be a finite number.");
        return out;
    }
    const std::vector<std::vector<int>> panels = findPanels(m, areaLoadFrames(m));
    if (panels.empty()) {
        out.refused.push_back("The selection holds no closed panel: select the beams (or the nodes) around the "
                              "panels of one floor.");
        return out;
    }
    for (const std::vector<int>& nodes : panels) {
        TAREA_LOAD a;
        a.NODES = nodes;
        a.LCASE = lcase;
        a.Q = Q;
        a.DIST = dist;
        a.DIR = dist == AREA_ONE_WAY ? dir : 0;
        if (std::string why = areaLoadRefusal(m, a); !why.empty()) {
            out.refused.push_back(std::move(why));
            continue;
        }
        const auto before = m.AREA_LOAD.size();
        std::erase_if(m.AREA_LOAD, [&](const TAREA_LOAD& old) { return old.LCASE == lcase && sameLoop(old.NODES, nodes); });
        if (Q != 0) {
            m.AREA_LOAD.push_back(std::move(a));
            ++out.loaded;
        }
        if (Q != 0 || m.AREA_LOAD.size() != before) m.markModified();
    }
    return out;
}

}  // namespace kavrel
