#include "content/audio/SoundTable.h"

#include "content/audio/GameSounds.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "presentation/AudioManager.h"

namespace kr {
namespace {

Sound record(const char* name, float volume, bool stacking = false, Vec2 pitchVariability = {}) {
    Sound sound;
    sound.name = name;
    sound.clip = GameSounds::clip(name);
    sound.volume = volume;
    sound.allowStacking = stacking;
    sound.pitchVariable = pitchVariability.x != 0.0f || pitchVariability.y != 0.0f;
    sound.pitchVariability = pitchVariability;
    return sound;
}

} // namespace

std::vector<Sound> SoundTable::records() {
    // Volumes balance the set against the engine's hum: the coins and the pick-up sit on top, the
    // impacts hit hardest, the slide and the wind stay behind. Knocks, knock-outs and splashes vary
    // a little in pitch so that a row of crates does not sound like one sample repeated; only a
    // record with its own source varies, so those do not stack. The coins stack: their run climbs.
    return {
        record("Coin", 0.25f, true),
        record("Boost", 0.55f),
        record("Hit_Opponent", 0.6f, false, {-0.06f, 0.06f}),
        record("Crash", 0.4f, false, {-0.08f, 0.08f}),
        record("Air_Woosh", 0.5f),
        record("Drift", 0.35f),
        record("Item", 0.55f),
        record("Rocket_Launch", 0.6f),
        record("Wrench", 0.7f),
        record("Water", 0.6f, false, {-0.1f, 0.1f}),
        record("Wood", 0.7f, false, {-0.1f, 0.1f}),
        record("Explosion", 0.75f),
        record("Hit", 0.6f, false, {-0.1f, 0.1f}),
    };
}

void SoundTable::buildAudioManager(Scene& scene) {
    SceneObject& object = scene.createObject("AudioManager");
    AudioManager& manager = object.addComponent<AudioManager>();
    manager.sounds = records();
    manager.coinPitchIncrease = kCoinPitchIncrease;
    manager.coinPitchResetDelay = kCoinPitchResetDelay;
}

} // namespace kr
