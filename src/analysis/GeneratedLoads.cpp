// Self-weight and area load frame loads; see GeneratedLoads.h.
#include "analysis/GeneratedLoads.h"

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

std::vector<TLOAD> generatedFrameLoads(const Model& m) {
    std::vector<TLOAD> out = selfWeightLoads(m);
    if (m.AREA_LOAD.empty()) return out;
    std::string why;
    std::vector<TLOAD> area = allAreaLoadFrameLoads(m, &why);
    if (!why.empty()) throw ELoadError(why);
    out.insert(out.end(), std::make_move_iterator(area.begin()), std::make_move_iterator(area.end()));
    return out;
}

std::vector<TLOAD> loadsWithGenerated(const Model& m) {
    std::vector<TLOAD> out(m.LOAD.begin(), m.LOAD.begin() + std::max(m.NUM_LOAD, 0) + 1);
    std::vector<TLOAD> more = generatedFrameLoads(m);
    out.insert(out.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    return out;
}

GeneratedLoadsInModel::GeneratedLoadsInModel(Model& m) : m_(m), count_(m.NUM_LOAD) {
    std::vector<TLOAD> more = generatedFrameLoads(m);
    if (more.empty()) return;
    m.setLoadCount(count_ + static_cast<int>(more.size()));
    for (std::size_t k = 0; k < more.size(); ++k) m.LOAD[static_cast<std::size_t>(count_) + 1 + k] = std::move(more[k]);
}

GeneratedLoadsInModel::~GeneratedLoadsInModel() {
    if (m_.NUM_LOAD != count_) m_.setLoadCount(count_);
}

}  // namespace kavrel
