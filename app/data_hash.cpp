/*
 * Condenses the game data in a folder into one 64-bit number. DataFiles lists the files, DataHash
 * sorts them and feeds the lower-case name, size and bytes of each into a single Fnv1a, and
 * DataHashText writes the result as text. The running value depends on all that was added before,
 * so a change to the order or form of the Add calls changes the fingerprint.
 */
#include "app/data_hash.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "render/platform_error.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kFnvOffset = 0xcbf29ce484222325ull;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ull;

class Fnv1a {
public:
    void Add(const char* bytes, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            // Through unsigned char, since a signed char holding 0xFF would widen to 64 one bits
            // and disturb the upper bytes too.
            value_ ^= static_cast<unsigned char>(bytes[i]);
            value_ *= kFnvPrime;
        }
    }
    // The zero byte marks where the text ends, so "ab" then "c" differs from "a" then "bc".
    void Add(const std::string& text) { Add(text.data(), text.size() + 1); }  // with its terminator
    void Add(std::uint64_t number) {
        std::array<char, 8> bytes{};
        // Lowest byte first, whatever the machine's own byte order: 258 goes in as 2, 1 and six
        // zeros.
        for (int i = 0; i < 8; ++i) bytes[i] = static_cast<char>((number >> (8 * i)) & 0xFF);
        Add(bytes.data(), bytes.size());
    }
    std::uint64_t Value() const { return value_; }

private:
    std::uint64_t value_ = kFnvOffset;
};

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The data files in folder, relative to it, with '/' between the parts, as they lie on disk.
// Throws filesystem_error naming the path it could not list.
std::vector<std::string> DataFiles(const fs::path& folder) {
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = Lower(entry.path().filename().string());
        if (name == "desk.txt" && entry.is_regular_file()) {
            files.push_back(entry.path().filename().string());
        } else if ((name == "objects" || name == "textures") && entry.is_directory()) {
            for (const auto& inner : fs::recursive_directory_iterator(entry.path())) {
                if (inner.is_regular_file()) files.push_back(fs::relative(inner.path(), folder).generic_string());
            }
        }
    }
    return files;
}

}  // namespace

std::uint64_t DataHash(const std::string& programFolder) {
    // In the order of the names in lower case, which is what the loader matches them by.
    std::vector<std::pair<std::string, std::string>> files;  // (lower-case name, name on disk)
    for (const std::string& name : DataFiles(programFolder)) files.emplace_back(Lower(name), name);
    // Directory listings come in no fixed order, so the sort makes the value repeatable. Names
    // that differ only in case are ordered by the name on disk.
    std::sort(files.begin(), files.end());
    Fnv1a hash;
    for (const auto& [name, onDisk] : files) {
        const fs::path path = fs::path(programFolder) / onDisk;
        std::ifstream file(path, std::ios::binary);
        if (!file) throw PlatformError("DataHash: " + path.string() + ": cannot open the file");
        const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (file.bad()) throw PlatformError("DataHash: " + path.string() + ": cannot read the file");
        hash.Add(name);
        // The size ahead of the bytes keeps them apart from the next file's name; an empty file
        // still counts through its name and size.
        hash.Add(std::uint64_t(bytes.size()));
        hash.Add(bytes.data(), bytes.size());
    }
    return hash.Value();
}

std::string DataHashText(std::uint64_t hash) {
    // Room for sixteen digits and the terminator; small values are padded, so 255 gives
    // 00000000000000ff.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}
