#include "platform/audio/SoundClip.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace kr {
namespace {

// A worker stalled inside the making (idle priority on a busy phone) must not hold a play back: the
// thread that needs the clip makes it itself, and the worker, once done, gets the clip that was kept.
TEST(SoundClip, AThreadThatNeedsAClipMakesItItselfRatherThanWaitForAStalledWorker) {
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    std::atomic<int> makes = 0;
    std::atomic<bool> workerInside = false;
    const SoundClip clip("later", 1000, 500, [&] {
        if (++makes == 1) {
            workerInside = true;
            released.wait();
            return std::vector<int16_t>(500, 1);
        }
        return std::vector<int16_t>(500, 7);
    });
    EXPECT_FLOAT_EQ(clip.lengthSeconds(), 0.5f);
    EXPECT_FALSE(clip.ready());
    EXPECT_EQ(makes.load(), 0);

    const std::vector<int16_t>* workerGot = nullptr;
    std::thread worker([&] { workerGot = &clip.samples(); });
    while (!workerInside) {
        std::this_thread::yield();
    }
    auto needed = std::async(std::launch::async, [&clip] { return &clip.samples(); });
    const bool madeWithoutWaiting = needed.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    release.set_value();
    worker.join();
    ASSERT_TRUE(madeWithoutWaiting);
    const std::vector<int16_t>* got = needed.get();
    EXPECT_EQ(*got, std::vector<int16_t>(500, 7));
    EXPECT_EQ(workerGot, got);
    EXPECT_TRUE(clip.ready());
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
