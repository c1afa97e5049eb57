// Section and material table edits; see SectionTable.h.
#include "section/SectionTable.h"

#include "base/NumberFormat.h"
#include "base/Errors.h"
#include "section/PropertyChecks.h"

namespace kavrel {

namespace {

const std::array<DimensionRow, 6> kNoRows = {{{"", ""}, {"", ""}, {"", ""}, {"", ""}, {"", ""}, {"", ""}}};

const std::array<std::array<DimensionRow, 6>, 5> kRows = {{
    {{{"Depth (t3)", "400"}, {"Width (t2)", "400"}, {"", ""}, {"", ""}, {"", ""}, {"", ""}}},
    {{{"Outside height (t3)", "400"},
      {"Top flange width (t2)", "400"},
      {"Top flange thickness (tf)", "40"},
      {"Web thickness (tw)", "40"},
      {"Bottom flange width (t2b)", "400"},
      {"Bottom flange thickness (tfb)", "40"}}},
    {{{"Outside depth (t3)", "400"},
      {"Outside width (t2)", "400"},
      {"Flange thickness (tf)", "40"},
      {"Web thickness (tw)", "40"},
      {"", ""},
      {"", ""}}},
    {{{"Outside diameter (t3)", "400"}, {"Wall thickness (tw)", "40"}, {"", ""}, {"", ""}, {"", ""}, {"", ""}}},
    // A general section starts as the 400 x 400 rectangle's properties.
    {{{"Area A (mm2)", "160000"},
      {"Shear area As2 (mm2)", "133333.3"},
      {"Shear area As3 (mm2)", "133333.3"},
      {"Torsional constant J (mm4)", "3605333333"},
      {"Moment of inertia I22 (mm4)", "2133333333"},
      {"Moment of inertia I33 (mm4)", "2133333333"}}},
}};

}  // namespace

int dimensionCount(int shape) {
    switch (shape) {
        case SHAPE_RECT: return 2;
        case SHAPE_I: return 6;
        case SHAPE_BOX: return 4;
        case SHAPE_PIPE: return 2;
        case SHAPE_GENERAL: return 6;
        default: return 0;
    }
}

const std::array<DimensionRow, 6>& dimensionRows(int shape) {
    if (shape < SHAPE_RECT || shape > SHAPE_GENERAL) return kNoRows;
    return kRows[static_cast<std::size_t>(shape - 1)];
}

std::array<double, 6> sectionDimensions(const TSECTION& s) { return {s.T1, s.T2, s.T3, s.T4, s.T5, s.T6}; }

std::string editText(double value) { return formatFixedExact(value, 1); }

bool sectionNameTaken(const Model& m, const std::string& name, int except) {
    for (int k = 1; k <= m.NUM_SEC; ++k)
        if (k != except && m.SEC[static_cast<std::size_t>(k)].NAME == name) return true;
    return false;
}

bool materialNameTaken(const Model& m, const std::string& name, int except) {
    for (int k = 1; k <= m.NUM_MAT; ++k)
        if (k != except && m.MAT[static_cast<std::size_t>(k)].NAME == name) return true;
    return false;
}

TSECTION sectionCandidate(const Model& m, int mode, int index, const SectionInput& in) {
    TSECTION s;
    if (mode == EDIT_EXISTING) {
        if (!m.validSection(index))
            throw EListError("Section " + formatD(index) + " does not exist");
        s = m.SEC[static_cast<std::size_t>(index)];
    } else {
        const int shape = mode - SEC_ADD_BASE;
        if (dimensionCount(shape) == 0) throw EListError("Unknown section shape " + formatD(shape));
        s.SHAPE = shape;
    }
    double* t[6] = {&s.T1, &s.T2, &s.T3, &s.T4, &s.T5, &s.T6};
    const int n = dimensionCount(s.SHAPE);
    for (int i = 0; i < n; ++i) *t[i] = in.T[static_cast<std::size_t>(i)];
    s.COLOR = in.COLOR;
    s.MAT = in.MAT;
    s.NAME = in.NAME;
    return s;
}

int STORE_SECTION(Model& m, int mode, int index, const SectionInput& in) {
    const TSECTION candidate = sectionCandidate(m, mode, index, in);
    if (const std::string why = sectionRefusal(m, candidate); !why.empty()) throw EPropertyError(why);
    int k = index;
    if (mode != EDIT_EXISTING) {
        m.setSectionCount(m.NUM_SEC + 1);
        k = m.NUM_SEC;
    }
    TSECTION& s = m.SEC[static_cast<std::size_t>(k)];
    // OK on an unchanged record leaves the model unchanged.
    if (mode != EDIT_EXISTING || s != candidate) m.markModified();
    s = candidate;
    return k;
}

bool DELETE_SECTION(Model& m, int k) {
    if (!m.validSection(k)) return false;
    for (int f = 1; f <= m.NUM_FRAME; ++f)
        if (m.FRAME[static_cast<std::size_t>(f)].SECNUM == k) return false;
    const int last = m.NUM_SEC;
    m.SEC[static_cast<std::size_t>(k)] = m.SEC[static_cast<std::size_t>(last)];
    m.setSectionCount(last - 1);
    m.markModified();
    for (int f = 1; f <= m.NUM_FRAME; ++f) {
        TFRAME& fr = m.FRAME[static_cast<std::size_t>(f)];
        if (fr.SECNUM == last) fr.SECNUM = k;
    }
    return true;
}

int ASSIGN_SECTION(Model& m, int k) {
    int n = 0;
    for (int f : m.selectedFrames()) {
        int& secnum = m.FRAME[static_cast<std::size_t>(f)].SECNUM;
        if (secnum != k) m.markModified();
        secnum = k;
        ++n;
    }
    return n;
}

int STORE_MATERIAL(Model& m, int mode, int index, const MaterialInput& in) {
    if (mode == EDIT_EXISTING && !m.validMaterial(index))
        throw EListError("Material " + formatD(index) + " does not exist");
    TMAT candidate = mode == EDIT_EXISTING ? m.MAT[static_cast<std::size_t>(index)] : TMAT{};
    candidate.NAME = in.NAME;
    candidate.E = in.E;
    candidate.U = in.U;
    candidate.A = in.A;
    candidate.COLOR = in.COLOR;
    candidate.W = in.W;
    candidate.M = in.M;
    if (const std::string why = materialRefusal(candidate); !why.empty()) throw EPropertyError(why);
    int k = index;
    if (mode != EDIT_EXISTING) {
        m.setMaterialCount(m.NUM_MAT + 1);
        k = m.NUM_MAT;
    }
    TMAT& mat = m.MAT[static_cast<std::size_t>(k)];
    if (mode != EDIT_EXISTING || mat != candidate) m.markModified();
    mat = candidate;
    return k;
}

bool DELETE_MATERIAL(Model& m, int k) {
    if (!m.validMaterial(k)) return false;
    for (int s = 1; s <= m.NUM_SEC; ++s)
        if (m.SEC[static_cast<std::size_t>(s)].MAT == k) return false;
    const int last = m.NUM_MAT;
    m.MAT[static_cast<std::size_t>(k)] = m.MAT[static_cast<std::size_t>(last)];
    m.setMaterialCount(last - 1);
    m.markModified();
    for (int s = 1; s <= m.NUM_SEC; ++s) {
        TSECTION& sec = m.SEC[static_cast<std::size_t>(s)];
        if (sec.MAT == last) sec.MAT = k;
    }
    return true;
}

}  // namespace kavrel
