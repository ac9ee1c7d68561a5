/*
 * Turns a BMP file into a texture whose texel count is known to match its dimensions. The file is
 * found, read whole into memory under a size cap, and its header is examined before the decoder
 * runs; the constructor then checks the decoded result. A bitmap already in memory joins this path
 * at the header check. The caller supplies the pixel allowance, since nothing here remembers what
 * was loaded before. The file and header checks fail by throwing, with the caller's operation and
 * the bitmap's name in the message.
 */
#include "render/scene/texture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "render/platform/case_insensitive_path.h"
#include "render/platform/decode_bitmap.h"
#include "render/platform/file_kind.h"
#include "render/platform_error.h"

namespace {

constexpr std::uintmax_t kMaxFileBytes = 64u * 1024u * 1024u;

// Lowest byte first, so 28 00 00 00 in hex reads as 40 on any machine. The top byte is made
// unsigned before its shift because 0x80 << 24 does not fit in an int.
std::uint32_t Read32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t Read16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }

// Checks the BMP header before the decoder sees it, so that a damaged or hostile header (a few
// bytes of run-length data can stand for a huge image) cannot make it allocate one: the magic,
// a known header size, at most kMaxSide each way and at most pixelsLeft pixels.
void CheckBitmapHeader(const std::uint8_t* bytes, std::size_t size, const std::string& name, const char* call,
                       std::size_t pixelsLeft) {
    constexpr int kMaxSide = Texture::kMaxSide;
    auto fail = [&](const std::string& reason) {
        throw PlatformError(std::string(call) + ": " + name + ": " + reason);
    };
    // The last field read below is the height, four bytes from offset 22, hence 26. The length is
    // tested first, so shorter input is never indexed.
    if (size < 26 || bytes[0] != 'B' || bytes[1] != 'M') fail("not a BMP file");
    const std::uint32_t headerSize = Read32(bytes + 14);
    long width = 0;
    long height = 0;
    // This header stores its sides as unsigned 16-bit values; the longer ones use signed 32-bit
    // values, so only they can give a negative side.
    if (headerSize == 12) {
        width = Read16(bytes + 18);
        height = Read16(bytes + 20);
    } else if (headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize == 64 || headerSize == 108 ||
               headerSize == 124) {
        width = static_cast<std::int32_t>(Read32(bytes + 18));
        height = static_cast<std::int32_t>(Read32(bytes + 22));  // negative: rows top to bottom
    } else {
        fail("unknown BMP header size " + std::to_string(headerSize));
    }
    const std::string dimensions = std::to_string(width) + " x " + std::to_string(height);
    if (width <= 0 || height == 0) fail("a bitmap of " + dimensions + " pixels is not supported");
    // Height is bounded in both directions before std::abs below, because the most negative 32-bit
    // value has no positive counterpart where long is 32 bits.
    if (width > kMaxSide || height > kMaxSide || height < -kMaxSide) {
        fail("a bitmap of " + dimensions + " pixels is larger than the " + std::to_string(kMaxSide) + " x " +
             std::to_string(kMaxSide) + " a texture may have");
    }
    if (std::size_t(width) * std::size_t(std::abs(height)) > pixelsLeft) {
        // At four bytes a pixel this is 262144. The divisions in the message round down, so 300000
        // pixels loaded are reported as 1 MiB.
        constexpr std::size_t kMiB = 1024 * 1024 / sizeof(std::uint32_t);  // pixels in a MiB
        fail("a bitmap of " + dimensions + " pixels would take the textures past " +
             std::to_string(Texture::kMaxSetPixels / kMiB) + " MiB of pixels (" +
             std::to_string((Texture::kMaxSetPixels - pixelsLeft) / kMiB) + " MiB are loaded already)");
    }
}

}  // namespace

Texture::Texture(int width, int height, std::vector<std::uint32_t> texels) : image_{width, height, std::move(texels)} {
    // Counts the member's texels, since the parameter has been moved from. The signs are tested
    // first, so a negative side never reaches the unsigned product.
    if (width <= 0 || height <= 0 || image_.texels.size() != std::size_t(width) * std::size_t(height)) {
        throw PlatformError("Texture: " + std::to_string(width) + " x " + std::to_string(height) + " does not match " +
                            std::to_string(image_.texels.size()) + " pixels");
    }
}

std::shared_ptr<Texture> Texture::LoadFromFile(const std::string& path, const char* call, std::size_t pixelsLeft) {
    const std::filesystem::path resolved = ResolveCaseInsensitive(path, call);
    const std::string shown = ShownPath(resolved);  // messages name the file found, not the game's text
    std::ifstream file(resolved, std::ios::binary);
    if (!file) throw PlatformError(std::string(call) + ": " + shown + ": cannot open the file");
    file.seekg(0, std::ios::end);
    const auto size = static_cast<std::uintmax_t>(file.tellg());
    // A failed tellg gives -1, which becomes a huge unsigned value, so it is refused here too,
    // before the buffer is allocated.
    if (size > kMaxFileBytes) {
        throw PlatformError(std::string(call) + ": " + shown + ": the file is larger than " +
                            std::to_string(kMaxFileBytes / (1024 * 1024)) + " MiB");
    }
    std::vector<char> bytes(static_cast<std::size_t>(size));
    file.seekg(0);
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A read that ends short puts the stream in its fail state, so a partly filled buffer never
    // reaches the decoder.
    if (!file) throw PlatformError(std::string(call) + ": " + shown + ": cannot read the file");
    return FromBitmap(bytes.data(), bytes.size(), shown, call, pixelsLeft);
}

std::shared_ptr<Texture> Texture::FromBitmap(const void* bytes, std::size_t size, const std::string& name,
                                             const char* call, std::size_t pixelsLeft) {
    CheckBitmapHeader(static_cast<const std::uint8_t*>(bytes), size, name, call, pixelsLeft);
    TextureImage image = DecodeBitmap(bytes, size, kMaxSide, std::string(call) + ": " + name);
    return std::make_shared<Texture>(image.width, image.height, std::move(image.texels));
}
