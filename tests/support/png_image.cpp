/*
 * Turns pixels into a PNG file and back through the same layers in opposite order. Write puts a
 * filter byte before each row, wraps the rows in stored deflate blocks inside a zlib stream, and
 * puts that stream between the signature and the IHDR, IDAT and IEND chunks. Read peels off the
 * chunks, then the zlib stream, then the filter bytes, and checks each layer before it relies on
 * the next. The helpers work on byte vectors and share no changing state.
 */
#include "tests/support/png_image.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Table-driven CRC-32 that takes the lowest bit first, as PNG chunks need. The table is built on
// the first call and then kept. Passing an earlier result as crc continues that checksum over
// further bytes.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> made{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                // Each step shifts out one bit and folds in the polynomial if that bit was set.
                // For n = 128 seven plain shifts leave 1, and the eighth step makes the entry
                // 0xEDB88320.
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            made[n] = c;
        }
        return made;
    }();
    // The inversion makes leading zero bytes count. For a continued checksum it also undoes the
    // inversion that ended the previous call.
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) {
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    }
    return ~crc;
}

// Adler-32: a is 1 plus the sum of the bytes, b the sum of all values a has taken, both modulo
// 65521. The single byte 0x61 gives a = b = 98, so 0x00620062; empty data gives 1. Reducing at
// every step keeps the sums far from overflow.
std::uint32_t Adler32(const std::vector<std::uint8_t>& data) {
    std::uint32_t a = 1, b = 0;
    for (const std::uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

// Highest byte first, so 16 becomes 00 00 00 10. PNG fields and the Adler-32 trailer use this
// order, while the lengths of stored deflate blocks are lowest byte first.
void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(std::uint8_t(value >> shift));
    }
}

std::uint32_t GetBigEndian(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// The length field counts the data alone, but the CRC covers the type and the data. A chunk
// without data, such as IEND, therefore takes 12 bytes. The type must have four characters.
void PutChunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
    PutBigEndian(out, std::uint32_t(data.size()));
    // An offset and not a pointer, because the inserts below may move the vector's storage.
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBigEndian(out, Crc32(out.data() + typeAt, data.size() + 4));
}

}  // namespace

