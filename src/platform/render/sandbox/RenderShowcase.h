#pragma once

#include "platform/render/Camera.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/RenderSettings.h"

namespace kr {

class Scene;

// A small scene with one of everything the renderer draws: a ground plane, a ribbon road, boxes,
// a sphere, a cone, a ring, a billboard, a text label, a particle effect and a trail under a sun
// with fog and a sky. The sandbox shows it and the render tests check it.
struct RenderShowcase {
    Camera* camera = nullptr;
    ParticleEffect* sparks = nullptr;
    SceneNode* mover = nullptr; // carries the trail; the sandbox drives it in a circle

    // Fills `scene` and sets the sky, fog and ambient in `settings`.
    static RenderShowcase build(Scene& scene, RenderSettings& settings);
    // Moves the animated parts to where they are `seconds` into the show.
    void animate(float seconds) const;
};

} // namespace kr
