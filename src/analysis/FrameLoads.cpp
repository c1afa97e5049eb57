// Distributed frame loads: fixed-end forces and equivalent joint loads; see FrameLoads.h.
#include "analysis/FrameLoads.h"

#include <cmath>
#include <cstddef>
#include <string>

#include "analysis/AnalysisErrors.h"
#include "analysis/Releases.h"
#include "base/CheckedMath.h"

namespace kavrel {

namespace {

void checkLoadedFrame(const Model& m, int r) {
    const TLOAD& l = m.LOAD[static_cast<std::size_t>(r)];
    if (!m.validFrame(l.NUM))
        throw ELoadError("Load record " + std::to_string(r) + " of case " + l.LCASE + ": frame " +
                         std::to_string(l.NUM) + " does not exist");
}

// The length of the frame a record loads, refusing a frame or end node that does not exist.
double loadedLength(const Model& m, const TLOAD& l) {
    const bool exists = m.validFrame(l.NUM) && m.validNode(m.FRAME[l.NUM].I) && m.validNode(m.FRAME[l.NUM].J);
    if (!exists)
        throw ELoadError("Frame load of case " + l.LCASE + ": frame " + std::to_string(l.NUM) +
                         (m.validFrame(l.NUM) ? " has an end node that does not exist" : " does not exist"));
    return frameLength(m, l.NUM);
}

}  // namespace

std::array<Axes3, 3> frameAnalysisAxes(const Model& m, int k) {
    const TFRAME& f = m.FRAME[static_cast<std::size_t>(k)];
    const TNODE& a = m.NODE[f.I];
    const TNODE& b = m.NODE[f.J];
    const double L = frameLength(m, k);
    const double ex = checkedDiv(b.X - a.X, L), ey = checkedDiv(b.Y - a.Y, L), ez = checkedDiv(b.Z - a.Z, L);
    const double px = -f.TX, py = -f.TY, pz = -f.TZ;
    const double cx = ey * pz - ez * py, cy = ez * px - ex * pz, cz = ex * py - ey * px;
    const double wlen = checkedResult(std::sqrt(cx * cx + cy * cy + cz * cz));
    const double ep = ex * px + ey * py + ez * pz;
    return {Axes3{ex, ey, ez},
            Axes3{checkedDiv(px - ep * ex, wlen), checkedDiv(py - ep * ey, wlen), checkedDiv(pz - ep * ez, wlen)},
            Axes3{checkedDiv(cx, wlen), checkedDiv(cy, wlen), checkedDiv(cz, wlen)}};
}

bool isGlobalFrameLoad(const TLOAD& load) {
    return isMemberForceLoad(load.TY) && load.DIR >= LOAD_DIR_GLOBAL_X && load.DIR <= LOAD_DIR_GLOBAL_Z;
}

namespace {

// A value per unit length of a record's direction in the analysis axes (local directions).
Axes3 localDirectionValue(int dir, double v) {
    switch (dir) {
        case LOAD_DIR_1: return {v, 0, 0};
        case LOAD_DIR_2: return {0, -v, 0};
        case LOAD_DIR_3: return {0, 0, -v};
        default: return {0, 0, 0};
    }
}

// The same for any direction of a record on its frame (global ones projected).
Axes3 directionValue(const Model& m, const TLOAD& load, double v) {
    if (!isGlobalFrameLoad(load)) return localDirectionValue(load.DIR, v);
    if (loadedLength(m, load) == 0 || v == 0) return {0, 0, 0};
    const std::array<Axes3, 3> axes = frameAnalysisAxes(m, load.NUM);
    const std::size_t g = static_cast<std::size_t>(load.DIR - LOAD_DIR_GLOBAL_X);
    return {checkedResult(axes[0][g] * v), checkedResult(axes[1][g] * v), checkedResult(axes[2][g] * v)};
}

}  // namespace

MemberLoadPiece frameLoadPiece(const Model& m, const TLOAD& load) {
    MemberLoadPiece p;
    if (!isMemberForceLoad(load.TY)) return p;
    const double L = loadedLength(m, load);
    if (load.TY == LOAD_POINT) {
        p.point = true;
        p.A = p.B = load.RD1 * L;
        p.QA = directionValue(m, load, load.F1);
        return p;
    }
    p.A = load.RD1 * L;
    p.B = load.RD2 * L;
    p.QA = directionValue(m, load, load.F1);
    p.QB = directionValue(m, load, load.F2);
    return p;
}

std::vector<MemberLoadPiece> frameLoadPieces(const Model& m, int frame, const std::string& name) {
    std::vector<MemberLoadPiece> out;
    for (int r = 1; r <= m.NUM_LOAD; ++r) {
        const TLOAD& l = m.LOAD[static_cast<std::size_t>(r)];
        if (isMemberForceLoad(l.TY) && l.NUM == frame && l.LCASE == name) out.push_back(frameLoadPiece(m, l));
    }
    return out;
}

MemberShear frameShearParameters(const Model& m, int k) {
    const TFRAME& f = m.FRAME[static_cast<std::size_t>(k)];
    // The checks of checkFrame without building its message for every load: a frame it would
    // refuse is sent to it for the error.
    if (!m.validFrame(k) || !m.validNode(f.I) || !m.validNode(f.J) || !m.validSection(f.SECNUM) ||
        !m.validMaterial(m.SEC[static_cast<std::size_t>(f.SECNUM)].MAT))
        checkFrame(m, k);
    const TSECTION& s = m.SEC[static_cast<std::size_t>(f.SECNUM)];
    const TMAT& mat = m.MAT[static_cast<std::size_t>(s.MAT)];
    const double L = frameLength(m, k);
    if (!(L > 0)) checkFrame(m, k);
    const double E = mat.E, G = mat.G;
    // The same expressions as the element stiffness, so that both see the same member.
    return {s.S2 == 0 ? 0.0 : checkedDiv(12 * E * s.B3, G * s.S2 * (L * L)),
            s.S3 == 0 ? 0.0 : checkedDiv(12 * E * s.B2, G * s.S3 * (L * L))};
}

namespace {

bool isWholeUniform(double L, const MemberLoadPiece& p) { return !p.point && p.A == 0 && p.B == L && p.QA == p.QB; }

// The integrals over the member, in s = x / L from 0 to 1, of q(s), s q, s^2 q and s^3 q, each
// for the three components of a load going linearly from QA at A to QB at B. The three-point
// Gauss-Legendre rule on [A, B] is exact for these polynomials (degree 4 at most).
struct LoadMoments {
    Axes3 m0{0, 0, 0}, m1{0, 0, 0}, m2{0, 0, 0}, m3{0, 0, 0};
};

LoadMoments loadMoments(double L, const MemberLoadPiece& p) {
    LoadMoments mo;
    if (p.point) {
        // A force P at s = A / L: its moments are P s^k / L (the integrals in s of a load
        // per unit length that sums to P).
        const double s = p.A / L;
        for (std::size_t i = 0; i < 3; ++i) {
            const double q = p.QA[i] / L;
            mo.m0[i] = q;
            mo.m1[i] = q * s;
            mo.m2[i] = q * s * s;
            mo.m3[i] = q * s * s * s;
        }
        return mo;
    }
    const double a = p.A / L, b = p.B / L;
    const double half = 0.5 * (b - a), mid = 0.5 * (a + b);
    if (!(half > 0)) return mo;
    constexpr double root = 0.77459666924148337704;   // sqrt(3 / 5)
    constexpr double t[3] = {-root, 0.0, root};
    constexpr double wt[3] = {5.0 / 9.0, 8.0 / 9.0, 5.0 / 9.0};
    for (int k = 0; k < 3; ++k) {
        const double s = mid + half * t[k];
        const double up = 0.5 * (1 + t[k]);          // share of QB at this point
        const double w = half * wt[k];
        const double s2 = s * s;
        for (std::size_t i = 0; i < 3; ++i) {
            const double q = (p.QA[i] + up * (p.QB[i] - p.QA[i])) * w;
            mo.m0[i] += q;
            mo.m1[i] += q * s;
            mo.m2[i] += q * s2;
            mo.m3[i] += q * s2 * s;
        }
    }
    return mo;
}

// The clamp forces in one bending plane of a transverse load along +v with moments m0..m3
// (as above) on a member of length L with shear parameter phi: shears vI, vJ along v and
// moments mI, mJ in the sense that turns axis 1 towards v. With the cantilever clamped at I,
// the load deflects end J by (L^4 / EI) ((3 m2 - m3) / 6 + phi m1 / 12) (bending, then shear:
// EI / GAs = phi L^2 / 12) and turns it by (L^3 / EI) m2 / 2; the end force vJ and moment mJ
// that bring both back to zero solve the 2 x 2 flexibility system (determinant
// (L^4 / 12 EI^2) (1 + phi)). Equilibrium then gives the forces at I.
struct PlaneEnds {
    double vI, mI, vJ, mJ;
};
PlaneEnds bendingFixedEnd(double L, double m0, double m1, double m2, double m3, double phi) {
    const double d = 1 + phi;
    PlaneEnds e{};
    e.vJ = -L * (3 * m2 - 2 * m3 + phi * m1) / d;
    e.mJ = L * L * ((m2 - m3) + 0.5 * phi * (m1 - m2)) / d;
    e.vI = -L * m0 - e.vJ;
    e.mI = -e.mJ - e.vJ * L - L * L * m1;
    return e;
}

}  // namespace

FrameEndVector frameLoadLocalFixedEnd(double L, const Axes3& q) {
    const double half = L / 2, twelfth = L * L / 12;
    FrameEndVector f{};
    for (std::size_t i = 0; i < 3; ++i) {
        f[1 + i] = checkedResult(-q[i] * half);
        f[7 + i] = f[1 + i];
    }
    // Bending in the plane of axes 1 and 2 (moment about axis 3) and in the plane of axes 1
    // and 3 (moment about axis 2): the clamps hold the end rotations against the load.
    f[6] = checkedResult(-q[1] * twelfth);
    f[12] = -f[6];
    f[5] = checkedResult(q[2] * twelfth);
    f[11] = -f[5];
    return f;
}

FrameEndVector pieceFixedEnd(double L, const MemberLoadPiece& p, const MemberShear& phi) {
    // A uniform load over the whole member: the closed form (the same numbers as always).
    if (isWholeUniform(L, p)) return frameLoadLocalFixedEnd(L, p.QA);
    const LoadMoments mo = loadMoments(L, p);
    FrameEndVector f{};
    // Axially a bar clamped at both ends: the end J takes L m1 of the load, the end I the rest.
    f[7] = -L * mo.m1[0];
    f[1] = -L * mo.m0[0] - f[7];
    // The plane of axes 1 and 2: v is axis 2, the moment about axis 3 turns axis 1 towards 2.
    const PlaneEnds e2 = bendingFixedEnd(L, mo.m0[1], mo.m1[1], mo.m2[1], mo.m3[1], phi.phi12);
    f[2] = e2.vI, f[6] = e2.mI, f[8] = e2.vJ, f[12] = e2.mJ;
    // The plane of axes 1 and 3: a moment about axis 2 turns axis 3 towards 1, the other way.
    const PlaneEnds e3 = bendingFixedEnd(L, mo.m0[2], mo.m1[2], mo.m2[2], mo.m3[2], phi.phi13);
    f[3] = e3.vI, f[5] = -e3.mI, f[9] = e3.vJ, f[11] = -e3.mJ;
    for (std::size_t i = 1; i <= 12; ++i) checkedResult(f[i]);
    return f;
}

FrameEndVector frameLoadLocalFixedEnd(const Model& m, const TLOAD& load) {
    if (!isMemberForceLoad(load.TY) || load.DIR < LOAD_DIR_1 || load.DIR > LOAD_DIR_GLOBAL_Z) return {};
    const MemberLoadPiece p = frameLoadPiece(m, load);
    if (p.QA == Axes3{0, 0, 0} && p.QB == Axes3{0, 0, 0}) return {};
    const double L = frameLength(m, load.NUM);
    // A uniform load over the whole member needs no section: its clamp forces do not depend on
    // the shear parameters.
    if (isWholeUniform(L, p)) return frameLoadLocalFixedEnd(L, p.QA);
    return pieceFixedEnd(L, p, frameShearParameters(m, load.NUM));
}

FrameLoadResultant frameLoadResultant(const Model& m, const TLOAD& load) {
    FrameLoadResultant r;
    const double L = loadedLength(m, load);
    if (!isMemberForceLoad(load.TY) || L == 0) return r;
    if (isGlobalFrameLoad(load)) {
        r.direction[static_cast<std::size_t>(load.DIR - LOAD_DIR_GLOBAL_X)] = 1;
    } else {
        const Axes3 q = localDirectionValue(load.DIR, 1);
        if (q == Axes3{0, 0, 0}) return r;
        const std::array<Axes3, 3> rows = frameAnalysisAxes(m, load.NUM);
        for (std::size_t j = 0; j < 3; ++j)
            for (std::size_t i = 0; i < 3; ++i) r.direction[j] += rows[i][j] * q[i];
    }
    // The trapezoid from F1 at A to F2 at B: area h (F1 + F2) / 2, first moment about node I
    // h (F1 (2 A + B) + F2 (A + 2 B)) / 6.
    if (load.TY == LOAD_POINT) {
        r.total = load.F1;
        r.firstMoment = checkedResult(load.F1 * load.RD1 * L);
        return r;
    }
    const double A = load.RD1 * L, B = load.RD2 * L, h = B - A;
    r.total = checkedResult(h * (0.5 * load.F1 + 0.5 * load.F2));
    r.firstMoment = checkedResult(h / 6 * (load.F1 * (2 * A + B) + load.F2 * (A + 2 * B)));
    return r;
}

Axes3 frameLoadTotalForce(const Model& m, const TLOAD& load) {
    const FrameLoadResultant r = frameLoadResultant(m, load);
    return {checkedResult(r.direction[0] * r.total), checkedResult(r.direction[1] * r.total),
            checkedResult(r.direction[2] * r.total)};
}

FrameEndVector globalJointLoads(const Model& m, int k, const FrameEndVector& f) {
    FrameEndVector g{};
    if (f == g) return g;
    // The transformation is four copies of the rotation R (rows: analysis axes in global
    // components): each triple of f turns into global axes as R^T f.
    const std::array<Axes3, 3> R = frameAnalysisAxes(m, k);
    for (std::size_t blk = 0; blk < 4; ++blk) {
        const std::size_t o = 1 + 3 * blk;
        for (std::size_t j = 0; j < 3; ++j)
            g[o + j] = -checkedResult(R[0][j] * f[o] + R[1][j] * f[o + 1] + R[2][j] * f[o + 2]);
    }
    return g;
}

FrameEndVector frameLoadGlobalJointLoads(const Model& m, const TLOAD& load) {
    return globalJointLoads(m, load.NUM, frameLoadLocalFixedEnd(m, load));
}

void addFrameLoadsToForce(const Model& m, const std::string& name, std::vector<double>& F) {
    for (int r = 1; r <= m.NUM_LOAD; ++r) {
        const TLOAD& l = m.LOAD[static_cast<std::size_t>(r)];
        if (!isMemberForceLoad(l.TY) || l.LCASE != name) continue;
        checkLoadedFrame(m, r);
        // A member with end releases takes the clamping forces condensed for them.
        const FrameEndVector g = globalJointLoads(m, l.NUM, condenseReleasedFixedEnd(m, l.NUM, frameLoadLocalFixedEnd(m, l)));
        const TFRAME& f = m.FRAME[l.NUM];
        const std::size_t ei = static_cast<std::size_t>(f.I - 1) * 6;
        const std::size_t ej = static_cast<std::size_t>(f.J - 1) * 6;
        for (std::size_t d = 1; d <= 6; ++d) {
            F[ei + d] += g[d];
            F[ej + d] += g[d + 6];
        }
    }
}

void addFrameLoadFixedEndForces(Model& m, const std::string& name) {
    for (int r = 1; r <= m.NUM_LOAD; ++r) {
        const TLOAD& l = m.LOAD[static_cast<std::size_t>(r)];
        if (!isMemberForceLoad(l.TY) || l.LCASE != name) continue;
        checkLoadedFrame(m, r);
        const FrameEndVector f = condenseReleasedFixedEnd(m, l.NUM, frameLoadLocalFixedEnd(m, l));
        auto& ff = m.FRAME[l.NUM].FF6;
        for (std::size_t i = 1; i <= 12; ++i) ff[i] += f[i];
    }
}

}  // namespace kavrel
