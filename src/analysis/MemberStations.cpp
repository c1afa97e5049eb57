// Internal forces and deflections along a frame; see MemberStations.h.
#include "analysis/MemberStations.h"

#include "model/EndReleases.h"

#include <algorithm>
#include <cmath>

#include "analysis/ElementStiffness.h"
#include "analysis/GeneratedLoads.h"
#include "analysis/FrameTemperature.h"
#include "section/SectionProps.h"

namespace kavrel {

namespace {

constexpr int kDeg = 6;   // coefficients of a polynomial of degree 5
using Poly = std::array<double, kDeg>;

// A piecewise polynomial on the breakpoints X: segment s holds sum c_k t^k, t = x - X[s].
struct Piecewise {
    // Points at the caller's breakpoints without owning them, so that vector must outlive this
    // object and its copies and must not change meanwhile.
    const std::vector<double>* X = nullptr;
    std::vector<Poly> C;

    explicit Piecewise(const std::vector<double>& x) : X(&x), C(x.size() - 1, Poly{}) {}

    double h(std::size_t s) const { return (*X)[s + 1] - (*X)[s]; }

    static double eval(const Poly& c, double t) {
        double v = 0;
        for (int k = kDeg - 1; k >= 0; --k) v = v * t + c[static_cast<std::size_t>(k)];
        return v;
    }
    double atEnd() const { return C.empty() ? 0 : eval(C.back(), h(C.size() - 1)); }

    // The integral from 0, continuous across breakpoints.
    Piecewise integral() const {
        // Integrates term by term: c_k t^k becomes c_k / (k + 1) t^(k + 1), and each segment
        // starts at the value the previous one ended with. The t^5 coefficient of the input has no
        // place in the result and is not carried, so the input may be of degree 4 at most.
        Piecewise r(*X);
        double start = 0;
        for (std::size_t s = 0; s < C.size(); ++s) {
            r.C[s][0] = start;
            for (std::size_t k = 0; k + 1 < kDeg; ++k) r.C[s][k + 1] = C[s][k] / static_cast<double>(k + 1);
            start = eval(r.C[s], h(s));
        }
        return r;
    }

    // Adds f * other.
    void add(const Piecewise& other, double f) {
        // Segments are matched by index, so both operands must be built on the same breakpoints.
        for (std::size_t s = 0; s < C.size(); ++s)
            for (std::size_t k = 0; k < kDeg; ++k) C[s][k] += f * other.C[s][k];
    }

