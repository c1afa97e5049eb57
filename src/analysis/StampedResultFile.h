// The stamp lines that the modal and the buckling analysis write at the head of their summary
// files ("# model: FILE", "# fingerprint: BEFORE AFTER"), checked against the model open.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "model/ModelClock.h"

namespace kavrel {

// Reads the stamp lines of the file at `path`. Raises EFileError when they name another model's
// file ("These <what> are of X, not of Y: run the <analysis> of this model"); returns true when
// none of the fingerprints is `fingerprint` (the file is of an earlier state of this model).
// A file without a "# model:" line is judged by `unstamped` when one is given.
bool stampedResultFileStale(const std::string& path, const ModelClock& clock, std::uint64_t fingerprint,
                            const std::string& what, const std::string& analysis,
                            const std::function<bool()>& unstamped = {});

}  // namespace kavrel
