#pragma once
// EncodePng: a frame as a PNG file in memory, for the browser's screenshots (natively SDL2_image
// writes them). 8-bit RGB, the RGB565 channels widened as the native screenshot widens them
// (full intensity stays 255); the image data is stored uncompressed, which every reader takes.

#include <string>

class ColorBuffer;

// The bytes of a PNG file of frame.
std::string EncodePng(const ColorBuffer& frame);
