// Table sizing, selections and the new-model defaults.
#include "model/Model.h"

#include <algorithm>

namespace kavrel {

namespace {
// Cuts the table to the records that stay before growing it, because GET_BLANK and BUILD_NEW_FILE
// lower counts without erasing node and frame records. With count 0, six stored elements and n =
// 3, the first resize leaves only slot 0 and the second adds blank records 1 to 3; a single resize
// would bring old records back.
template <class T>
void redimension(std::vector<T>& table, int& count, int n) {
    const int keep = std::min(count, n);
    count = n < 0 ? 0 : n;
    table.resize(static_cast<std::size_t>(keep) + 1);
    table.resize(static_cast<std::size_t>(count) + 1);  // new records value-initialised
}
}  // namespace

void Model::setNodeCount(int n) {
    redimension(NODE, NUM_NODE, n);
    // The count test in nodeIndex() would miss a table emptied and refilled to its former size, so
    // the flag is dropped as well.
    nodeIndexValid_ = false;
}
void Model::setFrameCount(int n) { redimension(FRAME, NUM_FRAME, n); }
void Model::setSectionCount(int n) { redimension(SEC, NUM_SEC, n); }
void Model::setMaterialCount(int n) { redimension(MAT, NUM_MAT, n); }
void Model::setLoadCount(int n) { redimension(LOAD, NUM_LOAD, n); }

bool Model::selectNode(int k) {
    if (NUM_SEL_NODE >= MAX_SELECTION) return false;
    // The pre-increment puts the first number in entry 1; duplicates and numbers that name no node
    // are accepted.
    SEL_NODE[++NUM_SEL_NODE] = k;
    return true;
}

bool Model::selectFrame(int k) {
    if (NUM_SEL_FRAME >= MAX_SELECTION) return false;
    SEL_FRAME[++NUM_SEL_FRAME] = k;
    return true;
}

bool Model::nodeSelected(int k) const {
    // NUM_SEL_NODE is a public field, so the clamp keeps the search inside the array whatever it
    // holds.
    const int n = std::clamp(NUM_SEL_NODE, 0, MAX_SELECTION);
    return std::find(SEL_NODE.begin() + 1, SEL_NODE.begin() + 1 + n, k) != SEL_NODE.begin() + 1 + n;
}

bool Model::frameSelected(int k) const {
    const int n = std::clamp(NUM_SEL_FRAME, 0, MAX_SELECTION);
    return std::find(SEL_FRAME.begin() + 1, SEL_FRAME.begin() + 1 + n, k) !=
           SEL_FRAME.begin() + 1 + n;
}

std::vector<int> Model::selectedNodes() const {
    std::vector<int> out;
    const int n = std::clamp(NUM_SEL_NODE, 0, MAX_SELECTION);
    for (int i = 1; i <= n; ++i)
        if (validNode(SEL_NODE[i])) out.push_back(SEL_NODE[i]);
    return out;
}

std::vector<int> Model::selectedFrames() const {
    std::vector<int> out;
    const int n = std::clamp(NUM_SEL_FRAME, 0, MAX_SELECTION);
    for (int i = 1; i <= n; ++i)
        if (validFrame(SEL_FRAME[i])) out.push_back(SEL_FRAME[i]);
    return out;
}

const NodeIndex& Model::nodeIndex() {
    // Comparing counts catches code that sets NUM_NODE directly; moved coordinates leave the count
    // equal and need invalidateNodeIndex().
    if (!nodeIndexValid_ || nodeIndex_.count() != NUM_NODE) {
        nodeIndex_.build(NODE, NUM_NODE);
        nodeIndexValid_ = true;
    }
    return nodeIndex_;
}

void GET_BLANK(Model& m) {
    m.NUM_NODE = 0;
    m.NUM_FRAME = 0;
    m.NUM_MAT = 0;
    m.NUM_SEC = 0;
    m.DIAPHRAGM.clear();
    m.invalidateNodeIndex();
}

void BUILD_NEW_FILE(Model& m) {
    // Node and frame storage is kept; only the counts go.
    m.NUM_NODE = 0;
    m.NUM_FRAME = 0;
    m.invalidateNodeIndex();

    // Two elements: the unused slot 0 and record 1, which the section below refers to through its
    // MAT.
    m.MAT.assign(2, TMAT{});
    m.NUM_MAT = 1;
    m.MAT[1].NAME = "CONC";
    m.MAT[1].E = 25500.0;
    m.MAT[1].U = 0.2;
    m.MAT[1].A = DEFAULT_THERMAL_EXPANSION;
    m.MAT[1].COLOR = 65280;
    m.MAT[1].W = CONCRETE_WEIGHT;
    m.MAT[1].M = CONCRETE_MASS;

    m.SEC.assign(2, TSECTION{});
    m.NUM_SEC = 1;
    m.SEC[1].SHAPE = SHAPE_RECT;
    m.SEC[1].T1 = 500.0;
    m.SEC[1].T2 = 200.0;
    m.SEC[1].MAT = 1;
    m.SEC[1].NAME = "B200X500";
    m.SEC[1].COLOR = 65280;

    m.NUM_CASE = 2;
    m.LOAD_CASE[0] = "DEAD";
    m.LOAD_CASE[1] = "LIVE";
    // Clears the whole array, so no old multiplier remains beyond the two cases named here.
    m.CASE_SW.fill(0);
    m.MASS_SOURCE = TMASS_SOURCE{};
    m.AREA_LOAD.clear();

    m.LOAD.assign(1, TLOAD{});
    m.NUM_LOAD = 0;
    m.COMBO.clear();
    m.SPECTRUM_FUNCTION.clear();
    m.SPECTRUM_CASE.clear();
    m.DIAPHRAGM.clear();
    m.clearModified();
}

}  // namespace kavrel
