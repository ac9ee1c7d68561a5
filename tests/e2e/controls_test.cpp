// The keys and the mouse, as scripted headless runs of the real binary: each key rule's script
// must leave its state in the dump (the table, tests/support/key_rules.cpp, is the one the main
// form's in-process test runs too).

#include <gtest/gtest.h>

#include <string>

#include "tests/support/key_rules.h"
#include "tests/support/walker_run.h"

namespace {

class ControlsTest : public ::testing::TestWithParam<KeyRule> {};

TEST_P(ControlsTest, LeavesTheExpectedState) {
    const KeyRule& rule = GetParam();
    const auto run = RunWalker({{"--headless", "--seed", std::to_string(kKeyRuleSeed), "--step-ms",
                                 std::to_string(kKeyRuleStepMs), "--passes", std::to_string(rule.passes)},
                                rule.script});
    ASSERT_EQ(run.exitStatus, 0) << run.errorOutput;
    rule.check(run.dump);
}

INSTANTIATE_TEST_SUITE_P(Scripts, ControlsTest, ::testing::ValuesIn(KeyRules()),
                         [](const ::testing::TestParamInfo<KeyRule>& info) { return std::string(info.param.name); });

}  // namespace
