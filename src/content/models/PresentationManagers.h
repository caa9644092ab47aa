#pragma once

namespace kr {

class Scene;

// Adds the race camera rig (camera, input camera, speed lines), the sun and the lighting manager to
// a race scene, with their authored values. Build it after the roster: the camera's pre-game
// handler must run after the roster has created the karts.
void buildPresentationManagers(Scene& scene);

} // namespace kr
