// Load combinations; see Combinations.h.
#include "model/Combinations.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace kavrel {

namespace {

int usedCases(const Model& m) { return std::clamp(m.NUM_CASE, 0, MAX_LOAD_CASE); }

bool sameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

int caseNumber(const Model& m, const std::string& name) {
    for (int k = 1; k <= usedCases(m); ++k)
        if (m.LOAD_CASE[static_cast<std::size_t>(k - 1)] == name) return k;
    return 0;
}

int indexIn(const std::vector<TCOMBO>& combos, const std::string& name) {
    for (std::size_t i = 0; i < combos.size(); ++i)
        if (combos[i].NAME == name) return static_cast<int>(i);
    return -1;
}

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

std::string nameRefusal(const Model& m, const std::vector<TCOMBO>& combos, const std::string& name, int except) {
    if (name.empty()) return "A combination needs a name.";
    if (name.find_first_of(" \t\"") != std::string::npos)
        return "The combination name " + quoted(name) +
               " holds a blank or a double quote; a combination name is one word without quotes.";
    for (int k = 1; k <= usedCases(m); ++k) {
        const std::string& other = m.LOAD_CASE[static_cast<std::size_t>(k - 1)];
        if (sameIgnoringCase(other, name))
            return "Combination " + quoted(name) + ": a load case named " + quoted(other) +
                   " exists already; names of load cases and combinations are compared without regard to case.";
    }
    for (std::size_t i = 0; i < combos.size(); ++i) {
        if (static_cast<int>(i) == except) continue;
        if (sameIgnoringCase(combos[i].NAME, name))
            return "Combination " + quoted(name) + ": a combination named " + quoted(combos[i].NAME) +
                   " exists already; names of load cases and combinations are compared without regard to case.";
    }
    return {};
}

}  // namespace

const char* combinationTypeText(int type) { return type == COMBO_ENVELOPE ? "Envelope" : "Linear add"; }

int combinationIndex(const Model& m, const std::string& name) { return indexIn(m.COMBO, name); }

std::string combinationNameRefusal(const Model& m, const std::string& name, int except) {
    return nameRefusal(m, m.COMBO, name, except);
}

std::string combinationsRefusal(const Model& m, const std::vector<TCOMBO>& combos, int* which) {
    for (std::size_t i = 0; i < combos.size(); ++i) {
        if (which) *which = static_cast<int>(i);
        const TCOMBO& c = combos[i];
        const std::string what = "Combination " + quoted(c.NAME);
        if (c.NAME.empty()) return "Combination number " + std::to_string(i + 1) + " has no name.";
        if (std::string why = nameRefusal(m, combos, c.NAME, static_cast<int>(i)); !why.empty()) return why;
        if (c.TYPE != COMBO_ADD && c.TYPE != COMBO_ENVELOPE)
            return what + ": its type is unknown; it must be a linear add or an envelope.";
        if (c.TERMS.empty())
            return what + " is empty: it needs at least one load case or combination with its factor.";
        for (std::size_t t = 0; t < c.TERMS.size(); ++t) {
            const TCOMBO_TERM& term = c.TERMS[t];
            if (term.NAME.empty())
                return what + ": term " + std::to_string(t + 1) + " names no load case or combination.";
            if (!std::isfinite(term.SF))
                return what + ": the factor of " + quoted(term.NAME) + " is not a finite number.";
            if (caseNumber(m, term.NAME) != 0) continue;
            const int j = indexIn(combos, term.NAME);
            if (j < 0)
                return what + ": no load case or combination is named " + quoted(term.NAME) + ".";
            if (c.TYPE == COMBO_ADD && combos[static_cast<std::size_t>(j)].TYPE == COMBO_ENVELOPE)
                return what + " is a linear add and holds the envelope " + quoted(term.NAME) +
                       ": a sum of envelopes is not the result of any load. Add the envelope's terms "
                       "instead, or make " + quoted(c.NAME) + " an envelope.";
        }
    }
    // Cycles: a depth-first walk from each combination in list order; the first combination
    // found on a cycle is named with the path back to itself.
    const std::size_t n = combos.size();
    std::vector<int> state(n, 0);   // 0 not seen, 1 on the path, 2 done
    std::vector<int> path;
    std::string cycle;
    std::function<bool(int)> visit = [&](int i) {
        state[static_cast<std::size_t>(i)] = 1;
        path.push_back(i);
        for (const TCOMBO_TERM& term : combos[static_cast<std::size_t>(i)].TERMS) {
            if (caseNumber(m, term.NAME) != 0) continue;
            const int j = indexIn(combos, term.NAME);
            if (j < 0) continue;
            if (state[static_cast<std::size_t>(j)] == 1) {
                const auto from = std::find(path.begin(), path.end(), j);
                std::string text;
                for (auto it = from; it != path.end(); ++it) text += combos[static_cast<std::size_t>(*it)].NAME + " -> ";
                cycle = "Combination " + quoted(combos[static_cast<std::size_t>(j)].NAME) + " holds itself through " +
                        text + combos[static_cast<std::size_t>(j)].NAME + ": a cycle of combinations has no value.";
                return true;
            }
            if (state[static_cast<std::size_t>(j)] == 0 && visit(j)) return true;
        }
        path.pop_back();
        state[static_cast<std::size_t>(i)] = 2;
        return false;
    };
    for (std::size_t i = 0; i < n; ++i) {
        if (state[i] == 0 && visit(static_cast<int>(i))) {
            if (which) *which = static_cast<int>(i);
            return cycle;
        }
    }
    if (which) *which = -1;
    return {};
}

