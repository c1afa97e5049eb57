// Stamp lines of the modal and buckling summary files; see StampedResultFile.h.
#include "analysis/StampedResultFile.h"

#include <filesystem>

#include "base/Errors.h"
#include "io/TextFile.h"

namespace kavrel {

bool stampedResultFileStale(const std::string& path, const ModelClock& clock, std::uint64_t fingerprint,
                            const std::string& what, const std::string& analysis,
                            const std::function<bool()>& unstamped) {
    std::string file, prints;
    bool stamped = false;
    for (const std::string& line : readTextFile(path).lines) {
        if (line.rfind("# model: ", 0) == 0) file = line.substr(9), stamped = true;
        if (line.rfind("# fingerprint: ", 0) == 0) prints = line.substr(15);
    }
    if (!stamped && unstamped) return unstamped();
    const auto nameOf = [](const std::string& p) { return std::filesystem::path(p).filename().string(); };
    std::error_code same;
    if (!file.empty() && !clock.file.empty() && file != clock.file &&
        !std::filesystem::equivalent(file, clock.file, same))
        throw EFileError("These " + what + " are of " + nameOf(file) + ", not of " + nameOf(clock.file) + ": run the " +
                         analysis + " of this model");
    const std::string now = std::to_string(fingerprint);
    std::size_t at = 0;
    while (at < prints.size()) {
        const std::size_t end = std::min(prints.find(' ', at), prints.size());
        if (prints.compare(at, end - at, now) == 0) return false;
        at = end + 1;
    }
    return true;
}

}  // namespace kavrel
