#pragma once
// Bitmap files that the texture tests and the bad-data runs are made of.

#include <cstdint>
#include <vector>

// An 8-bit run-length BMP of width x height whose data ends at once: 60 bytes that a decoder
// would still make a whole width x height image of.
std::vector<std::uint8_t> EmptyRunLengthBitmap(int width, int height);
