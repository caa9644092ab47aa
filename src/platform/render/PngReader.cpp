/*
 * Decodes a PNG through libpng's simplified API into a local image and hands it to the caller only
 * once every row has been read.
 */
#include "platform/render/PngReader.h"

#include <png.h>

#include <cstring>
#include <vector>

namespace kr {

bool PngReader::read(const std::string& path, Image& out, std::string* error) {
    png_image png;
    std::memset(&png, 0, sizeof(png));
    png.version = PNG_IMAGE_VERSION;
    // The message lives inside png, so it is copied out before the struct is released.
    const auto fail = [&](const char* what) {
        if (error != nullptr) {
            *error = png.message[0] != '\0' ? std::string(what) + ": " + png.message : std::string(what);
        }
        png_image_free(&png);
        return false;
    };
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0) {
        return fail("not a readable PNG file");
    }
    // Must be set between the two libpng calls: PNG_IMAGE_SIZE and the final read both go by it.
    png.format = PNG_FORMAT_RGBA;
    if (png.width == 0 || png.height == 0 || png.width > 8192 || png.height > 8192) {
        return fail("picture size out of range");
    }
    Image image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgba.resize(PNG_IMAGE_SIZE(png));
    // Rows top first, like Image.
    if (png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr) == 0) {
        return fail("damaged PNG data");
    }
    out = std::move(image);
    return true;
}

} // namespace kr
