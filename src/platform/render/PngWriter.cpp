/*
 * Builds a PNG in memory and then, for write, saves it in one go. encode puts a zero filter byte
 * before each pixel row, wraps the rows in a zlib stream without compressing them, and frames
 * header, data and end marker as chunks with a length and a CRC. An empty result from encode is
 * the signal for failure, which write turns into an error text.
 */
#include "platform/render/PngWriter.h"

#include <array>
#include <cstdio>
#include <fstream>

namespace kr {

namespace {

// Remainders for each byte value under the bit-reversed CRC-32 polynomial, computed on first use
// and then shared, so the checksum takes one lookup per byte instead of eight shifts.
const std::array<uint32_t, 256>& crcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[n] = c;
        }
        return t;
    }();
    return table;
}

// The inversion on entry undoes the one on exit, so passing an earlier result as `crc` continues
// that checksum over further data.
uint32_t crc32(const uint8_t* data, size_t size, uint32_t crc = 0) {
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) {
        crc = crcTable()[(crc ^ data[i]) & 0xFFu] ^ (crc >> 8);
    }
    return ~crc;
}

// PNG and the Adler-32 trailer want the high byte first: 0x01020304 goes out as 01 02 03 04.
void putU32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

void putChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& body) {
    putU32(out, static_cast<uint32_t>(body.size()));
    const size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    // The CRC covers the type and the body, not the length.
    putU32(out, crc32(out.data() + typeAt, body.size() + 4));
}

// zlib stream of stored deflate blocks (at most 65535 bytes each), Adler-32 at the end.
std::vector<uint8_t> zlibStored(const std::vector<uint8_t>& raw) {
    // For 70000 raw bytes the loop writes blocks of 65535 and 4465. Each has 5 header bytes, which
    // with the 2-byte stream header and the 4-byte checksum makes 70016 bytes.
    std::vector<uint8_t> out;
    out.reserve(raw.size() + raw.size() / 65535 * 5 + 16);
    out.push_back(0x78);
    out.push_back(0x01);
    size_t offset = 0;
    // Runs at least once, so empty input still gets the final block a deflate stream must end
    // with.
    do {
        const size_t len = std::min<size_t>(65535, raw.size() - offset);
        const bool last = offset + len == raw.size();
        out.push_back(last ? 1 : 0);
        // Block length and its complement go low byte first, unlike the big-endian numbers
        // elsewhere in the file.
        out.push_back(static_cast<uint8_t>(len));
        out.push_back(static_cast<uint8_t>(len >> 8));
        out.push_back(static_cast<uint8_t>(~len));
        out.push_back(static_cast<uint8_t>(~len >> 8));
        out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(offset),
                   raw.begin() + static_cast<std::ptrdiff_t>(offset + len));
        offset += len;
    } while (offset < raw.size());
    uint32_t a = 1;
    uint32_t b = 0;
    // Reducing at each byte keeps both sums below 65521, so they fit 16 bits each. A single byte 5
    // gives a = 6 and b = 6, stored as 0x00060006.
    for (const uint8_t byte : raw) {
        a = (a + byte) % 65521u;
        b = (b + a) % 65521u;
    }
    putU32(out, (b << 16) | a);
    return out;
}

} // namespace

std::vector<uint8_t> PngWriter::encode(const Image& image) {
    // The size test also keeps the row iterators below inside the pixel buffer.
    if (image.empty() || image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
        return {};
    }
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    putU32(header, static_cast<uint32_t>(image.width));
    putU32(header, static_cast<uint32_t>(image.height));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8 bits, RGBA, deflate, no filter choice, no interlace
    putChunk(out, "IHDR", header);

    const size_t rowBytes = static_cast<size_t>(image.width) * 4;
    std::vector<uint8_t> raw;
    raw.reserve((rowBytes + 1) * static_cast<size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        raw.push_back(0); // filter: none
        const auto row = image.rgba.begin() + static_cast<std::ptrdiff_t>(rowBytes * static_cast<size_t>(y));
        raw.insert(raw.end(), row, row + static_cast<std::ptrdiff_t>(rowBytes));
    }
    putChunk(out, "IDAT", zlibStored(raw));
    putChunk(out, "IEND", {});
    return out;
}

bool PngWriter::write(const Image& image, const std::string& path, std::string* error) {
    const std::vector<uint8_t> bytes = encode(image);
    if (bytes.empty()) {
        if (error != nullptr) {
            *error = path + ": cannot write an empty image";
        }
        return false;
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file) {
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    if (!file) {
        if (error != nullptr) {
            *error = path + ": cannot write the file";
        }
        return false;
    }
    return true;
}

} // namespace kr
