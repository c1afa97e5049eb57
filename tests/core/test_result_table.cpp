// Result tables as values: the frame table's cells and signs, the reactions' totals rows, the
// modes table, sorting (numbers by value, totals last), the CSV text (quoting, units, the result files' digits in
// numbers, a point under a comma locale) and the tab-separated clipboard text.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <locale>

#include "analysis/Reactions.h"
#include "model/Model.h"
#include "opensees/ResultTables.h"

using namespace kavrel;

namespace {

std::vector<std::string> headings(const ResultTable& t) {
    std::vector<std::string> h;
    for (const TableColumn& c : t.columns) h.push_back(columnHeading(c));
    return h;
}

std::vector<double> values(const std::vector<TableCell>& row, std::size_t from) {
    std::vector<double> v;
    for (std::size_t i = from; i < row.size(); ++i) {
        EXPECT_TRUE(row[i].isNumber) << i;
        v.push_back(row[i].value);
    }
    return v;
}

struct CommaPoint : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

}  // namespace

TEST(ResultTable, FrameTableCellsCarryTheEndForcesWithTheTableSigns) {
    Model m;
    BUILD_NEW_FILE(m);
    m.setFrameCount(12);
    auto& F = m.FRAME[12].FF6;
    for (int j = 1; j <= 12; ++j) F[static_cast<std::size_t>(j)] = j * 1000.0 + 0.75;
    m.selectFrame(12);
    const ResultTable t = frameTable(m, "LIVE");
    EXPECT_EQ(t.key, "frames");
    EXPECT_EQ(t.title, "Frame Inter-Force   Load Case: LIVE");
    EXPECT_EQ(headings(t),
              (std::vector<std::string>{"Frame", "End", "P (N)", "V2 (N)", "V3 (N)", "T (N mm)", "M2 (N mm)", "M3 (N mm)"}));
    ASSERT_EQ(t.rows.size(), 2u);
    // End I: -F1, F3, F2, -F4, F6, F5; end J: F7, -F9, -F8, F10, -F12, -F11; full values kept.
    EXPECT_EQ(t.rows[0][0].text, "12");
    EXPECT_EQ(t.rows[0][1].text, "I");
    EXPECT_EQ(values(t.rows[0], 2), (std::vector<double>{-1000.75, 3000.75, 2000.75, -4000.75, 6000.75, 5000.75}));
    EXPECT_EQ(t.rows[1][0].value, 12);   // the end J row carries its frame too
    EXPECT_EQ(t.rows[1][1].text, "J");
    EXPECT_EQ(values(t.rows[1], 2), (std::vector<double>{7000.75, -9000.75, -8000.75, 10000.75, -12000.75, -11000.75}));
    EXPECT_EQ(t.rows[0][2].text, "-1.001E+003");   // shown as the text table shows it
    EXPECT_EQ(t.totalRows, 0u);

    // The text layout shows the same rows.
    const std::vector<std::string> lines = frameTableLines(m);
    EXPECT_EQ(lines[5].substr(12, 15), "    -1.001E+003");
    EXPECT_EQ(lines[6].substr(0, 12), "     _     J");
}

TEST(ResultTable, ReactionTableEndsWithTotalsRowsThatBalance) {
    Model m;
    BUILD_NEW_FILE(m);
    m.setNodeCount(2);
    m.NODE[2].X = 1000;
    m.setLoadCount(1);
    m.LOAD[1].NUM = 2, m.LOAD[1].TY = LOAD_JOINT, m.LOAD[1].LCASE = "DEAD", m.LOAD[1].F3 = -500;
    std::vector<Reaction> r(1);
    r[0].node = 1;
    r[0].R[3] = 500;
    r[0].R[5] = -500000;
    const ResultTable t = reactionTable(m, 1, r, "DEAD");
    EXPECT_EQ(headings(t), (std::vector<std::string>{"Node", "FX (N)", "FY (N)", "FZ (N)", "MX (N mm)", "MY (N mm)", "MZ (N mm)"}));
    ASSERT_EQ(t.rows.size(), 3u);
    EXPECT_EQ(t.totalRows, 2u);
    EXPECT_EQ(t.rows[1][0].text, "Sum of reactions");
    EXPECT_FALSE(t.rows[1][0].isNumber);
    EXPECT_EQ(values(t.rows[1], 1), (std::vector<double>{0, 0, 500, 0, -500000, 0}));
    // The load's moment about the origin: (1000, 0, 0) x (0, 0, -500) = (0, 500000, 0).
    EXPECT_EQ(t.rows[2][0].text, "Sum of loads");
    EXPECT_EQ(values(t.rows[2], 1), (std::vector<double>{0, 0, -500, 0, 500000, 0}));
    EXPECT_EQ(t.notes.size(), 2u);
}

