/*
 * Tests the timing rules of AudioService with no backend set, so its clock moves only when a test
 * calls advance. plays() lists the sounds that have started, while isPlaying tells whether a
 * source is still sounding. The fixture gives every test one source with a 0.3 s clip.
 */
#include "platform/audio/AudioService.h"
#include "platform/audio/SoundClip.h"

#include <gtest/gtest.h>

#include <vector>

namespace kr {
namespace {

std::shared_ptr<const SoundClip> silentClip(const char* name, float seconds) {
    return SoundClip::fromFloats(name, 1000,
                                 std::vector<float>(static_cast<size_t>(seconds * 1000.0f), 0.0f));
}

// Without a device: what plays, when, and for how long, in audio time.
class NullAudio : public ::testing::Test {
protected:
    void SetUp() override {
        source = audio.createSource();
        audio.setClip(source, silentClip("clip", 0.3f));
    }
    // Frames of 1/100 s.
    void run(double seconds) {
        // Adding 0.5 rounds to the nearest frame; without it a product that lands just under a
        // whole number would lose a frame.
        for (int i = 0; i < static_cast<int>(seconds * 100.0 + 0.5); ++i) {
            audio.advance(0.01);
        }
    }

    AudioService audio;
    AudioService::SourceId source = 0;
};

TEST_F(NullAudio, DelayedPlayStartsAfterItsDelayAndLastsItsClip) {
    audio.play(source, 0.7f);
    EXPECT_TRUE(audio.plays().empty());
    run(0.69);
    EXPECT_TRUE(audio.plays().empty());
    run(0.02);
    ASSERT_EQ(audio.plays().size(), 1u);
    EXPECT_NEAR(audio.plays()[0].startSeconds, 0.7, 0.011);
    run(0.27);
    EXPECT_TRUE(audio.isPlaying(source));
    run(0.04);
    EXPECT_FALSE(audio.isPlaying(source));
}

// At pitch 2 the 0.3 s clip lasts 0.15 s, so it still plays at 0.14 s and is over at 0.16 s.
TEST_F(NullAudio, PitchShortensTheClipAndLoopsNeverEnd) {
    audio.setPitch(source, 2.0f);
    audio.play(source);
    run(0.14);
    EXPECT_TRUE(audio.isPlaying(source));
    run(0.02);
    EXPECT_FALSE(audio.isPlaying(source));
    audio.setLoop(source, true);
    audio.play(source);
    run(5.0);
    EXPECT_TRUE(audio.isPlaying(source));
    audio.stop(source);
    EXPECT_FALSE(audio.isPlaying(source));
}

TEST_F(NullAudio, PauseHoldsTheClockAndPendingPlays) {
    audio.play(source, 0.2f);
    audio.pause();
    run(1.0);
    EXPECT_TRUE(audio.plays().empty());
    audio.play(audio.createSource()); // asked for during the pause: waits for the resume
    EXPECT_TRUE(audio.plays().empty());
    audio.resume();
    run(0.19);
    // The one play is the undelayed request made during the pause. The delayed one needs 0.2 s of
    // running clock, and the paused second counts for nothing.
    EXPECT_EQ(audio.plays().size(), 1u);
    run(0.02);
    EXPECT_EQ(audio.plays().size(), 2u);
    EXPECT_NEAR(audio.clockSeconds(), 0.21, 1e-9);
}

TEST_F(NullAudio, StopCancelsAPendingPlay) {
    audio.play(source, 0.1f);
    audio.stop(source);
    run(0.5);
    EXPECT_TRUE(audio.plays().empty());
}

} // namespace
} // namespace kr
