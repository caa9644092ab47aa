#include "platform/ui/TextInput.h"

namespace kr {
namespace {

bool isContinuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

std::size_t codePoints(std::string_view text) {
    std::size_t count = 0;
    for (const char byte : text) {
        count += isContinuation(byte) ? 0 : 1;
    }
    return count;
}

// The length in bytes of the character starting at `at` (a stray continuation byte counts alone).
std::size_t characterLength(std::string_view text, std::size_t at) {
    std::size_t end = at + 1;
    while (end < text.size() && isContinuation(text[end])) {
        ++end;
    }
    return end - at;
}

} // namespace

void TextInput::setValue(std::string_view value) {
    std::string cut;
    for (std::size_t at = 0; at < value.size() && (maxLength == 0 || codePoints(cut) < maxLength);) {
        const std::size_t length = characterLength(value, at);
        cut.append(value.substr(at, length));
        at += length;
    }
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
            std::size_t start = value_.size() - 1;
            while (start > 0 && isContinuation(value_[start])) {
                --start;
            }
            value_.erase(start);
            onValueChanged.invoke(value_);
            continue;
        }
        const std::size_t length = characterLength(typed, at);
        if (maxLength == 0 || codePoints(value_) < maxLength) {
            value_.append(typed.substr(at, length));
            onValueChanged.invoke(value_);
        }
        at += length;
    }
}

} // namespace kr
