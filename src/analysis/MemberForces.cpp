// Member end deformations and forces; see MemberForces.h.
#include "analysis/MemberForces.h"

#include "analysis/FrameLoads.h"
#include "analysis/FrameTemperature.h"
#include "base/CheckedMath.h"
#include "model/EndReleases.h"

namespace kavrel {

// Turns solved joint displacements into member end forces in two passes: the deformation functions
// rotate each frame's share of u into DD6, and the force functions multiply DD6 by the local
// stiffness into FF6. DD6 has to be current before forces are asked for, since they read it and
// not u. The arrays in w are scratch space, overwritten frame after frame.
void CALC_ONE_FRAME_DEFORMATION(Model& m, int KI, const std::vector<double>& u, ElementWork& w) {
    checkFrame(m, KI);
    TFRAME& f = m.FRAME[KI];
    // Node n owns the six entries of u that follow (n - 1) * 6: for node 3 the offset is 12 and
    // its entries are u[13] to u[18].
    const std::size_t ei = static_cast<std::size_t>(f.I - 1) * 6;
    const std::size_t ej = static_cast<std::size_t>(f.J - 1) * 6;
    for (std::size_t i = 1; i <= 6; ++i) {
        w.ELEM_DISP_GLOBAL[i] = u[ei + i];
        w.ELEM_DISP_GLOBAL[i + 6] = u[ej + i];
    }
    FORM_T1_MATRIX(m, KI, w);
    for (int i = 1; i <= 12; ++i) {
        double sum = 0;
        for (int j = 1; j <= 12; ++j) sum += w.TRANSF_MATRIX(i, j) * w.ELEM_DISP_GLOBAL[static_cast<std::size_t>(j)];
        w.ELEM_DISP_LOCAL[static_cast<std::size_t>(i)] = checkedResult(sum);
    }
    for (std::size_t i = 1; i <= 12; ++i) f.DD6[i] = w.ELEM_DISP_LOCAL[i];
}

void CALC_FRAME_DEFORMATION(Model& m, const std::vector<double>& u, ElementWork& w) {
    for (int k = 1; k <= m.NUM_FRAME; ++k) CALC_ONE_FRAME_DEFORMATION(m, k, u, w);
}

void CALC_ONE_FRAME_INTER_FORCE(Model& m, int KI, ElementWork& w) {
    FORM_FRAME_STIFF(m, KI, w);
    TFRAME& f = m.FRAME[KI];
    for (int i = 1; i <= 12; ++i) {
        double sum = 0;
        for (int j = 1; j <= 12; ++j) sum += w.LOCAL_STIFF(i, j) * f.DD6[static_cast<std::size_t>(j)];
        w.ELEM_FORCE_LOCAL[static_cast<std::size_t>(i)] = checkedResult(sum);
    }
    // Assigns rather than adds, so fixed-end forces left in FF6 by an earlier case are dropped;
    // load contributions therefore have to be added after this call.
    for (std::size_t i = 1; i <= 12; ++i) f.FF6[i] = w.ELEM_FORCE_LOCAL[i];
}

void CALC_FRAME_INTER_FORCE(Model& m, ElementWork& w, int KJ) {
    for (int k = 1; k <= m.NUM_FRAME; ++k) CALC_ONE_FRAME_INTER_FORCE(m, k, w);
    if (KJ >= 1 && KJ <= m.NUM_CASE) {
        addFrameLoadFixedEndForces(m, m.LOAD_CASE[static_cast<std::size_t>(KJ - 1)]);
        addTemperatureFixedEndForces(m, m.LOAD_CASE[static_cast<std::size_t>(KJ - 1)]);
    }
    // A released end action is 0 by definition, not by rounding (and never -0).
    for (int k = 1; k <= m.NUM_FRAME; ++k) {
        TFRAME& f = m.FRAME[static_cast<std::size_t>(k)];
        if (!hasReleases(f)) continue;
        for (int e = 1; e <= 12; ++e)
            if (fullyReleased(f, e)) f.FF6[static_cast<std::size_t>(e)] = 0;
    }
}

}  // namespace kavrel
