#pragma once

#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"

namespace kr {

// Turns its node about a local axis at a steady rate: fan blades, coins, item boxes. Purely visual,
// so it runs on the frame time and never touches physics.
class Spinner : public Component {
public:
    Vec3 axis = Vec3::up();
    float degreesPerSecond = 90.0f;

    void onFrame() override;
};

} // namespace kr
