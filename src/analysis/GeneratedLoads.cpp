// Self-weight and area load frame loads; see GeneratedLoads.h.
#include "analysis/GeneratedLoads.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "analysis/AnalysisErrors.h"
#include "model/AreaLoads.h"
#include "section/SectionProps.h"

namespace kavrel {

std::vector<TLOAD> selfWeightLoads(const Model& m) {
    std::vector<TLOAD> out;
    std::vector<double> weight;   // per unit length of each section, N/mm; computed when needed
    for (int c = 0; c < m.NUM_CASE && c < MAX_LOAD_CASE; ++c) {
        const double sw = m.CASE_SW[static_cast<std::size_t>(c)];
        if (sw == 0) continue;
        if (weight.empty()) {
            weight.assign(static_cast<std::size_t>(m.NUM_SEC) + 1, 0.0);
            for (int s = 1; s <= m.NUM_SEC; ++s) {
                const TSECTION& sec = m.SEC[static_cast<std::size_t>(s)];
                if (!m.validMaterial(sec.MAT)) continue;
                const auto props = sectionProperties(sec);
                if (props) weight[static_cast<std::size_t>(s)] = m.MAT[static_cast<std::size_t>(sec.MAT)].W * props->A;
            }
        }
        out.reserve(out.size() + static_cast<std::size_t>(m.NUM_FRAME));
        const std::string& name = m.LOAD_CASE[static_cast<std::size_t>(c)];
        for (int f = 1; f <= m.NUM_FRAME; ++f) {
            const int s = m.FRAME[static_cast<std::size_t>(f)].SECNUM;
            if (!m.validSection(s) || weight[static_cast<std::size_t>(s)] == 0) continue;
            out.push_back(uniformFrameLoad(f, name, LOAD_DIR_GLOBAL_Z, -sw * weight[static_cast<std::size_t>(s)]));
        }
    }
    return out;
}

namespace {

// The UZ loads of one case on one frame as the fewest pieces of one load: their sum between the
// breakpoints of all of them, consecutive pieces on one straight line joined, pieces without
// load left out.
void mergeOneFrame(const std::vector<const TLOAD*>& loads, std::vector<TLOAD>& out) {
    if (loads.size() == 1) {
        out.push_back(*loads.front());
        return;
    }
    std::vector<double> t;
    for (const TLOAD* l : loads) t.push_back(l->RD1), t.push_back(l->RD2);
    std::sort(t.begin(), t.end());
    t.erase(std::unique(t.begin(), t.end()), t.end());
    TLOAD piece = *loads.front();
    bool open = false;
    for (std::size_t i = 0; i + 1 < t.size(); ++i) {
        // Each record's own line over the interval, where it covers it.
        double a = 0, b = 0;
        for (const TLOAD* l : loads) {
            if (l->RD1 > t[i] || l->RD2 < t[i + 1]) continue;
            const double slope = (l->F2 - l->F1) / (l->RD2 - l->RD1);
            a += l->F1 + slope * (t[i] - l->RD1);
            b += l->F1 + slope * (t[i + 1] - l->RD1);
        }
        const bool joins = open && piece.F2 == a &&
                           std::abs((b - a) / (t[i + 1] - t[i]) - (piece.F2 - piece.F1) / (piece.RD2 - piece.RD1)) <=
                               1e-12 * (std::abs(a) + std::abs(b) + 1e-300) / (t[i + 1] - t[i]);
        if (joins) {
            piece.RD2 = t[i + 1], piece.F2 = b;
            continue;
        }
        if (open) out.push_back(piece);
        open = a != 0 || b != 0;
        piece.RD1 = t[i], piece.RD2 = t[i + 1], piece.F1 = a, piece.F2 = b;
    }
    if (open) out.push_back(piece);
}

}  // namespace

std::vector<TLOAD> generatedFrameLoads(const Model& m) {
    std::vector<TLOAD> self = selfWeightLoads(m);
    if (m.AREA_LOAD.empty()) return self;
    std::string why;
    const std::vector<TLOAD> area = allAreaLoadFrameLoads(m, &why);
    if (!why.empty()) throw ELoadError(why);
    // Several loads on one frame (its self-weight, the shares of the panels on either side) are
    // summed into the pieces of one load: fewer records for the analysis to work through.
    std::vector<std::vector<const TLOAD*>> byFrame(static_cast<std::size_t>(std::max(m.NUM_FRAME, 0)) + 1);
    for (const std::vector<TLOAD>* v : {static_cast<const std::vector<TLOAD>*>(&self), &area})
        for (const TLOAD& l : *v)
            if (m.validFrame(l.NUM)) byFrame[static_cast<std::size_t>(l.NUM)].push_back(&l);
    std::vector<TLOAD> out;
    out.reserve(self.size() + area.size() / 2);
    std::vector<const TLOAD*> one;
    for (std::vector<const TLOAD*>& list : byFrame) {
        // Case by case, in the order the cases first appear on the frame.
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (!list[i]) continue;
            one.clear();
            const std::string& lcase = list[i]->LCASE;
            for (std::size_t j = i; j < list.size(); ++j)
                if (list[j] && list[j]->LCASE == lcase) one.push_back(list[j]), list[j] = nullptr;
            mergeOneFrame(one, out);
        }
    }
    return out;
}

std::vector<TLOAD> loadsWithGenerated(const Model& m) {
    std::vector<TLOAD> out(m.LOAD.begin(), m.LOAD.begin() + std::max(m.NUM_LOAD, 0) + 1);
    std::vector<TLOAD> more = generatedFrameLoads(m);
    out.insert(out.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    return out;
}

GeneratedLoadsInModel::GeneratedLoadsInModel(Model& m) : GeneratedLoadsInModel(m, generatedFrameLoads(m)) {}

GeneratedLoadsInModel::GeneratedLoadsInModel(Model& m, std::vector<TLOAD> more) : m_(m), count_(m.NUM_LOAD) {
    if (more.empty()) return;
    m.setLoadCount(count_ + static_cast<int>(more.size()));
    for (std::size_t k = 0; k < more.size(); ++k) m.LOAD[static_cast<std::size_t>(count_) + 1 + k] = std::move(more[k]);
}

GeneratedLoadsInModel::~GeneratedLoadsInModel() {
    if (m_.NUM_LOAD != count_) m_.setLoadCount(count_);
}

}  // namespace kavrel
