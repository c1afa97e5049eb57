// Number text of files and tables: formats, rounding and strict conversion.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

#include "base/NumberFormat.h"
#include "base/Errors.h"

using namespace kavrel;

TEST(NumberFormat, ScientificWithSignificantDigits) {
    struct Case {
        double v;
        int digits;
        const char* text;
    };
    const Case cases[] = {
        {1234.56, 4, "1.235E+003"},  {10000, 4, "1.000E+004"},    {-0.000123456, 4, "-1.235E-004"},
        {0, 4, "0.000E+000"},        {-0.0, 5, "0.0000E+000"},    {1, 5, "1.0000E+000"},
        {9.99996, 5, "1.0000E+001"}, {1e-300, 5, "1.0000E-300"},  {2.5e123, 1, "2E+123"},
        {-1.5, 5, "-1.5000E+000"},   {123456789, 5, "1.2346E+008"}, {0.1, 5, "1.0000E-001"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatE(c.v, c.digits), c.text) << c.v;
}

TEST(NumberFormat, FixedAndInteger) {
    EXPECT_EQ(formatF(3.14159, 3), "3.142");
    EXPECT_EQ(formatF(-2, 3), "-2.000");
    EXPECT_EQ(formatF(-0.0004, 3), "0.000");
    EXPECT_EQ(formatF(1e6, 0), "1000000");
    EXPECT_EQ(formatF(0.0625, 3), "0.062");   // exact binary tie rounds to even
    EXPECT_EQ(formatD(-42), "-42");
    EXPECT_EQ(formatD(0), "0");
}

TEST(NumberFormat, FilesUseAPointWhateverTheLocale) {
    // A comma locale, where one exists, must not change file text.
    const char* old = std::setlocale(LC_ALL, nullptr);
    const std::string saved = old ? old : "C";
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") || std::setlocale(LC_ALL, "fr_FR.UTF-8")) {
        EXPECT_EQ(formatE(1234.56, 4), "1.235E+003");
        EXPECT_EQ(formatF(0.5, 3), "0.500");
        EXPECT_EQ(parseDouble("2.5"), 2.5);
    }
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(NumberFormat, RoundingHalfToEven) {
    const double cases[][2] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2},
                               {2.4999, 2}, {2.5001, 3}, {1e15 + 0.5, 1e15}, {7, 7}};
    for (const auto& c : cases) EXPECT_EQ(roundHalfEven(c[0]), c[1]) << c[0];
    EXPECT_EQ(roundToInt32(1e12), 2147483647);
    EXPECT_EQ(roundToInt32(-1e12), -2147483647 - 1);
    EXPECT_EQ(roundToInt32(NAN), 0);
    EXPECT_EQ(roundToInt32(-3.5), -4);
}

TEST(NumberFormat, StrictConversions) {
    EXPECT_EQ(parseDouble(" 1.5E3 "), 1500.0);
    EXPECT_EQ(parseDouble("+2"), 2.0);
    EXPECT_EQ(parseDouble("-.5"), -0.5);
    EXPECT_EQ(parseDouble("1e-400"), 0.0);
    EXPECT_EQ(parseInt(" -17"), -17);
    for (const char* bad : {"1.2.3", "", "abc", "1,5", "inf", "nan", "0x10", "1e999", "++1", "1 2"}) {
        try {
            parseDouble(bad);
            ADD_FAILURE() << bad;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.what(), "'" + std::string(bad) + "' is not a valid floating point value");
        }
    }
    for (const char* bad : {"1.0", "x", "99999999999", ""}) {
        try {
            parseInt(bad);
            ADD_FAILURE() << bad;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.what(), "'" + std::string(bad) + "' is not a valid integer value");
        }
    }
}
