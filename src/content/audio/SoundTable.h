#pragma once

#include "presentation/Sound.h"

#include <vector>

namespace kr {

class Scene;

// The authored sound table of the race scene's audio manager and its coin-stack tuning.
class SoundTable {
public:
    static constexpr float kCoinPitchIncrease = 0.05f;  // pitch per stacked coin
    static constexpr float kCoinPitchResetDelay = 0.5f; // seconds of quiet that end a coin run

    static std::vector<Sound> records();
    // The AudioManager's object, with the table.
    static void buildAudioManager(Scene& scene);
};

} // namespace kr
