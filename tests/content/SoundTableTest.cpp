#include "content/audio/SoundTable.h"
#include "content/audio/GameSounds.h"
#include "platform/audio/SoundClip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace kr::test {
namespace {

int peakOf(const SoundClip& clip) {
    int peak = 0;
    for (const int16_t s : clip.samples()) {
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    return peak;
}

// A name the game plays without a record plays nothing at all, so each one is looked for.
TEST(SoundTable, EveryNameTheGamePlaysHasOneRecordWithASoundingClip) {
    const std::vector<Sound> table = SoundTable::records();
    for (const char* name : {"Coin", "Boost", "Hit_Opponent", "Crash", "Air_Woosh", "Drift", "Item",
                             "Rocket_Launch", "Wrench", "Water", "Wood", "Explosion", "Hit"}) {
        const auto count = std::ranges::count_if(table, [name](const Sound& s) { return s.name == name; });
        ASSERT_EQ(count, 1) << name;
        const Sound& record = *std::ranges::find_if(table, [name](const Sound& s) { return s.name == name; });
        ASSERT_NE(record.clip, nullptr) << name;
        EXPECT_GT(record.clip->lengthSeconds(), 0.2f) << name;
        EXPECT_LT(record.clip->lengthSeconds(), 2.0f) << name;
        EXPECT_GT(peakOf(*record.clip), 32767 / 4) << name;
        EXPECT_GT(record.volume, 0.0f) << name;
        EXPECT_FALSE(record.loop) << name;
    }
    EXPECT_TRUE(std::ranges::find_if(table, [](const Sound& s) { return s.name == "Coin"; })->allowStacking);
}

// The kart's loops play for minutes: their end must run into their start with no step a click
// would give away: across the join the wave bends no more than it does anywhere inside the loop.
TEST(SoundTable, KartLoopsJoinWithoutAClick) {
    for (const char* name : {"Engine", "Thrusters"}) {
        const std::shared_ptr<const SoundClip> clip = GameSounds::clip(name);
        ASSERT_NE(clip, nullptr) << name;
        const std::vector<int16_t>& s = clip->samples();
        // How far each sample strays from the straight line through the two before it: a click is
        // a sample far off that line.
        const auto bend = [&s](size_t a, size_t b, size_t c) { return std::abs(s[c] - 2 * s[b] + s[a]); };
        int largestBend = 0;
        for (size_t i = 2; i < s.size(); ++i) {
            largestBend = std::max(largestBend, bend(i - 2, i - 1, i));
        }
        const size_t n = s.size();
        EXPECT_LE(std::max(bend(n - 2, n - 1, 0), bend(n - 1, 0, 1)), largestBend) << name;
        EXPECT_GT(peakOf(*clip), 32767 / 4) << name;
    }
    EXPECT_EQ(GameSounds::clip("Trumpet"), nullptr);
}

// A clip's length is handed out before its samples are made (a headless race never makes them): it
// must be the length its recipe makes, and the samples made later those the recipe gives.
TEST(SoundTable, EveryClipKnowsTheLengthItsRecipeMakes) {
    for (const char* name :
         {"Coin", "Boost", "Hit_Opponent", "Crash", "Air_Woosh", "Drift", "Item", "Rocket_Launch", "Wrench",
          "Water", "Wood", "Explosion", "Hit", "Engine", "Thrusters"}) {
        const std::vector<int16_t> made = GameSounds::synthesise(name);
        const std::shared_ptr<const SoundClip> clip = GameSounds::clip(name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_EQ(clip->sampleCount(), made.size()) << name;
        EXPECT_EQ(clip->samples(), made) << name;
    }
    EXPECT_TRUE(GameSounds::synthesise("Trumpet").empty());
}

} // namespace
} // namespace kr::test
