// Floor area loads: panel checks, their frame loads and panel finding; see AreaLoads.h.
#include "model/AreaLoads.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <numbers>
#include <unordered_map>
#include <utility>

namespace kavrel {

namespace {

// Heights closer than this (mm) are one plane: coordinates are kept to 0.1 mm.
constexpr double kLevelTolerance = 0.05;

struct P2 {
    double x = 0, y = 0;
};

P2 at(const Model& m, int n) { return {m.NODE[static_cast<std::size_t>(n)].X, m.NODE[static_cast<std::size_t>(n)].Y}; }

double cross(P2 a, P2 b) { return a.x * b.y - a.y * b.x; }
double dot(P2 a, P2 b) { return a.x * b.x + a.y * b.y; }
P2 minus(P2 a, P2 b) { return {a.x - b.x, a.y - b.y}; }

double signedArea(const std::vector<P2>& p) {
    double a = 0;
    for (std::size_t i = 0; i < p.size(); ++i) a += cross(p[i], p[(i + 1) % p.size()]);
    return a / 2;
}

std::string nodeList(const std::vector<int>& nodes) {
    std::string s;
    for (std::size_t i = 0; i < nodes.size(); ++i) s += (i ? "," : "") + std::to_string(nodes[i]);
    return s;
}

std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

// A linear function a + b t of the position t along an edge.
struct Linear {
    double a = 0, b = 0;
    double at(double t) const { return a + b * t; }
};

// The depth function of one edge (the minimum of the linear functions, at least 0) as UZ loads
// on the frame joining the edge's nodes, `scale` per unit depth.
using Joining = std::function<int(int, int)>;

void edgeLoads(const Model& m, const Joining& joining, int from, int to, double L, const std::vector<Linear>& g, double scale,
               const std::string& lcase, std::vector<TLOAD>& out) {
    if (g.empty() || scale == 0) return;
    const auto depth = [&](double t) {
        double h = g.front().at(t);
        for (const Linear& f : g) h = std::min(h, f.at(t));
        return std::max(h, 0.0);
    };
    std::vector<double> ts{0, L};
    for (std::size_t i = 0; i < g.size(); ++i)
        for (std::size_t j = i + 1; j < g.size(); ++j) {
            const double db = g[i].b - g[j].b;
            if (db == 0) continue;
            const double t = (g[j].a - g[i].a) / db;
            if (t > 0 && t < L) ts.push_back(t);
        }
    std::sort(ts.begin(), ts.end());
    // Breakpoints closer than this are one; consecutive pieces on one straight line are one.
    const double eps = 1e-9 * L;
    std::vector<double> T{ts.front()};
    for (double t : ts)
        if (t - T.back() > eps) T.push_back(t);
    if (L - T.back() > eps) T.push_back(L);
    else T.back() = L;
    std::vector<double> H(T.size());
    for (std::size_t i = 0; i < T.size(); ++i) H[i] = depth(T[i]);
    std::vector<std::size_t> keep{0};
    for (std::size_t i = 1; i + 1 < T.size(); ++i) {
        const std::size_t a = keep.back();
        const double slope1 = (H[i] - H[a]) / (T[i] - T[a]), slope2 = (H[i + 1] - H[i]) / (T[i + 1] - T[i]);
        if (std::abs(slope1 - slope2) > 1e-9 * (1 + std::abs(slope1) + std::abs(slope2))) keep.push_back(i);
    }
    keep.push_back(T.size() - 1);
    const int frame = joining(from, to);
    const bool forward = m.FRAME[static_cast<std::size_t>(frame)].I == from;
    for (std::size_t k = 0; k + 1 < keep.size(); ++k) {
        const std::size_t i = keep[k], j = keep[k + 1];
        if (H[i] == 0 && H[j] == 0) continue;
        TLOAD l;
        l.NUM = frame;
        l.TY = LOAD_FRAME;
        l.LCASE = lcase;
        l.DIR = LOAD_DIR_GLOBAL_Z;
        const double r1 = T[i] / L, r2 = T[j] / L;
        if (forward) {
            l.RD1 = r1, l.RD2 = r2, l.F1 = scale * H[i], l.F2 = scale * H[j];
        } else {
            l.RD1 = 1 - r2, l.RD2 = 1 - r1, l.F1 = scale * H[j], l.F2 = scale * H[i];
        }
        l.RD1 = std::clamp(l.RD1, 0.0, 1.0);
        l.RD2 = std::clamp(l.RD2, 0.0, 1.0);
        if (l.RD2 > l.RD1) out.push_back(std::move(l));
    }
}

}  // namespace

int frameJoining(const Model& m, int a, int b) {
    for (int k = 1; k <= m.NUM_FRAME; ++k) {
        const TFRAME& f = m.FRAME[static_cast<std::size_t>(k)];
        if ((f.I == a && f.J == b) || (f.I == b && f.J == a)) return k;
    }
    return 0;
}

double panelArea(const Model& m, const std::vector<int>& nodes) {
    if (nodes.size() < 3) return 0;
    std::vector<P2> p;
    for (const int n : nodes) {
        if (!m.validNode(n)) return 0;
        p.push_back(at(m, n));
    }
    return std::abs(signedArea(p));
}

namespace {

std::string panelRefusal(const Model& m, const std::vector<int>& nodes, const Joining& joining) {
    const std::string panel = "The panel " + nodeList(nodes) + ": ";
    if (nodes.size() < 3) return panel + "a panel has at least three nodes";
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (!m.validNode(nodes[i])) return panel + "node " + std::to_string(nodes[i]) + " does not exist";
        for (std::size_t j = 0; j < i; ++j)
            if (nodes[j] == nodes[i]) return panel + "node " + std::to_string(nodes[i]) + " is given twice";
    }
    const double z = m.NODE[static_cast<std::size_t>(nodes[0])].Z;
    for (const int n : nodes)
        if (std::abs(m.NODE[static_cast<std::size_t>(n)].Z - z) > kLevelTolerance)
            return panel + "the nodes are not in one horizontal plane (node " + std::to_string(nodes[0]) + " is at Z = " +
                   num(z) + ", node " + std::to_string(n) + " at Z = " + num(m.NODE[static_cast<std::size_t>(n)].Z) + ")";
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const int a = nodes[i], b = nodes[(i + 1) % nodes.size()];
        if (joining(a, b) == 0)
            return panel + "no frame joins nodes " + std::to_string(a) + " and " + std::to_string(b) +
                   ": the panel is not a closed loop of frames";
    }
    std::vector<P2> p;
    for (const int n : nodes) p.push_back(at(m, n));
    const double area = signedArea(p);
    double size = 0;
    for (const P2& q : p) size = std::max({size, std::abs(q.x - p[0].x), std::abs(q.y - p[0].y)});
    if (!(std::abs(area) > 1e-9 * size * size)) return panel + "the nodes enclose no area";
    const double sign = area > 0 ? 1 : -1;
    double turning = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const P2 a = p[(i + p.size() - 1) % p.size()], b = p[i], c = p[(i + 1) % p.size()];
        const P2 u = minus(b, a), v = minus(c, b);
        const double lu = std::hypot(u.x, u.y), lv = std::hypot(v.x, v.y);
        if (!(lu > 0) || !(lv > 0)) return panel + "two of its nodes are at the same point";
        const double s = cross(u, v) / (lu * lv);
        if (s * sign < -1e-9) return panel + "it is not convex (at node " + std::to_string(nodes[i]) + ")";
        turning += std::atan2(cross(u, v), dot(u, v));
    }
    if (std::abs(std::abs(turning) - 2 * std::numbers::pi) > 1e-6) return panel + "its edges cross each other";
    return {};
}

