#include "render/scene/texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include "render/platform_error.h"
#include "render/scene/case_insensitive_path.h"

namespace {
constexpr int kMaxSide = 8192;
}

Texture::Texture(int width, int height, std::vector<std::uint32_t> texels)
    : image_{width, height, std::move(texels)} {
    if (width <= 0 || height <= 0 || image_.texels.size() != std::size_t(width) * std::size_t(height)) {
        throw PlatformError("Texture: " + std::to_string(width) + " x " + std::to_string(height) +
                            " does not match " + std::to_string(image_.texels.size()) + " pixels");
    }
}

std::shared_ptr<Texture> Texture::LoadFromFile(const std::string& path, const char* call) {
    const std::string resolved = ResolveCaseInsensitive(path, call).string();
    SDL_Surface* loaded = IMG_Load(resolved.c_str());
    if (loaded == nullptr) {
        throw PlatformError(std::string(call) + ": " + path + ": cannot read the bitmap (" + IMG_GetError() + ")");
    }
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(loaded);
    if (rgb == nullptr) {
        throw PlatformError(std::string(call) + ": " + path + ": cannot convert the bitmap (" + SDL_GetError() + ")");
    }
    const int width = rgb->w;
    const int height = rgb->h;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        SDL_FreeSurface(rgb);
        throw PlatformError(std::string(call) + ": " + path + ": a bitmap of " + std::to_string(width) + " x " +
                            std::to_string(height) + " pixels is not supported");
    }
    std::vector<std::uint32_t> texels(std::size_t(width) * std::size_t(height));
    SDL_LockSurface(rgb);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(rgb->pixels) +
                                                                 std::size_t(y) * std::size_t(rgb->pitch));
        for (int x = 0; x < width; ++x) texels[std::size_t(y) * width + x] = row[x] & 0x00FFFFFFu;
    }
    SDL_UnlockSurface(rgb);
    SDL_FreeSurface(rgb);
    return std::make_shared<Texture>(width, height, std::move(texels));
}
