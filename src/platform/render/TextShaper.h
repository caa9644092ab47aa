#pragma once

#include "platform/render/ShapedText.h"

#include <memory>
#include <string_view>
#include <vector>

namespace kr {

class FontFace;

// Turns one line of UTF-8 into glyphs: control characters dropped, each character given the
// first face of the chain that can draw it (a script's own face first, colour emoji to the
// colour face), the bidirectional algorithm's levels cut the line into runs that HarfBuzz shapes
// in their own direction, and the runs laid left to right in visual order.
class TextShaper {
public:
    static ShapedText shape(const std::vector<std::unique_ptr<FontFace>>& faces, std::string_view line);
    // The face a single character would be drawn with (tests and the per-character lookup).
    static int faceFor(const std::vector<std::unique_ptr<FontFace>>& faces, char32_t c);
};

} // namespace kr
