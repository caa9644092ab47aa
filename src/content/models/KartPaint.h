#pragma once

#include "content/models/KartModel.h"
#include "platform/render/Texture.h"

#include <vector>

namespace kr {

// The painted pictures of the karts and drivers, generated so that no picture file ships.
class KartPaint {
public:
    static constexpr int kStages = 4;

    // The kart body's paint at an upgrade stage (clamped to 0 .. kStages - 1), in the look's colours:
    // 0 worn paint with primer and rust showing, 1 a clean coat with a pinstripe, 2 twin racing
    // stripes, 3 the champion's coat with a wide stripe, gold trim and a chequered skirt. The same look and
    // stage give the same texture object.
    static TexturePtr body(const KartLook& look, int stage);
    // The racing suits a driver may wear, each a different colour and pattern.
    static const std::vector<TexturePtr>& driverSkins();
};

} // namespace kr
