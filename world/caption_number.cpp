/*
 * Turns a float into caption text in two stages: first a scientific form with at most seven
 * significant digits, then its digits and exponent are taken apart and laid out again in plain or
 * exponent notation. Zero and non-finite values return before that, so the second stage can rely
 * on finding an 'e'. No state is kept between calls.
 */
#include "world/caption_number.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace {

constexpr int kCaptionDigits = 7;  // significant digits of a caption value, at most

// value in scientific notation ("d.ddde+XX"), shortest round trip if that needs no more than
// seven digits, else rounded to seven.
std::string Scientific(float value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    std::string text(buffer, result.ptr);
    const std::size_t exponentAt = text.find('e');
    std::size_t digits = 0;
    for (std::size_t i = 0; i < exponentAt; ++i) digits += (text[i] >= '0' && text[i] <= '9') ? 1 : 0;
    if (digits <= kCaptionDigits) return text;
    // The precision counts digits after the point, so 6 gives seven in all: 16777216 needs eight
    // (1.6777216e+07) and becomes 1.677722e+07.
    result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, kCaptionDigits - 1);
    return std::string(buffer, result.ptr);
}

}  // namespace

std::string CaptionNumber(float value) {
    if (value == 0.0f) return "0";  // -0 too
    if (!std::isfinite(value)) {
        char buffer[16];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        return std::string(buffer, result.ptr);
    }
    const std::string text = Scientific(value);
    const std::size_t exponentAt = text.find('e');
    const bool negative = text[0] == '-';
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < exponentAt; ++i) {
        if (text[i] != '.') digits += text[i];
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    int exponent = 0;
    const std::string_view exponentText(text.data() + exponentAt + 1, text.size() - exponentAt - 1);
    // from_chars accepts a minus sign but not a plus, so a plus has to be skipped.
    const char* first = exponentText.data() + (exponentText.front() == '+' ? 1 : 0);
    std::from_chars(first, exponentText.data() + exponentText.size(), exponent);

    std::string out = negative ? "-" : "";
    if (exponent >= -4 && exponent < kCaptionDigits) {
        if (exponent < 0) {
            // For 0.00015 the digits are "15" and the exponent -4, which puts three zeros after
            // "0.".
            out.append("0.").append(static_cast<std::size_t>(-exponent - 1), '0').append(digits);
        } else {
            const auto whole = static_cast<std::size_t>(exponent) + 1;
            if (digits.size() <= whole) {
                // For 1200 the digits are "12" and whole is 4, so two zeros are put back.
                out.append(digits).append(whole - digits.size(), '0');
            } else {
                out.append(digits, 0, whole).append(1, '.').append(digits, whole);
            }
        }
        return out;
    }
    out.append(digits, 0, 1);
    if (digits.size() > 1) out.append(1, '.').append(digits, 1);
    out += exponent < 0 ? "E-" : "E+";
    const int magnitude = std::abs(exponent);
    // Pads to two digits, as in "1E-07"; a float's decimal exponent never needs three.
    if (magnitude < 10) out += '0';
    out += std::to_string(magnitude);
    return out;
}
