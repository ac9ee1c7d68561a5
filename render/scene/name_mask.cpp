#include "render/scene/name_mask.h"

std::unordered_map<std::string, std::uint32_t>& NameMask::Numbers() {
    static std::unordered_map<std::string, std::uint32_t> numbers{{std::string(), 0u}};
    return numbers;
}

std::uint64_t NameMask::Of(const std::string& name) {
    if (name.empty()) return BitOf(0);
    auto& numbers = Numbers();
    const auto [it, added] = numbers.try_emplace(name, static_cast<std::uint32_t>(numbers.size()));
    return BitOf(it->second);
}

std::uint64_t NameMask::Find(const std::string& name) {
    if (name.empty()) return BitOf(0);
    const auto& numbers = Numbers();
    const auto it = numbers.find(name);
    return it == numbers.end() ? 0 : BitOf(it->second);
}
