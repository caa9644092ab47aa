#pragma once

#include "platform/scene/Component.h"
#include "platform/ui/UiText.h"

#include <functional>
#include <string>

namespace kr {

// The landing reward's popup: the multiplier the pad gave, with a word of praise on the jackpot.
class LandingMultiplierPopup : public Component {
public:
    // Font sizes the landing reward asks for: the praise takes two lines, so it is written smaller.
    static constexpr float kPerfectFontSize = 120.0f;
    static constexpr float kFontSize = 160.0f;

    // Where the praise word comes from. The wording lives with the presentation, above this layer,
    // which installs it; a scene without it praises nobody by name.
    inline static std::function<std::string()> wording;

    UiText m_MultiplierText;

    void Init(float _Multiplier, bool _isPerfect, float _FontSize);

    // A multiplier in its shortest decimal form: 2 is "2", 1.5 is "1.5".
    static std::string FormatMultiplier(float multiplier);
};

} // namespace kr
