#pragma once

#include "platform/core/CallbackList.h"
#include "platform/render/Texture.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

#include <vector>

namespace kr {

// One stage of a kart's look, as the content authors it.
struct KartUpgrade {
    std::vector<Ref<SceneObject>> upgradesActive;   // parts shown from this stage on
    std::vector<Ref<SceneObject>> upgradesInactive; // parts shown only below this stage
    TexturePtr cartTexture;                         // the body's paint at this stage
    CallbackList<> customUpgradeEvent;              // runs whenever the stage is reached
};

} // namespace kr
