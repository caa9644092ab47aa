#include "platform/audio/SoundClip.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace kr {
namespace {

// Threads asking at once for a clip nobody has made: one makes it, every one gets the same samples,
// and the length was known before any of them asked.
TEST(SoundClip, AClipMadeOnFirstNeedIsMadeOnceWhoeverAsks) {
    std::atomic<int> makes = 0;
    const SoundClip clip("later", 1000, 500, [&makes] {
        ++makes;
        std::this_thread::sleep_for(std::chrono::milliseconds(20)); // long enough for the others to ask
        return std::vector<int16_t>(500, 7);
    });
    EXPECT_FLOAT_EQ(clip.lengthSeconds(), 0.5f);
    EXPECT_FALSE(clip.ready());
    EXPECT_EQ(makes.load(), 0);

    std::vector<const std::vector<int16_t>*> seen(6, nullptr);
    std::vector<std::thread> askers;
    for (size_t i = 0; i < seen.size(); ++i) {
        askers.emplace_back([&clip, &seen, i] { seen[i] = &clip.samples(); });
    }
    for (std::thread& asker : askers) {
        asker.join();
    }
    EXPECT_EQ(makes.load(), 1);
    EXPECT_TRUE(clip.ready());
    for (const std::vector<int16_t>* samples : seen) {
        ASSERT_EQ(samples, &clip.samples());
        EXPECT_EQ(*samples, std::vector<int16_t>(500, 7));
    }
}

// The length handed out before the samples were made stays true whatever the maker gives.
TEST(SoundClip, MadeSamplesKeepTheLengthGivenBefore) {
    struct Case {
        std::vector<int16_t> made;
        std::vector<int16_t> kept;
    };
    const Case cases[] = {
        {{1, 2, 3}, {1, 2, 3, 0, 0}},
        {{1, 2, 3, 4, 5, 6, 7}, {1, 2, 3, 4, 5}},
        {{}, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const SoundClip clip("later", 1000, 5, [&c] { return c.made; });
        EXPECT_EQ(clip.samples(), c.kept) << c.made.size();
        EXPECT_FLOAT_EQ(clip.lengthSeconds(), 0.005f);
    }
}

} // namespace
} // namespace kr
