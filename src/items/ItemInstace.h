#pragma once

#include "items/EItemKind.h"
#include "platform/render/Texture.h"
#include "platform/scene/Template.h"

namespace kr {

// One choice of an item box in the single-item flow: the item, and the icon the HUD shows when the
// player takes it. `kind` says what the template builds, so a box can tell a rocket from the rest
// without building it first.
struct ItemInstace {
    Template item;
    TexturePtr icon;
    EItemKind kind = EItemKind::Speed;
};

} // namespace kr
