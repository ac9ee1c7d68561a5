// Finding the game's files regardless of letter case and backslashes, and the model cache
// built on it, in a temporary folder of mixed-case names.

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "render/model/model_cache.h"
#include "render/platform/case_insensitive_path.h"
#include "render/platform_error.h"

namespace fs = std::filesystem;

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// The smallest content the tests need: one mesh named Tri with three vertices and a single face
// 0,1,2. The cache tests check that name and the face count, so a change here has to be carried
// over to them.
const std::string kTriangle = "xof 0302txt 0032\nMesh Tri { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }\n";

// Replaces whatever the file held, which lets a test change a file between two loads. ASSERT_TRUE
// needs a function returning void and leaves only this helper, so the calling test runs on after a
// failed write.
void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    ASSERT_TRUE(out.good()) << path;
}

// A fresh folder per test (no test sees the files another one wrote):
//   Objects/Tors.x, Objects/ruka.X, textures/PAPA.bmp, dup/a.x, dup/A.x, dup/B.x, dup/b.X
class CaseInsensitivePathTest : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        // The process id keeps test programs running side by side apart, the counter keeps the
        // tests of one process apart.
        root_ = fs::temp_directory_path() /
                ("walker_path_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        fs::remove_all(root_);
        fs::create_directories(root_ / "Objects");
        fs::create_directories(root_ / "textures");
        fs::create_directories(root_ / "dup");
        WriteFile(root_ / "Objects" / "Tors.x", kTriangle);
        WriteFile(root_ / "Objects" / "ruka.X", kTriangle);
        WriteFile(root_ / "textures" / "PAPA.bmp", "BM");
        // Four separate files exist only where the file system tells letter case apart; elsewhere
        // a.x and A.x would be one file and the preference test would have nothing to choose from.
        for (const char* name : {"a.x", "A.x", "B.x", "b.X"}) WriteFile(root_ / "dup" / name, kTriangle);
    }
    void TearDown() override { fs::remove_all(root_); }

    // The program folder followed by the game's text, as the game builds its paths.
    std::string Game(const std::string& text) const { return root_.string() + text; }

    // The message of the PlatformError that resolving path throws ("" when it does not).
    static std::string ResolveError(const std::string& path) {
        try {
            ResolveCaseInsensitive(path, "Root.LoadTexture");
        } catch (const PlatformError& error) {
            return error.what();
        }
        return "";
    }

    fs::path root_;
};

TEST_F(CaseInsensitivePathTest, FindsTheFileWhateverTheCaseAndSeparators) {
    const fs::path tors = root_ / "Objects" / "Tors.x";
    EXPECT_EQ(ResolveCaseInsensitive(Game("\\Objects\\tors.x"), "c"), tors);
    EXPECT_EQ(ResolveCaseInsensitive(Game("\\objects\\tors.x"), "c"), tors);
    EXPECT_EQ(ResolveCaseInsensitive(Game("\\OBJECTS\\TORS.X"), "c"), tors);
    // Runs of separators, even mixed ones, count as one, so this still names just Objects and
    // Tors.x below the root.
    EXPECT_EQ(ResolveCaseInsensitive(Game("\\\\objects//\\Tors.x"), "c"), tors);
    EXPECT_EQ(ResolveCaseInsensitive(Game("/Objects/Tors.x"), "c"), tors);
    EXPECT_EQ(ResolveCaseInsensitive(Game("\\objects\\ruka.x"), "c"), root_ / "Objects" / "ruka.X");
    EXPECT_EQ(ResolveCaseInsensitive(Game("\\textures\\papa.bmp"), "c"), root_ / "textures" / "PAPA.bmp");
}

TEST_F(CaseInsensitivePathTest, PrefersTheExactNameThenTheFirstInByteOrder) {
    // a.x and A.x both match without regard to case, so these two lines show that an exact name
    // wins over byte order, which alone would give A.x for both.
    EXPECT_EQ(ResolveCaseInsensitive(Game("\\dup\\a.x"), "c"), root_ / "dup" / "a.x");
    EXPECT_EQ(ResolveCaseInsensitive(Game("\\dup\\A.x"), "c"), root_ / "dup" / "A.x");
    // Neither "A.X" nor "b.x" exists as written: the first of the matches in byte order.
    EXPECT_EQ(ResolveCaseInsensitive(Game("\\dup\\A.X"), "c"), root_ / "dup" / "A.x");
    // B.x and b.X both match; 'B' is 0x42 and 'b' is 0x62, so B.x comes first.
    EXPECT_EQ(ResolveCaseInsensitive(Game("\\dup\\b.x"), "c"), root_ / "dup" / "B.x");
}

