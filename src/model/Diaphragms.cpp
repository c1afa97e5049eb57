// Rigid floor diaphragm rules and bookkeeping; see Diaphragms.h.
#include "model/Diaphragms.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_map>

#include "base/AsciiText.h"

namespace kavrel {

namespace {

std::string upper(const std::string& s) {
    std::string u = s;
    for (char& c : u)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return u;
}

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// A coordinate in mm, in its shortest form ("3000", "2.5").
std::string mm(double v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr) + " mm";
}

// Drops the diaphragms that have no nodes left.
void dropEmpty(Model& m) {
    std::erase_if(m.DIAPHRAGM, [](const TDIAPHRAGM& d) { return d.NODES.empty(); });
}

}  // namespace

double diaphragmNodeMass(const Model& m, int n, int d, const NodeMassTable* masses) {
    if (masses && static_cast<std::size_t>(n) < masses->size())
        return (*masses)[static_cast<std::size_t>(n)][static_cast<std::size_t>(d)];
    return m.NODE[static_cast<std::size_t>(n)].M[static_cast<std::size_t>(d)];
}

DiaphragmMaster diaphragmMaster(const Model& m, const TDIAPHRAGM& d, const NodeMassTable* masses) {
    DiaphragmMaster r;
    double cx = 0, cy = 0, cz = 0, mx = 0, my = 0, xSum = 0, ySum = 0;
    int count = 0;
    for (const int n : d.NODES) {
        if (!m.validNode(n)) continue;
        const TNODE& node = m.NODE[static_cast<std::size_t>(n)];
        const double m1 = diaphragmNodeMass(m, n, 1, masses), m2 = diaphragmNodeMass(m, n, 2, masses);
        cx += node.X, cy += node.Y, cz += node.Z;
        ++count;
        mx += m1, my += m2;
        ySum += m1 * node.Y;
        xSum += m2 * node.X;
    }
    if (count == 0) return r;
    r.Z = cz / count;
    r.X = my > 0 ? xSum / my : cx / count;
    r.Y = mx > 0 ? ySum / mx : cy / count;
    r.MX = mx, r.MY = my;
    for (const int n : d.NODES) {
        if (!m.validNode(n)) continue;
        const TNODE& node = m.NODE[static_cast<std::size_t>(n)];
        const double dx = node.X - r.X, dy = node.Y - r.Y;
        r.J += diaphragmNodeMass(m, n, 1, masses) * dy * dy + diaphragmNodeMass(m, n, 2, masses) * dx * dx;
    }
    return r;
}

int diaphragmOfNode(const Model& m, int n) {
    for (std::size_t i = 0; i < m.DIAPHRAGM.size(); ++i)
        if (std::find(m.DIAPHRAGM[i].NODES.begin(), m.DIAPHRAGM[i].NODES.end(), n) != m.DIAPHRAGM[i].NODES.end())
            return static_cast<int>(i);
    return -1;
}

int diaphragmNamed(const Model& m, const std::string& name) {
    const std::string u = upper(name);
    for (std::size_t i = 0; i < m.DIAPHRAGM.size(); ++i)
        if (equalsUpper(m.DIAPHRAGM[i].NAME, u)) return static_cast<int>(i);
    return -1;
}

std::string diaphragmNameRefusal(const std::string& name) {
    if (name.empty()) return "A diaphragm needs a name";
    for (const char c : name)
        if (static_cast<unsigned char>(c) <= 0x20 || c == '=' || c == ',' || c == '"' || c == '\'')
            return "The diaphragm name " + quoted(name) + " holds a blank, '=', ',' or a quote; use letters, digits, "
                   "'-' or '_'";
    return {};
}

std::string diaphragmsRefusal(const Model& m, int* which) {
    std::unordered_map<int, std::size_t> owner;
    std::unordered_map<std::string, std::size_t> names;
    for (std::size_t i = 0; i < m.DIAPHRAGM.size(); ++i) {
        if (which) *which = static_cast<int>(i);
        const TDIAPHRAGM& d = m.DIAPHRAGM[i];
        if (std::string why = diaphragmNameRefusal(d.NAME); !why.empty()) return why;
        if (const auto [it, fresh] = names.emplace(upper(d.NAME), i); !fresh)
            return "The diaphragm name " + quoted(d.NAME) + " is given twice";
        const std::string what = "Diaphragm " + quoted(d.NAME);
        if (d.NODES.empty()) return what + " has no nodes";
        double low = 0, high = 0;
        for (std::size_t k = 0; k < d.NODES.size(); ++k) {
            const int n = d.NODES[k];
            if (!m.validNode(n)) return what + ": node " + std::to_string(n) + " does not exist";
            if (const auto [it, fresh] = owner.emplace(n, i); !fresh)
                return it->second == i ? what + " lists node " + std::to_string(n) + " twice"
                                       : what + ": node " + std::to_string(n) + " belongs to diaphragm " +
                                             quoted(m.DIAPHRAGM[it->second].NAME) + " already (a node belongs to one "
                                             "diaphragm at most)";
            const double z = m.NODE[static_cast<std::size_t>(n)].Z;
            if (k == 0) low = high = z;
            low = std::min(low, z), high = std::max(high, z);
            if (!(high - low <= DIAPHRAGM_Z_TOLERANCE))
                return what + ": node " + std::to_string(n) + " is at Z = " + mm(z) + ", not at the level "
                       "of the diaphragm's other nodes (their Z must agree within 1 mm)";
        }
    }
    if (which) *which = -1;
    return {};
}

