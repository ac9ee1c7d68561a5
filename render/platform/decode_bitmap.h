#pragma once
// DecodeBitmap: a BMP file held in memory, decoded through SDL2_image into the pixels the
// rasterizer samples (0x00RRGGBB, top row first). The caller checks the header first; the
// decoder only reads what the header announced.

#include <cstddef>
#include <string>

#include "render/raster/texture_image.h"

// Decodes size bytes of a BMP file. Throws PlatformError starting with context (the call and
// the file, "LoadTexture: a.bmp") when the bytes are no bitmap or the decoded image is empty
// or wider or higher than maxSide.
TextureImage DecodeBitmap(const void* bytes, std::size_t size, int maxSide, const std::string& context);
