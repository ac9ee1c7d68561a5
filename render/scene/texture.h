#pragma once
// Texture: a bitmap kept as 8-bit RGB pixels (0x00RRGGBB, top row first) for the rasterizer,
// read from a BMP file (decoded by the platform) after its header has been checked. Texture
// coordinates repeat outside [0, 1).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "render/raster/texture_image.h"

class Texture {
public:
    // A texture is at most kMaxSide pixels each way, and all the textures of a root together
    // hold at most kMaxSetPixels pixels (64 MiB of 4-byte pixels). Both are checked from the
    // file's header, before anything is decoded.
    static constexpr int kMaxSide = 4096;
    static constexpr std::size_t kMaxSetPixels = std::size_t(16) * 1024 * 1024;

    // Reads the bitmap at path (the program's path text; letter case and backslashes do not
    // matter). Throws PlatformError naming the call and the path when it is missing or bad.
    // pixelsLeft: how many pixels the texture set may still take; a larger bitmap is refused.
    static std::shared_ptr<Texture> LoadFromFile(const std::string& path, const char* call,
                                                 std::size_t pixelsLeft = kMaxSetPixels);
    // Decodes a bitmap held in memory; name (the path) and call appear in error messages.
    static std::shared_ptr<Texture> FromBitmap(const void* bytes, std::size_t size, const std::string& name,
                                               const char* call, std::size_t pixelsLeft = kMaxSetPixels);
    // A texture from pixels: width * height values 0x00RRGGBB, top row first.
    Texture(int width, int height, std::vector<std::uint32_t> texels);

    int Width() const { return image_.width; }
    int Height() const { return image_.height; }
    const std::vector<std::uint32_t>& Texels() const { return image_.texels; }
    // The pixels as the rasterizer samples them.
    const TextureImage& Image() const { return image_; }

private:
    TextureImage image_;
};

using TexturePtr = std::shared_ptr<Texture>;
