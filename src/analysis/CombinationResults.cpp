// Combination result files; see CombinationResults.h.
#include "analysis/CombinationResults.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>

#include "model/Combinations.h"

namespace kavrel {

std::vector<double> packCaseResults(const Model& m, const std::vector<double>& u,
                                    const std::vector<Reaction>& reactions) {
    const std::size_t nodes = 6 * static_cast<std::size_t>(m.NUM_NODE);
    const std::size_t frames = 12 * static_cast<std::size_t>(m.NUM_FRAME);
    std::vector<double> v(1 + nodes + frames + 6 * reactions.size(), 0.0);
    for (std::size_t e = 1; e <= nodes && e < u.size(); ++e) v[e] = u[e];
    std::size_t at = 1 + nodes;
    // The frame file's columns (frameResultLines), so that an envelope's largest value is the
    // largest value the file shows.
    for (int f = 1; f <= m.NUM_FRAME; ++f) {
        const auto& ff = m.FRAME[f].FF6;
        for (const std::size_t end : {std::size_t{0}, std::size_t{6}}) {
            v[at++] = ff[end + 1];
            v[at++] = ff[end + 3];
            v[at++] = ff[end + 2];
            v[at++] = ff[end + 4];
            v[at++] = ff[end + 6];
            v[at++] = -ff[end + 5];
        }
    }
    for (const Reaction& r : reactions)
        for (std::size_t d = 1; d <= 6; ++d) v[at++] = r.R[d];
    return v;
}

ResultFileLines packedResultLines(const Model& m, const std::vector<double>& packed,
                                  const std::vector<int>& reactionNodes) {
    ResultFileLines out;
    out.node = nodeResultLines(m.NUM_NODE, packed);
    const std::size_t frameStart = 1 + 6 * static_cast<std::size_t>(m.NUM_NODE);
    out.frame.reserve(static_cast<std::size_t>(m.NUM_FRAME));
    for (int f = 0; f < m.NUM_FRAME; ++f) {
        std::string line;
        line.reserve(144);
        for (std::size_t j = 0; j < 12; ++j) appendResultValue(line, packed[frameStart + 12 * static_cast<std::size_t>(f) + j]);
        out.frame.push_back(std::move(line));
    }
    std::vector<Reaction> reactions(reactionNodes.size());
    std::size_t at = frameStart + 12 * static_cast<std::size_t>(m.NUM_FRAME);
    for (std::size_t i = 0; i < reactionNodes.size(); ++i) {
        reactions[i].node = reactionNodes[i];
        for (std::size_t d = 1; d <= 6; ++d) reactions[i].R[d] = packed[at++];
    }
    out.reaction = reactionResultLines(reactions);
    return out;
}

void writeCombinationResults(const Model& m, const std::string& folder,
                             const std::vector<std::vector<double>>& caseResults,
                             const std::vector<int>& reactionNodes, const MemoSink& addLine,
                             const std::function<void(int)>& written) {
    if (m.COMBO.empty()) return;
    std::vector<const std::vector<double>*> cases;
    cases.reserve(caseResults.size());
    for (const std::vector<double>& c : caseResults) cases.push_back(&c);
    const std::vector<CombinationValues> values = combineCaseValues(m, cases);
    const auto write = [&](int KJ, ResultSide side, const std::vector<double>& packed) {
        const ResultFileLines lines = packedResultLines(m, packed, reactionNodes);
        writeResultFile(folder, nodeResultFileName(KJ, side), lines.node);
        writeResultFile(folder, frameResultFileName(KJ, side), lines.frame);
        writeResultFile(folder, reactionResultFileName(KJ, side), lines.reaction);
    };
    // Each combination's files are independent of the others': they are written on up to as
    // many threads as the machine has cores, and reported in order once all are complete.
    const std::size_t n = m.COMBO.size();
    std::vector<std::exception_ptr> failure(n);
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i; (i = next++) < n;) {
            try {
                const int KJ = m.NUM_CASE + 1 + static_cast<int>(i);
                if (m.COMBO[i].TYPE == COMBO_ENVELOPE) {
                    write(KJ, ResultSide::Max, values[i].max);
                    write(KJ, ResultSide::Min, values[i].min);
                } else {
                    write(KJ, ResultSide::Value, values[i].max);
                }
            } catch (...) {
                failure[i] = std::current_exception();
            }
        }
    };
    const std::size_t threads = std::min<std::size_t>(n, std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::thread> helpers;
    for (std::size_t t = 1; t < threads; ++t) helpers.emplace_back(work);
    work();
    for (std::thread& t : helpers) t.join();
    for (std::size_t i = 0; i < n; ++i) {
        if (failure[i]) std::rethrow_exception(failure[i]);
        addLine("    COMBINATION: " + m.COMBO[i].NAME);
        written(static_cast<int>(i) + 1);
    }
}

}  // namespace kavrel
