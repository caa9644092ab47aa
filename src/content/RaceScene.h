#pragma once

namespace kr {

class Scene;
struct GameContent;

// The race scene. Each manager has one function that builds its object; build() runs them in the
// order of the list in RaceScene.cpp. That order is the order of creation, and so the order in
// which the managers subscribe to GameState's lists (the roster before the camera, for one).
class RaceScene {
public:
    using ManagerBuilder = void (*)(Scene& scene, const GameContent& content);

    static void build(Scene& scene, const GameContent& content);
};

} // namespace kr
