#include "app/data_hash.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>

#include "render/platform/case_insensitive_path.h"
#include "render/platform/file_kind.h"
#include "render/platform_error.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kFnvOffset = 0xcbf29ce484222325ull;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ull;

// The files the game loads from its folder, in the order of their names in lower case.
constexpr std::array<const char*, 11> kLoadedFiles = {
    "desk.txt",           "objects/Golowa.x", "objects/haus1.x", "objects/kub_house.x",  "objects/noga1.x",
    "objects/ruka.x",     "objects/tors.x",   "objects/wood.x",  "textures/derevo1.bmp", "textures/papa.bmp",
    "textures/trawa.bmp",
};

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

// The file the loader would find for name in programFolder (letter case does not matter), or
// nothing when none is there: the loader then says what is wrong.
std::optional<fs::path> Find(const std::string& programFolder, const std::string& name) {
    std::string gamePath = programFolder + "\\" + name;
    std::replace(gamePath.begin() + std::ptrdiff_t(programFolder.size()), gamePath.end(), '/', '\\');
    try {
        return ResolveCaseInsensitive(gamePath, "DataHash");
    } catch (const PlatformError&) {
        return std::nullopt;
    }
}

// Adds the file's size and bytes, read in blocks.
void AddFile(Fnv1a& hash, const fs::path& path) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    std::ifstream file(path, std::ios::binary);
    if (error || !file) throw PlatformError("DataHash: " + ShownPath(path) + ": cannot open the file");
    hash.Add(std::uint64_t(size));
    std::array<char, 64 * 1024> block;
    std::uintmax_t read = 0;  // no more than the size hashed, should the file grow meanwhile
    while (read < size) {
        file.read(block.data(), std::streamsize(std::min<std::uintmax_t>(block.size(), size - read)));
        if (file.gcount() <= 0) break;
        hash.Add(block.data(), static_cast<std::size_t>(file.gcount()));
        read += static_cast<std::uintmax_t>(file.gcount());
    }
    if (file.bad() || read != size) throw PlatformError("DataHash: " + ShownPath(path) + ": cannot read the file");
}

}  // namespace

std::vector<std::string> DataHashFiles() { return {kLoadedFiles.begin(), kLoadedFiles.end()}; }

std::uint64_t DataHash(const std::string& programFolder) {
    Fnv1a hash;
    for (const char* name : kLoadedFiles) {
        const std::optional<fs::path> path = Find(programFolder, name);
        if (!path) continue;
        hash.Add(Lower(name));
        AddFile(hash, *path);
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
