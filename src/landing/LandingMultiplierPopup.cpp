/*
 * Builds the popup's text from the multiplier, such as "x1.5", and sets its font size.
 */
#include "landing/LandingMultiplierPopup.h"

#include "platform/core/NumberFormat.h"

namespace kr {

std::string LandingMultiplierPopup::FormatMultiplier(float multiplier) {
    return NumberFormat::shortest(multiplier);
}

void LandingMultiplierPopup::Init(float _Multiplier, bool _isPerfect, float _FontSize) {
    const std::string amount = "x" + FormatMultiplier(_Multiplier);
    if (_isPerfect) {
        // With no wording installed the praise is empty, but the exclamation mark and the line
        // break stay.
        const std::string praise = wording ? wording() : std::string();
        m_MultiplierText.text = praise + " ! \n" + amount;
    } else {
        m_MultiplierText.text = amount;
    }
    m_MultiplierText.fontSize = _FontSize;
}

} // namespace kr
