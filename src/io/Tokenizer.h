// GETSTR, the tokeniser of the model file: it cuts a line at blanks, "=", "," and double quotes
// by a positional rule that makes the number of leading blanks decide which token holds the
// first word (2 or 3 blanks: token 1; 4 or 5: token 2; 6 or 7: token 3).
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace kavrel {

inline constexpr int MAX_ITEM = 40;
inline constexpr int MAX_SEPARATOR = 40;

// ITEM[1..40]; element 0 is unused.
using ItemArray = std::array<std::string, MAX_ITEM + 1>;

// `s` without the characters of code 32 or below at either end (blanks and control characters).
std::string_view trimControls(std::string_view s);

// Splits `line` into ITEM. Every entry is emptied first. Separator positions are collected over
// positions 0..L (position 0 looks at the first character again): a blank that does not follow
// a separator at the previous position, every "=", "," and double quote, and L + 1 at the end.
// The text between the k-th and (k+1)-th separator, for k >= 2, trimmed of characters of code
// 32 or below, is ITEM[k - 1]. Only the first 40 separators count, so a longer line keeps its
// first 38 tokens and the rest of the line is not read.
void GETSTR(std::string_view line, ItemArray& ITEM);

}  // namespace kavrel
