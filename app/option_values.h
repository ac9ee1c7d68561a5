#pragma once
// Option values that the command line checks itself, so that a refusal says in plain words
// what is accepted: "--passes must be a whole number from 1 to 2147483647 (not '-1')".
// A whole number is decimal digits only: no sign, no fraction, no exponent, no spaces.
// Refusals are CLI::ValidationError, which CommandLine::Parse reports with the usage hint.

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include <CLI/CLI.hpp>

#include "render/printable_text.h"

// The words of a refusal: "<option> must be a whole number from <min> to <max> (not '<text>')".
std::string WholeNumberRefusal(std::string_view option, std::uint64_t min, std::uint64_t max, std::string_view text);

// text read as a whole number from min to max (0 <= min <= max); throws CLI::ValidationError otherwise.
template <typename Number>
Number ParseWholeNumber(std::string_view option, std::string_view text, Number min, Number max) {
    static_assert(std::is_integral_v<Number>);
    std::uint64_t value = 0;
    const bool digitsOnly = !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
    const auto read = std::from_chars(text.data(), text.data() + text.size(), value);
    const bool whole = digitsOnly && read.ec == std::errc() && read.ptr == text.data() + text.size();
    if (!whole || value < std::uint64_t(min) || value > std::uint64_t(max)) {
        throw CLI::ValidationError(WholeNumberRefusal(option, std::uint64_t(min), std::uint64_t(max), text));
    }
    return static_cast<Number>(value);
}

// Adds the option name to app, its value a whole number from min to max stored in target
// (a Number or a std::optional<Number>); given twice, the last one counts.
template <typename Number, typename Target>
CLI::Option* AddWholeNumberOption(CLI::App& app, const std::string& name, Target& target, Number min, Number max,
                                  const std::string& description) {
    CLI::Option* option = app.add_option(
        name,
        [name, &target, min, max](const CLI::results_t& values) {
            target = ParseWholeNumber<Number>(name, values.back(), min, max);
            return true;
        },
        description + " (" + std::to_string(min) + " to " + std::to_string(max) + ")");
    option->type_name("N")->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    return option;
}

// Adds the option name to app, its value a file name stored in target; an empty name is refused.
CLI::Option* AddFileOption(CLI::App& app, const std::string& name, std::string& target, const std::string& description);
