// Static condensation of released end actions; see Releases.h.
#include "analysis/Releases.h"

#include <array>
#include <cmath>
#include <string>

#include "analysis/AnalysisErrors.h"
#include "analysis/ElementStiffness.h"
#include "base/CheckedMath.h"
#include "model/EndReleases.h"

namespace kavrel {

namespace {

// A member with its own degrees of freedom at its released end actions: rows and columns
// 0..11 are the node degrees of freedom (element order), 12..11 + nr the member's own ones.
class ReleasedMember {
public:
    // K: the member's 12 x 12 stiffness before condensation; null forms it (FORM_MEMBER_STIFF).
    ReleasedMember(const Model& m, int k, const MATRX2* given = nullptr) : frame_(k) {
        const TFRAME& f = m.FRAME[static_cast<std::size_t>(k)];
        for (int e = 1; e <= 12; ++e) {
            if (f.REL[static_cast<std::size_t>(e)] != 1) continue;
            own_[static_cast<std::size_t>(e)] = 12 + nr_;
            action_[static_cast<std::size_t>(nr_++)] = e;
        }
        MATRX2 formed;
        if (!given) {
            formed.resize(13, 13);
            FORM_MEMBER_STIFF(m, k, formed);
        }
        const MATRX2& K = given ? *given : formed;
        for (int a = 1; a <= 12; ++a)
            for (int b = 1; b <= 12; ++b) at(row(a), row(b)) += K(a, b);
        // A partial-fixity spring joins the member's own rotation to the node's.
        for (int i = 0; i < nr_; ++i) {
            const int e = action_[static_cast<std::size_t>(i)];
            const double ks = f.RELK[static_cast<std::size_t>(e)];
            if (!(ks > 0)) continue;
            at(e - 1, e - 1) += ks;
            at(12 + i, 12 + i) += ks;
            at(e - 1, 12 + i) -= ks;
            at(12 + i, e - 1) -= ks;
        }
        factorOwn();
    }

    // K* = Kee - Kei Kii^-1 Kie into K (1-based).
    void condensed(MATRX2& K) const {
        std::array<std::array<double, 12>, 12> X{};   // Kii^-1 Kie, column by column
        for (int b = 0; b < 12; ++b) {
            std::array<double, 12> col{};
            for (int i = 0; i < nr_; ++i) col[static_cast<std::size_t>(i)] = get(12 + i, b);
            solveOwn(col);
            for (int i = 0; i < nr_; ++i) X[static_cast<std::size_t>(i)][static_cast<std::size_t>(b)] = col[static_cast<std::size_t>(i)];
        }
        for (int a = 0; a < 12; ++a)
            for (int b = a; b < 12; ++b) {
                double ab = get(a, b), ba = get(b, a);
                for (int i = 0; i < nr_; ++i) {
                    ab -= get(a, 12 + i) * X[static_cast<std::size_t>(i)][static_cast<std::size_t>(b)];
                    ba -= get(b, 12 + i) * X[static_cast<std::size_t>(i)][static_cast<std::size_t>(a)];
                }
                const double v = checkedResult(a == b ? ab : 0.5 * (ab + ba));
                K(a + 1, b + 1) = v;
                K(b + 1, a + 1) = v;
            }
    }