    // Adds f * x^p (p <= 3), expanded in t around each segment's start.
    void addPower(double f, int p) {
        // Binomial expansion of (x0 + t)^p: for p = 2 on a segment starting at x0 = 2 the
        // coefficients are 4, 4 and 1. In the first segment x0 is 0, and std::pow(0, 0) being 1
        // leaves just the t^p term.
        static constexpr double binom[4][4] = {{1, 0, 0, 0}, {1, 1, 0, 0}, {1, 2, 1, 0}, {1, 3, 3, 1}};
        for (std::size_t s = 0; s < C.size(); ++s) {
            const double x0 = (*X)[s];
            for (int k = 0; k <= p; ++k)
                C[s][static_cast<std::size_t>(k)] += f * binom[p][k] * std::pow(x0, p - k);
        }
    }
};

// Breakpoints of a member: its ends and the ends of its load pieces inside it.
std::vector<double> breakpoints(double L, const std::vector<MemberLoadPiece>& pieces) {
    std::vector<double> x = {0, L};
    for (const MemberLoadPiece& p : pieces) {
        if (p.point) {
            if (p.A > 0 && p.A < L) x.push_back(p.A);
            continue;
        }
        if (!(p.B > p.A)) continue;
        for (const double v : {p.A, p.B})
            if (v > 0 && v < L) x.push_back(v);
    }
    std::sort(x.begin(), x.end());
    // Points closer than this are merged, since a sliver segment would add nothing but rounding;
    // with L = 1000 the limit is 1e-6. The earlier of two close points stays.
    const double tol = 1e-9 * L;
    std::vector<double> out;
    for (const double v : x)
        if (out.empty() || v - out.back() > tol) out.push_back(v);
    // When a load ends just short of node J the merge keeps that point and drops L. Putting L back
    // makes the last segment end exactly at the node.
    if (out.size() > 1 && L - out.back() <= tol) out.back() = L;
    if (out.size() < 2) out.push_back(L);
    return out;
}

// The load along analysis axis `axis` (0..2) as a piecewise linear polynomial.
Piecewise loadPolynomial(const std::vector<double>& X, const std::vector<MemberLoadPiece>& pieces,
                         std::size_t axis) {
    Piecewise q(X);
    for (std::size_t s = 0; s + 1 < X.size(); ++s) {
        // Coverage is tested at the middle of the segment because merging may have shifted a
        // breakpoint slightly off the end of a piece, which would make a test at the segment's
        // ends unreliable.
        const double x0 = X[s], x1 = X[s + 1], mid = (x0 + x1) / 2, h = x1 - x0;
        for (const MemberLoadPiece& p : pieces) {
            if (!(p.B > p.A) || mid < p.A || mid > p.B) continue;
            const double slope = (p.QB[axis] - p.QA[axis]) / (p.B - p.A);
            // The piece's own line read at the start of the segment: a piece from 2 to 6 rising
            // from 0 to 8 has slope 2 and enters a segment starting at 4 with the value 4.
            // Overlapping pieces add up.
            const double q0 = p.QA[axis] + slope * (x0 - p.A);
            q.C[s][0] += q0;
            if (h > 0) q.C[s][1] += slope;
        }
    }
    return q;
}

// The load along analysis axis `axis` summed from node I: the integral of the distributed
// pieces, and each concentrated force as a step at its point (a breakpoint; a force at node I
// steps the whole member, one at node J nothing inside it).
Piecewise loadIntegral(const std::vector<double>& X, const std::vector<MemberLoadPiece>& pieces, std::size_t axis) {
    Piecewise q = loadPolynomial(X, pieces, axis).integral();
    const double L = X.back(), tol = 1e-9 * L;
    for (const MemberLoadPiece& p : pieces) {
        // The tolerance is the one used in breakpoints: a force within it of node J has no segment
        // of its own and is left out here. On the next test it lets a force whose point was merged
        // into a slightly earlier breakpoint still start its step there.
        if (!p.point || p.QA[axis] == 0 || !(p.A < L - tol)) continue;
        for (std::size_t s = 0; s + 1 < X.size(); ++s)
            if (X[s] >= p.A - tol) q.C[s][0] += p.QA[axis];
    }
    return q;
}

// Real roots of c0 + c1 t + c2 t^2 strictly inside (0, h).
void rootsInside(double c0, double c1, double c2, double h, std::vector<double>& out) {
    auto keep = [&](double t) {
        if (std::isfinite(t) && t > 0 && t < h) out.push_back(t);
    };
    // The largest size the terms can reach on the interval. Zero means the polynomial vanishes
    // everywhere, where no single root can be singled out.
    const double scale = std::abs(c0) + std::abs(c1) * h + std::abs(c2) * h * h;
    if (scale == 0) return;
    // A quadratic term this small beside the others is treated as absent, since dividing by c2
    // would blow up its rounding.
    if (std::abs(c2) * h * h <= 1e-14 * scale) {
        if (c1 != 0) keep(-c0 / c1);
        return;
    }
    const double disc = c1 * c1 - 4 * c2 * c0;
    if (disc < 0) return;
    // Adding two numbers of the same sign avoids the cancellation of the textbook formula; the
    // second root follows from the product c0 / c2. For t^2 - 3t + 2 the discriminant is 1 and q
    // is 2, giving the roots 2 / 1 = 2 and 2 / 2 = 1.
    const double q = -(c1 + std::copysign(std::sqrt(disc), c1)) / 2;
    keep(q / c2);
    if (q != 0) keep(c0 / q);
}

std::size_t segmentOf(const std::vector<double>& X, double x) {
    // Searches the inner breakpoints alone, so a breakpoint belongs to the segment that starts
    // there and L to the last one. With X = {0, 4, 10}, x = 3 gives segment 0, while 4 and 10 both
    // give 1.
    const auto it = std::upper_bound(X.begin() + 1, X.end() - 1, x);
    return static_cast<std::size_t>(it - X.begin()) - 1;
}

}  // namespace

// The names follow the order of the component index; an index outside the range gives an empty
// string, not a null pointer.
const char* frameComponentName(int component) {
    static const char* const names[] = {"P", "V2", "V3", "T", "M2", "M3"};
    return component >= 0 && component < FRAME_COMPONENT_COUNT ? names[component] : "";
}

// Gathers the load pieces of a combination by frame number, entry 0 staying empty. An ELoadError
// raised while the area loads are generated passes through to the caller.
std::vector<std::vector<MemberLoadPiece>> loadSetPieces(const Model& m, const LoadSet& set) {
    std::vector<std::vector<MemberLoadPiece>> out(static_cast<std::size_t>(m.NUM_FRAME) + 1);
    // The self-weight and area loads of the cases count with the loads typed.
    const std::vector<TLOAD> loads = loadsWithGenerated(m);
    for (std::size_t r = 1; r < loads.size(); ++r) {
        const TLOAD& l = loads[r];
        if (!isMemberForceLoad(l.TY)) continue;
        double factor = 0;
        bool used = false;
        // A case named more than once in the set counts with the sum of its factors. The flag is
        // separate from the factor, so a case whose factors cancel still gives a piece, with zero
        // load but with its breakpoints.
        for (const LoadSetTerm& t : set)
            if (t.caseName == l.LCASE) factor += t.factor, used = true;
        if (!used) continue;
        MemberLoadPiece p = frameLoadPiece(m, l);
        if (!m.validFrame(l.NUM)) continue;
        for (std::size_t i = 0; i < 3; ++i) p.QA[i] *= factor, p.QB[i] *= factor;
        out[static_cast<std::size_t>(l.NUM)].push_back(p);
    }
    return out;
}

double MemberDiagram::value(int component, double x) const {
    if (C.empty() || component < 0 || component >= FRAME_COMPONENT_COUNT) return 0;
    x = std::clamp(x, 0.0, L);
    // The polynomial would leave a rounding residue at a released end, so the exact zero is
    // returned there. It applies at the end itself; just inside the member the polynomial is used
    // again.
    if ((x <= 0 && released[0][static_cast<std::size_t>(component)]) ||
        (x >= L && released[1][static_cast<std::size_t>(component)]))
        return 0;
    // At a concentrated force the segment beyond it is taken, so the value is the one after the
    // step.
    const std::size_t s = segmentOf(X, x);
    const auto& c = C[s][static_cast<std::size_t>(component)];
    const double t = x - X[s];
    return ((c[3] * t + c[2]) * t + c[1]) * t + c[0];
}

ComponentValues MemberDiagram::values(double x) const {
    ComponentValues v{};
    for (int k = 0; k < FRAME_COMPONENT_COUNT; ++k) v[static_cast<std::size_t>(k)] = value(k, x);
    return v;
}

// Builds the diagram from equilibrium alone, starting at node I; the entries of F for node J are
// not read. A length that is not positive gives an empty diagram, whose values are all 0.
MemberDiagram memberDiagram(double L, const FrameEndVector& F, const std::vector<MemberLoadPiece>& pieces) {
    MemberDiagram d;
    d.L = L;
    if (!(L > 0)) return d;
    d.X = breakpoints(L, pieces);
    std::array<Piecewise, 3> Q{Piecewise(d.X), Piecewise(d.X), Piecewise(d.X)};
    std::array<Piecewise, 3> I{Piecewise(d.X), Piecewise(d.X), Piecewise(d.X)};
    for (std::size_t a = 0; a < 3; ++a) {
        Q[a] = loadIntegral(d.X, pieces, a);
        I[a] = Q[a].integral();
    }
    // The part before a section balances the end forces at node I and the loads on it: the
    // force of the part beyond on it is -A(I) - Q(x), its moment about the section
    // (-A5 - x A3 - I3, -A6 + x A2 + I2) about axes 2 and 3; the table's signs turn those
    // analysis-axis values into P, V2, V3, T, M2, M3.
    std::array<Piecewise, FRAME_COMPONENT_COUNT> c{Piecewise(d.X), Piecewise(d.X), Piecewise(d.X),
                                                   Piecewise(d.X), Piecewise(d.X), Piecewise(d.X)};
    // FF6[1] is negative in a member under tension, so the change of sign makes P positive in
    // tension.
    c[COMP_P].addPower(-F[1], 0);
    c[COMP_P].add(Q[0], -1);
    c[COMP_V2].addPower(F[2], 0);
    c[COMP_V2].add(Q[1], 1);
    c[COMP_V3].addPower(F[3], 0);
    c[COMP_V3].add(Q[2], 1);
    c[COMP_T].addPower(-F[4], 0);
    c[COMP_M2].addPower(-F[5], 0);
    c[COMP_M2].addPower(-F[3], 1);
    c[COMP_M2].add(I[2], -1);
    // The slope of M3 is -V2. With L = 4, F[2] = 6, F[6] = 0 and a uniform load of -3 along axis
    // 2, V2 = 6 - 3x and M3 = -6x + 1.5x^2: at x = 2 the shear is 0 and the moment reaches -6.
    c[COMP_M3].addPower(F[6], 0);
    c[COMP_M3].addPower(-F[2], 1);
    c[COMP_M3].add(I[1], -1);
    d.C.resize(d.X.size() - 1);
    // Four coefficients are enough: a linear load integrated twice is a cubic, the highest degree
    // any component reaches.
    for (std::size_t s = 0; s < d.C.size(); ++s)
        for (std::size_t k = 0; k < FRAME_COMPONENT_COUNT; ++k)
            for (std::size_t p = 0; p < 4; ++p) d.C[s][k][p] = c[k].C[s][p];
    return d;
}

ComponentExtremes componentExtremes(const MemberDiagram& d, int component) {
    ComponentExtremes e;
    if (d.C.empty() || component < 0 || component >= FRAME_COMPONENT_COUNT) return e;
    bool first = true;
    auto consider = [&](double x, double v) {
        // Strict comparisons keep the first position at which an extreme value occurs when it is
        // reached again further along.
        if (first || v > e.max.value) e.max = {x, v};
        if (first || v < e.min.value) e.min = {x, v};
        first = false;
    };
    std::vector<double> roots;
    for (std::size_t s = 0; s < d.C.size(); ++s) {
        const auto& c = d.C[s][static_cast<std::size_t>(component)];
        const double x0 = d.X[s], h = d.X[s + 1] - x0;
        consider(x0, s == 0 ? d.value(component, x0) : c[0]);
        roots.clear();
        // These are the coefficients of the derivative c1 + 2 c2 t + 3 c3 t^2, whose roots are the
        // stationary points within the segment. Sorting them keeps the positions considered in
        // ascending order.
        rootsInside(c[1], 2 * c[2], 3 * c[3], h, roots);
        std::sort(roots.begin(), roots.end());
        for (const double t : roots) consider(x0 + t, ((c[3] * t + c[2]) * t + c[1]) * t + c[0]);
    }
    consider(d.L, d.value(component, d.L));
    return e;
}

std::vector<double> stationPositions(double L, int n) {
    // Fewer than two stations would divide by zero below, so both ends are always given. For L =
    // 10 and n = 5 the positions are 0, 2.5, 5, 7.5 and 10.
    n = std::max(n, 2);
    std::vector<double> x(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) x[static_cast<std::size_t>(i)] = L * i / (n - 1);
    x.back() = L;
    return x;
}

FrameEndVector endForcesFromFile(const FrameEndVector& f) {
    FrameEndVector a{};
    // The offsets 0 and 6 treat the ends alike: components 2 and 3 change places, and so do 5 and
    // 6 with one sign change. endForcesToFile undoes it exactly: f[6] = 5 becomes a[5] = -5 and
    // then f[6] = 5 again.
    for (const std::size_t e : {std::size_t{0}, std::size_t{6}}) {
        a[e + 1] = f[e + 1];
        a[e + 2] = f[e + 3];
        a[e + 3] = f[e + 2];
        a[e + 4] = f[e + 4];
        a[e + 5] = -f[e + 6];
        a[e + 6] = f[e + 5];
    }
    return a;
}

FrameEndVector endForcesToFile(const FrameEndVector& a) {
    FrameEndVector f{};
    for (const std::size_t e : {std::size_t{0}, std::size_t{6}}) {
        f[e + 1] = a[e + 1];
        f[e + 2] = a[e + 3];
        f[e + 3] = a[e + 2];
        f[e + 4] = a[e + 4];
        f[e + 5] = a[e + 6];
        f[e + 6] = -a[e + 5];
    }
    return f;
}

// The end forces come from FF6 and the loads from the set, and nothing here checks that they
// agree: FF6 must already hold the results of the same set. Frames with an invalid node or no
// length keep an empty diagram, so the result can still be indexed by frame number.
std::vector<MemberDiagram> memberDiagrams(const Model& m, const LoadSet& set) {
    const auto pieces = loadSetPieces(m, set);
    std::vector<MemberDiagram> out(static_cast<std::size_t>(m.NUM_FRAME) + 1);
    for (int k = 1; k <= m.NUM_FRAME; ++k) {
        const TFRAME& f = m.FRAME[static_cast<std::size_t>(k)];
        if (!m.validNode(f.I) || !m.validNode(f.J)) continue;
        const TNODE& a = m.NODE[static_cast<std::size_t>(f.I)];
        const TNODE& b = m.NODE[static_cast<std::size_t>(f.J)];
        const double L = std::sqrt((b.X - a.X) * (b.X - a.X) + (b.Y - a.Y) * (b.Y - a.Y) + (b.Z - a.Z) * (b.Z - a.Z));
        if (!(L > 0)) continue;
        MemberDiagram& d = out[static_cast<std::size_t>(k)];
        d = memberDiagram(L, endForcesFromFile(f.FF6), pieces[static_cast<std::size_t>(k)]);
        // A released end action is 0 there exactly, not the rounding the loads leave at node J.
        for (std::size_t end = 0; end < 2; ++end)
            for (std::size_t c = 0; c < FRAME_COMPONENT_COUNT; ++c)
                d.released[end][c] = fullyReleased(f, static_cast<int>(end * 6 + c + 1));
    }
    return out;
}

MemberRigidity memberRigidity(const Model& m, int k) {
    checkFrame(m, k);
    const TSECTION& s = m.SEC[static_cast<std::size_t>(m.FRAME[static_cast<std::size_t>(k)].SECNUM)];
    const TMAT& mat = m.MAT[static_cast<std::size_t>(s.MAT)];
    SectionProperties p{s.A, s.B2, s.B3, s.S2, s.S3, s.T};
    // Properties computed from the section's present dimensions take precedence; the stored ones
    // serve when none can be computed.
    if (const auto fresh = sectionProperties(s)) p = *fresh;
    // G = E / (2 (1 + U)): E = 200000 with U = 0.25 gives 80000.
    const double E = mat.E, G = mat.E / 2 / (1 + mat.U);
    return {E * p.A, G * p.T, E * p.B2, E * p.B3, G * p.S2, G * p.S3};
}

std::array<double, 4> MemberDeflection::values(double x) const {
    std::array<double, 4> v{};
    if (C.empty()) return v;
    x = std::clamp(x, 0.0, L);
    const std::size_t s = segmentOf(X, x);
    const double t = x - X[s];
    for (std::size_t i = 0; i < 4; ++i) {
        double r = 0;
        // Horner's scheme from the fifth power down, the degree a linear load reaches after four
        // integrations.
        for (int k = 5; k >= 0; --k) r = r * t + C[s][i][static_cast<std::size_t>(k)];
        v[i] = r;
    }
    return v;
}

MemberThermal memberThermal(const Model& m, int k, const LoadSet& set) {
    MemberThermal t;
    for (int i = 1; i <= m.NUM_LOAD; ++i) {
        const TLOAD& l = m.LOAD[static_cast<std::size_t>(i)];
        if (l.TY != LOAD_TEMPERATURE || l.NUM != k) continue;
        double factor = 0;
        for (const LoadSetTerm& term : set)
            if (term.caseName == l.LCASE) factor += term.factor;
        // Records without effect are passed over before checkFrame, so they cannot raise an error
        // for a frame that is otherwise unusable.
        if (factor == 0 || (l.F1 == 0 && l.F2 == 0 && l.F3 == 0)) continue;
        checkFrame(m, k);
        const TSECTION& s = m.SEC[static_cast<std::size_t>(m.FRAME[static_cast<std::size_t>(k)].SECNUM)];
        const double alpha = m.MAT[static_cast<std::size_t>(s.MAT)].A;
        const SectionDepths h = sectionDepths(s);
        // Effects of several records add up. With factor 1.4, alpha 1.2e-5 and T = 30 the strain
        // grows by 5.04e-4; T2 = 20 over a depth of 400 adds a curvature of 8.4e-7.
        t.strain += factor * alpha * l.F1;
        if (l.F2 != 0 && h.h2 > 0) t.k2 += factor * alpha * l.F2 / h.h2;
        if (l.F3 != 0 && h.h3 > 0) t.k3 += factor * alpha * l.F3 / h.h3;
    }
    return t;
}

// Integrates the member's equations from node I, with D giving the displacements at both ends in
// analysis axes. The unknown constants of force and moment are chosen so that the curve also meets
// node J, hence end forces are not needed.
MemberDeflection memberDeflection(double L, const MemberRigidity& r, const FrameEndVector& D,
                                  const std::vector<MemberLoadPiece>& pieces, const MemberThermal& th) {
    MemberDeflection out;
    out.L = L;
    if (!(L > 0)) return out;
    out.X = breakpoints(L, pieces);
    const std::vector<double>& X = out.X;
    std::array<Piecewise, 3> I{Piecewise(X), Piecewise(X), Piecewise(X)};
    std::array<Piecewise, 3> J{Piecewise(X), Piecewise(X), Piecewise(X)};
    std::array<Piecewise, 3> K{Piecewise(X), Piecewise(X), Piecewise(X)};
    for (std::size_t a = 0; a < 3; ++a) {
        // I, J and K are the second, third and fourth integrals of the load; for a linear load
        // their degrees are 3, 4 and 5, which just fits the six coefficients.
        I[a] = loadIntegral(X, pieces, a).integral();
        J[a] = I[a].integral();
        K[a] = J[a].integral();
    }
    const double L2 = L * L, L3 = L2 * L;
    // A shear rigidity of 0 yields a flexibility of 0, which means that shear deformation is left
    // out rather than infinite.
    auto inv = [](double v) { return v > 0 ? 1 / v : 0.0; };
    // Cramer's rule for two equations. A zero determinant or a result that is not finite returns
    // false, and the caller falls back to a straight line.
    auto solve2 = [](double a11, double a12, double a21, double a22, double r1, double r2, double& x1, double& x2) {
        const double det = a11 * a22 - a12 * a21;
        if (det == 0) return false;
        x1 = (r1 * a22 - a12 * r2) / det;
        x2 = (a11 * r2 - a21 * r1) / det;
        return std::isfinite(x1) && std::isfinite(x2);
    };

    // Axial: N = b - Q1, u' = N / EA.
    Piecewise u(X);
    u.addPower(D[1], 0);
    if (r.EA > 0) {
        // Follows from u(L) = D[7]: the free thermal stretch is taken off the elongation first, as
        // it causes no force by itself.
        const double b = (r.EA * (D[7] - D[1] - th.strain * L) + I[0].atEnd()) / L;
        u.addPower(b / r.EA + th.strain, 1);
        u.add(I[0], -1 / r.EA);
    } else {
        u.addPower((D[7] - D[1]) / L, 1);
    }

    // Bending in the 1-2 plane: M = a - b x + I2, V = b - Q2, theta' = M / EI3,
    // v' = theta + V / GAs2; a and b make v and theta meet node J.
    Piecewise v(X);
    v.addPower(D[2], 0);
    v.addPower(D[6], 1);
    double a = 0, b = 0;
    const double s2 = inv(r.GAs2), e3 = inv(r.EI3);
    // The first equation matches the rotation at node J, the second the deflection there. The
    // thermal curvature contributes k2 L to the rotation and k2 L^2 / 2 to the deflection without
    // any moment.
    if (r.EI3 > 0 &&
        solve2(L, -L2 / 2, L2 / 2 * e3, -(L3 / 6 * e3 - L * s2), r.EI3 * (D[12] - D[6] - th.k2 * L) - J[1].atEnd(),
               D[8] - D[2] - D[6] * L - K[1].atEnd() * e3 + I[1].atEnd() * s2 - th.k2 * L2 / 2, a, b)) {
        v.addPower(a / 2 * e3 + th.k2 / 2, 2);
        v.addPower(-b / 6 * e3, 3);
        v.add(K[1], e3);
        v.addPower(b * s2, 1);
        v.add(I[1], -s2);
    } else {
        // The slope D[6] was added above, so subtracting it here leaves the straight line between
        // the two end deflections.
        v.addPower((D[8] - D[2]) / L - D[6], 1);
    }

    // Bending in the 1-3 plane: M = a + b x - I3, V = b - Q3, theta' = M / EI2,
    // w' = V / GAs3 - theta.
    Piecewise w(X);
    w.addPower(D[3], 0);
    w.addPower(-D[5], 1);
    const double s3 = inv(r.GAs3), e2 = inv(r.EI2);
    // A positive rotation about axis 2 lowers w, hence the signs opposite to those of the other
    // plane. The constants a and b are solved afresh here.
    if (r.EI2 > 0 &&
        solve2(L, L2 / 2, -L2 / 2 * e2, -L3 / 6 * e2 + L * s3, r.EI2 * (D[11] - D[5] + th.k3 * L) + J[2].atEnd(),
               D[9] - D[3] + D[5] * L + I[2].atEnd() * s3 - K[2].atEnd() * e2 - th.k3 * L2 / 2, a, b)) {
        w.addPower(-a / 2 * e2 + th.k3 / 2, 2);
        w.addPower(-b / 6 * e2, 3);
        w.add(K[2], e2);
        w.addPower(b * s3, 1);
        w.add(I[2], -s3);
    } else {
        w.addPower((D[9] - D[3]) / L + D[5], 1);
    }

    Piecewise twist(X);
    // No load piece carries a torque, so the twist varies linearly between the ends.
    twist.addPower(D[4], 0);
    twist.addPower((D[10] - D[4]) / L, 1);

    // Stored axes 2 and 3 are the analysis axes reversed.
    out.C.resize(X.size() - 1);
    for (std::size_t s = 0; s < out.C.size(); ++s)
        for (std::size_t k = 0; k < kDeg; ++k) {
            out.C[s][0][k] = u.C[s][k];
            out.C[s][1][k] = -v.C[s][k];
            out.C[s][2][k] = -w.C[s][k];
            out.C[s][3][k] = twist.C[s][k];
        }
    return out;
}

namespace {

FrameEndVector endDisplacements(const Model& m, int k, const NodeDisplacement& atI, const NodeDisplacement& atJ) {
    const auto R = frameAnalysisAxes(m, k);
    FrameEndVector D{};
    const NodeDisplacement* ends[2] = {&atI, &atJ};
    for (std::size_t e = 0; e < 2; ++e) {
        const NodeDisplacement& n = *ends[e];
        const Axes3 t{n[0], n[1], n[2]}, rot{n[3], n[4], n[5]};
        for (std::size_t i = 0; i < 3; ++i) {
            D[1 + 6 * e + i] = R[i][0] * t[0] + R[i][1] * t[1] + R[i][2] * t[2];
            D[4 + 6 * e + i] = R[i][0] * rot[0] + R[i][1] * rot[1] + R[i][2] * rot[2];
        }
    }
    return D;
}

}  // namespace

FrameEndVector frameEndDisplacements(const Model& m, int k) {
    const TFRAME& f = m.FRAME[static_cast<std::size_t>(k)];
    const auto of = [&](int node) {
        const TNODE& n = m.NODE[static_cast<std::size_t>(node)];
        return NodeDisplacement{n.MX, n.MY, n.MZ, n.RX, n.RY, n.RZ};
    };
    return endDisplacements(m, k, of(f.I), of(f.J));
}

FrameEndVector frameEndDisplacements(const Model& m, int k, const std::vector<NodeDisplacement>& u) {
    const TFRAME& f = m.FRAME[static_cast<std::size_t>(k)];
    const auto of = [&](int node) {
        // A node beyond the end of u counts as not displaced, so a shorter vector is accepted.
        return node >= 1 && static_cast<std::size_t>(node) < u.size() ? u[static_cast<std::size_t>(node)] : NodeDisplacement{};
    };
    return endDisplacements(m, k, of(f.I), of(f.J));
}

}  // namespace kavrel
