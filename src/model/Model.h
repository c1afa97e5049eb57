// The in-memory model: node, frame, section, material and load tables, the load case names and
// the two selection lists. Tables are numbered from 1; element 0 is an unused slot. Every
// record that enters a table starts value-initialised (all zero, names empty).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "model/NodeIndex.h"
#include "model/Records.h"
#include "model/Spectrum.h"

namespace kavrel {

inline constexpr int MAX_LOAD_CASE = 100;
inline constexpr int MAX_SELECTION = 10000;

// Standard gravity, mm/s2: weights (N) divided by it are masses (N s2/mm, tonnes).
inline constexpr double GRAVITY = 9806.65;
// The density of the new model's concrete, 2400 kg/m3: its mass (t/mm3) and weight (N/mm3) per
// unit volume.
inline constexpr double CONCRETE_MASS = 2.4e-9;
inline constexpr double CONCRETE_WEIGHT = 2.353596e-5;   // CONCRETE_MASS x GRAVITY

struct Model {
    std::vector<TNODE> NODE = std::vector<TNODE>(1);
    int NUM_NODE = 0;
    std::vector<TFRAME> FRAME = std::vector<TFRAME>(1);
    int NUM_FRAME = 0;
    std::vector<TSECTION> SEC = std::vector<TSECTION>(1);
    int NUM_SEC = 0;
    std::vector<TMAT> MAT = std::vector<TMAT>(1);
    int NUM_MAT = 0;
    std::vector<TLOAD> LOAD = std::vector<TLOAD>(1);
    int NUM_LOAD = 0;

    // Load case k (1..NUM_CASE) is named LOAD_CASE[k - 1].
    std::array<std::string, MAX_LOAD_CASE> LOAD_CASE{};
    int NUM_CASE = 0;
    // The self-weight multiplier of load case k in CASE_SW[k - 1] (0: no self-weight).
    std::array<double, MAX_LOAD_CASE> CASE_SW{};

    // The masses of the modal analysis, and the floor area loads (AreaLoads.h).
    TMASS_SOURCE MASS_SOURCE;
    std::vector<TAREA_LOAD> AREA_LOAD;

    // Load combinations, in the order they were defined (each named by its NAME; names are
    // unique among load cases and combinations, compared without regard to case).
    std::vector<TCOMBO> COMBO;

    // Response spectrum functions and cases, in their order (Spectrum.h); a case's name is
    // unique among load cases, combinations and other spectrum cases.
    std::vector<TSPECTRUM_FUNCTION> SPECTRUM_FUNCTION;
    std::vector<TSPECTRUM_CASE> SPECTRUM_CASE;
    // Rigid floor diaphragms, in the order they were defined (model/Diaphragms.h).
    std::vector<TDIAPHRAGM> DIAPHRAGM;

    // Selected node and frame numbers in entries 1..NUM_SEL_*, in the order of selection.
    std::array<int, MAX_SELECTION + 1> SEL_NODE{};
    int NUM_SEL_NODE = 0;
    std::array<int, MAX_SELECTION + 1> SEL_FRAME{};
    int NUM_SEL_FRAME = 0;

    // --- table sizing -------------------------------------------------------------------
    // Sets the count and re-dimensions the table to count + 1 records; records that enter the
    // table are value-initialised.
    void setNodeCount(int n);
    void setFrameCount(int n);
    void setSectionCount(int n);
    void setMaterialCount(int n);
    void setLoadCount(int n);

    // --- validity of references -----------------------------------------------------------
    bool validNode(int k) const { return k >= 1 && k <= NUM_NODE; }
    bool validFrame(int k) const { return k >= 1 && k <= NUM_FRAME; }
    bool validSection(int k) const { return k >= 1 && k <= NUM_SEC; }
    bool validMaterial(int k) const { return k >= 1 && k <= NUM_MAT; }

    // --- selections ---------------------------------------------------------------------
    // Appends to a selection; false (and nothing written) when it already holds MAX_SELECTION.
    bool selectNode(int k);
    bool selectFrame(int k);
    bool nodeSelected(int k) const;
    bool frameSelected(int k) const;
    // Selected numbers that still name a record, in selection order.
    std::vector<int> selectedNodes() const;
    std::vector<int> selectedFrames() const;

    // --- unsaved changes -------------------------------------------------------------------
    // Whether the model changed since it was opened, imported, created or saved. Every command
    // that changes what a save would write calls markModified() (through the model or
    // Workspace::markModified()); the editing primitives and the section and material tables
    // do it themselves. BUILD_NEW_FILE, the open, the DXF import and the save clear it.
    void markModified() { modified_ = true; }
    void clearModified() { modified_ = false; }
    bool modified() const { return modified_; }

    // --- node proximity index -------------------------------------------------------------
    // Code that changes node coordinates in place (not through the editing primitives) calls
    // this, so that the next proximity search rebuilds its index.
    void invalidateNodeIndex() { nodeIndexValid_ = false; }
    // The proximity index, rebuilt first if it is stale.
    const NodeIndex& nodeIndex();
    // The primitives update the index in place when it is current.
    NodeIndex* liveNodeIndex() {
        return nodeIndexValid_ && nodeIndex_.count() == NUM_NODE ? &nodeIndex_ : nullptr;
    }

private:
    bool modified_ = false;
    NodeIndex nodeIndex_;
    bool nodeIndexValid_ = false;
};

// Sets the node, frame, material and section counts to 0, before a model file is read. The
// load count, the load case names, the selections and the storage are left as they are.
void GET_BLANK(Model& m);

// Replaces the model by the new-model defaults: no nodes or frames, material "CONC" (with the
// density of concrete), section "B200X500", load cases "DEAD" and "LIVE" (no self-weight), no
// loads, no area loads, masses from the joint masses.
void BUILD_NEW_FILE(Model& m);

}  // namespace kavrel
