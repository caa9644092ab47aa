#pragma once

#include "platform/render/FogSettings.h"
#include "platform/render/Light.h"
#include "platform/render/SkyMaterial.h"
#include "platform/scene/Ref.h"

namespace kr {

// The look of the whole scene: what the lighting manager switches between day and night.
struct RenderSettings {
    Color ambient = Color(0.42f, 0.44f, 0.50f);
    FogSettings fog;
    SkyMaterialPtr sky; // cameras in Sky mode clear to their background colour while this is null
    Ref<Light> sun;     // the designated sun; the first live Light when unset
};

} // namespace kr