// A message shows the path as far as it was found, with '/' throughout, and says what is there.
TEST_F(CaseInsensitivePathTest, NamesTheCallThePathAndWhatIsThereWhenNothingFits) {
    struct Case {
        const char* name;
        std::string path;
        std::string shown;
        const char* reason;
    };
    const std::string root = root_.string();
    // The folder carries a model's extension, so only its type, not its name, can give it away.
    fs::create_directories(root_ / "Objects" / "Nested.x");
    fs::create_symlink("loop.x", root_ / "Objects" / "loop.x");
    fs::create_symlink("gone.x", root_ / "Objects" / "dangling.x");
    // Opening a pipe for reading waits until someone opens it for writing, so a resolver that
    // opened the file to find out what it is would hang here.
    ASSERT_EQ(::mkfifo((root_ / "Objects" / "pipe.x").c_str(), 0600), 0);
    // In the shown column the parts that were found take their spelling from the disk and the rest
    // stays as asked: objects/nope.x becomes Objects/nope.x, while models/tors.x keeps both parts
    // because the search already stops at the first.
    const std::vector<Case> cases = {
        {"missing file", Game("\\objects\\nope.x"), root + "/Objects/nope.x", "no such file (nothing named 'nope.x'"},
        {"missing folder", Game("\\models\\tors.x"), root + "/models/tors.x", "no such file"},
        {"a file used as a folder", Game("\\objects\\tors.x\\more.x"), root + "/Objects/Tors.x/more.x",
         "is not a folder"},
        {"a folder", Game("\\OBJECTS"), root + "/Objects", "is a folder, not a file"},
        {"a folder found by case", Game("\\objects\\nested.X"), root + "/Objects/Nested.x", "is a folder, not a file"},
        {"a loop of links", Game("\\objects\\LOOP.x"), root + "/Objects/loop.x", "is a loop of symbolic links"},
        {"a link to nothing", Game("\\objects\\dangling.x"), root + "/Objects/dangling.x",
         "is a symbolic link to 'gone.x', which does not exist"},
        {"a named pipe", Game("\\objects\\pipe.x"), root + "/Objects/pipe.x", "is a named pipe (FIFO), not a file"},
        {"a device", "/dev/null", "/dev/null", "is a character device, not a file"},
        {"a name with a control byte", Game("\\objects\\bad\x1b.x"), root + "/Objects/bad\\x1B.x", "no such file"},
        {"empty", "", "", "no such file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string message = ResolveError(c.path);
        EXPECT_THAT(message, StartsWith("Root.LoadTexture: " + c.shown + ": "));
        EXPECT_THAT(message, HasSubstr(c.reason));
        // A backslash may appear only as the start of the escape for the control byte; in the
        // other cases find has to give npos. The std::string makes this a comparison of text and
        // not of pointers.
        EXPECT_EQ(message.find('\\'),
                  c.name == std::string("a name with a control byte") ? message.find("\\x1B") : std::string::npos);
    }
}

TEST_F(CaseInsensitivePathTest, CacheGivesTheSameModelForEverySpellingOfThePath) {
    ModelCache cache;
    const auto first = cache.Load(Game("\\Objects\\tors.x"), "Frame.LoadFromFile");
    const auto second = cache.Load(Game("\\objects\\TORS.X"), "MeshBuilder.LoadFromFile");
    EXPECT_EQ(first, second);
    ASSERT_EQ(first->meshes.size(), 1u);
    EXPECT_EQ(first->meshes[0].name, "Tri");
    // A different file is a different model, and the cache does not re-read a file it has.
    const auto other = cache.Load(Game("\\objects\\ruka.x"), "c");
    // Tors.x and ruka.X hold the same text, so the cache has to tell models apart by file and not
    // by content.
    EXPECT_NE(other, first);
    // The new text has no X file header, so reading the file again would throw instead of giving
    // the first model.
    WriteFile(root_ / "Objects" / "Tors.x", "not a model any more");
    EXPECT_EQ(cache.Load(Game("\\OBJECTS\\Tors.x"), "c"), first);
}

TEST_F(CaseInsensitivePathTest, CacheKeepsNoErrors) {
    ModelCache cache;
    const std::string path = Game("\\objects\\later.x");
    // The file does not exist yet, so this is the first of two different failures on one path;
    // remembering either would make the last load fail.
    EXPECT_THROW(cache.Load(path, "c"), PlatformError);
    WriteFile(root_ / "Objects" / "later.x", "xof 0302txt 0032\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,9;; }\n");
    try {
        cache.Load(path, "Frame.LoadFromFile");
        FAIL() << "a bad file loaded";
    } catch (const PlatformError& error) {
        // A parse error names the file that was read, found by case, and the line.
        const std::string real = fs::canonical(root_ / "Objects" / "later.x").string();
        // The expected path is canonical because the temporary folder may itself be reached
        // through a link.
        EXPECT_THAT(error.what(), StartsWith("Frame.LoadFromFile: " + real + ":2: face 0 uses vertex 9 of 3"));
    }
    WriteFile(root_ / "Objects" / "later.x", kTriangle);
    const auto loaded = cache.Load(path, "c");
    ASSERT_EQ(loaded->meshes.size(), 1u);
    EXPECT_EQ(loaded->meshes[0].faces.size(), 1u);
}

TEST_F(CaseInsensitivePathTest, CacheRefusesAFileOverTheSizeLimit) {
    const fs::path big = root_ / "Objects" / "big.x";
    WriteFile(big, kTriangle);
    // Growing the file by resizing puts it one byte past the limit, the smallest size that has to
    // be refused.
    fs::resize_file(big, ModelCache::kMaxFileBytes + 1);  // sparse: nothing is written
    try {
        ModelCache().Load(Game("\\objects\\BIG.x"), "Frame.LoadFromFile");
        FAIL() << "a file over the limit loaded";
    } catch (const PlatformError& error) {
        EXPECT_THAT(error.what(), StartsWith("Frame.LoadFromFile: "));
        EXPECT_THAT(error.what(), HasSubstr("big.x: the file is larger than the 64 MiB a model may have"));
    }
}

}  // namespace