std::vector<double> linearCaseFactors(const Model& m, int index) {
    std::vector<double> factors(static_cast<std::size_t>(usedCases(m)) + 1, 0.0);
    std::function<void(int, double)> add = [&](int i, double scale) {
        for (const TCOMBO_TERM& term : m.COMBO[static_cast<std::size_t>(i)].TERMS) {
            if (const int k = caseNumber(m, term.NAME); k != 0) {
                factors[static_cast<std::size_t>(k)] += scale * term.SF;
                continue;
            }
            if (const int j = indexIn(m.COMBO, term.NAME); j >= 0) add(j, scale * term.SF);
        }
    };
    add(index, 1.0);
    return factors;
}

void combinationValues(const Model& m, int index, const std::vector<const std::vector<double>*>& caseValues,
                       CombinationValues& v) {
    const std::size_t size = caseValues.empty() ? 0 : caseValues.front()->size();
    const TCOMBO& c = m.COMBO[static_cast<std::size_t>(index)];
    if (c.TYPE == COMBO_ADD) {
        const std::vector<double> factors = linearCaseFactors(m, index);
        v.max.assign(size, 0.0);
        v.min.clear();
        for (std::size_t k = 1; k < factors.size() && k <= caseValues.size(); ++k) {
            const double f = factors[k];
            if (f == 0) continue;
            const std::vector<double>& values = *caseValues[k - 1];
            for (std::size_t e = 0; e < size; ++e) v.max[e] += f * values[e];
        }
        return;
    }
    bool first = true;
    v.max.resize(size);
    v.min.resize(size);
    const auto take = [&](const std::vector<double>& hi, const std::vector<double>& lo, double sf) {
        for (std::size_t e = 0; e < size; ++e) {
            double a = sf * hi[e], b = sf * lo[e];
            if (a < b) std::swap(a, b);
            v.max[e] = first ? a : std::max(v.max[e], a);
            v.min[e] = first ? b : std::min(v.min[e], b);
        }
        first = false;
    };
    CombinationValues term;
    for (const TCOMBO_TERM& t : c.TERMS) {
        if (const int k = caseNumber(m, t.NAME); k != 0) {
            const std::vector<double>& values = *caseValues[static_cast<std::size_t>(k - 1)];
            take(values, values, t.SF);
        } else if (const int j = indexIn(m.COMBO, t.NAME); j >= 0) {
            // A term that is a combination is worked out again here (the same sums, so the
            // same numbers): no combination's values need be kept for another's.
            combinationValues(m, j, caseValues, term);
            take(term.max, term.min.empty() ? term.max : term.min, t.SF);
        }
    }
}

std::vector<CombinationValues> combineCaseValues(const Model& m,
                                                 const std::vector<const std::vector<double>*>& caseValues) {
    std::vector<CombinationValues> out(m.COMBO.size());
    for (std::size_t i = 0; i < out.size(); ++i) combinationValues(m, static_cast<int>(i), caseValues, out[i]);
    return out;
}

int resultNumberOf(const Model& m, const std::string& name) {
    if (const int k = caseNumber(m, name); k != 0) return k;
    if (const int i = indexIn(m.COMBO, name); i >= 0) return usedCases(m) + 1 + i;
    return 0;
}

void renameCombinationTerms(Model& m, const std::string& from, const std::string& to) {
    for (TCOMBO& c : m.COMBO)
        for (TCOMBO_TERM& t : c.TERMS)
            if (t.NAME == from) t.NAME = to;
}

int combinationUsing(const Model& m, const std::string& name) {
    for (std::size_t i = 0; i < m.COMBO.size(); ++i)
        for (const TCOMBO_TERM& t : m.COMBO[i].TERMS)
            if (t.NAME == name) return static_cast<int>(i);
    return -1;
}

std::string resultName(const Model& m, int KJ) {
    return KJ <= m.NUM_CASE ? m.LOAD_CASE[static_cast<std::size_t>(KJ - 1)]
                            : m.COMBO[static_cast<std::size_t>(KJ - m.NUM_CASE - 1)].NAME;
}

}  // namespace kavrel
