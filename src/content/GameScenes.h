#pragma once

#include <memory>

namespace kr {

class SceneRegistry;
struct GameContent;

// The game's scenes: "Preload" (the entry scene with the experiment manager) and the race scene
// under both of its names, "Main_Small" and "ABNoStartScreenMain".
class GameScenes {
public:
    static void registerAll(SceneRegistry& scenes, std::shared_ptr<const GameContent> content);
};

} // namespace kr
