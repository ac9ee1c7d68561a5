#include "tests/support/test_bitmaps.h"

#include <cstddef>

std::vector<std::uint8_t> EmptyRunLengthBitmap(int width, int height) {
    constexpr std::size_t kPixelsAt = 14 + 40 + 4;  // file header, info header, one palette entry
    std::vector<std::uint8_t> file(kPixelsAt + 2, 0);
    auto put32 = [&](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) file[at + i] = std::uint8_t(value >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, std::uint32_t(file.size()));
    put32(10, kPixelsAt);
    put32(14, 40);
    put32(18, std::uint32_t(width));
    put32(22, std::uint32_t(height));
    file[26] = 1;  // planes
    file[28] = 8;  // bits a pixel
    put32(30, 1);  // run-length encoded
    put32(34, 2);  // bytes of pixel data
    put32(46, 1);  // palette entries
    file[kPixelsAt] = 0;
    file[kPixelsAt + 1] = 1;  // end of the bitmap
    return file;
}
