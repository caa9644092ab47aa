#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace kr {

class SceneObject;

// A wind fan on the track: spinning blades, and a volume that throws any kart into a glide.
class Fan : public Component {
public:
    Ref<SceneObject> spinTarget; // the blades; turned about their own up axis
    float spinSpeed = 0.0f;      // degrees per second

    void onFrame() override;
    void onVolumeEnter(Collider& other) override;
};

} // namespace kr
