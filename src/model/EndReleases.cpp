// Frame end releases and joint springs as words and checks; see EndReleases.h.
#include "model/EndReleases.h"

#include <charconv>

#include "base/AsciiText.h"

namespace kavrel {

namespace {

// Slot 0 is a filler so that an end action number 1..6 indexes its word directly. Parsing and
// printing both use this table, so a word changed here changes in both directions.
constexpr const char* kWords[7] = {"", "P", "V2", "V3", "T", "M2", "M3"};

}  // namespace

const char* releaseWord(int d) { return d >= 1 && d <= 6 ? kWords[d] : ""; }

int releaseAction(std::string_view word) {
    for (int d = 1; d <= 6; ++d)
        if (equalsUpper(word, kWords[d])) return d;
    return 0;
}

bool hasReleases(const TFRAME& f) {
    for (int e = 1; e <= 12; ++e)
        if (f.REL[static_cast<std::size_t>(e)] == 1) return true;
    return false;
}

bool hasSprings(const TNODE& n) {
    for (int d = 1; d <= 6; ++d)
        if (n.SPRING[static_cast<std::size_t>(d)] != 0) return true;
    return false;
}

std::string releaseList(const TFRAME& f, int end) {
    // Moments first, as a pinned or truss member reads: "M2,M3" or "M2,M3,T".
    static constexpr int kOrder[6] = {5, 6, 4, 1, 2, 3};
    std::string s;
    for (const int d : kOrder)
        if (f.REL[static_cast<std::size_t>(end * 6 + d)] == 1) s += (s.empty() ? "" : ",") + std::string(kWords[d]);
    return s;
}

std::array<std::string, 4> releaseSpringKeys() { return {"KI2", "KI3", "KJ2", "KJ3"}; }

int releaseSpringAction(int key) {
    static constexpr int kAction[4] = {5, 6, 11, 12};
    return key >= 0 && key < 4 ? kAction[key] : 0;
}

std::string shortestNumber(double v) {
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, r.ptr);
    for (char& c : s)
        if (c == 'e') c = 'E';
    return s;
}

void setTrussReleases(TFRAME& f) {
    // A leftover spring would make fullyReleased report the action as held, hence the zeroed RELK.
    // The torque is released at node J only (10 = 6 + 4).
    for (const int e : {5, 6, 11, 12, 10}) {
        f.REL[static_cast<std::size_t>(e)] = 1;
        f.RELK[static_cast<std::size_t>(e)] = 0;
    }
}

// M2 and M3 are not tested, since a member pinned at both ends still stands by itself.
std::string releaseRefusal(const TFRAME& f) {
    const auto both = [&f](int d) { return fullyReleased(f, d) && fullyReleased(f, d + 6); };
    if (both(1)) return "P is released at both ends: nothing holds the member along its axis";
    if (both(4)) return "T is released at both ends: nothing holds the member against twisting";
    if (both(2)) return "V2 is released at both ends: nothing holds the member across its axis 2";
    if (both(3)) return "V3 is released at both ends: nothing holds the member across its axis 3";
    return {};
}

}  // namespace kavrel
