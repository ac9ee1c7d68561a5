#pragma once
// PngImage: an 8-bit RGB image that the golden-image tests keep as PNG. The writer stores the
// pixels uncompressed (stored deflate blocks, with our own CRC-32 and Adler-32); the reader
// reads exactly that form back, checking every checksum. Rows top to bottom, 3 bytes a pixel.

#include <cstdint>
#include <string>
#include <vector>

class PngImage {
public:
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // width * height * 3

    // Throws std::runtime_error naming the path and what is wrong.
    static PngImage Read(const std::string& path);
    // Throws std::runtime_error naming the path when it cannot be written.
    void Write(const std::string& path) const;
};
