// The golden images are only as good as the PNG code that stores them: round trip, and damage
// that must be reported rather than read as pixels.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/support/png_image.h"

namespace {

std::string TemporaryPath(const std::string& name) {
    // The process id keeps test runs that overlap (ctest -j, two build folders) apart.
    return (std::filesystem::temp_directory_path() /
            ("walker_raster_" + std::to_string(::getpid()) + "_" + name + ".png"))
        .string();
}

PngImage Sample(int width, int height) {
    PngImage image{width, height, {}};
    for (int i = 0; i < width * height * 3; ++i) image.rgb.push_back(std::uint8_t(i * 37 + i / 7));
    return image;
}

TEST(PngImageTest, ReadsBackWhatItWrites) {
    // 200 x 120 x 3 bytes needs two stored deflate blocks.
    for (const auto& [width, height] : {std::pair{1, 1}, std::pair{64, 64}, std::pair{200, 120}}) {
        const PngImage written = Sample(width, height);
        const std::string path = TemporaryPath("round_trip");
        written.Write(path);
        const PngImage read = PngImage::Read(path);
        EXPECT_EQ(read.width, width);
        EXPECT_EQ(read.height, height);
        EXPECT_EQ(read.rgb, written.rgb);
        std::filesystem::remove(path);
    }
}

TEST(PngImageTest, ReportsDamageWithThePath) {
    const std::string path = TemporaryPath("damaged");
    Sample(8, 8).Write(path);
    std::vector<char> bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    struct Case {
        const char* name;
        std::size_t offset;  // the byte that is flipped
        const char* reported;
    };
    const Case cases[] = {
        {"signature", 1, "not a PNG file"},
        {"header field", 20, "bad CRC in chunk IHDR"},
        {"pixel byte", 60, "bad CRC in chunk IDAT"},
    };
    for (const Case& c : cases) {
        std::vector<char> damaged = bytes;
        damaged[c.offset] ^= 0x10;
        std::ofstream(path, std::ios::binary).write(damaged.data(), std::streamsize(damaged.size()));
        try {
            PngImage::Read(path);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const std::runtime_error& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(path), std::string::npos) << message;
            EXPECT_NE(message.find(c.reported), std::string::npos) << c.name << ": " << message;
        }
    }
    // Cut short.
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size() / 2));
    EXPECT_THROW(PngImage::Read(path), std::runtime_error);
    std::filesystem::remove(path);
    EXPECT_THROW(PngImage::Read(path), std::runtime_error);
}

}  // namespace