void PngImage::Write(const std::string& path) const {
    // The row copies below rely on this exact size. The sides are widened before they are
    // multiplied, so a large image does not overflow int.
    if (width < 1 || height < 1 || rgb.size() != std::size_t(width) * std::size_t(height) * 3) {
        throw std::runtime_error("PngImage::Write " + path + ": pixel data does not match the size");
    }
    std::vector<std::uint8_t> raw;  // one filter byte (0: none) before each row
    const std::size_t stride = std::size_t(width) * 3;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), rgb.begin() + std::ptrdiff_t(y * stride), rgb.begin() + std::ptrdiff_t((y + 1) * stride));
    }
    // The zlib header names deflate with a 32 KiB window. Its two bytes read as one number must
    // divide by 31: 0x7801 is 30721, or 31 * 991.
    std::vector<std::uint8_t> zlib = {0x78, 0x01};
    // A stored block has a 16-bit length, so the data is cut at 65535 bytes without regard to
    // rows: 70000 bytes become blocks of 65535 and 4465. The size check above ensures at least one
    // row, so a final block is always written.
    for (std::size_t at = 0; at < raw.size();) {
        const std::size_t length = std::min<std::size_t>(65535, raw.size() - at);
        const bool last = at + length == raw.size();
        zlib.push_back(last ? 1 : 0);  // BFINAL, BTYPE 00 (stored)
        zlib.push_back(std::uint8_t(length));
        zlib.push_back(std::uint8_t(length >> 8));
        // The length is repeated with its bits inverted. For 4465 (0x1171) the four bytes are 71
        // 11 8E EE.
        zlib.push_back(std::uint8_t(~length));
        zlib.push_back(std::uint8_t(~length >> 8));
        zlib.insert(zlib.end(), raw.begin() + std::ptrdiff_t(at), raw.begin() + std::ptrdiff_t(at + length));
        at += length;
    }
    // The checksum covers the unpacked data, filter bytes included, but not the block headers.
    PutBigEndian(zlib, Adler32(raw));

    std::vector<std::uint8_t> header;
    PutBigEndian(header, std::uint32_t(width));
    PutBigEndian(header, std::uint32_t(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, filter 0, not interlaced

    std::vector<std::uint8_t> file(kSignature.begin(), kSignature.end());
    PutChunk(file, "IHDR", header);
    PutChunk(file, "IDAT", zlib);
    PutChunk(file, "IEND", {});
    std::ofstream stream(path, std::ios::binary);
    stream.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    // A file that could not be opened is caught here too, since the write leaves the stream in its
    // failed state.
    if (!stream) {
        throw std::runtime_error("PngImage::Write " + path + ": cannot write the file");
    }
}

PngImage PngImage::Read(const std::string& path) {
    const auto fail = [&](const std::string& what) {
        return std::runtime_error("PngImage::Read " + path + ": " + what);
    };
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        throw fail("cannot open the file");
    }
    const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    if (file.size() < kSignature.size() || !std::equal(kSignature.begin(), kSignature.end(), file.begin())) {
        throw fail("not a PNG file");
    }
    PngImage image;
    std::vector<std::uint8_t> zlib;
    bool ended = false;
    // Walks the chunks until IEND; a file that stops before it fails as truncated. Types other
    // than the three below are skipped once their CRC has matched, and bytes after IEND are
    // ignored.
    for (std::size_t at = kSignature.size(); !ended;) {
        // Length, type and CRC take 12 bytes even in an empty chunk. The offset never passes the
        // end of the file, so the subtraction cannot wrap.
        if (file.size() - at < 12) {
            throw fail("truncated chunk at byte " + std::to_string(at));
        }
        const std::uint32_t length = GetBigEndian(&file[at]);
        // Compared with the room left instead of added to the offset, so a huge length cannot wrap
        // round and pass.
        if (length > file.size() - at - 12) {
            throw fail("chunk at byte " + std::to_string(at) + " runs past the end");
        }
        const std::string type(file.begin() + std::ptrdiff_t(at + 4), file.begin() + std::ptrdiff_t(at + 8));
        const std::uint8_t* data = &file[at + 8];
        if (Crc32(&file[at + 4], length + 4) != GetBigEndian(data + length)) {
            throw fail("bad CRC in chunk " + type);
        }
        if (type == "IHDR") {
            if (length != 13) {
                throw fail("IHDR of " + std::to_string(length) + " bytes");
            }
            image.width = int(GetBigEndian(data));
            image.height = int(GetBigEndian(data + 4));
            // The limit on the sides also bounds the later size arithmetic: at most 49153 * 16384
            // bytes of rows.
            if (image.width < 1 || image.height < 1 || image.width > 16384 || image.height > 16384 || data[8] != 8 ||
                data[9] != 2 || data[10] != 0 || data[11] != 0 || data[12] != 0) {
                throw fail("only 8-bit RGB, not interlaced, up to 16384 pixels a side is read");
            }
        } else if (type == "IDAT") {
            // The stream may be split over several IDAT chunks at any byte, so it is joined before
            // it is parsed.
            zlib.insert(zlib.end(), data, data + length);
        } else if (type == "IEND") {
            ended = true;
        }
        at += 12 + std::size_t(length);
    }
    // An accepted IHDR has a width of at least 1, so 0 means that none was seen.
    if (image.width == 0) {
        throw fail("no IHDR chunk");
    }
    // Two header bytes and four checksum bytes are the minimum. The header must name deflate, ask
    // for no preset dictionary and divide by 31.
    if (zlib.size() < 6 || (zlib[0] & 0x0F) != 8 || (zlib[1] & 0x20) != 0 || ((zlib[0] << 8) | zlib[1]) % 31 != 0) {
        throw fail("bad zlib header");
    }
    std::vector<std::uint8_t> raw;
    std::size_t at = 2;
    // A stored block ends on a whole byte, so the next header starts on one and no bit reader is
    // needed.
    for (bool last = false; !last;) {
        if (zlib.size() - at < 5) {
            throw fail("truncated deflate block");
        }
        last = zlib[at] & 1;
        if ((zlib[at] >> 1) != 0) {
            throw fail("compressed deflate blocks are not read (regenerate with WALKER_UPDATE_GOLDEN=1)");
        }
        const std::size_t length = zlib[at + 1] | (zlib[at + 2] << 8);
        const std::size_t check = zlib[at + 3] | (zlib[at + 4] << 8);
        if ((length ^ 0xFFFF) != check || length > zlib.size() - at - 5) {
            throw fail("bad stored block length");
        }
        raw.insert(raw.end(), zlib.begin() + std::ptrdiff_t(at + 5), zlib.begin() + std::ptrdiff_t(at + 5 + length));
        at += 5 + length;
    }
    // Exactly the checksum must be left after the final block; extra bytes fail as well.
    if (zlib.size() - at != 4 || GetBigEndian(&zlib[at]) != Adler32(raw)) {
        throw fail("bad Adler-32 checksum");
    }
    const std::size_t stride = std::size_t(image.width) * 3;
    // Each row holds its filter byte and its pixels: an image of 2 x 2 needs (6 + 1) * 2 = 14
    // bytes.
    if (raw.size() != (stride + 1) * std::size_t(image.height)) {
        throw fail("pixel data of " + std::to_string(raw.size()) + " bytes for " + std::to_string(image.width) + " x " +
                   std::to_string(image.height));
    }
    image.rgb.reserve(stride * std::size_t(image.height));
    for (int y = 0; y < image.height; ++y) {
        const std::size_t row = std::size_t(y) * (stride + 1);
        if (raw[row] != 0) {
            throw fail("row " + std::to_string(y) + " uses a filter other than none");
        }
        image.rgb.insert(image.rgb.end(), raw.begin() + std::ptrdiff_t(row + 1),
                         raw.begin() + std::ptrdiff_t(row + 1 + stride));
    }
    return image;
}
