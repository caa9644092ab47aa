#pragma once

#include "content/ui/HudTuning.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

#include <string>

namespace kr {

class UserInterfaceController;

// What every screen builder is handed: the scene its behaviours go into (children of the HUD's own
// object, so they die with it), the controller whose references it fills, and the tuning.
struct ScreenContext {
    Scene& scene;
    SceneObject& owner;
    UserInterfaceController& ui;
    const HudTuning& tuning;

    // A behaviour on a new scene object under the HUD's.
    template <typename T> T& behaviour(std::string name) {
        return scene.createObject(std::move(name), &owner.node()).template addComponent<T>();
    }
};

} // namespace kr
