// Fuzzes the bitmap loader: any bytes either give a texture of a sane size or a PlatformError.

#include <cstddef>
#include <cstdint>

#include "render/platform_error.h"
#include "render/scene/texture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const auto texture = Texture::FromBitmap(data, size, "fuzz.bmp", "LoadTexture");
        if (texture->Width() <= 0 || texture->Height() <= 0 ||
            texture->Texels().size() != std::size_t(texture->Width()) * std::size_t(texture->Height())) {
            __builtin_trap();
        }
    } catch (const PlatformError&) {}
    return 0;
}
