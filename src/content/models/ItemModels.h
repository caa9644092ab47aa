#pragma once

#include "platform/render/ParticleEffect.h"
#include "platform/render/Texture.h"
#include "platform/scene/Ref.h"

namespace kr {

class SceneObject;

// The items' procedural looks: the small models that sit on the item roulette, the rocket with its
// smoke and explosion, the ice that covers a frozen kart, the burst of a speed item, the sparkles of
// an item box, and the icons that the HUD shows for each item.
namespace item_models {

// Roulette models, about one unit across, centred on the node.
void buildSpeedIcon(SceneObject& root);
void buildFreezeIcon(SceneObject& root);
void buildRocketIcon(SceneObject& root);

// The rocket's body along +Z, about 1.4 units long; returns the object to hide at the explosion.
SceneObject& buildRocket(SceneObject& root);
// A trail of smoke puffs left behind in the world while the rocket flies.
ParticleEffectSettings rocketSmoke();
// Fire and sparks thrown out in all directions, once.
ParticleEffectSettings rocketExplosion();
// The ice over a frozen kart: a translucent block and a few crystals, sized for a kart body.
void buildIceBlock(SceneObject& root, float width, float height, float length);
// Frost drifting off a frozen kart.
ParticleEffectSettings frostMist();
// The ring of bright streaks a speed item throws off the back of the kart.
ParticleEffectSettings boostBurst();
// An item box's idle glitter and the flash when it is taken.
ParticleEffectSettings boxIdleSparkles();
ParticleEffectSettings boxPickupBurst();

// The HUD's pictures of the three items (RGBA, white outline on a coloured disc).
TexturePtr speedIconTexture();
TexturePtr freezeIconTexture();
TexturePtr rocketIconTexture();

} // namespace item_models
} // namespace kr
