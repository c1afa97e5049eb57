// The model file tokeniser; see Tokenizer.h.
#include "io/Tokenizer.h"

namespace kavrel {

// Cuts lines of text into views or strings without interpreting their contents. GETSTR gathers
// separator positions first and then copies the trimmed stretches between them into its array.
// KeyedLine::split walks a line once with a single cursor and fills four parallel lists: words,
// fields, and the values and raw texts that a field addresses by first index and count. The
// lookups read those lists, so they describe the line last split and return views into it.
std::string_view trimControls(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= 0x20) s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= 0x20) s.remove_suffix(1);
    return s;
}

// Traced for "  1 J=2": the separators are at 0, 2, 4, 6 and 8, so ITEM[1] is "1", ITEM[2] is "J"
// and ITEM[3] is "2".
void GETSTR(std::string_view line, ItemArray& ITEM) {
    for (std::string& item : ITEM) item.clear();

    // Positions are 1-based character positions: S[i] is line[i - 1]. The UTF-8 bytes of a
    // character above U+007F are never blanks or separators, so working on bytes cuts a line
    // exactly where working on characters would.
    const std::size_t L = line.size();
    std::array<std::size_t, MAX_SEPARATOR> P{};
    int n = 0;
    const auto add = [&](std::size_t pos) {
        if (n < MAX_SEPARATOR) P[static_cast<std::size_t>(n++)] = pos;
    };
    for (std::size_t i = 0; i <= L && n < MAX_SEPARATOR; ++i) {
        if (L > 0) {
            const char c = line[i == 0 ? 0 : i - 1];
            // In a run of blanks every second one counts, because a blank right after a separator
            // is passed over. At i = 0 the list is still empty, so i - 1 is not evaluated there.
            if (c == ' ' && (n == 0 || P[static_cast<std::size_t>(n - 1)] != i - 1)) add(i);
            if (c == '=' || c == ',' || c == '"') add(i);
        }
        if (i == L) add(L + 1);
    }
    // ITEM[k - 2] = S[P[k-1] + 1 .. P[k] - 1] for k = 3..n (P numbered from 1 here).
    for (int k = 3; k <= n; ++k) {
        const std::size_t from = P[static_cast<std::size_t>(k - 2)] + 1;  // 1-based
        const std::size_t to = P[static_cast<std::size_t>(k - 1)];        // exclusive
        // Two separators side by side leave nothing between them, and the entry stays empty from
        // the clearing above.
        if (to > from)
            ITEM[static_cast<std::size_t>(k - 2)] = trimControls(line.substr(from - 1, to - from));
    }
}

void KeyedLine::split(std::string_view line) {
    words_.clear();
    fields_.clear();
    values_.clear();
    raws_.clear();
    const std::size_t n = line.size();
    const auto blank = [&](std::size_t i) { return static_cast<unsigned char>(line[i]) <= 0x20; };
    std::size_t i = 0;
    while (i < n) {
        if (blank(i)) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < n && !blank(i) && line[i] != '=') ++i;
        // The item ended at a blank or at the line end without "=". So "A = 5" gives the word A, a
        // field with an empty key and an empty value, and the word 5.
        if (i >= n || line[i] != '=') {
            words_.push_back(line.substr(start, i - start));
            continue;
        }
        Field f;
        f.key = line.substr(start, i - start);
        f.first = values_.size();
        f.wordsBefore = words_.size();
        ++i;  // the "="
        // One pass per value. A comma always starts another pass, even at the line end, which is
        // why count is at least 1.
        while (true) {
            const std::size_t from = i;
            if (i < n && line[i] == '"') {
                const std::size_t open = ++i;
                while (i < n && line[i] != '"') ++i;
                values_.push_back(line.substr(open, i - open));
                if (i < n) ++i;  // the closing quote
                while (i < n && !blank(i) && line[i] != ',') ++i;  // text glued to the quote
            } else {
                while (i < n && !blank(i) && line[i] != ',') ++i;
                values_.push_back(line.substr(from, i - from));
            }
            raws_.push_back(line.substr(from, i - from));
            ++f.count;
            if (i < n && line[i] == ',') {
                ++i;
                continue;
            }
            break;
        }
        fields_.push_back(f);
    }
}

// `f` must be an element of fields(), since its index comes from its address. In "A=1 B=2 x" both
// fields have wordsBefore 0, so A gets nothing and B gets x.
std::string_view KeyedLine::wordAfter(const Field& f) const {
    const std::size_t k = static_cast<std::size_t>(&f - fields_.data());
    const std::size_t w = f.wordsBefore;
    if (w >= words_.size()) return {};
    if (k + 1 < fields_.size() && fields_[k + 1].wordsBefore <= w) return {};
    return words_[w];
}

// Both views lie in the same line, so the span between them takes in the commas.
std::string_view KeyedLine::text(const Field& f) const {
    const std::string_view first = raws_[f.first], last = raws_[f.first + f.count - 1];
    return {first.data(), static_cast<std::size_t>(last.data() + last.size() - first.data())};
}

int KeyedLine::find(std::string_view upper) const {
    for (std::size_t k = fields_.size(); k-- > 0;)
        if (equalsUpper(fields_[k].key, upper)) return static_cast<int>(k);
    return -1;
}

}  // namespace kavrel
