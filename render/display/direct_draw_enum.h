#pragma once
// DirectDrawEnum: the list of display drivers, counted from 1. Entry 1 is always the primary
// display ("Primary Display Driver", GUID the empty text); further entries are further displays.

#include <string>
#include <vector>

#include "render/platform_error.h"

struct DriverEntry {
    std::string description;  // shown in the driver dialog's combo box
    std::string name;         // shown in the driver dialog's text box
    std::string guid;         // passed to DirectDrawCreate; "" selects the primary display
};

class DirectDrawEnum {
public:
    explicit DirectDrawEnum(std::vector<DriverEntry> entries) : entries_(std::move(entries)) {}

    int GetCount() const { return static_cast<int>(entries_.size()); }
    // 1 <= i <= GetCount(); otherwise throws PlatformError naming the index.
    const std::string& GetDescription(int i) const { return At(i, "GetDescription").description; }
    const std::string& GetName(int i) const { return At(i, "GetName").name; }
    const std::string& GetGuid(int i) const { return At(i, "GetGuid").guid; }

private:
    const DriverEntry& At(int i, const char* call) const {
        if (i < 1 || i > GetCount()) {
            throw PlatformError("DirectDrawEnum." + std::string(call) + ": index " + std::to_string(i) +
                                " is outside 1.." + std::to_string(GetCount()));
        }
        return entries_[static_cast<std::size_t>(i - 1)];
    }

    std::vector<DriverEntry> entries_;
};