std::string loadRefusal(const Model& m, const TAREA_LOAD& a, const Joining& joining) {
    if (std::string why = panelRefusal(m, a.NODES, joining); !why.empty()) return why;
    const std::string panel = "The area load on panel " + nodeList(a.NODES) + ": ";
    const int cases = std::clamp(m.NUM_CASE, 0, MAX_LOAD_CASE);
    if (std::find(m.LOAD_CASE.begin(), m.LOAD_CASE.begin() + cases, a.LCASE) == m.LOAD_CASE.begin() + cases)
        return panel + "the load case \"" + a.LCASE + "\" does not exist";
    if (!std::isfinite(a.Q)) return panel + "the load is not a finite number";
    if (a.DIST != AREA_ONE_WAY && a.DIST != AREA_TWO_WAY) return panel + "the distribution must be one-way or two-way";
    if (a.DIST == AREA_ONE_WAY && a.DIR != AREA_DIR_X && a.DIR != AREA_DIR_Y)
        return panel + "a one-way load needs its direction, X or Y";
    return {};
}

bool appendFrameLoads(const Model& m, const TAREA_LOAD& a, const Joining& joining, std::vector<TLOAD>& out,
                      std::string* why) {
    if (std::string refusal = loadRefusal(m, a, joining); !refusal.empty()) {
        if (why) *why = std::move(refusal);
        return false;
    }
    // Anticlockwise seen from above: inward normals on the left of each edge.
    std::vector<int> nodes = a.NODES;
    std::vector<P2> p;
    for (const int n : nodes) p.push_back(at(m, n));
    if (signedArea(p) < 0) {
        std::reverse(nodes.begin(), nodes.end());
        std::reverse(p.begin(), p.end());
    }
    const std::size_t n = p.size();
    std::vector<P2> tangent(n), normal(n);
    std::vector<double> length(n);
    for (std::size_t i = 0; i < n; ++i) {
        const P2 d = minus(p[(i + 1) % n], p[i]);
        length[i] = std::hypot(d.x, d.y);
        tangent[i] = {d.x / length[i], d.y / length[i]};
        normal[i] = {-tangent[i].y, tangent[i].x};
    }
    const P2 along = a.DIR == AREA_DIR_X ? P2{1, 0} : P2{0, 1};
    for (std::size_t e = 0; e < n; ++e) {
        std::vector<Linear> g;
        double scale = a.Q;
        // Distance from the point t along edge e to the line of edge f, inward: a + b t.
        const auto distanceTo = [&](std::size_t f) {
            return Linear{dot(normal[f], minus(p[e], p[f])), dot(normal[f], tangent[e])};
        };
        if (a.DIST == AREA_TWO_WAY) {
            for (std::size_t f = 0; f < n; ++f) {
                const double c = dot(normal[e], normal[f]);
                if (f == e || c > 1 - 1e-9) continue;   // the edge itself, or one on its line
                const Linear d = distanceTo(f);
                g.push_back({d.a / (1 - c), d.b / (1 - c)});
            }
        } else {
            const double s = dot(normal[e], along);
            if (std::abs(s) < 1e-9) continue;   // an edge along the span carries nothing
            const P2 ray = s > 0 ? along : P2{-along.x, -along.y};
            for (std::size_t f = 0; f < n; ++f) {
                const double c = dot(normal[f], ray);
                if (f == e || c > -1e-12) continue;   // the ray moves away from f's line
                const Linear d = distanceTo(f);
                g.push_back({d.a / -c, d.b / -c});
            }
            scale = a.Q * std::abs(s) / 2;
        }
        edgeLoads(m, joining, nodes[e], nodes[(e + 1) % n], length[e], g, scale, a.LCASE, out);
    }
    return true;
}

}  // namespace