    // G* = T' G T for a matrix G of the member's 12 x 12 degrees of freedom (1-based, in and
    // out), where T carries the node degrees of freedom to all of the member's ones as the
    // condensation does: u_e = u_e, u_i = -Kii^-1 Kie u_e.
    void projected(MATRX2& G) const {
        std::array<std::array<double, 24>, 24> g{};
        for (int a = 1; a <= 12; ++a)
            for (int b = 1; b <= 12; ++b) g[static_cast<std::size_t>(row(a))][static_cast<std::size_t>(row(b))] += G(a, b);
        // T as a 12 + nr by 12 matrix: the identity over the node rows, -Kii^-1 Kie below.
        std::array<std::array<double, 12>, 24> T{};
        for (int a = 0; a < 12; ++a) T[static_cast<std::size_t>(a)][static_cast<std::size_t>(a)] = 1;
        for (int b = 0; b < 12; ++b) {
            std::array<double, 12> col{};
            for (int i = 0; i < nr_; ++i) col[static_cast<std::size_t>(i)] = get(12 + i, b);
            solveOwn(col);
            for (int i = 0; i < nr_; ++i) T[static_cast<std::size_t>(12 + i)][static_cast<std::size_t>(b)] = -col[static_cast<std::size_t>(i)];
        }
        const int n = 12 + nr_;
        std::array<std::array<double, 12>, 24> gT{};   // g T
        for (int a = 0; a < n; ++a)
            for (int b = 0; b < 12; ++b) {
                double v = 0;
                for (int p = 0; p < n; ++p) v += g[static_cast<std::size_t>(a)][static_cast<std::size_t>(p)] * T[static_cast<std::size_t>(p)][static_cast<std::size_t>(b)];
                gT[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] = v;
            }
        for (int a = 0; a < 12; ++a)
            for (int b = a; b < 12; ++b) {
                double ab = 0, ba = 0;
                for (int p = 0; p < n; ++p) {
                    ab += T[static_cast<std::size_t>(p)][static_cast<std::size_t>(a)] * gT[static_cast<std::size_t>(p)][static_cast<std::size_t>(b)];
                    ba += T[static_cast<std::size_t>(p)][static_cast<std::size_t>(b)] * gT[static_cast<std::size_t>(p)][static_cast<std::size_t>(a)];
                }
                const double v = checkedResult(a == b ? ab : 0.5 * (ab + ba));
                G(a + 1, b + 1) = v;
                G(b + 1, a + 1) = v;
            }
    }

    // f* = fe - Kei Kii^-1 fi; released actions without a spring exactly 0.
    FrameEndVector condensedLoad(const FrameEndVector& f) const {
        std::array<double, 12> fi{};
        for (int i = 0; i < nr_; ++i) fi[static_cast<std::size_t>(i)] = f[static_cast<std::size_t>(action_[static_cast<std::size_t>(i)])];
        solveOwn(fi);
        FrameEndVector out{};
        for (int a = 0; a < 12; ++a) {
            if (own_[static_cast<std::size_t>(a + 1)] != 0) {
                // The node's side of a released action: only its spring, if any, carries load.
                double v = 0;
                for (int i = 0; i < nr_; ++i) v -= get(a, 12 + i) * fi[static_cast<std::size_t>(i)];
                out[static_cast<std::size_t>(a + 1)] = checkedResult(v + 0.0);
                continue;
            }
            double v = f[static_cast<std::size_t>(a + 1)];
            for (int i = 0; i < nr_; ++i) v -= get(a, 12 + i) * fi[static_cast<std::size_t>(i)];
            out[static_cast<std::size_t>(a + 1)] = checkedResult(v);
        }
        return out;
    }

    // The member's own end displacements from the node ones D and the clamping forces f.
    FrameEndVector ownEnds(const FrameEndVector& D, const FrameEndVector& f) const {
        std::array<double, 12> r{};
        for (int i = 0; i < nr_; ++i) {
            double v = f[static_cast<std::size_t>(action_[static_cast<std::size_t>(i)])];
            for (int b = 0; b < 12; ++b) v += get(12 + i, b) * D[static_cast<std::size_t>(b + 1)];
            r[static_cast<std::size_t>(i)] = -v;
        }
        solveOwn(r);
        FrameEndVector out = D;
        for (int i = 0; i < nr_; ++i)
            out[static_cast<std::size_t>(action_[static_cast<std::size_t>(i)])] = checkedResult(r[static_cast<std::size_t>(i)]);
        return out;
    }

private:
    int row(int e) const { return own_[static_cast<std::size_t>(e)] != 0 ? own_[static_cast<std::size_t>(e)] : e - 1; }
    double& at(int a, int b) { return A_[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)]; }
    double get(int a, int b) const { return A_[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)]; }

