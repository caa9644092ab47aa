#pragma once

#include "platform/math/Gradient.h"
#include "platform/render/SkyMaterial.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "presentation/SkyLibrary.h"

#include <memory>
#include <optional>

namespace kr {

class Light;
struct RenderSettings;
struct LevelManager;
struct PlayableLevel;

// Lights each race as day or night when the pre-game begins: sky or solid clear colour, fog, and
// the sun's colour and angle, from the current level's settings and the gradients below. Every
// third level counter (1, 4, 7, ...) is a night race.
class LightingManager : public Component {
public:
    // Authored.
    std::shared_ptr<LevelManager> levelManager; // null: the level controller's
    Ref<Light> directionalLight;
    Gradient directionalColor; // sun colour over [0 day, 1 night]
    Gradient fogColor;         // fog colour over [0 day, 1 night]
    // Scene ambient over [0 day, 1 night]; unset leaves the scene's ambient alone.
    std::optional<Gradient> ambientColor;
    SkyLibrary::Skies skies = SkyLibrary::standard(); // the level's sky names are looked up here

    // Copied from the level at each update.
    SkyMaterialPtr skyboxDay;
    SkyMaterialPtr skyboxNight;
    bool useSkybox = true;

    void onCreate() override;

    // timePercent: 0 day, 1 night.
    void UpdateLighting(float timePercent);
    // What the pre-game listener passes for a level counter.
    static float TimePercentForLevel(int levelCounter);
    // Takes the scene's designated sun, or else its first light, when none is authored.
    void OnValidate();

private:
    const PlayableLevel* currentLevel() const;
};

} // namespace kr
