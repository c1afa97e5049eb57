// Number text of the program: the "%0.4E" style (significant digits, at least three exponent
// digits: 1234.56 -> "1.235E+003"), the "%0.3F" style, "%D", half-to-even rounding, and strict
// conversions from text. Everything here uses a point as decimal separator, whatever the locale:
// it is the form of every file the program reads or writes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kavrel {

// "%0.<digits>E": scientific form with `digits` significant digits in total (one before the
// point), "E", the exponent's sign and at least three exponent digits. digits >= 1.
std::string formatE(double value, int digits);

// "%0.<decimals>F": fixed-point form with `decimals` decimals.
std::string formatF(double value, int decimals);

// Relative difference up to which a written number counts as carrying its value exactly.
inline constexpr double EXACT_TOLERANCE = 1e-12;

// The formatE text when it reads back within EXACT_TOLERANCE * |value| of the value;
// otherwise the same style with the fewest further significant digits that do (at most 17,
// which always reproduce the double). 12345.6 with 4 digits -> "1.23456E+004".
std::string formatEExact(double value, int digits);

// The formatF text when it reads back within EXACT_TOLERANCE * |scale| of the value; otherwise
// the same style with the fewest further decimals that do (at most 30). The scale sets what
// counts as noise: for a component of a unit vector it is 1, so 1e-16 is written "0.000".
std::string formatFExact(double value, int decimals, double scale);

// "%D": signed decimal integer.
std::string formatD(long long value);

// Rounds half-way values to the even neighbour (1.5 -> 2, 2.5 -> 2, -0.5 -> -0).
double roundHalfEven(double value);

// Half-to-even rounding to a 32-bit integer, clamped into the int32 range (NaN gives 0).
std::int32_t roundToInt32(double value);

// Strict conversions: surrounding blanks are allowed, anything else that is not part of the
// number raises EConvertError quoting the text ("'1.2.3' is not a valid floating point value",
// "'x' is not a valid integer value").
double parseDouble(std::string_view text);
int parseInt(std::string_view text);

// The same, returning false instead of raising.
bool tryParseDouble(std::string_view text, double& out);
bool tryParseInt(std::string_view text, int& out);

// "%0.<decimals>F" when that text reads back as `value`; otherwise the shortest fixed-point
// text that does (0.17 with one decimal gives "0.17", 0.2 gives "0.2", 25500 gives "25500.0").
std::string formatFixedExact(double value, int decimals);

}  // namespace kavrel
