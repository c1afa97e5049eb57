// The frame section and material tables as the section and material windows change them: the
// dimension rows each shape shows, name checks, storing an edited or new record, deleting a
// record that nothing uses (the last record moves into the freed number and its users follow),
// assigning a section to the selected frames, and the text a number gets in an edit box.
#pragma once

#include <array>
#include <string>

#include "model/Model.h"

namespace kavrel {

// Property window modes: 0 edits an existing record; SEC_ADD_BASE + shape adds a section of
// that shape; MAT_ADD adds a material.
inline constexpr int EDIT_EXISTING = 0;
inline constexpr int SEC_ADD_BASE = 100;
inline constexpr int MAT_ADD = 100;

// One dimension row of the section window: its label and the text a new section starts with.
struct DimensionRow {
    const char* label;
    const char* text;
};

// Number of dimensions a shape uses and shows (T1..Tn): 2, 6, 4, 2, 6 for shapes 1..5, else 0
// (the general section's six are its typed properties).
int dimensionCount(int shape);

// Rows 1..6 (T1..T6) of a shape; rows from dimensionCount(shape) + 1 on are hidden and empty.
const std::array<DimensionRow, 6>& dimensionRows(int shape);

// T1..T6 of a section.
std::array<double, 6> sectionDimensions(const TSECTION& s);

// The text of a dimension, modulus or Poisson's ratio in an edit box: one decimal when that
// reads back as the value, otherwise the digits it needs, so that storing the shown text
// unchanged keeps the value (400.27 stays "400.27", 0.17 stays "0.17", 400 shows "400.0").
std::string editText(double value);

// True when a section other than `except` (0: none) is named `name` (exact comparison).
bool sectionNameTaken(const Model& m, const std::string& name, int except);
bool materialNameTaken(const Model& m, const std::string& name, int except);

// What the section window stores on OK.
struct SectionInput {
    std::string NAME;
    int MAT = 0;                    // material number (0 when no material is chosen)
    Color COLOR = 0;
    std::array<double, 6> T{};      // T1..T6; only the shape's first dimensionCount are stored
};

// The section that STORE_SECTION would store: section `index` (mode EDIT_EXISTING) or a new
// section of shape mode - SEC_ADD_BASE, with the input applied. Raises EListError as
// STORE_SECTION does.
TSECTION sectionCandidate(const Model& m, int mode, int index, const SectionInput& in);

// Stores into section `index` (mode EDIT_EXISTING) or into a new last section of shape
// mode - SEC_ADD_BASE. The dimensions the shape does not use keep their values (0 in a new
// section). Returns the section's number. Raises EListError when `index` names no section or
// the mode no shape, and EPropertyError when the section breaks a rule (sectionRefusal),
// without changing anything. The name is not checked here.
int STORE_SECTION(Model& m, int mode, int index, const SectionInput& in);

// Deletes section k unless a frame uses it (then false and nothing changes): the last section
// moves into number k and the frames of the last section follow it.
bool DELETE_SECTION(Model& m, int k);

// Every selected frame gets section k; nothing happens without a selection. Returns the number
// of frames changed.
int ASSIGN_SECTION(Model& m, int k);

// What the material window stores on OK.
struct MaterialInput {
    std::string NAME;
    double E = 0;
    double U = 0;
    Color COLOR = 0;
    double W = 0;   // weight per unit volume, N/mm3
    double M = 0;   // mass per unit volume, N s2/mm4
    double A = DEFAULT_THERMAL_EXPANSION;   // coefficient of thermal expansion, 1/degree
};

// Stores into material `index` (mode EDIT_EXISTING) or appends a material (mode MAT_ADD; its
// type code stays 0). G is left for its users to recompute. Returns the material's number.
// Raises EListError when `index` names no material, and EPropertyError when the material breaks
// a rule (materialRefusal), without changing anything.
int STORE_MATERIAL(Model& m, int mode, int index, const MaterialInput& in);

// Deletes material k unless a section uses it (then false and nothing changes): the last
// material moves into number k and the sections of the last material follow it.
bool DELETE_MATERIAL(Model& m, int k);

}  // namespace kavrel
