// Degree-of-freedom system, sparse assembly, load vector and solution; see Assembly.h.
#include "analysis/Assembly.h"

#include <cmath>
#include <algorithm>
#include <exception>
#include <limits>
#include <stdexcept>
#include <string>

#include "analysis/AnalysisErrors.h"
#include "analysis/FrameLoads.h"
#include "analysis/Settlements.h"
#include "analysis/FrameTemperature.h"
#include "analysis/SparSolv.h"
#include "analysis/Sparxcpt.h"
#include "analysis/Stability.h"
#include "base/Errors.h"
#include "model/EndReleases.h"
#include "section/SectionProps.h"

namespace kavrel {

// ---- GlobalStiffness ------------------------------------------------------------------------

void GlobalStiffness::build(const Model& m) {
    numNode_ = m.NUM_NODE;
    const std::size_t nodes = static_cast<std::size_t>(numNode_);
    // Every node has its own block; each frame adds (I, J) and (J, I).
    std::vector<int> count(nodes + 2, 0);
    for (int n = 1; n <= numNode_; ++n) count[static_cast<std::size_t>(n)] = 1;
    for (int f = 1; f <= m.NUM_FRAME; ++f) {
        ++count[static_cast<std::size_t>(m.FRAME[f].I)];
        ++count[static_cast<std::size_t>(m.FRAME[f].J)];
    }
    rowStart_.assign(nodes + 2, 0);
    for (std::size_t n = 1; n <= nodes; ++n) rowStart_[n + 1] = rowStart_[n] + count[n];
    std::vector<int> fill(rowStart_.begin(), rowStart_.end());
    blockNode_.assign(static_cast<std::size_t>(rowStart_[nodes + 1]), 0);
    for (int n = 1; n <= numNode_; ++n) blockNode_[static_cast<std::size_t>(fill[n]++)] = n;
    for (int f = 1; f <= m.NUM_FRAME; ++f) {
        const int i = m.FRAME[f].I, j = m.FRAME[f].J;
        blockNode_[static_cast<std::size_t>(fill[i]++)] = j;
        blockNode_[static_cast<std::size_t>(fill[j]++)] = i;
    }
    // Sort each row and drop repeated nodes (several frames between the same two nodes).
    int out = 0;
    for (std::size_t n = 1; n <= nodes; ++n) {
        auto first = blockNode_.begin() + rowStart_[n];
        auto last = blockNode_.begin() + rowStart_[n + 1];
        std::sort(first, last);
        last = std::unique(first, last);
        const int start = out;
        for (auto it = first; it != last; ++it) blockNode_[static_cast<std::size_t>(out++)] = *it;
        rowStart_[n] = start;
    }
    rowStart_[nodes + 1] = out;
    blockNode_.resize(static_cast<std::size_t>(out));
    blockNode_.shrink_to_fit();
    values_.assign(static_cast<std::size_t>(out) * 36, 0.0);
}

void GlobalStiffness::layout(std::vector<std::vector<int>>& rows) {
    numNode_ = static_cast<int>(rows.size()) - 1;
    const std::size_t blocks = static_cast<std::size_t>(numNode_);
    rowStart_.assign(blocks + 2, 0);
    blockNode_.clear();
    for (std::size_t n = 1; n <= blocks; ++n) {
        std::vector<int>& r = rows[n];
        std::sort(r.begin(), r.end());
        r.erase(std::unique(r.begin(), r.end()), r.end());
        rowStart_[n] = static_cast<int>(blockNode_.size());
        blockNode_.insert(blockNode_.end(), r.begin(), r.end());
        std::vector<int>().swap(r);
    }
    rowStart_[blocks + 1] = static_cast<int>(blockNode_.size());
    blockNode_.shrink_to_fit();
    values_.assign(blockNode_.size() * 36, 0.0);
}

const double* GlobalStiffness::block(int nodeRow, int nodeCol) const {
    if (nodeRow < 1 || nodeRow > numNode_) return nullptr;
    const auto first = blockNode_.begin() + rowStart_[static_cast<std::size_t>(nodeRow)];
    const auto last = blockNode_.begin() + rowStart_[static_cast<std::size_t>(nodeRow) + 1];
    const auto it = std::lower_bound(first, last, nodeCol);
    if (it == last || *it != nodeCol) return nullptr;
    return &values_[static_cast<std::size_t>(it - blockNode_.begin()) * 36];
}

double* GlobalStiffness::block(int nodeRow, int nodeCol) {
    return const_cast<double*>(static_cast<const GlobalStiffness&>(*this).block(nodeRow, nodeCol));
}

double GlobalStiffness::at(int row, int col) const {
    if (row < 1 || row > NEQ() || col < 1 || col > NEQ()) return 0.0;
    const double* b = block((row - 1) / 6 + 1, (col - 1) / 6 + 1);
    return b ? b[((row - 1) % 6) * 6 + (col - 1) % 6] : 0.0;
}

void GlobalStiffness::applyRestraints(const Model& m) {
    const auto fixed = [&m](int node, int d) { return m.NODE[node].FIX[d] == 1; };
    for (int n = 1; n <= numNode_; ++n)
        for (int b = rowStart_[n]; b < rowStart_[n + 1]; ++b) {
            const int c = blockNode_[static_cast<std::size_t>(b)];
            double* v = &values_[static_cast<std::size_t>(b) * 36];
            for (int k = 1; k <= 6; ++k)
                for (int l = 1; l <= 6; ++l)
                    if (fixed(n, k) || fixed(c, l)) v[(k - 1) * 6 + (l - 1)] = 0;
        }
    for (int n = 1; n <= numNode_; ++n) {
        double* v = block(n, n);
        for (int d = 1; d <= 6; ++d)
            if (fixed(n, d)) v[(d - 1) * 6 + (d - 1)] = 1;
    }
}

void GlobalStiffness::multiply(const std::vector<double>& u, std::vector<long double>& y) const {
    y.assign(static_cast<std::size_t>(NEQ()) + 1, 0.0L);
    for (int row = 1; row <= NEQ(); ++row) {
        long double sum = 0;
        forEachInRow(row, [&](int col, double v) { sum += static_cast<long double>(v) * u[static_cast<std::size_t>(col)]; });
        y[static_cast<std::size_t>(row)] = sum;
    }
}

// ---- the system -----------------------------------------------------------------------------

void SET_SYSTEM(Model& m, GlobalSystem& sys) {
    sys.NEQ = 6 * m.NUM_NODE;
    sys.GLOBAL_FORCE.resize(static_cast<std::size_t>(sys.NEQ) + 1, 0.0);
    CALC_MAT_G(m);
}

void SET_FIX_TO_FREE_NODE(Model& m) {
    for (int n = 1; n <= m.NUM_NODE; ++n) m.NODE[n].USED = FLAG_FALSE;
    for (int f = 1; f <= m.NUM_FRAME; ++f)
        for (const int n : {m.FRAME[f].I, m.FRAME[f].J})
            if (m.validNode(n)) m.NODE[n].USED = FLAG_TRUE;
    for (int n = 1; n <= m.NUM_NODE; ++n)
        if (m.NODE[n].USED == FLAG_FALSE)
            for (int d = 1; d <= 6; ++d) m.NODE[n].FIX[d] = 1;
}

void FORM_GLOBAL_MATRIX(const Model& m, ElementWork& w, GlobalSystem& sys) {
    for (int f = 1; f <= m.NUM_FRAME; ++f) checkFrame(m, f);
    GlobalStiffness& K = sys.GLOBAL_STIFF;
    sys.DOF = buildDofMap(m);
    if (sys.DOF.empty())
        K.build(m);
    else
        layoutWithMasters(K, m, sys.DOF);
    sys.NEQ = K.NEQ();
    sys.GLOBAL_FORCE.resize(static_cast<std::size_t>(sys.NEQ) + 1, 0.0);

    const MATRX2& ke = w.ELEM_GLOBAL_STIFF;
    for (int f = 1; f <= m.NUM_FRAME; ++f) {
        FORM_FRAME_STIFF(m, f, w);
        FORM_T1_MATRIX(m, f, w);
        FORM_TKT_MATRIX(12, 12, w.LOCAL_STIFF, w.ELEM_GLOBAL_STIFF, w.TRANSF_MATRIX);
        const int ni = m.FRAME[f].I, nj = m.FRAME[f].J;
        double* const blocks[2][2] = {{K.block(ni, ni), K.block(ni, nj)},
                                      {K.block(nj, ni), K.block(nj, nj)}};
        for (int bi = 0; bi < 2; ++bi)
            for (int bj = 0; bj < 2; ++bj)
                for (int k = 1; k <= 6; ++k)
                    for (int l = 1; l <= 6; ++l)
                        blocks[bi][bj][(k - 1) * 6 + (l - 1)] += ke(bi * 6 + k, bj * 6 + l);
    }

    // Spring supports: stiffness on the diagonal of their node's block.
    for (int n = 1; n <= m.NUM_NODE; ++n) {
        if (!hasSprings(m.NODE[n])) continue;
        double* v = K.block(n, n);
        for (int d = 1; d <= 6; ++d) v[(d - 1) * 6 + (d - 1)] += m.NODE[n].SPRING[static_cast<std::size_t>(d)];
    }

    if (sys.DOF.empty())
        K.applyRestraints(m);
    else
        foldDiaphragms(K, m, sys.DOF);
    CHECK_RELEASED_NODES(m, sys);
}

void FORM_FORCE_ARRAY(const Model& m, int KJ, GlobalSystem& sys) {
    std::vector<double>& F = sys.GLOBAL_FORCE;
    if (F.size() < static_cast<std::size_t>(sys.NEQ) + 1) F.resize(static_cast<std::size_t>(sys.NEQ) + 1);
    for (int i = 1; i <= sys.NEQ; ++i) F[static_cast<std::size_t>(i)] = 0;
    const std::string& name = m.LOAD_CASE[static_cast<std::size_t>(KJ - 1)];
    for (int r = 1; r <= m.NUM_LOAD; ++r) {
        const TLOAD& ld = m.LOAD[r];
        if (ld.LCASE != name || ld.TY != LOAD_JOINT) continue;
        if (!m.validNode(ld.NUM))
            throw ELoadError("Load record " + std::to_string(r) + " of case " + name + ": node " +
                             std::to_string(ld.NUM) + " does not exist");
        const std::size_t e = static_cast<std::size_t>(ld.NUM - 1) * 6;
        F[e + 1] += ld.F1;
        F[e + 2] += ld.F2;
        F[e + 3] += ld.F3;
        F[e + 4] += ld.F4;
        F[e + 5] += ld.F5;
        F[e + 6] += ld.F6;
    }
    addFrameLoadsToForce(m, name, F);
    addTemperatureLoadsToForce(m, name, F);
    // Loads whose sum leaves the range of numbers: named by the node, before a restraint would
    // hide them (a solver's plain "Floating point overflow" names nothing).
    for (int k = 1; k <= m.NUM_NODE; ++k)
        for (int d = 1; d <= 6; ++d) {
            const double v = F[static_cast<std::size_t>(k - 1) * 6 + static_cast<std::size_t>(d)];
            if (std::isfinite(v)) continue;
            std::string record;
            for (int r = 1; r <= m.NUM_LOAD && record.empty(); ++r) {
                const TLOAD& ld = m.LOAD[r];
                if (ld.LCASE != name || ld.TY != LOAD_JOINT || ld.NUM != k) continue;
                const double f[] = {ld.F1, ld.F2, ld.F3, ld.F4, ld.F5, ld.F6};
                if (!std::isfinite(f[d - 1])) record = " (load record " + std::to_string(r) + ")";
            }
            throw ELoadError("Load case " + name + ": the loads on node " + std::to_string(k) + record + " in " +
                             dofName(d) + (std::isnan(v) ? " are not a number" : " add up beyond the range of numbers") +
                             "; check the load values of the node and of the frames meeting there.");
        }
    moveLoadsToMasters(sys.DOF, F);
    for (int k = 1; k <= m.NUM_NODE; ++k)
        for (int d = 1; d <= 6; ++d)
            if (m.NODE[k].FIX[d] == 1) F[static_cast<std::size_t>(k - 1) * 6 + d] = 0;
    if (sys.DOF.empty()) {
        addSettlementLoads(m, name, F);
        return;
    }
    // With diaphragms, the settlements' equivalent loads on the free UX, UY, RZ of floor nodes go
    // to their masters as the other loads did; the prescribed values of restrained equations
    // stay where they are.
    std::vector<double> S(F.size(), 0.0);
    addSettlementLoads(m, name, S);
    for (int k = 1; k <= m.NUM_NODE; ++k)
        for (int d = 1; d <= 6; ++d) {
            const std::size_t e = static_cast<std::size_t>(k - 1) * 6 + static_cast<std::size_t>(d);
            if (m.NODE[k].FIX[d] == 1) F[e] += S[e], S[e] = 0;
        }
    moveLoadsToMasters(sys.DOF, S);
    for (std::size_t e = 1; e < F.size(); ++e) F[e] += S[e];
}

namespace {

void solveWithSparSolv(GlobalSystem& sys, SparSolv& solver, const std::vector<std::vector<double>>* MoreForces,
                       std::vector<std::vector<double>>* MoreU, std::vector<std::exception_ptr>* MoreFailure) {
    struct Release {
        SparSolv& s;
        ~Release() { s.ReleaseStruc(); }
    } release{solver};

    const int neq = sys.NEQ;
    std::vector<double>& F = sys.GLOBAL_FORCE;
    Sparxcpt::InitStruc(solver, neq);
    for (int i = 1; i <= neq; ++i) Sparxcpt::AddRHS(solver, i, F[static_cast<std::size_t>(i)]);
    for (int j = 1; j <= neq; ++j)
        sys.GLOBAL_STIFF.forEachInRow(j, [&](int k, double v) {
            if (v != 0) Sparxcpt::AddLHS(solver, j, k, v);
        });
    if (MoreForces)
        for (const std::vector<double>& more : *MoreForces)
            if (!solver.AddRHSSet(more)) throw std::logic_error("SparSolv refused a further right-hand side");
    sys.SMALLEST_PIVOT_SCALE = 0;
    sys.PIVOT_LIMIT = PIVOT_TOLERANCE;
    sys.SMALLEST_PIVOT_EQUATION = 0;
    Sparxcpt::Solve(solver);
    for (int k = 1; k <= neq; ++k) F[static_cast<std::size_t>(k)] = Sparxcpt::GetAnswer(solver, k);
    sys.SMALLEST_PIVOT_SCALE = std::numeric_limits<double>::infinity();
    for (int s = 1; s <= neq; ++s)
        if (const double scale = solver.PivotScaleAt(s); scale < sys.SMALLEST_PIVOT_SCALE) {
            sys.SMALLEST_PIVOT_SCALE = scale;
            sys.SMALLEST_PIVOT_EQUATION = solver.PivotColumnOf(solver.PivotRowAt(s));
        }

    if (MoreForces) {
        const std::size_t sets = MoreForces->size();
        MoreU->assign(sets, {});
        MoreFailure->assign(sets, nullptr);
        for (std::size_t i = 0; i < sets; ++i) {
            SparSolv::SetFailure failure = SparSolv::SetFailure::None;
            solver.GetSetAnswers(static_cast<int>(i) + 1, (*MoreU)[i], failure);
            if (failure == SparSolv::SetFailure::Overflow)
                (*MoreFailure)[i] = std::make_exception_ptr(EOverflow());
            else if (failure == SparSolv::SetFailure::InvalidOp)
                (*MoreFailure)[i] = std::make_exception_ptr(EInvalidOp());
        }
    }
}

}  // namespace

void CALC_GLOBAL_DEFORM_METHOD3(GlobalSystem& sys, SparSolv& solver) {
    solveWithSparSolv(sys, solver, nullptr, nullptr, nullptr);
}

void CALC_GLOBAL_DEFORM_METHOD3(GlobalSystem& sys) {
    SparSolv solver;
    CALC_GLOBAL_DEFORM_METHOD3(sys, solver);
}

void CALC_GLOBAL_DEFORM_METHOD3(GlobalSystem& sys, const std::vector<std::vector<double>>& MoreForces,
                                std::vector<std::vector<double>>& MoreU,
                                std::vector<std::exception_ptr>& MoreFailure) {
    SparSolv solver;
    solveWithSparSolv(sys, solver, &MoreForces, &MoreU, &MoreFailure);
}

}  // namespace kavrel
