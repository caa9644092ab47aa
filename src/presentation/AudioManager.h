#pragma once

#include "core/ISoundPlayer.h"
#include "core/SingletonMB.h"
#include "platform/core/Random.h"
#include "platform/scene/FrameTask.h"
#include "presentation/Sound.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kr {

// Plays the game's sounds by name from its authored table. A record that stacks gets a fresh
// source for every play, so quick plays overlap; the others restart their one source. Coin sounds
// in quick succession climb in pitch until a pause in the run resets them.
class AudioManager : public SingletonMB<AudioManager>, public ISoundPlayer {
public:
    static constexpr const char* kTypeName = "AudioManager";
    using SingletonMB<AudioManager>::Instance;

    std::vector<Sound> sounds;
    float coinPitchIncrease = 0.0f;   // pitch added per stacked coin sound
    float coinPitchResetDelay = 0.0f; // seconds without a coin sound after which the stack resets

    void onCreate() override;

    // delaySeconds -1 plays at once; the pitch argument is not used (every caller passes -1).
    void Play(std::string_view name, float delaySeconds, float pitch) override;
    // A source for the record on the manager's object (stacking plays: on a child of it, which goes
    // when the play is over).
    SoundSource* AddSoundSource(Sound& s, bool assignSource);

    // How often each name of the table was played; a headless race reports it.
    const std::map<std::string, int, std::less<>>& playCounts() const { return playCounts_; }

private:
    Sound* find(std::string_view name);
    void playStacking(Sound& record, float delaySeconds);
    // Destroys a temporary source's object once its play is over.
    FrameTask ReleaseWhenDone(Ref<SoundSource> source, float seconds);

    // Its own generator: a sound's pitch never changes the race that a seed gives.
    Random pitchRandom_;
    int coinStackCount = 0;
    float coinStackResetTime = 0.0f; // game time
    std::map<std::string, int, std::less<>> playCounts_;
};

} // namespace kr
