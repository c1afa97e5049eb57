// When the model last changed, as far as the program can tell: a fingerprint of everything the
// analysis reads, and the time at which the model was last seen to differ from it. The result
// readers compare a result file's time with it, to warn when the results were written for an
// earlier state of the model. The model tables have no change notification, so a change is
// noticed the next time the clock is brought up to date.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

#include "model/Model.h"

namespace kavrel {

struct ModelClock {
    // The model file last read or saved (absolute path); empty for a model never saved.
    std::string file;
    bool known = false;                       // no fingerprint taken yet
    std::uint64_t fingerprint = 0;
    std::filesystem::file_time_type changed = std::filesystem::file_time_type::min();
    // The last analysis run of this session: when it started and the model it analysed.
    bool analysed = false;
    std::uint64_t analysedFingerprint = 0;
    std::filesystem::file_time_type analysedAt{};
};

// Hash of what the analysis reads: coordinates, restraints, frames, sections, materials, loads
// load case names and combinations. Derived values (section properties, screen points, results) are left out.
std::uint64_t modelFingerprint(const Model& m);

// Notes the model as it is now: a model that differs from the last one seen changed at `now`.
// The first call only takes the fingerprint; the change time stays unknown (the oldest time).
void touchModelClock(ModelClock& c, const Model& m,
                     std::filesystem::file_time_type now = std::filesystem::file_time_type::clock::now());

// After an analysis run that started at `started` (and brought the clock up to date then): the
// run's own changes (restraints on free nodes) are part of the model its results belong to, so
// the fingerprint is taken again and the change time kept; the run is remembered.
void noteAnalysedModel(ModelClock& c, const Model& m, std::filesystem::file_time_type started);

// The model was just read from a file last written at `fileTime`: it is as old as that file.
void setModelClock(ModelClock& c, const Model& m, std::filesystem::file_time_type fileTime);

// The same with the time of the file at `path` (unknown when it cannot be read); the clock
// names that file from now on.
void setModelClockFromFile(ModelClock& c, const Model& m, const std::string& path);

// File times may trail the clock by a few milliseconds; a result file counts as older than the
// model only when it is older by more than this.
inline constexpr std::chrono::seconds MODEL_CLOCK_SLACK{1};

// True when the result file at `path` may not belong to the model as it is now (the clock is
// brought up to date first): it was written before the model last changed, or by this session's
// last run while the model differs from the one that run analysed (another model opened since,
// even one from an older file). A file whose time cannot be read counts as current.
bool resultFileStale(ModelClock& c, const Model& m, const std::filesystem::path& path);

}  // namespace kavrel
