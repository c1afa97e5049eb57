// A result table as a value: a title, columns with their units, rows of cells (a number with the
// text the tables show for it, or a text such as the end "I"), and totals rows that stay below
// the others. The Show Table window shows it as a grid, `kavrel-batch tables` prints it as text
// or CSV; tableCsv and tableTsv are the one way a table leaves the program as data.
//
// A new table needs only its producer (a function returning a ResultTable: key, title naming
// the case, columns with units, rows of numberCell / integerCell / textCell, totals last): the
// window's grid shows it, tableCsv exports it and tableTextLines lays it out as text.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kavrel {

struct TableColumn {
    std::string name;   // "UX"
    std::string unit;   // "mm"; empty for a count, a label or a ratio
};

// "UX (mm)", or the name alone when the column has no unit.
std::string columnHeading(const TableColumn& column);

struct TableCell {
    std::string text;       // as the text tables show it: "1.235E+003", "12", "I"
    double value = 0;       // the number itself (full precision), when isNumber
    bool isNumber = false;
};

// A number shown "%0.4E" ("1.235E+003"); -0 is taken as 0.
TableCell numberCell(double value);
// A number shown as `shown` (another style, e.g. "%0.4F").
TableCell numberCell(double value, std::string shown);
// A whole number shown "%D" ("12").
TableCell integerCell(long long value);
TableCell textCell(std::string text);

struct ResultTable {
    std::string key;     // short name for files and options: "nodes", "frames", "reactions", "modes"
    std::string title;   // "Nodal Displacement   Load Case: LIVE"
    std::vector<TableColumn> columns;
    std::vector<std::vector<TableCell>> rows;   // a cell per column; missing cells count as empty texts
    std::size_t totalRows = 0;                  // the last rows are totals (sums), not items
    std::vector<std::string> notes;             // lines that explain the table, shown below it
    int digits = 5;   // significant digits of its values as data: those of the result files it comes from
};

// The cell of a row and column, or an empty text cell where the row is short.
const TableCell& tableCellAt(const ResultTable& table, std::size_t row, std::size_t column);

// The row order that sorts `table` by `column`: numbers by value and before texts, texts by
// their bytes; ties keep the table's order; the totals rows stay last, in their order,
// whichever way the rest is sorted.
std::vector<std::size_t> sortedRowOrder(const ResultTable& table, std::size_t column, bool descending);

// `table` with its rows in `order` (indices into table.rows, each once).
ResultTable withRowOrder(const ResultTable& table, const std::vector<std::size_t>& order);

// The table as CSV (RFC 4180): one heading row ("Node,UX (mm),..."), then one record per row;
// fields separated by commas, records ended by CR LF; a field holding a comma, a double quote,
// a line end or leading or trailing blanks is quoted, its quotes doubled. Numbers are written
// with a point as decimal separator whatever the locale: a whole number as it is, any other
// rounded to the table's digits (the result files' digits: a sum carries no float noise) and
// written in the shortest form that reads back as that ("-1234.6", "1.25e-05", "0"); texts as
// they are. No title line.
std::string tableCsv(const ResultTable& table);

// The table as fixed-width text for a table that has no layout of its own: a line of dashes,
// "  " and the title, dashes, the headings, dashes, the rows, (dashes and the totals rows), then
// the notes after two blanks. Every column is right-aligned, two blanks wider than its widest
// heading or cell; the dashes are as long as a row.
std::vector<std::string> tableTextLines(const ResultTable& table);

// A block of cell texts as tab-separated text, the form spreadsheets take from the clipboard:
// cells separated by tabs, rows by "\n" (also after the last row). A tab or line end inside a
// cell becomes a blank.
std::string tableTsv(const std::vector<std::vector<std::string>>& cells);

}  // namespace kavrel
