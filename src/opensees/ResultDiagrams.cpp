// Member diagrams of load cases, linear combinations and envelopes; see ResultDiagrams.h.
#include "opensees/ResultDiagrams.h"

#include <algorithm>
#include <map>

#include "analysis/ResultFiles.h"
#include "analysis/ResultStamp.h"
#include "base/Errors.h"
#include "model/Combinations.h"
#include "opensees/CombinationTables.h"

namespace kavrel {

namespace {

int resultCount(const Model& m) { return m.NUM_CASE + static_cast<int>(m.COMBO.size()); }

const TCOMBO* combinationOf(const Model& m, int KJ) {
    const int i = KJ - m.NUM_CASE - 1;
    return i >= 0 && i < static_cast<int>(m.COMBO.size()) ? &m.COMBO[static_cast<std::size_t>(i)] : nullptr;
}

void scale(MemberDiagram& d, double f) {
    for (auto& segment : d.C)
        for (auto& component : segment)
            for (double& c : component) c *= f;
}

}  // namespace

bool isEnvelopeResult(const Model& m, int KJ) {
    const TCOMBO* c = combinationOf(m, KJ);
    return c && c->TYPE == COMBO_ENVELOPE;
}

std::vector<ResultTerm> envelopeResults(const Model& m, int KJ) {
    if (KJ < 1 || KJ > resultCount(m) || (KJ <= m.NUM_CASE && KJ > MAX_LOAD_CASE))
        throw EListError("Load case " + std::to_string(KJ) + " does not exist");
    if (!isEnvelopeResult(m, KJ)) return {{KJ, 1.0}};
    if (std::string why = combinationsRefusal(m, m.COMBO); !why.empty()) throw EListError(why);
    std::vector<ResultTerm> out;
    for (const EnvelopeTerm& t : envelopeTerms(m, KJ - m.NUM_CASE - 1)) out.push_back({t.result, t.factor});
    return out;
}

std::vector<ResultDiagrams> readResultDiagrams(const Model& m, const std::string& folder, int KJ, bool withNodes) {
    const std::vector<ResultTerm> terms = envelopeResults(m, KJ);
    // Each result's files are read once into one working copy, its diagrams made with factor 1
    // and scaled for every factor it appears with (diagrams and displacements are linear in
    // the end forces, the loads and the node displacements together).
    Model work = m;
    std::map<int, std::pair<std::vector<MemberDiagram>, std::vector<NodeDisplacement>>> read;
    for (const ResultTerm& t : terms) {
        if (read.count(t.KJ)) continue;
        LOAD_FRAME_FORCE_DATA(work, folder, t.KJ);
        auto& [diagrams, nodes] = read[t.KJ];
        diagrams = memberDiagrams(work, resultLoadSet(m, t.KJ));
        if (withNodes) {
            LOAD_DEFORMATION_DATA(work, folder, t.KJ);
            nodes.assign(static_cast<std::size_t>(m.NUM_NODE) + 1, NodeDisplacement{});
            for (int n = 1; n <= m.NUM_NODE; ++n) {
                const TNODE& p = work.NODE[static_cast<std::size_t>(n)];
                nodes[static_cast<std::size_t>(n)] = {p.MX, p.MY, p.MZ, p.RX, p.RY, p.RZ};
            }
        }
    }
    // A result's last use takes its diagrams over instead of copying them.
    std::map<int, int> uses;
    for (const ResultTerm& t : terms) ++uses[t.KJ];
    std::vector<ResultDiagrams> out;
    out.reserve(terms.size());
    for (const ResultTerm& t : terms) {
        auto& [diagrams, nodes] = read[t.KJ];
        ResultDiagrams r;
        r.term = t;
        r.loads = resultLoadSet(m, t.KJ);
        for (LoadSetTerm& l : r.loads) l.factor *= t.factor;
        if (--uses[t.KJ] == 0) {
            r.diagrams = std::move(diagrams);
            r.nodes = std::move(nodes);
        } else {
            r.diagrams = diagrams;
            r.nodes = nodes;
        }
        if (t.factor != 1) {
            for (MemberDiagram& d : r.diagrams) scale(d, t.factor);
            for (NodeDisplacement& u : r.nodes)
                for (double& v : u) v *= t.factor;
        }
        out.push_back(std::move(r));
    }
    return out;
}

std::vector<std::vector<MemberDiagram>> diagramSets(std::vector<ResultDiagrams> results) {
    std::vector<std::vector<MemberDiagram>> sets;
    sets.reserve(results.size());
    for (ResultDiagrams& r : results) sets.push_back(std::move(r.diagrams));
    return sets;
}

bool checkResultDiagrams(const Model& m, ModelClock& clock, const std::string& folder, int KJ, bool withNodes) {
    const auto files = [&](int K) {
        std::vector<std::string> names = {frameResultFileName(K)};
        if (withNodes) names.push_back(nodeResultFileName(K));
        return names;
    };
    const std::vector<ResultTerm> terms = envelopeResults(m, KJ);
    if (!isEnvelopeResult(m, KJ)) return checkResultsOfModel(m, clock, folder, KJ, files(KJ));
    // The envelope itself (its run finished), then every result it reads.
    std::vector<std::string> all;
    for (const ResultTerm& t : terms)
        for (std::string& f : files(t.KJ)) all.push_back(std::move(f));
    bool stale = checkResultsOfModel(m, clock, folder, KJ, all);
    for (const ResultTerm& t : terms) stale = checkResultsOfModel(m, clock, folder, t.KJ, files(t.KJ)) || stale;
    return stale;
}

ComponentExtremes componentExtremes(const std::vector<const MemberDiagram*>& diagrams, int component) {
    ComponentExtremes e;
    bool first = true;
    for (const MemberDiagram* d : diagrams) {
        if (!d || d->C.empty()) continue;
        const ComponentExtremes one = componentExtremes(*d, component);
        if (first || one.max.value > e.max.value || (one.max.value == e.max.value && one.max.x < e.max.x)) e.max = one.max;
        if (first || one.min.value < e.min.value || (one.min.value == e.min.value && one.min.x < e.min.x)) e.min = one.min;
        first = false;
    }
    return e;
}

}  // namespace kavrel
