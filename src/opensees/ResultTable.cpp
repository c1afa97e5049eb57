// Result table values, their sorting, CSV and tab-separated text; see ResultTable.h.
#include "opensees/ResultTable.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>
#include <stdexcept>
#include <system_error>

#include "base/NumberFormat.h"

namespace kavrel {

std::string columnHeading(const TableColumn& column) {
    return column.unit.empty() ? column.name : column.name + " (" + column.unit + ")";
}

TableCell numberCell(double value) {
    value += 0.0;   // -0 -> 0
    return numberCell(value, formatE(value, 4));
}

TableCell numberCell(double value, std::string shown) { return TableCell{std::move(shown), value + 0.0, true}; }

TableCell integerCell(long long value) { return TableCell{formatD(value), static_cast<double>(value), true}; }

TableCell textCell(std::string text) { return TableCell{std::move(text), 0, false}; }

const TableCell& tableCellAt(const ResultTable& table, std::size_t row, std::size_t column) {
    static const TableCell empty;
    const auto& cells = table.rows.at(row);
    return column < cells.size() ? cells[column] : empty;
}

std::vector<std::size_t> sortedRowOrder(const ResultTable& table, std::size_t column, bool descending) {
    const std::size_t n = table.rows.size();
    const std::size_t items = n - std::min(table.totalRows, n);
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t{0});
    if (column >= table.columns.size()) return order;
    const auto cellOf = [&](std::size_t row) -> const TableCell& { return tableCellAt(table, row, column); };
    // Numbers before texts, numbers by value, texts by their bytes.
    const auto less = [&](std::size_t a, std::size_t b) {
        const TableCell& x = cellOf(a);
        const TableCell& y = cellOf(b);
        if (x.isNumber != y.isNumber) return x.isNumber;
        return x.isNumber ? x.value < y.value : x.text < y.text;
    };
    const auto end = order.begin() + static_cast<std::ptrdiff_t>(items);
    if (descending)
        std::stable_sort(order.begin(), end, [&](std::size_t a, std::size_t b) { return less(b, a); });
    else
        std::stable_sort(order.begin(), end, less);
    return order;
}

ResultTable withRowOrder(const ResultTable& table, const std::vector<std::size_t>& order) {
    ResultTable t = table;
    t.rows.clear();
    t.rows.reserve(order.size());
    for (const std::size_t r : order) t.rows.push_back(table.rows.at(r));
    return t;
}

namespace {

// A whole number as it is (a node, a count); any other value rounded to `digits` significant
// digits, the digits of the result files, then in the shortest form that reads back as that
// rounded value: a sum of 4.4020E-002 and noise is "0.04402", not "0.04401999999907957".
std::string csvNumber(double v, int digits) {
    if (!(std::fabs(v) < 9007199254740992.0 && v == std::trunc(v))) {
        double rounded = 0;
        if (tryParseDouble(formatE(v, digits), rounded)) v = rounded;
    }
    char buffer[64];
    // Plain decimals where a spreadsheet user reads them as such (100000, not 1e+05); the
    // shortest exponent form only for the very small and the very large.
    const double size = std::fabs(v);
    const auto format = size == 0 || (size >= 1e-4 && size < 1e15) ? std::chars_format::fixed : std::chars_format::general;
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v + 0.0, format);
    if (ec != std::errc()) throw std::runtime_error("a number could not be written");
    return std::string(buffer, end);
}

std::string csvField(const std::string& text) {
    const bool quoted = text.find_first_of(",\"\r\n") != std::string::npos ||
                        (!text.empty() && (text.front() == ' ' || text.back() == ' ' || text.front() == '\t' ||
                                           text.back() == '\t'));
    if (!quoted) return text;
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + '"';
}

void appendRecord(std::string& out, const std::vector<std::string>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) out += ',';
        out += csvField(fields[i]);
    }
    out += "\r\n";
}

}  // namespace

std::string tableCsv(const ResultTable& table) {
    std::string out;
    std::vector<std::string> fields;
    for (const TableColumn& c : table.columns) fields.push_back(columnHeading(c));
    appendRecord(out, fields);
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        fields.clear();
        for (std::size_t c = 0; c < table.columns.size(); ++c) {
            const TableCell& cell = tableCellAt(table, r, c);
            fields.push_back(cell.isNumber ? csvNumber(cell.value, table.digits) : cell.text);
        }
        appendRecord(out, fields);
    }
    return out;
}

std::vector<std::string> tableTextLines(const ResultTable& table) {
    std::vector<std::size_t> widths;
    for (const TableColumn& c : table.columns) widths.push_back(columnHeading(c).size());
    for (const auto& row : table.rows)
        for (std::size_t i = 0; i < row.size() && i < widths.size(); ++i) widths[i] = std::max(widths[i], row[i].text.size());
    const auto line = [&](const auto& textOf) {
        std::string l;
        for (std::size_t i = 0; i < widths.size(); ++i) {
            const std::string t = textOf(i);
            l += std::string(widths[i] + 2 - std::min(t.size(), widths[i] + 2), ' ') + t;
        }
        return l;
    };
    std::size_t total = 0;
    for (const std::size_t w : widths) total += w + 2;
    const std::string dashes(std::max<std::size_t>(total, table.title.size() + 2), '-');
    std::vector<std::string> out = {dashes, "  " + table.title, dashes,
                                    line([&](std::size_t i) { return columnHeading(table.columns[i]); }), dashes};
    const std::size_t items = table.rows.size() - std::min(table.totalRows, table.rows.size());
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        if (r == items) out.push_back(dashes);
        out.push_back(line([&](std::size_t i) { return tableCellAt(table, r, i).text; }));
    }
    for (const std::string& n : table.notes) out.push_back("  " + n);
    return out;
}

std::string tableTsv(const std::vector<std::vector<std::string>>& cells) {
    std::string out;
    for (const auto& row : cells) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i > 0) out += '\t';
            std::string text = row[i];
            std::replace_if(text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
            out += text;
        }
        out += '\n';
    }
    return out;
}

}  // namespace kavrel
