#pragma once

#include "platform/render/Image.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kr {

// Writes RGBA PNG files for screenshots. The pixel data goes into stored (uncompressed) deflate
// blocks: screenshots are a debugging aid, so no compression library is worth the dependency.
class PngWriter {
public:
    // The complete file contents; an empty image gives an empty vector.
    static std::vector<uint8_t> encode(const Image& image);
    // False with a reason in `error` when the image is empty or the file cannot be written.
    static bool write(const Image& image, const std::string& path, std::string* error = nullptr);
};

} // namespace kr
