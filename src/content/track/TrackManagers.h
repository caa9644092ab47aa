#pragma once

#include <filesystem>

namespace kr {

class Scene;
struct TrackContent;

// Adds the level and population managers to a race scene, with the finish marker and the parents
// that the level's finish and landing lane are placed under. Uses the installed track content, or
// loads it from the game's assets the first time (logging and adding nothing when that fails).
void buildTrackManagers(Scene& scene);
void buildTrackManagers(Scene& scene, const TrackContent& content);

// Where the game's assets are found when nobody installed content.
std::filesystem::path defaultAssetsDir();

} // namespace kr
