#include "landing/LandingMultiplierPopup.h"

#include <array>
#include <charconv>

namespace kr {

std::string LandingMultiplierPopup::FormatMultiplier(float multiplier) {
    // to_chars without a format gives the shortest text that reads back as the same float.
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), multiplier);
    return std::string(buffer.data(), result.ptr);
}

void LandingMultiplierPopup::Init(float _Multiplier, bool _isPerfect, float _FontSize) {
    const std::string amount = "x" + FormatMultiplier(_Multiplier);
    if (_isPerfect) {
        const std::string praise = wording ? wording() : std::string();
        m_MultiplierText.text = praise + " ! \n" + amount;
    } else {
        m_MultiplierText.text = amount;
    }
    m_MultiplierText.fontSize = _FontSize;
}

} // namespace kr