    // Cholesky factor of Kii (symmetric, positive definite for a member that its nodes hold).
    // A pivot that comes down to rounding noise is a motion of the member that nothing resists.
    void factorOwn() {
        for (int i = 0; i < nr_; ++i)
            for (int j = 0; j < nr_; ++j) L_[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = get(12 + i, 12 + j);
        for (int j = 0; j < nr_; ++j) {
            auto& Lj = L_[static_cast<std::size_t>(j)];
            const double diagonal = get(12 + j, 12 + j);
            double d = Lj[static_cast<std::size_t>(j)];
            for (int p = 0; p < j; ++p) d -= Lj[static_cast<std::size_t>(p)] * Lj[static_cast<std::size_t>(p)];
            if (!(diagonal > 0) || !(d > 1e-9 * diagonal)) unstable(j);
            Lj[static_cast<std::size_t>(j)] = std::sqrt(d);
            for (int i = j + 1; i < nr_; ++i) {
                auto& Li = L_[static_cast<std::size_t>(i)];
                double v = Li[static_cast<std::size_t>(j)];
                for (int p = 0; p < j; ++p) v -= Li[static_cast<std::size_t>(p)] * Lj[static_cast<std::size_t>(p)];
                Li[static_cast<std::size_t>(j)] = v / Lj[static_cast<std::size_t>(j)];
            }
        }
    }

    [[noreturn]] void unstable(int j) const {
        const int e = action_[static_cast<std::size_t>(j)];
        throw EFrameError(frame_, "Frame " + std::to_string(frame_) + ": its end releases leave the member free to move by "
                                      "itself (nothing holds its " + releaseWord((e - 1) % 6 + 1) + " at node " +
                                      (e <= 6 ? "I" : "J") + " once the other released actions are free)");
    }

    // x = Kii^-1 x in place.
    void solveOwn(std::array<double, 12>& x) const {
        for (int i = 0; i < nr_; ++i) {
            double v = x[static_cast<std::size_t>(i)];
            for (int p = 0; p < i; ++p) v -= L_[static_cast<std::size_t>(i)][static_cast<std::size_t>(p)] * x[static_cast<std::size_t>(p)];
            x[static_cast<std::size_t>(i)] = v / L_[static_cast<std::size_t>(i)][static_cast<std::size_t>(i)];
        }
        for (int i = nr_ - 1; i >= 0; --i) {
            double v = x[static_cast<std::size_t>(i)];
            for (int p = i + 1; p < nr_; ++p) v -= L_[static_cast<std::size_t>(p)][static_cast<std::size_t>(i)] * x[static_cast<std::size_t>(p)];
            x[static_cast<std::size_t>(i)] = v / L_[static_cast<std::size_t>(i)][static_cast<std::size_t>(i)];
        }
    }

    int frame_;
    int nr_ = 0;
    std::array<int, 13> own_{};      // own row of a released action (0: none)
    std::array<int, 12> action_{};   // released action of each own row
    std::array<std::array<double, 24>, 24> A_{};
    std::array<std::array<double, 12>, 12> L_{};
};

}  // namespace

void condenseReleasedStiffness(const Model& m, int k, MATRX2& K) {
    if (!hasReleases(m.FRAME[static_cast<std::size_t>(k)])) return;
    ReleasedMember(m, k, &K).condensed(K);
}

void condenseReleasedGeometric(const Model& m, int k, const MATRX2& K, MATRX2& G) {
    if (!hasReleases(m.FRAME[static_cast<std::size_t>(k)])) return;
    ReleasedMember(m, k, &K).projected(G);
}

FrameEndVector condenseReleasedFixedEnd(const Model& m, int k, const FrameEndVector& f) {
    if (!hasReleases(m.FRAME[static_cast<std::size_t>(k)]) || f == FrameEndVector{}) return f;
    return ReleasedMember(m, k).condensedLoad(f);
}

FrameEndVector memberOwnEndDisplacements(const Model& m, int k, const FrameEndVector& D,
                                         const std::vector<MemberLoadPiece>& pieces) {
    if (!hasReleases(m.FRAME[static_cast<std::size_t>(k)])) return D;
    FrameEndVector f{};
    if (!pieces.empty()) {
        const double L = frameLength(m, k);
        const MemberShear phi = frameShearParameters(m, k);
        for (const MemberLoadPiece& p : pieces) {
            const FrameEndVector pf = pieceFixedEnd(L, p, phi);
            for (std::size_t i = 1; i <= 12; ++i) f[i] += pf[i];
        }
    }
    return ReleasedMember(m, k).ownEnds(D, f);
}

}  // namespace kavrel
