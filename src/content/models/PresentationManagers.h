#pragma once

namespace kr {

class Scene;

// Adds the race camera rig (camera, input camera, speed lines), the sun, the lighting manager and
// the race dresser to a race scene, with their authored values. Build it after the roster: the
// camera's and the dresser's pre-game handlers must run after the roster has created the karts.
void buildPresentationManagers(Scene& scene);

} // namespace kr
