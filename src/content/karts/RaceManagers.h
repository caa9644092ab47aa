#pragma once

namespace kr {

class Scene;
struct KartContent;

// Adds the roster (CartManager, with the kart templates and difficulty records) to a race scene.
// Build it after GameState, whose upgrades asset it shares, and before the camera: the roster's
// pre-game handler creates the karts the camera follows. Uses the installed kart content, or loads
// it from the game's assets the first time (logging and adding nothing when that fails).
void buildRaceManagers(Scene& scene);
void buildRaceManagers(Scene& scene, const KartContent& content);

} // namespace kr