TEST(ResultTable, ModeTableShowsRatiosAsFixedDecimals) {
    ModeSummary s;
    s.K = 1, s.T = 0.5, s.f = 2, s.omega = 4 * std::acos(0.0) * 2;
    s.ratio = {0.8, 0.0, 0.125};
    s.sum = s.ratio;
    const ResultTable t = modeTable({s});
    EXPECT_EQ(headings(t), (std::vector<std::string>{"Mode", "T (s)", "f (Hz)", "omega (rad/s)", "MX", "MY", "MZ", "SumMX",
                                                     "SumMY", "SumMZ"}));
    ASSERT_EQ(t.rows.size(), 1u);
    EXPECT_EQ(t.rows[0][1].text, "5.000E-001");
    EXPECT_EQ(t.rows[0][6].text, "0.1250");
    EXPECT_EQ(t.rows[0][6].value, 0.125);
    EXPECT_EQ(modeTableLines({s})[5].substr(0, 32), "     1   5.000E-001   2.000E+000");
}

TEST(ResultTable, SortsNumbersByValueAndKeepsTotalsLast) {
    ResultTable t;
    t.columns = {{"Node", ""}, {"FZ", "N"}};
    t.rows = {{integerCell(10), numberCell(-5)},   {integerCell(9), numberCell(250)},
              {integerCell(100), numberCell(-5)},  {textCell("x"), numberCell(1e9)},
              {textCell("Sum"), numberCell(-1e9)}, {textCell("Load"), numberCell(1e9)}};
    t.totalRows = 2;
    // Numbers by value (9 < 10 < 100, not as text), then texts; totals stay last.
    EXPECT_EQ(sortedRowOrder(t, 0, false), (std::vector<std::size_t>{1, 0, 2, 3, 4, 5}));
    EXPECT_EQ(sortedRowOrder(t, 0, true), (std::vector<std::size_t>{3, 2, 0, 1, 4, 5}));
    // Ties (-5, -5) keep the table's order both ways.
    EXPECT_EQ(sortedRowOrder(t, 1, false), (std::vector<std::size_t>{0, 2, 1, 3, 4, 5}));
    EXPECT_EQ(sortedRowOrder(t, 1, true), (std::vector<std::size_t>{3, 1, 0, 2, 4, 5}));
    const ResultTable sorted = withRowOrder(t, sortedRowOrder(t, 1, true));
    EXPECT_EQ(sorted.rows[0][0].text, "x");
    EXPECT_EQ(sorted.rows[5][0].text, "Load");
}

TEST(ResultTable, CsvQuotesWhereNeededAndWritesNumbersWithTheResultFilesDigitsAndAPoint) {
    ResultTable t;
    t.columns = {{"Node", ""}, {"UX", "mm"}, {"Note, remark", ""}, {"RZ", "rad"}};
    t.rows = {{integerCell(3), numberCell(-1234.56), textCell("plain"), numberCell(0.1 + 0.2)},
              {integerCell(12), numberCell(-0.0), textCell("say \"hi\""), numberCell(1.25e-5)},
              {textCell("Sum of reactions"), numberCell(1e300), textCell(" padded"), numberCell(123456789012.0)},
              {textCell("two\nlines"), numberCell(2.5, "2.5000"), textCell(""), numberCell(-7)}};
    // Five significant digits, those of the result files; whole numbers as they are.
    const std::string expected =
        "Node,UX (mm),\"Note, remark\",RZ (rad)\r\n"
        "3,-1234.6,plain,0.3\r\n"
        "12,0,\"say \"\"hi\"\"\",1.25e-05\r\n"
        "Sum of reactions,1e+300,\" padded\",123456789012\r\n"
        "\"two\nlines\",2.5,,-7\r\n";
    EXPECT_EQ(tableCsv(t), expected);

    // A locale with a decimal comma changes nothing.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
    const std::string underComma = tableCsv(t);
    std::locale::global(previous);
    EXPECT_EQ(underComma, expected);

    // A short row is filled with empty fields: every record has a field per column.
    t.rows = {{integerCell(5)}};
    EXPECT_EQ(tableCsv(t), "Node,UX (mm),\"Note, remark\",RZ (rad)\r\n5,,,\r\n");
    EXPECT_EQ(sortedRowOrder(t, 3, false), std::vector<std::size_t>{0});

    // An empty table is its heading row.
    t.rows.clear();
    EXPECT_EQ(tableCsv(t), "Node,UX (mm),\"Note, remark\",RZ (rad)\r\n");
}

