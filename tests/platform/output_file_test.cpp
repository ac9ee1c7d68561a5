// WriteOutputFile: the bytes arrive whole, and each way a write can fail is reported.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "render/platform/output_file.h"
#include "render/platform_error.h"

namespace {

using ::testing::HasSubstr;

// Two tests call WriteOutputFile on real paths. The first writes twice to one file in the
// temporary folder and reads it back; the second runs a table of paths that cannot be written and
// looks for the expected text in the PlatformError thrown for each.
TEST(OutputFileTest, ReplacesTheFileWithExactlyTheBytes) {
    const auto path = std::filesystem::temp_directory_path() / ("walker-output-file-" + std::to_string(::getpid()));
    WriteOutputFile(path.string(), std::string(100000, 'x'), "test");
    // The length of 4 is given because a string built from the literal alone would end before the
    // zero byte and hold just "a".
    const std::string bytes("a\0b\n", 4);
    WriteOutputFile(path.string(), bytes, "test");  // shorter: nothing of the first is left
    std::ifstream file(path, std::ios::binary);
    std::ostringstream read;
    read << file.rdbuf();
    EXPECT_EQ(read.str(), bytes);
    std::filesystem::remove(path);
}

TEST(OutputFileTest, EachFailureNamesTheCallThePathAndTheReason) {
    struct Case {
        std::string path;
        std::string expected;
    };
    // /dev/full can be opened and fails on writing, so it reaches the write error; the other paths
    // fail earlier.
    const Case cases[] = {
        {"/dev/full", "--dump: /dev/full: cannot write the file (No space left on device)"},
        {"/", "--dump: /: cannot open the file (Is a directory)"},
        {"/no/such/folder/x.json", "--dump: /no/such/folder/x.json: cannot open the file (No such file or directory)"},
        {"", "--dump: no file name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            WriteOutputFile(c.path, "{}\n", "--dump");
            ADD_FAILURE() << "no error";
        } catch (const PlatformError& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.expected));
        }
    }
}

}  // namespace
