#include "platform/ui/TextInput.h"

#include "platform/text/Graphemes.h"

#include <vector>

namespace kr {
namespace {

bool isContinuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The length in bytes of the code point starting at `at` (a stray continuation byte counts alone).
std::size_t codePointLength(std::string_view text, std::size_t at) {
    std::size_t end = at + 1;
    while (end < text.size() && isContinuation(text[end])) {
        ++end;
    }
    return end - at;
}

} // namespace

// Lengths count characters as the reader sees them, so the limit never leaves half an emoji or a
// letter without its accent behind.
bool TextInput::fits(std::string_view value) const {
    return maxLength == 0 || Graphemes::count(value) <= maxLength;
}

void TextInput::setValue(std::string_view value) {
    std::string cut = maxLength == 0 ? std::string(value) : Graphemes::prefix(value, maxLength);
    if (cut != value_) {
        value_ = std::move(cut);
        onValueChanged.invoke(value_);
    }
}

void TextInput::type(std::string_view typed) {
    if (!focused_) {
        return;
    }
    for (std::size_t at = 0; at < typed.size();) {
        if (typed[at] == '\b') {
            ++at;
            if (value_.empty()) {
                continue;
            }
            const std::vector<std::size_t> bounds = Graphemes::boundaries(std::string_view(value_));
            // The last entry is the end of the text; the one before it starts the last character.
            value_.erase(bounds.size() >= 2 ? bounds[bounds.size() - 2] : 0);
            onValueChanged.invoke(value_);
            continue;
        }
        // One code point at a time, as the keyboard sends them: a skin tone or a joiner typed after
        // an emoji joins the character before it and so still fits.
        const std::size_t length = codePointLength(typed, at);
        std::string grown = value_;
        grown.append(typed.substr(at, length));
        if (fits(grown)) {
            value_ = std::move(grown);
            onValueChanged.invoke(value_);
        }
        at += length;
    }
}

} // namespace kr
