#pragma once

#include "platform/scene/Component.h"

namespace kr {

// Gives a race scene its looks once the level and the utilities exist (at PreGame): renderers for
// every generated track surface, scenery along the main track, the off-track ground, and the
// procedural models of every utility in place of their plain stand-in shapes. The kart templates
// build their own models. Objects that already carry a model are left alone, so a
// template that builds its own model is never dressed twice.
class RaceDresser : public Component {
public:
    void onCreate() override;

    // Dresses everything in the scene now; returns the number of objects given a model.
    int DressScene();
};

} // namespace kr
