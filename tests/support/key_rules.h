#pragma once
// The key rules: the keys and the mouse as short scripts, each with the state it must leave in
// the dump. One table, run by the main form's in-process test (tests/app) and by the real
// binary's (tests/e2e): a script leaves the same state either way. Both runs are headless on
// the seed kKeyRuleSeed with a virtual clock of 16 ms a pass, so Timer1 (walking) and Timer2
// (the mouse look) fire once in every pass after the one that enabled them.

#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

#include <nlohmann/json.hpp>

struct KeyRule {
    const char* name;
    const char* script;
    int passes;
    std::function<void(const nlohmann::json& dump)> check;
};

inline constexpr std::uint64_t kKeyRuleSeed = 2;
inline constexpr int kKeyRuleStepMs = 16;

const std::vector<KeyRule>& KeyRules();

inline void PrintTo(const KeyRule& rule, std::ostream* out) { *out << rule.name; }
