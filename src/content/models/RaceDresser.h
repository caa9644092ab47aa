#pragma once

#include "platform/scene/Component.h"

namespace kr {

// Gives a race scene its looks once the level, the utilities and the karts exist (at PreGame, after
// the roster has created the karts): renderers for every generated track surface, scenery along the
// main track, the off-track ground, and the procedural models of the karts and of every utility in
// place of their plain stand-in shapes. Objects that already carry a model are left alone, so a
// template that builds its own model is never dressed twice.
class RaceDresser : public Component {
public:
    void onCreate() override;

    // Dresses everything in the scene now; returns the number of objects given a model.
    int DressScene();
};

} // namespace kr