const char* areaDistributionWord(int dist) { return dist == AREA_ONE_WAY ? "ONE" : dist == AREA_TWO_WAY ? "TWO" : ""; }
const char* areaDirectionWord(int dir) { return dir == AREA_DIR_X ? "X" : dir == AREA_DIR_Y ? "Y" : ""; }

std::string areaPanelRefusal(const Model& m, const std::vector<int>& nodes) {
    return panelRefusal(m, nodes, [&m](int a, int b) { return frameJoining(m, a, b); });
}

std::string areaLoadRefusal(const Model& m, const TAREA_LOAD& a) {
    return loadRefusal(m, a, [&m](int x, int y) { return frameJoining(m, x, y); });
}

std::vector<TLOAD> areaLoadFrameLoads(const Model& m, const TAREA_LOAD& a, std::string* why) {
    std::vector<TLOAD> out;
    appendFrameLoads(m, a, [&m](int x, int y) { return frameJoining(m, x, y); }, out, why);
    return out;
}

std::vector<TLOAD> allAreaLoadFrameLoads(const Model& m, std::string* why) {
    std::vector<TLOAD> out;
    if (m.AREA_LOAD.empty()) return out;
    // The lowest-numbered frame of each pair of nodes, found once.
    std::unordered_map<std::uint64_t, int> frames;
    frames.reserve(static_cast<std::size_t>(m.NUM_FRAME));
    const auto key = [](int a, int b) {
        if (a > b) std::swap(a, b);
        return static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32 | static_cast<std::uint32_t>(b);
    };
    for (int k = 1; k <= m.NUM_FRAME; ++k) frames.try_emplace(key(m.FRAME[static_cast<std::size_t>(k)].I, m.FRAME[static_cast<std::size_t>(k)].J), k);
    const Joining joining = [&](int a, int b) {
        const auto it = frames.find(key(a, b));
        return it == frames.end() ? 0 : it->second;
    };
    for (const TAREA_LOAD& a : m.AREA_LOAD)
        if (!appendFrameLoads(m, a, joining, out, why)) return {};
    return out;
}


