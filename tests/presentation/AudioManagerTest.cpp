/*
 * Plays sounds by name through the audio manager and checks what reached the audio service: the
 * number of plays, their pitch and start time, and how many sources exist. The fixture builds an
 * engine with one manager and four sounds and runs a frame; tests then call Play, advance time
 * with run() and read the service's log. Delays, clip ends and the coin pitch reset are reached by
 * stepping frames, not by waiting. gtest makes a new fixture for each test, so the log doesn't
 * carry over.
 */
#include "presentation/AudioManager.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/SoundClip.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

#include <gtest/gtest.h>

#include <vector>

namespace kr::test {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// At 1000 samples a second, 0.3 s become 300 samples. The tests depend on the length, which
// decides when a source is done, and not on the sample value.
std::shared_ptr<const SoundClip> clipOf(const char* name, float seconds) {
    return SoundClip::fromFloats(name, 1000,
                                 std::vector<float>(static_cast<size_t>(seconds * 1000.0f), 0.1f));
}

// A stacking sound gets a temporary source for each play; one that doesn't stack restarts its own.
Sound record(const char* name, float seconds, bool stacking) {
    Sound sound;
    sound.name = name;
    sound.clip = clipOf(name, seconds);
    sound.allowStacking = stacking;
    return sound;
}

// An audio manager alone in its scene, with the coin tuning of the game's example (0.05 per coin,
// reset after 0.5 s), on the silent backend that logs every play.
class AudioManagerTest : public ::testing::Test {
protected:
    AudioManagerTest() {
        engine.scene().build("AudioManager", [this](SceneObject& root) {
            manager = &root.addComponent<AudioManager>();
            manager->sounds = {record("Coin", 0.3f, true), record("Late", 0.3f, true),
                               record("Boost", 0.5f, false)};
            // The reference points into the vector and is good until another sound is added.
            Sound& varied = manager->sounds.emplace_back(record("Wood", 0.2f, false));
            varied.pitchVariable = true;
            // Offsets from the normal pitch of 1, so plays fall between 0.9 and 1.1.
            varied.pitchVariability = Vec2(-0.1f, 0.1f);
            manager->coinPitchIncrease = 0.05f;
            manager->coinPitchResetDelay = 0.5f;
        });
        engine.runFrame(kFrame);
    }

    // Rounds to whole frames: 0.68 s is 40.8 frames and runs 41, 0.04 s is 2.4 and runs 2.
    void run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i) {
            engine.runFrame(kFrame);
        }
    }
    const std::vector<AudioService::PlayRecord>& plays() { return AudioService::of(engine).plays(); }

    Engine engine;
    AudioManager* manager = nullptr;
};

// Coins 0.1 s apart stay within the 0.5 s reset delay, so each is 0.05 higher than the last. The
// second before the fourth is longer than the delay, which brings it back to 1.
TEST_F(AudioManagerTest, QuickCoinsClimbInPitchAndAPauseResetsTheRun) {
    for (int i = 0; i < 3; ++i) {
        manager->Play("Coin", -1.0f, -1.0f);
        run(0.1);
    }
    run(0.9); // a second after the third coin
    manager->Play("Coin", -1.0f, -1.0f);
    ASSERT_EQ(plays().size(), 4u);
    const float expected[] = {1.0f, 1.05f, 1.1f, 1.0f};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(plays()[i].pitch, expected[i]) << "coin " << i;
    }
}

TEST_F(AudioManagerTest, DelayedStackingSoundIsHeardInFullFromItsDelay) {
    AudioService& audio = AudioService::of(engine);
    const size_t idle = audio.sourceCount();
    const double called = audio.clockSeconds();
    manager->Play("Late", 0.7f, -1.0f);
    // 41 frames end at 0.683 s, just short of the 0.7 s delay; the next two reach 0.717 s.
    run(0.68);
    EXPECT_TRUE(plays().empty());
    run(0.04);
    ASSERT_EQ(plays().size(), 1u);
    EXPECT_NEAR(plays()[0].startSeconds - called, 0.7, kFrame + 1e-6);
    // Its temporary source lives until the clip has played out, and not much longer.
    run(0.26);
    // 59 frames after the call it is 0.983 s, and the clip sounds from 0.7 to 1.0 s, so its source
    // must still exist. Six more frames lead to 1.083 s, past its end.
    EXPECT_EQ(audio.sourceCount(), idle + 1);
    run(0.1);
    EXPECT_EQ(audio.sourceCount(), idle);
}

TEST_F(AudioManagerTest, StackingPlaysOverlapWhileOthersRestartTheirOwnSource) {
    AudioService& audio = AudioService::of(engine);
    const size_t idle = audio.sourceCount();
    manager->Play("Late", -1.0f, -1.0f);
    manager->Play("Late", -1.0f, -1.0f);
    EXPECT_EQ(audio.sourceCount(), idle + 2);
    manager->Play("Boost", -1.0f, -1.0f);
    run(0.2);
    manager->Play("Boost", -1.0f, -1.0f);
    // Only 0.2 s have passed, less than the 0.3 s of Late, so its two sources still count. A
    // higher number would mean that Boost had opened one.
    EXPECT_EQ(audio.sourceCount(), idle + 2);
    ASSERT_EQ(plays().size(), 4u);
    EXPECT_NEAR(plays()[3].startSeconds - plays()[2].startSeconds, 0.2, 1e-6);
}

TEST_F(AudioManagerTest, PitchVariationStaysInItsRange) {
    // Both start outside the range, so the first play replaces them.
    float lowest = 2.0f;
    float highest = 0.0f;
    for (int i = 0; i < 40; ++i) {
        manager->Play("Wood", -1.0f, -1.0f);
        lowest = std::min(lowest, plays().back().pitch);
        highest = std::max(highest, plays().back().pitch);
    }
    EXPECT_GE(lowest, 0.9f);
    EXPECT_LE(highest, 1.1f);
    // A pitch stuck at 1 would pass both bounds above; the spread shows that it really varies.
    EXPECT_GT(highest - lowest, 0.05f);
}

TEST_F(AudioManagerTest, UnknownOrMiscasedNamePlaysNothing) {
    const size_t sources = AudioService::of(engine).sourceCount();
    EXPECT_NO_THROW(manager->Play("Trumpet", -1.0f, -1.0f));
    // Case matters: Coin exists, coin does not. The 0.2 s delay ends within the 0.5 s run below,
    // so a play that was merely postponed would show up as well.
    manager->Play("coin", 0.2f, -1.0f);
    run(0.5);
    EXPECT_TRUE(plays().empty());
    EXPECT_TRUE(manager->playCounts().empty());
    EXPECT_EQ(AudioService::of(engine).sourceCount(), sources);
}

} // namespace
} // namespace kr::test
