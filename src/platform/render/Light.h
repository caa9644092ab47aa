#pragma once

#include "platform/math/Color.h"
#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"

namespace kr {

// The directional sun. It shines along its node's forward; only the rotation of the node matters.
// The scene uses RenderSettings::sun when that is set and live, else the first live Light.
class Light : public Component {
public:
    Color color = Color::fromHex(0xFFF4E0);
    float intensity = 1.0f;

    // Unit vector the light travels along.
    Vec3 direction() const;
};

} // namespace kr