std::vector<std::vector<int>> findPanels(const Model& m, const std::vector<int>& frames) {
    // Plane by plane: frames whose two ends are at one height, keyed by that height.
    std::map<long long, std::vector<int>> planes;
    for (const int k : frames) {
        if (!m.validFrame(k)) continue;
        const TFRAME& f = m.FRAME[static_cast<std::size_t>(k)];
        if (!m.validNode(f.I) || !m.validNode(f.J) || f.I == f.J) continue;
        const double zi = m.NODE[static_cast<std::size_t>(f.I)].Z, zj = m.NODE[static_cast<std::size_t>(f.J)].Z;
        if (std::abs(zi - zj) > kLevelTolerance) continue;
        planes[std::llround(zi * 10)].push_back(k);
    }
    std::vector<std::vector<int>> panels;
    for (const auto& [level, list] : planes) {
        // Neighbours of each node, anticlockwise by angle.
        std::unordered_map<int, std::vector<int>> around;
        for (const int k : list) {
            const TFRAME& f = m.FRAME[static_cast<std::size_t>(k)];
            around[f.I].push_back(f.J);
            around[f.J].push_back(f.I);
        }
        for (auto& [node, next] : around) {
            const P2 c = at(m, node);
            std::sort(next.begin(), next.end());
            next.erase(std::unique(next.begin(), next.end()), next.end());
            std::sort(next.begin(), next.end(), [&](int x, int y) {
                const P2 a = minus(at(m, x), c), b = minus(at(m, y), c);
                return std::atan2(a.y, a.x) < std::atan2(b.y, b.x);
            });
        }
        // Each directed edge bounds one face, the one on its left: after u -> v the walk turns
        // to the neighbour of v just clockwise of u.
        std::map<std::pair<int, int>, bool> used;
        std::vector<std::pair<int, int>> starts;
        for (const auto& [node, next] : around)
            for (const int w : next) starts.emplace_back(node, w);
        std::sort(starts.begin(), starts.end());
        for (const auto& start : starts) {
            if (used[start]) continue;
            std::vector<int> face;
            std::pair<int, int> e = start;
            bool simple = true;
            for (std::size_t steps = 0; steps <= list.size() * 2 + 2; ++steps) {
                used[e] = true;
                face.push_back(e.first);
                const std::vector<int>& next = around[e.second];
                const auto it = std::find(next.begin(), next.end(), e.first);
                const std::size_t i = static_cast<std::size_t>(it - next.begin());
                const int w = next[(i + next.size() - 1) % next.size()];
                e = {e.second, w};
                if (e == start) break;
            }
            if (e != start) continue;
            std::vector<int> sorted = face;
            std::sort(sorted.begin(), sorted.end());
            simple = std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
            std::vector<P2> p;
            for (const int n : face) p.push_back(at(m, n));
            // The outer boundary of each piece runs clockwise (negative area).
            if (simple && face.size() >= 3 && signedArea(p) > 0) panels.push_back(std::move(face));
        }
    }
    return panels;
}

}  // namespace kavrel
