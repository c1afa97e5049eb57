// Number formats and conversions; see NumberFormat.h.
#include "base/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "base/Errors.h"

namespace kavrel {

namespace {

std::string nonFinite(double v) {
    if (std::isnan(v)) return "NAN";
    return v < 0 ? "-INF" : "INF";
}

std::string_view trimBlanks(std::string_view s) {
    const auto isBlank = [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
    };
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

std::string formatE(double value, int digits) {
    if (!std::isfinite(value)) return nonFinite(value);
    if (digits < 1) digits = 1;
    if (digits > 18) digits = 18;
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific,
                             digits - 1);
    std::string text(buf, res.ptr);
    // text is like "-1.235e+03"; rebuild the exponent with at least three digits.
    const auto e = text.find('e');
    std::string mantissa = text.substr(0, e);
    const char sign = text[e + 1];
    std::string exponent = text.substr(e + 2);
    while (exponent.size() < 3) exponent.insert(exponent.begin(), '0');
    if (value == 0.0 || mantissa.find_first_not_of("-0.") == std::string::npos) {
        // Zero is written without a sign and with a positive exponent.
        if (!mantissa.empty() && mantissa[0] == '-') mantissa.erase(0, 1);
        return mantissa + "E+000";
    }
    return mantissa + "E" + (sign == '-' ? "-" : "+") + exponent;
}

std::string formatF(double value, int decimals) {
    if (!std::isfinite(value)) return nonFinite(value);
    if (decimals < 0) decimals = 0;
    if (decimals > 30) decimals = 30;
    char buf[400];
    auto res =
        std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    std::string text(buf, res.ptr);
    // A value that rounds to zero is written without a sign.
    if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
    return text;
}

namespace {
// Whether `text` reads back within `tolerance` of `value`.
bool readsBackAs(const std::string& text, double value, double tolerance) {
    double back = 0;
    return tryParseDouble(text, back) && std::fabs(back - value) <= tolerance;
}
}  // namespace

std::string formatEExact(double value, int digits) {
    digits = std::max(digits, 1);
    if (!std::isfinite(value)) return formatE(value, digits);
    const double tolerance = EXACT_TOLERANCE * std::fabs(value);
    for (int d = digits; d < 17; ++d) {
        std::string text = formatE(value, d);
        if (readsBackAs(text, value, tolerance)) return text;
    }
    return formatE(value, std::max(digits, 17));
}

std::string formatFExact(double value, int decimals, double scale) {
    decimals = std::max(decimals, 0);
    if (!std::isfinite(value)) return formatF(value, decimals);
    const double tolerance = EXACT_TOLERANCE * std::fabs(scale);
    for (int d = decimals; d < 30; ++d) {
        std::string text = formatF(value, d);
        if (readsBackAs(text, value, tolerance)) return text;
    }
    return formatF(value, std::max(decimals, 30));
}

std::string formatD(long long value) { return std::to_string(value); }

double roundHalfEven(double value) {
    if (!std::isfinite(value)) return value;
    const double r = std::round(value);  // half away from zero
    if (std::fabs(value - std::trunc(value)) == 0.5) return 2.0 * std::round(value / 2.0);
    return r;
}

std::int32_t roundToInt32(double value) {
    if (std::isnan(value)) return 0;
    const double r = roundHalfEven(value);
    if (r >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (r <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(r);
}

bool tryParseDouble(std::string_view text, double& out) {
    std::string_view s = trimBlanks(text);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty() || s.front() == '+') return false;
    // Only plain decimal numbers: no "inf", "nan" or hexadecimal forms.
    for (char c : s) {
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return false;
    }
    double v = 0;
    auto res = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range && res.ptr == s.data() + s.size()) {
        // Underflow gives zero; overflow is not a usable number.
        const auto e = s.find_first_of("eE");
        if (e == std::string_view::npos || e + 1 >= s.size() || s[e + 1] != '-') return false;
        out = s.front() == '-' ? -0.0 : 0.0;
        return true;
    }
    if (res.ec != std::errc() || res.ptr != s.data() + s.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool tryParseInt(std::string_view text, int& out) {
    std::string_view s = trimBlanks(text);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty() || s.front() == '+') return false;
    int v = 0;
    auto res = std::from_chars(s.data(), s.data() + s.size(), v, 10);
    if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return false;
    out = v;
    return true;
}

double parseDouble(std::string_view text) {
    double v = 0;
    if (!tryParseDouble(text, v))
        throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
    return v;
}

int parseInt(std::string_view text) {
    int v = 0;
    if (!tryParseInt(text, v))
        throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
    return v;
}

std::string formatFixedExact(double value, int decimals) {
    std::string text = formatF(value, decimals);
    double back = 0;
    if (!std::isfinite(value) || (tryParseDouble(text, back) && back == value)) return text;
    char buf[512];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    return std::string(buf, res.ptr);
}

}  // namespace kavrel
