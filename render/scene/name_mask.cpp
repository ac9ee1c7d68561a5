/*
 * Keeps one table from name to number and derives bits from it; the empty name holds number 0 from
 * the start.
 */
#include "render/scene/name_mask.h"

const std::pair<const std::string, std::uint32_t>& NameMask::EntryOf(const std::string& name) {
    // The size is read before insertion, so the first new name gets 1; try_emplace leaves a known
    // name's number alone.
    return *numbers_.try_emplace(name, static_cast<std::uint32_t>(numbers_.size())).first;
}

std::uint64_t NameMask::Of(const std::string& name) {
    if (name.empty()) return BitOf(0);
    return BitOf(EntryOf(name).second);
}

std::uint64_t NameMask::Find(const std::string& name) const {
    if (name.empty()) return BitOf(0);
    const auto it = numbers_.find(name);
    return it == numbers_.end() ? 0 : BitOf(it->second);
}

const std::string& NameMask::Intern(const std::string& name) { return EntryOf(name).first; }
