#pragma once

#include "platform/render/Image.h"

#include <string>

namespace kr {

// Reads PNG files of any colour type and depth into 8-bit RGBA (pictures that come with the system,
// such as the country flags).
class PngReader {
public:
    // False with a reason in `error` when the file cannot be read or is not a whole PNG; `out` is
    // left as it was then.
    static bool read(const std::string& path, Image& out, std::string* error = nullptr);
};

} // namespace kr
