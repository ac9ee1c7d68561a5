/*
 * Turns an RGB565 frame into the bytes of a PNG file, built up in strings. The pixels are first
 * widened into rows of raw bytes, which are then wrapped in a zlib stream and framed as a chunk
 * between the header and end chunks. Two checksums are involved: Adler-32 closes the zlib stream
 * over the raw bytes, and a CRC closes each chunk.
 */
#include "render/web/platform/png_image.h"

#include <array>
#include <cstdint>

#include "render/raster/color_buffer.h"

namespace {

std::uint8_t Expand5(unsigned v) { return static_cast<std::uint8_t>((v << 3) | (v >> 2)); }
std::uint8_t Expand6(unsigned v) { return static_cast<std::uint8_t>((v << 2) | (v >> 4)); }

// Sums the bytes from the given position to the end, so a chunk can be summed in place once it has
// been appended. The table, built on the first call, replaces eight single-bit steps per byte by
// one lookup.
std::uint32_t Crc32(const std::string& bytes, std::size_t from) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> values{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            values[n] = c;
        }
        return values;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = from; i < bytes.size(); ++i) crc = table[(crc ^ std::uint8_t(bytes[i])) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

void PutBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

void PutChunk(std::string& out, const char* type, const std::string& data) {
    PutBigEndian(out, static_cast<std::uint32_t>(data.size()));
    // Taken after the length is written: the CRC covers the type and the data but not the length,
    // which itself counts the data alone.
    const std::size_t start = out.size();
    out += type;
    out += data;
    PutBigEndian(out, Crc32(out, start));
}

// The zlib stream of raw: stored blocks of at most 65,535 bytes, then the Adler-32 sum.
std::string StoredZlib(const std::string& raw) {
    std::string out = "\x78\x01";
    std::size_t at = 0;
    // The body runs at least once, so empty input still gets its final block. 70,000 bytes become
    // a block of 65,535 with flag 0 and one of 4,465 with flag 1.
    do {
        const std::size_t length = std::min<std::size_t>(65535, raw.size() - at);
        const bool last = at + length == raw.size();
        out += static_cast<char>(last ? 1 : 0);
        // The length goes low byte first, then its complement, unlike the big-endian numbers
        // elsewhere: 300 gives 2C 01 D3 FE.
        out += static_cast<char>(length & 0xFF);
        out += static_cast<char>(length >> 8);
        out += static_cast<char>(~length & 0xFF);
        out += static_cast<char>((~length >> 8) & 0xFF);
        out.append(raw, at, length);
        at += length;
    } while (at < raw.size());
    // Reducing at every byte keeps both sums below 65521, so each fits its 16-bit half; the single
    // byte 97 gives a = 98 and b = 98.
    std::uint32_t a = 1, b = 0;
    for (const char c : raw) {
        a = (a + std::uint8_t(c)) % 65521;
        b = (b + a) % 65521;
    }
    PutBigEndian(out, (b << 16) | a);
    return out;
}

}  // namespace

std::string EncodePng(const ColorBuffer& frame) {
    std::string raw;
    // Each row takes one filter byte and three bytes per pixel: 640 x 480 needs 480 * 1921 =
    // 922,080.
    raw.reserve(std::size_t(frame.Height()) * (1 + 3 * std::size_t(frame.Width())));
    for (int y = 0; y < frame.Height(); ++y) {
        raw += '\0';  // no filter
        const Rgb565* row = frame.Row(y);
        for (int x = 0; x < frame.Width(); ++x) {
            const unsigned p = row[x];
            raw += static_cast<char>(Expand5(p >> 11));
            raw += static_cast<char>(Expand6((p >> 5) & 0x3F));
            raw += static_cast<char>(Expand5(p & 0x1F));
        }
    }
    std::string header;
    PutBigEndian(header, static_cast<std::uint32_t>(frame.Width()));
    PutBigEndian(header, static_cast<std::uint32_t>(frame.Height()));
    header += "\x08\x02";            // 8 bits per channel, RGB
    // The zeros are added by count because appending a C string would stop at the first of them.
    header += std::string(3, '\0');  // deflate, adaptive filtering, no interlace
    std::string png = "\x89PNG\r\n\x1a\n";
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", StoredZlib(raw));
    PutChunk(png, "IEND", "");
    return png;
}
