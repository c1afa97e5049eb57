// The loads the program makes from the model rather than the user types: the self-weight of
// each load case (its multiplier x the material's weight per unit volume x the section's area,
// a uniform UZ load downward over every frame's full length) and the frame loads of the floor
// area loads (AreaLoads.h). They are ordinary frame load records (TLOAD), so the analysis, the
// member stations and diagrams, Show Loads, the reaction balance, the mass source and the
// OpenSees export treat them as any frame load; they are never stored in the model's table nor
// written to the model file.
#pragma once

#include <vector>

#include "model/Model.h"

namespace kavrel {

// The self-weight loads of every case with a multiplier, case by case in case order, frame by
// frame: -SW x W x A along global Z over the whole frame. Frames without a valid section or
// material, and materials without weight, get none.
std::vector<TLOAD> selfWeightLoads(const Model& m);

// The self-weight loads and the frame loads of the area loads, those of one case on one frame
// summed into the fewest pieces, frame by frame. Raises ELoadError with the
// refusal of an area load that no longer fits its panel (a node moved, a frame deleted).
std::vector<TLOAD> generatedFrameLoads(const Model& m);

// The user's load records and the generated ones, in that order (index 0 unused, as m.LOAD).
std::vector<TLOAD> loadsWithGenerated(const Model& m);

// For the time it lives, the generated loads stand in the model's load table after the user's
// records (NUM_LOAD counts them); the table is given back as it was when it ends.
class GeneratedLoadsInModel {
public:
    explicit GeneratedLoadsInModel(Model& m);
    // The same with the generated loads made already.
    GeneratedLoadsInModel(Model& m, std::vector<TLOAD> generated);
    ~GeneratedLoadsInModel();
    GeneratedLoadsInModel(const GeneratedLoadsInModel&) = delete;
    GeneratedLoadsInModel& operator=(const GeneratedLoadsInModel&) = delete;

private:
    Model& m_;
    int count_;
};

}  // namespace kavrel