std::vector<int> nodesAtLevelsOf(const Model& m, const std::vector<int>& nodes) {
    std::vector<double> levels;
    for (const int n : nodes)
        if (m.validNode(n)) levels.push_back(m.NODE[static_cast<std::size_t>(n)].Z);
    std::vector<int> out;
    for (int n = 1; n <= m.NUM_NODE; ++n) {
        const double z = m.NODE[static_cast<std::size_t>(n)].Z;
        if (std::any_of(levels.begin(), levels.end(), [z](double l) { return std::fabs(z - l) <= DIAPHRAGM_Z_TOLERANCE; }))
            out.push_back(n);
    }
    return out;
}

std::string assignDiaphragm(Model& m, const std::string& name, const std::vector<int>& nodes) {
    if (std::string why = diaphragmNameRefusal(name); !why.empty()) return why;
    if (nodes.empty()) return "Select the nodes of diaphragm " + quoted(name) + " first";
    std::vector<int> list = nodes;
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    const int self = diaphragmNamed(m, name);
    for (const int n : list) {
        if (!m.validNode(n)) return "Node " + std::to_string(n) + " does not exist";
        const int other = diaphragmOfNode(m, n);
        if (other >= 0 && other != self)
            return "Node " + std::to_string(n) + " belongs to diaphragm " +
                   quoted(m.DIAPHRAGM[static_cast<std::size_t>(other)].NAME) +
                   " already; a node belongs to one diaphragm at most (remove it from there first)";
    }
    double low = m.NODE[static_cast<std::size_t>(list.front())].Z, high = low;
    for (const int n : list) {
        const double z = m.NODE[static_cast<std::size_t>(n)].Z;
        low = std::min(low, z), high = std::max(high, z);
        if (!(high - low <= DIAPHRAGM_Z_TOLERANCE))
            return "Node " + std::to_string(n) + " (Z = " + mm(z) + ") is not at the level of the other "
                   "nodes: the nodes of a diaphragm must share Z within 1 mm";
    }
    if (self >= 0) {
        TDIAPHRAGM& d = m.DIAPHRAGM[static_cast<std::size_t>(self)];
        d.NAME = name;
        d.NODES.assign(list.begin(), list.end());
    } else {
        TDIAPHRAGM d;
        d.NAME = name;
        d.NODES.assign(list.begin(), list.end());
        m.DIAPHRAGM.push_back(std::move(d));
    }
    m.markModified();
    return {};
}

bool removeDiaphragm(Model& m, const std::string& name) {
    const int i = diaphragmNamed(m, name);
    if (i < 0) return false;
    m.DIAPHRAGM.erase(m.DIAPHRAGM.begin() + i);
    m.markModified();
    return true;
}

int removeNodesFromDiaphragms(Model& m, const std::vector<int>& nodes) {
    int removed = 0;
    for (TDIAPHRAGM& d : m.DIAPHRAGM) {
        const std::size_t before = d.NODES.size();
        std::erase_if(d.NODES, [&](int n) { return std::find(nodes.begin(), nodes.end(), n) != nodes.end(); });
        removed += static_cast<int>(before - d.NODES.size());
    }
    if (removed > 0) {
        dropEmpty(m);
        m.markModified();
    }
    return removed;
}

void diaphragmsAfterNodeRemoval(Model& m, int removed, int moved) {
    if (m.DIAPHRAGM.empty()) return;
    for (TDIAPHRAGM& d : m.DIAPHRAGM) {
        std::erase(d.NODES, removed);
        if (moved != removed)
            for (std::int32_t& n : d.NODES)
                if (n == moved) n = removed;
        std::sort(d.NODES.begin(), d.NODES.end());
    }
    dropEmpty(m);
}

void diaphragmsAfterNodeMerge(Model& m, int ki, int kj) {
    if (ki == kj) return;
    const int of = diaphragmOfNode(m, kj);
    if (of < 0) return;
    TDIAPHRAGM& d = m.DIAPHRAGM[static_cast<std::size_t>(of)];
    std::erase(d.NODES, kj);
    if (diaphragmOfNode(m, ki) < 0) {
        d.NODES.push_back(ki);
        std::sort(d.NODES.begin(), d.NODES.end());
    }
    dropEmpty(m);
}

}  // namespace kavrel
