// The data hash: the same data gives the same value wherever it lies; a change to any file
// the program loads, its name or the set of files gives another; files it does not load do
// not count.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/data_hash.h"

namespace {

namespace fs = std::filesystem;

// Builds small throwaway data folders and checks which changes to them alter the hash, then
// compares the list of hashed files with the data in the build folder. Each call of NewDataFolder
// writes the same contents under a new random name, so two folders differ in their path alone. The
// random generator is static so that later calls go on in its sequence. Each file is written
// through a temporary stream, which closes at the end of its statement, so the files are complete
// when the path is returned.
fs::path NewDataFolder() {
    static std::mt19937_64 random(std::random_device{}());
    const fs::path folder = fs::temp_directory_path() / ("walker-data-hash-" + std::to_string(random()));
    fs::create_directories(folder / "objects");
    fs::create_directories(folder / "textures");
    std::ofstream(folder / "desk.txt") << "1 2 3\n";
    std::ofstream(folder / "objects" / "tors.x") << "xof 0302txt 0032\n";
    std::ofstream(folder / "textures" / "papa.bmp") << "BM....";
    return folder;
}

TEST(DataHashTest, TheSameDataGivesTheSameValueAnywhere) {
    const fs::path a = NewDataFolder(), b = NewDataFolder();
    EXPECT_EQ(DataHash(a.string()), DataHash(b.string()));
    // 64 bits make 16 hex digits, and small values are padded with zeros on the left: 0xab has two
    // digits and gets fourteen zeros.
    EXPECT_EQ(DataHashText(DataHash(a.string())).size(), 16u);
    EXPECT_EQ(DataHashText(0xab), "00000000000000ab");
}

TEST(DataHashTest, EveryChangeToTheLoadedFilesChangesIt) {
    // counts says whether the change must alter the hash; when it is false the hash must stay the
    // same.
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> change;
        bool counts;
    };
    // The gait table case swaps one digit and keeps the length, so a hash of names and sizes alone
    // would miss it; the renamed texture keeps its bytes, so a hash of contents alone would miss
    // that.
    const Case cases[] = {
        {"a byte of the gait table", [](const fs::path& f) { std::ofstream(f / "desk.txt") << "1 2 4\n"; }, true},
        {"a model", [](const fs::path& f) { std::ofstream(f / "objects" / "tors.x", std::ios::app) << " "; }, true},
        {"a renamed texture",
         [](const fs::path& f) { fs::rename(f / "textures" / "papa.bmp", f / "textures" / "papb.bmp"); }, true},
        {"a file added in a subfolder, which the game does not load",
         [](const fs::path& f) {
             fs::create_directories(f / "objects" / "more");
             std::ofstream(f / "objects" / "more" / "a.x") << "";
         },
         false},
        {"a large file beside the models, which the game does not load",
         [](const fs::path& f) {
             // The file has to exist before resize_file can stretch it, here to 2^30 bytes.
             std::ofstream(f / "objects" / "unused.bin").close();
             fs::resize_file(f / "objects" / "unused.bin", 1u << 30);  // sparse: no disk taken
         },
         false},
        {"a removed model", [](const fs::path& f) { fs::remove(f / "objects" / "tors.x"); }, true},
        {"a file the program does not load", [](const fs::path& f) { std::ofstream(f / "notes.txt") << "hello"; },
         false},
        {"a folder's name in other letter case (the loader finds it all the same)",
         [](const fs::path& f) { fs::rename(f / "objects", f / "Objects"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each case keeps the changes from adding up.
        const fs::path folder = NewDataFolder();
        const std::uint64_t before = DataHash(folder.string());
        c.change(folder);
        // One comparison serves both kinds of case: "differs" must equal counts.
        EXPECT_EQ(DataHash(folder.string()) != before, c.counts);
    }
}

// The files hashed are those the program ships, which are those the game loads.
TEST(DataHashTest, CoversEveryFileOfTheProgramsData) {
    std::vector<std::string> shipped;
    const fs::path data = WALKER_BINARY_DIR;
    shipped.push_back("desk.txt");
    // The walk does not descend, so it lists only what lies directly in the two folders, written
    // with a forward slash as DataHashFiles has to give it.
    for (const char* folder : {"objects", "textures"}) {
        for (const auto& entry : fs::directory_iterator(data / folder)) {
            shipped.push_back(std::string(folder) + "/" + entry.path().filename().string());
        }
    }
    std::vector<std::string> hashed = DataHashFiles();
    // A directory walk has no fixed order, so both lists are sorted first. Comparing them whole
    // then shows a missing file, an extra one and one listed twice.
    std::sort(shipped.begin(), shipped.end());
    std::sort(hashed.begin(), hashed.end());
    EXPECT_EQ(hashed, shipped);
}

}  // namespace
