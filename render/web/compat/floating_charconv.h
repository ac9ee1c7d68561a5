#pragma once
// std::from_chars and std::to_chars for float and double, which the libc++ of Debian's
// emscripten (LLVM 14) does not have yet; the browser build includes this in every file.
// from_chars reads as the standard one does: no leading space or plus sign, no "0x" in the
// general format, the longest number at the start of the text, correctly rounded (musl's
// strtof and strtod, in the C library's one locale, where the decimal point is always '.'),
// result_out_of_range when the value is too large or rounds to zero. Only the decimal formats
// (general, fixed, scientific) are read.
// to_chars writes float as the standard one does: the shortest text that reads back as the same
// value, in scientific notation or the shorter of it and the fixed one (fixed on a tie), or
// scientific with a given precision; it tries each precision with snprintf, which rounds
// correctly, and keeps the first that reads back. to_chars with a format other than scientific
// is an error here: the game writes no other.

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace std {

namespace walker_compat {

template <typename Number, typename Parse>
from_chars_result FromCharsFloating(const char* first, const char* last, Number& value, chars_format format,
                                    Parse parse) {
    const char* at = first;
    if (at != last && *at == '-') ++at;
    const bool hexadecimal = last - at >= 2 && at[0] == '0' && (at[1] == 'x' || at[1] == 'X');
    if (at == last || *at == '+' || *at == ' ' || (*at >= '\t' && *at <= '\r') ||
        (hexadecimal && format != chars_format::hex) || format == chars_format::hex) {
        return {first, errc::invalid_argument};
    }
    const std::string text(first, last);
    char* end = nullptr;
    errno = 0;
    const Number parsed = parse(text.c_str(), &end);
    if (end == text.c_str()) return {first, errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE && (std::isinf(parsed) || parsed == 0)) return {stop, errc::result_out_of_range};
    value = parsed;
    return {stop, errc()};
}

// value in scientific notation with precision digits after the point ("1.25e+03").
inline std::string Scientific(double value, int precision) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*e", precision, value);
    return buffer;
}

inline std::string ShortestScientific(float value) {
    if (!std::isfinite(value)) return Scientific(value, 0);
    for (int precision = 0; precision < 9; ++precision) {
        const std::string text = Scientific(value, precision);
        if (std::strtof(text.c_str(), nullptr) == value) return text;
    }
    return Scientific(value, 8);
}

// The fixed notation of a scientific text's digits.
inline std::string FixedOf(const std::string& scientific) {
    const std::size_t exponentAt = scientific.find('e');
    const bool negative = scientific[0] == '-';
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < exponentAt; ++i) {
        if (scientific[i] != '.') digits += scientific[i];
    }
    const int exponent = std::atoi(scientific.c_str() + exponentAt + 1);
    std::string out = negative ? "-" : "";
    if (exponent < 0) return out + "0." + std::string(std::size_t(-exponent - 1), '0') + digits;
    const auto whole = std::size_t(exponent) + 1;
    if (digits.size() <= whole) return out + digits + std::string(whole - digits.size(), '0');
    return out + digits.substr(0, whole) + "." + digits.substr(whole);
}

inline to_chars_result Put(char* first, char* last, const std::string& text) {
    if (last - first < static_cast<std::ptrdiff_t>(text.size())) return {last, errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), errc()};
}

}  // namespace walker_compat

inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format format = chars_format::general) {
    return walker_compat::FromCharsFloating(first, last, value, format,
                                            [](const char* text, char** end) { return std::strtof(text, end); });
}

inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format format = chars_format::general) {
    return walker_compat::FromCharsFloating(first, last, value, format,
                                            [](const char* text, char** end) { return std::strtod(text, end); });
}

inline to_chars_result to_chars(char* first, char* last, float value) {
    std::string text = walker_compat::ShortestScientific(value);
    if (std::isfinite(value) && value != 0) {
        const std::string fixed = walker_compat::FixedOf(text);
        if (fixed.size() <= text.size()) text = fixed;
    } else if (value == 0) {
        text = std::signbit(value) ? "-0" : "0";
    }
    return walker_compat::Put(first, last, text);
}

inline to_chars_result to_chars(char* first, char* last, float value, chars_format format) {
    if (format != chars_format::scientific) return {last, errc::invalid_argument};  // only the form the game writes
    return walker_compat::Put(first, last, walker_compat::ShortestScientific(value));
}

inline to_chars_result to_chars(char* first, char* last, float value, chars_format format, int precision) {
    if (format != chars_format::scientific) return {last, errc::invalid_argument};  // only the form the game writes
    return walker_compat::Put(first, last, walker_compat::Scientific(value, precision));
}

}  // namespace std
