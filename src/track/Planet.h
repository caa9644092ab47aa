#pragma once

#include "platform/scene/Component.h"

namespace kr {

// A background planet whose ring (its first child) shows with probability ringProbability.
class Planet : public Component {
public:
    float ringProbability = 0.0f; // [0, 1]

    void onBegin() override;
};

} // namespace kr
