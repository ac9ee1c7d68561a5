/*
 * Turns BMP bytes into a tightly packed texel array in three steps: SDL2_image decodes them, SDL
 * converts the result to one 32-bit layout, and the rows are copied out. Each step can fail and
 * throws with the caller's context in front. SDL's surfaces are raw pointers, so each one is freed
 * by hand before the throws that follow it.
 */
#include "render/platform/decode_bitmap.h"

#include <SDL.h>
#include <SDL_image.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "render/platform_error.h"

TextureImage DecodeBitmap(const void* bytes, std::size_t size, int maxSide, const std::string& context) {
    // SDL takes the length as an int; a larger size would be cut by the cast below.
    if (size > std::size_t(INT_MAX)) throw PlatformError(context + ": the bitmap is too large to decode");
    SDL_RWops* stream = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    if (stream == nullptr) throw PlatformError(context + ": " + SDL_GetError());
    SDL_Surface* loaded = IMG_LoadBMP_RW(stream);
    // The loader leaves the stream open, so it is closed here whether or not decoding worked.
    SDL_RWclose(stream);
    if (loaded == nullptr) throw PlatformError(context + ": cannot read the bitmap (" + IMG_GetError() + ")");
    if (loaded->w <= 0 || loaded->h <= 0 || loaded->w > maxSide || loaded->h > maxSide) {
        // The text is built first because the surface is gone once freed.
        const std::string dimensions = std::to_string(loaded->w) + " x " + std::to_string(loaded->h);
        SDL_FreeSurface(loaded);
        throw PlatformError(context + ": a bitmap of " + dimensions + " pixels is not supported");
    }
    // SDL's RGB888 uses four bytes a pixel, which lets rows be read as 32-bit values.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(loaded);
    if (rgb == nullptr) throw PlatformError(context + ": cannot convert the bitmap (" + SDL_GetError() + ")");
    TextureImage image{rgb->w, rgb->h, std::vector<std::uint32_t>(std::size_t(rgb->w) * std::size_t(rgb->h))};
    SDL_LockSurface(rgb);
    for (int y = 0; y < image.height; ++y) {
        // Rows are stepped by pitch, in bytes, since SDL may pad them; the target has no padding,
        // so with width 3 the texel x = 1, y = 2 lands at index 7.
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(rgb->pixels) +
                                                                 std::size_t(y) * std::size_t(rgb->pitch));
        for (int x = 0; x < image.width; ++x) image.texels[std::size_t(y) * image.width + x] = row[x] & 0x00FFFFFFu;
    }
    SDL_UnlockSurface(rgb);
    SDL_FreeSurface(rgb);
    return image;
}
