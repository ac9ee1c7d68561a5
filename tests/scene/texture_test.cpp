// Textures from bitmap files: the pixels as the rasterizer samples them, and clear errors for
// files that are missing, truncated or not bitmaps at all.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "render/platform_error.h"
#include "render/scene/root.h"
#include "render/scene/texture.h"
#include "tests/support/test_bitmaps.h"

namespace {

// A 24-bit bottom-up BMP of width x height pixels, each row padded to four bytes.
std::vector<std::uint8_t> Bitmap(int width, int height, std::uint32_t (*pixel)(int x, int y)) {
    // Rounds up to the next multiple of four: a width of 3 gives 9 bytes and so 12, a width of 4
    // gives 12 and stays 12.
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    const std::uint32_t imageBytes = std::uint32_t(rowBytes * height);
    // The two headers take 14 + 40 = 54 bytes. Starting from zeros leaves the row padding and the
    // fields not set below at 0, among them the compression field, where 0 means plain
    // uncompressed pixels.
    std::vector<std::uint8_t> file(54 + imageBytes, 0);
    // BMP numbers are little-endian, so the lowest byte goes first whatever the byte order of the
    // host.
    auto put32 = [&](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) file[at + i] = std::uint8_t(value >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, 54 + imageBytes);
    put32(10, 54);
    put32(14, 40);
    put32(18, std::uint32_t(width));
    // A positive height marks the rows as stored bottom-up, which the pixel loop has to match.
    put32(22, std::uint32_t(height));
    // Planes and bits per pixel are 16-bit fields; their high bytes stay 0.
    file[26] = 1;
    file[28] = 24;
    put32(34, imageBytes);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t rgb = pixel(x, height - 1 - y);  // bottom row first
            const std::size_t at = 54 + std::size_t(y) * rowBytes + std::size_t(x) * 3;
            // The file holds blue, green, red, while pixel returns 0xRRGGBB, so the low byte is
            // written first.
            file[at] = std::uint8_t(rgb);
            file[at + 1] = std::uint8_t(rgb >> 8);
            file[at + 2] = std::uint8_t(rgb >> 16);
        }
    }
    return file;
}

// The stream is a temporary, closed at the end of the statement, so the bytes are flushed before a
// test loads the file.
void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Red grows with x and green with y, so a mirrored, flipped or channel-swapped picture shows up.
// Pixel (2, 1) is 0x785011. x may go up to 4 and y up to 3 before a product outgrows its byte.
std::uint32_t Gradient(int x, int y) { return (std::uint32_t(x * 60) << 16) | (std::uint32_t(y * 80) << 8) | 0x11; }

TEST(TextureTest, PixelsAreRgbTopRowFirst) {
    // Three pixels need 9 bytes in a 12-byte row, so a reader that ignored the padding would get
    // the second stored row wrong.
    const auto bytes = Bitmap(3, 2, Gradient);
    const auto texture = Texture::FromBitmap(bytes.data(), bytes.size(), "gradient.bmp", "LoadTexture");
    ASSERT_EQ(texture->Width(), 3);
    ASSERT_EQ(texture->Height(), 2);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(texture->Texels()[std::size_t(y) * 3 + x], Gradient(x, y)) << x << "," << y;
    }
}

TEST(TextureTest, BadBitmapsAreRefusedNamingTheCallAndThePath) {
    auto good = Bitmap(4, 4, Gradient);
    auto truncated = good;
    // Of the 102 bytes, both headers and the first two pixels remain.
    truncated.resize(60);
    auto headerOnly = good;
    // Ends inside the width field, which takes bytes 18 to 21.
    headerOnly.resize(20);
    auto badMagic = good;
    badMagic[0] = 'X';
    auto hugeWidth = good;
    hugeWidth[21] = 0x7F;   // width 0x7F000004
    auto oddHeader = good;  // an unknown header size with a huge width (found by the fuzzer)
    // The header size becomes 255 instead of 40, and the next line makes the width 0x00FF0004.
    oddHeader[14] = 0xFF;
    oddHeader[20] = 0xFF;
    const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> cases = {
        {"empty", {}},
        {"truncated pixels", truncated},
        {"truncated header", headerOnly},
        {"not a bitmap", badMagic},
        {"absurd size", hugeWidth},
        {"unknown header", oddHeader},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        try {
            Texture::FromBitmap(bytes.data(), bytes.size(), "broken.bmp", "LoadTexture");
            // Reached only when FromBitmap returns instead of throwing.
            ADD_FAILURE() << "no error";
        } catch (const PlatformError& error) {
            EXPECT_NE(std::string(error.what()).find("LoadTexture: broken.bmp"), std::string::npos) << error.what();
        }
    }
}

