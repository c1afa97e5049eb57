// The tokenisers of the model file. KeyedLine splits a line into bare words and KEY=value
// fields, which the reader takes by key whatever their order and indentation. GETSTR is the
// older positional splitter: it cuts a line at blanks, "=", "," and double quotes by a rule that
// makes the number of leading blanks decide which token holds the first word (2 or 3 blanks:
// token 1; 4 or 5: token 2; 6 or 7: token 3).
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/AsciiText.h"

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


// One data line split by key. Items are separated by blanks and control characters; an item
// holding "=" is a field: the text before it is the key, the text after it one or more values
// separated by ",". A value may be put in double quotes, which are removed and may enclose
// blanks, "=" and ",". Any other item is a bare word (the label at the start of a JOINT or
// FRAME line). "  1  J=1,2  SEC=B200X500" gives the word [1] and the fields J (1, 2) and
// SEC (B200X500); "DOF=U1,U2," gives DOF with the values U1, U2 and an empty one. A quoted
// value that is not closed, or has text glued after its closing quote ("1"2), is not whole:
// raw() gives its text as the line has it. The views point into the line, which must outlive
// the split.
class KeyedLine {
public:
    struct Field {
        std::string_view key;
        std::size_t first = 0;   // index of the first value in values()
        std::size_t count = 0;   // number of values (at least one, possibly empty)
        std::size_t wordsBefore = 0;   // bare words on the line before this field
    };

    void split(std::string_view line);

    const std::vector<std::string_view>& words() const { return words_; }
    const std::vector<Field>& fields() const { return fields_; }
    std::string_view value(const Field& f, std::size_t i) const { return values_[f.first + i]; }
    // Value i as the line writes it: quotes included; the same as value() for a bare value.
    std::string_view raw(const Field& f, std::size_t i) const { return raws_[f.first + i]; }
    // Whether value i is a bare value or a closed quoted one with nothing glued after it.
    bool whole(const Field& f, std::size_t i) const {
        const std::string_view r = raw(f, i), v = value(f, i);
        return r.size() == v.size() || (r.size() == v.size() + 2 && r.back() == '"');
    }
    // The bare word that follows field `f` directly (before the next field), or an empty view.
    std::string_view wordAfter(const Field& f) const;
    // The field's values as the line writes them: "1,2.x-332.200".
    std::string_view text(const Field& f) const;

    // The index of the last field whose key is `upper` without regard to case, or -1.
    int find(std::string_view upper) const;

private:
    std::vector<std::string_view> words_;
    std::vector<Field> fields_;
    std::vector<std::string_view> values_;
    std::vector<std::string_view> raws_;
};

}  // namespace kavrel
