/*
 * Words the refusals for whole-number options and registers file-name options, whose values are
 * checked during parsing.
 */
#include "app/option_values.h"

std::string WholeNumberRefusal(std::string_view option, std::uint64_t min, std::uint64_t max, std::string_view text) {
    return std::string(option) + " must be a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
           " (not '" + PrintableText(text, 40) + "')";
}

CLI::Option* AddFileOption(CLI::App& app, const std::string& name, std::string& target, const std::string& description) {
    // The app keeps this callback until it parses, so target must still exist then; name is
    // copied.
    CLI::Option* option = app.add_option(
        name,
        [name, &target](const CLI::results_t& values) {
            if (values.back().empty()) throw CLI::ValidationError(name + " needs a file name (it was given '')");
            target = values.back();
            return true;
        },
        description);
    // A repeated option is no error: of two names the second is stored.
    option->type_name("FILE")->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    return option;
}