// Sums and other computed values carry float noise beyond the digits the result files hold
// (0.04401999999907957 for a sum of 4.4020E-002 values): the CSV has the files' digits, five
// for the static results, ten for modes.out. Node numbers and counts stay whole.
TEST(ResultTable, CsvNumbersCarryNoFloatNoise) {
    const struct {
        double value;
        int digits;
        const char* csv;
    } cases[] = {
        {0.04401999999907957, 5, "0.04402"},
        {0.01 + 0.02 + 0.01402, 5, "0.04402"},
        {1.0 / 3.0, 5, "0.33333"},
        {-2.0 / 3.0 * 1e7, 5, "-6666700"},
        {1e-20 / 3.0, 5, "3.3333e-21"},
        {99999.5, 5, "100000"},   // plain decimals where a spreadsheet reads them so
        {2.5e16, 5, "2.5e+16"},
        {123456.0, 5, "123456"},   // whole: a node number or a count
        {-4.0, 5, "-4"},
        {1.0 / 3.0, 10, "0.3333333333"},
        {0.8000000000000002, 10, "0.8"},
    };
    for (const auto& c : cases) {
        ResultTable t;
        t.columns = {{"Sum", "N"}};
        t.digits = c.digits;
        t.rows = {{numberCell(c.value)}};
        EXPECT_EQ(tableCsv(t), std::string("Sum (N)\r\n") + c.csv + "\r\n") << c.value;
    }
    ModeSummary s;
    s.K = 1, s.T = 1.0 / 3.0, s.f = 3, s.omega = 6 * std::acos(-1.0);
    s.ratio = {0.1 + 0.2, 0, 0};
    s.sum = s.ratio;
    const std::string modes = tableCsv(modeTable({s}));
    EXPECT_NE(modes.find("\r\n1,0.3333333333,3,18.84955592,0.3,0,0,0.3,0,0\r\n"), std::string::npos) << modes;
}

TEST(ResultTable, TextLayoutOfATableWithoutOneOfItsOwn) {
    ResultTable t;
    t.title = "Envelope   Load Case: ALL";
    t.columns = {{"Node", ""}, {"UZ", "mm"}};
    t.rows = {{integerCell(7), numberCell(-12.5)}, {integerCell(12), numberCell(0.25)}, {textCell("Max"), numberCell(0.25)}};
    t.totalRows = 1;
    t.notes = {"Max: the largest value"};
    const std::string dashes(27, '-');   // as long as the title line, which is longer than a row (19)
    const std::vector<std::string> expected = {
        dashes,
        "  Envelope   Load Case: ALL",
        dashes,
        "  Node      UZ (mm)",   // columns of 4 + 2 and of 11 ("-1.250E+001") + 2
        dashes,
        "     7  -1.250E+001",
        "    12   2.500E-001",
        dashes,
        "   Max   2.500E-001",
        "  Max: the largest value"};
    EXPECT_EQ(tableTextLines(t), expected);
}

TEST(ResultTable, TsvJoinsCellsByTabsAndRowsByLineEnds) {
    EXPECT_EQ(tableTsv({{"12", "I", "-1.000E+003"}, {"", "J", "a\tb\nc"}}), "12\tI\t-1.000E+003\n\tJ\ta b c\n");
    EXPECT_EQ(tableTsv({}), "");
}
