// DecodeBitmap in the browser: stb_image (the copy Debian's emscripten carries), BMP only.

#include "render/platform/decode_bitmap.h"

#include <climits>
#include <cstdint>
#include <vector>

#include "render/platform_error.h"

#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image.h>
#pragma GCC diagnostic pop

// The header is read and its size checked before the full decode, so a bitmap beyond maxSide is
// refused before its pixels are decoded. Every failure is thrown as a PlatformError that starts
// with context.
TextureImage DecodeBitmap(const void* bytes, std::size_t size, int maxSide, const std::string& context) {
    // stb_image takes the length as an int, which a larger size would not fit.
    if (size > std::size_t(INT_MAX)) throw PlatformError(context + ": the bitmap is too large to decode");
    int width = 0, height = 0, channels = 0;
    if (stbi_info_from_memory(static_cast<const stbi_uc*>(bytes), int(size), &width, &height, &channels) == 0) {
        throw PlatformError(context + ": cannot read the bitmap (" + stbi_failure_reason() + ")");
    }
    if (width <= 0 || height <= 0 || width > maxSide || height > maxSide) {
        throw PlatformError(context + ": a bitmap of " + std::to_string(width) + " x " + std::to_string(height) +
                            " pixels is not supported");
    }
    // The final 3 asks for RGB whatever the file holds; channels receives the file's own count, so
    // the loop below steps by 3 and not by channels.
    stbi_uc* rgb = stbi_load_from_memory(static_cast<const stbi_uc*>(bytes), int(size), &width, &height, &channels, 3);
    if (rgb == nullptr) throw PlatformError(context + ": cannot read the bitmap (" + stbi_failure_reason() + ")");
    TextureImage image{width, height, std::vector<std::uint32_t>(std::size_t(width) * std::size_t(height))};
    for (std::size_t i = 0; i < image.texels.size(); ++i) {
        // Packs as 0x00RRGGBB: the bytes 10, 20, 30 (hex) become 0x00102030.
        image.texels[i] = (std::uint32_t(rgb[3 * i]) << 16) | (std::uint32_t(rgb[3 * i + 1]) << 8) | rgb[3 * i + 2];
    }
    stbi_image_free(rgb);
    return image;
}
