// ASCII text comparisons shared by the file readers and the model's word lists.
#pragma once

#include <string_view>

namespace kavrel {

// True when `a` equals `upper` (an upper-case ASCII text) without regard to case.
inline bool equalsUpper(std::string_view a, std::string_view upper) {
    if (a.size() != upper.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char c = a[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != upper[i]) return false;
    }
    return true;
}

}  // namespace kavrel
