// The command line: what each option accepts, and the plain words of a refusal.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"
#include "render/platform_error.h"

namespace {

using ::testing::HasSubstr;

// Feeds argument lists to the parser in-process and checks either the values it gives back or the
// wording of its refusal. ParseArguments puts a program name in front, since the parser gets an
// argv whose first entry is that name. The char pointers are taken only after this insert, which
// may move the strings, and they point into the function's own copy, so they hold only until it
// returns. RefusalOf goes through the same path and turns a PlatformError into its text, which
// lets the refusal tests compare plain strings.
std::optional<CommandLine> ParseArguments(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "walker");
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    return CommandLine::Parse(static_cast<int>(argv.size()), argv.data());
}

// The refusal's text, or "" when the arguments were accepted.
std::string RefusalOf(const std::vector<std::string>& arguments) {
    // Only PlatformError counts as a refusal: an exception of another type passes through and
    // fails the calling test.
    try {
        ParseArguments(arguments);
        return "";
    } catch (const PlatformError& error) {
        return error.what();
    }
}

TEST(CommandLineTest, NumbersAtTheEdgesOfTheirRangesAreAccepted) {
    const auto lowest = ParseArguments({"--passes", "1", "--step-ms", "1", "--seed", "0", "--stats-from", "1"});
    ASSERT_TRUE(lowest);
    EXPECT_EQ(lowest->statsFrom, 1);
    EXPECT_EQ(lowest->passes, 1);
    EXPECT_EQ(lowest->stepMs, 1);
    EXPECT_EQ(lowest->seed, 0u);
    // The largest values of a signed 32-bit and an unsigned 64-bit number, 2^31 - 1 and 2^64 - 1:
    // a parser going through a narrower type or a double would not give them all back exactly.
    const auto highest =
        ParseArguments({"--passes", "2147483647", "--step-ms", "1000", "--seed", "18446744073709551615"});
    ASSERT_TRUE(highest);
    EXPECT_EQ(highest->passes, 2147483647);
    EXPECT_EQ(highest->stepMs, 1000);
    EXPECT_EQ(highest->seed, 18446744073709551615u);
    // Both spellings, "--passes=30" and "--passes 40", are taken, and naming an option twice is no
    // refusal.
    const auto given = ParseArguments({"--passes=30", "--script", "walk.txt", "--passes", "40"});
    ASSERT_TRUE(given);
    EXPECT_EQ(given->passes, 40);  // the last one counts
    EXPECT_EQ(given->script, "walk.txt");
    // With no arguments passes and seed stay unset, so "not given" can be told from a number,
    // while stepMs has a default.
    const auto none = ParseArguments({});
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->passes);
    EXPECT_FALSE(none->seed);
    EXPECT_EQ(none->stepMs, 16);
}

TEST(CommandLineTest, ValuesOutOfRangeAreRefusedWithTheRangeInPlainWords) {
    struct Case {
        std::vector<std::string> arguments;
        std::string expected;
    };
    const std::string passes = "--passes must be a whole number from 1 to 2147483647";
    const std::string seed = "--seed must be a whole number from 0 to 18446744073709551615";
    const std::string step = "--step-ms must be a whole number from 1 to 1000";
    // Each expected text is a fragment of the refusal. The numbers lie just past an edge (0,
    // 2147483648, 1001) or far past it, and the others, such as "2.5", "1e3" or " 5", must be
    // refused whole instead of being read up to the first odd character.
    const Case cases[] = {
        {{"--passes", "0"}, passes + " (not '0')"},
        {{"--passes", "-1"}, passes + " (not '-1')"},
        {{"--passes", "2147483648"}, passes},
        {{"--passes", "99999999999999999999"}, passes},
        {{"--passes", "2.5"}, passes},
        {{"--passes", "1e3"}, passes},
        {{"--passes", " 5"}, passes},
        {{"--passes", "0x10"}, passes},
        {{"--passes", "zero"}, passes + " (not 'zero')"},
        {{"--passes="}, "--passes: 1 required N missing"},
        {{"--seed", "-1"}, seed + " (not '-1')"},
        {{"--seed", "99999999999999999999"}, seed},
        {{"--seed", "18446744073709551616"}, seed},
        {{"--step-ms", "0"}, step},
        {{"--step-ms", "1001"}, step},
        {{"--step-ms", "-16"}, step},
        {{"--stats-from", "0"}, "--stats-from must be a whole number from 1 to 2147483647 (not '0')"},
        {{"--passes", "1\x1b[2J"}, "(not '1\\x1B[2J')"},
        {{"--script", ""}, "--script needs a file name"},
        {{"--screenshot", ""}, "--screenshot needs a file name"},
        {{"--dump", ""}, "--dump needs a file name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const std::string refusal = RefusalOf(c.arguments);
        EXPECT_THAT(refusal, HasSubstr(c.expected));
        EXPECT_THAT(refusal, HasSubstr("see walker --help"));
        // The largest double prints with this exponent, so finding it would mean that a
        // floating-point limit had slipped into the range shown to the user.
        EXPECT_EQ(refusal.find("e+308"), std::string::npos) << refusal;
        EXPECT_EQ(refusal.find('\x1b'), std::string::npos) << "a control byte reaches the terminal";
    }
}

TEST(CommandLineTest, AnUnknownArgumentIsShownWithoutItsControlBytes) {
    // The byte 7 must come out as the four printable characters \x07, with the readable part of
    // the argument kept in front of it.
    const std::string refusal = RefusalOf({"--colour\x07"});
    EXPECT_THAT(refusal, HasSubstr("--colour\\x07"));
    EXPECT_EQ(refusal.find('\x07'), std::string::npos);
}

}  // namespace