TEST(TextureTest, ABitmapLargerThanATextureMayBeIsRefusedBeforeItIsDecoded) {
    struct Case {
        int width, height;
        bool accepted;
    };
    // The limit holds for each side, not for the area: 4097 x 1 is refused for its width alone,
    // while 4096 x 4096 lies exactly on the limit and passes.
    for (const Case c : {Case{8192, 8192, false}, Case{4097, 1, false}, Case{1, 4097, false}, Case{4096, 4096, true}}) {
        const auto bytes = EmptyRunLengthBitmap(c.width, c.height);
        const std::string what = std::to_string(c.width) + " x " + std::to_string(c.height);
        try {
            const auto texture = Texture::FromBitmap(bytes.data(), bytes.size(), "huge.bmp", "LoadTexture");
            EXPECT_TRUE(c.accepted) << what;
            EXPECT_EQ(texture->Width(), c.width) << what;
        } catch (const PlatformError& error) {
            EXPECT_FALSE(c.accepted) << what << ": " << error.what();
            EXPECT_EQ(std::string(error.what()), "LoadTexture: huge.bmp: a bitmap of " + what +
                                                     " pixels is larger than the 4096 x 4096 a texture may have");
        }
    }
}

TEST(TextureTest, TheTexturesOfARootTogetherHoldAtMost64MiBOfPixels) {
    // The process id keeps test processes running at the same time out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("walker-texture-set-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // At four bytes a pixel, 4096 x 2048 comes to 32 MiB, half of what a root may hold.
    WriteFile(folder / "half.bmp", EmptyRunLengthBitmap(4096, 2048));
    WriteFile(folder / "small.bmp", Bitmap(2, 2, Gradient));
    Root root;
    EXPECT_EQ(root.LoadTexture((folder / "half.bmp").string())->Height(), 2048);
    // The same path counts a second time, and the first load still counts although its returned
    // texture was not kept. Reaching the limit exactly is allowed; the 16 bytes of small.bmp then
    // go past it.
    EXPECT_EQ(root.LoadTexture((folder / "half.bmp").string())->Height(), 2048);  // 64 MiB now
    try {
        root.LoadTexture((folder / "small.bmp").string());
        ADD_FAILURE() << "no error";
    } catch (const PlatformError& error) {
        EXPECT_EQ(std::string(error.what()), "LoadTexture: " + (folder / "small.bmp").string() +
                                                 ": a bitmap of 2 x 2 pixels would take the textures past 64 MiB of "
                                                 "pixels (64 MiB are loaded already)");
    }
    Root another;  // another root has a set of its own
    EXPECT_EQ(another.LoadTexture((folder / "small.bmp").string())->Width(), 2);
    std::filesystem::remove_all(folder);
}

TEST(TextureTest, FilesAreFoundWhateverTheLetterCaseAndBackslashes) {
    const auto folder = std::filesystem::temp_directory_path() / ("walker-texture-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "Textures");
    WriteFile(folder / "Textures" / "Papa.BMP", Bitmap(2, 2, Gradient));
    // On disk the name is Textures/Papa.BMP, so on a case-sensitive file system the path matches
    // only once its backslashes are read as separators and letter case is ignored.
    const auto texture = Texture::LoadFromFile(folder.string() + "\\textures\\papa.bmp", "LoadTexture");
    EXPECT_EQ(texture->Width(), 2);
    try {
        // The folder exists under another letter case, so only the file itself is missing, and the
        // error has to name it.
        Texture::LoadFromFile(folder.string() + "\\textures\\trawa.bmp", "LoadTexture");
        ADD_FAILURE() << "no error";
    } catch (const PlatformError& error) {
        EXPECT_NE(std::string(error.what()).find("trawa.bmp"), std::string::npos) << error.what();
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
