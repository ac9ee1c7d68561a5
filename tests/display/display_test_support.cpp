#include "tests/display/display_test_support.h"

#include <SDL.h>
#include <SDL_image.h>

#include "render/platform_error.h"

namespace display_test {

std::string ErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const PlatformError& error) {
        return error.what();
    }
    return "(no error)";
}

std::uint32_t ToRgb888(Rgb565 pixel) {
    const unsigned r = pixel >> 11, g = (pixel >> 5) & 0x3F, b = pixel & 0x1F;
    return (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) | ((b << 3) | (b >> 2));
}

void WritePng(const ColorBuffer& picture, const std::string& path) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, picture.Width(), picture.Height(), 24, SDL_PIXELFORMAT_RGB24);
    if (surface == nullptr) throw PlatformError("WritePng: " + path + ": " + SDL_GetError());
    for (int y = 0; y < picture.Height(); ++y) {
        auto* row = static_cast<std::uint8_t*>(surface->pixels) + std::size_t(y) * surface->pitch;
        for (int x = 0; x < picture.Width(); ++x) {
            const std::uint32_t rgb = ToRgb888(picture.At(x, y));
            row[3 * x] = std::uint8_t(rgb >> 16);
            row[3 * x + 1] = std::uint8_t(rgb >> 8);
            row[3 * x + 2] = std::uint8_t(rgb);
        }
    }
    const int result = IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    if (result != 0) throw PlatformError("WritePng: " + path + ": " + IMG_GetError());
}

RgbImage ReadPng(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (loaded == nullptr) throw PlatformError("ReadPng: " + path + ": " + IMG_GetError());
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(loaded);
    if (rgb == nullptr) throw PlatformError("ReadPng: " + path + ": " + SDL_GetError());
    RgbImage image{rgb->w, rgb->h, {}};
    for (int y = 0; y < rgb->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(rgb->pixels) + std::size_t(y) * rgb->pitch;
        for (int x = 0; x < rgb->w; ++x) {
            image.pixels.push_back((std::uint32_t(row[3 * x]) << 16) | (std::uint32_t(row[3 * x + 1]) << 8) | row[3 * x + 2]);
        }
    }
    SDL_FreeSurface(rgb);
    return image;
}

}  // namespace display_test
