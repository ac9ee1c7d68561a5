/*
 * Maps the presentation settings to their words and back, searching one table per enum in both
 * directions. A value added to either enum needs a row here: without it NameOf gives "?" and the
 * word is not recognised.
 */
#include "render/platform/present_way.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<PresentWay, std::string_view>, 5> kWays = {{
    {PresentWay::Auto, "auto"},
    {PresentWay::Gl, "gl"},
    {PresentWay::Gles, "gles"},
    {PresentWay::Software, "software"},
    {PresentWay::Surface, "surface"},
}};
constexpr std::array<std::pair<PresentFilter, std::string_view>, 3> kFilters = {{
    {PresentFilter::Auto, "auto"},
    {PresentFilter::Nearest, "nearest"},
    {PresentFilter::Linear, "linear"},
}};

template <typename Table, typename Value>
std::string_view Find(const Table& table, Value value) {
    for (const auto& [v, name] : table) {
        if (v == value) return name;
    }
    return "?";
}

// Value stands first so that a caller names only it and Table is deduced. The match is exact and
// case-sensitive: "gl" is found, "GL" gives nullopt.
template <typename Value, typename Table>
std::optional<Value> Named(const Table& table, std::string_view name) {
    for (const auto& [v, n] : table) {
        if (n == name) return v;
    }
    return std::nullopt;
}

}  // namespace

std::string_view NameOf(PresentWay way) { return Find(kWays, way); }
std::string_view NameOf(PresentFilter filter) { return Find(kFilters, filter); }
std::optional<PresentWay> PresentWayNamed(std::string_view name) { return Named<PresentWay>(kWays, name); }
std::optional<PresentFilter> PresentFilterNamed(std::string_view name) { return Named<PresentFilter>(kFilters, name); }
