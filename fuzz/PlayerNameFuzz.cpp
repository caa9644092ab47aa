// A player's name, any bytes at all: cut by characters, cleaned of controls, shaped through the
// default font chain and laid out in a name tag's rect with auto-size and an ellipsis: a cut name
// fits its rect.

#include "FuzzScratch.h"

#include "platform/render/Font.h"
#include "platform/text/Graphemes.h"
#include "platform/ui/TextLabel.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void require(bool holds) {
    if (!holds) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)kr::FuzzScratch::folder(); // quiets the log, once
    const std::string name(reinterpret_cast<const char*>(data), size);
    const std::size_t characters = kr::Graphemes::count(name);
    for (const std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{15}, characters / 2}) {
        const std::string cut = kr::Graphemes::prefix(name, n);
        require(name.compare(0, cut.size(), cut) == 0);
        require(kr::Graphemes::count(cut) == std::min(n, characters));
    }
    const std::string clean = kr::Graphemes::withoutControls(name);
    require(clean.size() <= name.size());

    const kr::FontPtr font = kr::Font::defaultFont();
    if (!font) {
        return 0;
    }
    const auto shaped = font->shape(name);
    for (const kr::ShapedGlyph& glyph : shaped->glyphs) {
        require(glyph.face < font->faceCount());
        font->glyph(glyph.face, glyph.glyph);
    }
    kr::TextLabel label;
    label.text = name;
    label.fontSize = 60.0f;
    label.singleLine = true;
    label.richText = false;
    label.autoSize = true;
    label.minFontSize = 30.0f;
    label.overflow = kr::TextOverflow::Ellipsis;
    const kr::TextLayout& layout = label.layout({420.0f, 80.0f});
    require(!layout.cut || layout.size.x <= 420.0f);
    label.richText = true; // an authored text with tags, broken ones too
    (void)label.layout({420.0f, 80.0f});
    return 0;
}
