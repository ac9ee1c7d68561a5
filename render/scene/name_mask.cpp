#include "render/scene/name_mask.h"

std::unordered_map<std::string, std::uint32_t>& NameMask::Numbers() {
    // Never destroyed: frames held until the program's end still refer to their names.
    static auto* numbers = new std::unordered_map<std::string, std::uint32_t>{{std::string(), 0u}};
    return *numbers;
}

const std::pair<const std::string, std::uint32_t>& NameMask::EntryOf(const std::string& name) {
    auto& numbers = Numbers();
    return *numbers.try_emplace(name, static_cast<std::uint32_t>(numbers.size())).first;
}

std::uint64_t NameMask::Of(const std::string& name) {
    if (name.empty()) return BitOf(0);
    return BitOf(EntryOf(name).second);
}

std::uint64_t NameMask::Find(const std::string& name) {
    if (name.empty()) return BitOf(0);
    const auto& numbers = Numbers();
    const auto it = numbers.find(name);
    return it == numbers.end() ? 0 : BitOf(it->second);
}

const std::string& NameMask::Intern(const std::string& name) { return EntryOf(name).first; }
