#pragma once
// NameMask: the bit that stands for a frame name in a summary of the names a subtree holds (a
// 64-bit mask, the union of its frames' bits), and the one copy of each name that the frames
// of one root refer to. Names are numbered in the order they are first given to a frame, the
// empty name first; the first 64 names each have a bit of their own, later ones share bits
// with earlier ones. A summary therefore never misses a name its subtree holds, and with more
// than 64 names it may claim one that it does not. Each root keeps one (in its RootContext);
// used from the game's one thread.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>

class NameMask {
public:
    // The bit of name, numbering it first when it is new.
    std::uint64_t Of(const std::string& name);
    // The bit of name, or 0 when no frame has ever had that name.
    std::uint64_t Find(const std::string& name) const;
    // The table's own copy of name (numbering it first when it is new): one copy per name for
    // as long as the table lives, which every frame of that name refers to.
    const std::string& Intern(const std::string& name);

private:
    // The table's entry of name, numbering it first when it is new.
    const std::pair<const std::string, std::uint32_t>& EntryOf(const std::string& name);
    static std::uint64_t BitOf(std::uint32_t number) { return std::uint64_t(1) << (number % 64u); }

    // A node container: the entries, and so the names the frames point to, never move.
    std::unordered_map<std::string, std::uint32_t> numbers_{{std::string(), 0u}};
};
