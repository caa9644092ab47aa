// A whole headless race as the product runs it, listened to: the engine's pitch, what the loopback
// device renders, and the report's tally of the named sounds.
#include "app/GameApp.h"
#include "app/HeadlessRaceSession.h"
#include "carts/Cart.h"
#include "carts/PlayerCartController.h"
#include "content/audio/SoundTable.h"
#include "core/ABTestManager.h"
#include "core/GameState.h"
#include "platform/audio/AudioRecorder.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/DataFolder.h"
#include "platform/core/KeyValueStore.h"
#include "platform/core/TempFolder.h"
#include "platform/haptics/HapticsService.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/render/Renderer.h"
#include "race/CartManager.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>

namespace kr::test {
namespace {

constexpr double kFrame = 1.0 / 60.0;

struct Heard {
    std::vector<float> pitch;   // the engine loop's pitch, every racing frame from the release
    std::vector<float> speed;   // the player's speed then
    std::vector<float> samples; // the loopback mix of the whole run
    size_t releaseSample = 0;   // where in it the karts were released
    double releaseAudioSeconds = 0.0;
    std::vector<AudioService::PlayRecord> plays;
    std::vector<HapticPulse> pulses;
    nlohmann::json report;
};

// One bot race on seed 3 through the real scenes, recorded; the player's haptics switch as stored.
Heard raceAndListen(int storedHaptics) {
    TempFolder folder;
    DataFolder::set(folder.path());
    KeyValueStore::resetInstanceForTests();
    GameState::ResetProcessWideState();
    ABTestManager::ResetProcessWideState();
    KeyValueStore::instance().setInt("haptics", storedHaptics);
    Heard heard;
    {
        AppOptions options;
        options.headless = true;
        options.autostart = true;
        options.seed = 3;
        GameApp app(options);
        AudioRecorder recorder;
        std::string error;
        EXPECT_TRUE(recorder.start(AudioService::of(app.engine()), error)) << error;
        EXPECT_TRUE(app.start(error)) << error;
        HeadlessRaceSession::Options race;
        race.seed = 3;
        race.reportFile = folder / "report.json";
        HeadlessRaceSession session(app.engine(), race);
        app.engine().ensureService<Renderer>();
        bool released = false;
        while (!app.finished()) {
            app.runFrame(kFrame);
            recorder.capture(kFrame);
            session.afterFrame();
            const CartManager* roster = CartManager::Instance();
            const PlayerCartController* player = roster != nullptr ? roster->playerCart.get() : nullptr;
            if (player == nullptr || !player->isActive || !player->engineSoundSource) {
                continue;
            }
            if (!released) {
                released = true;
                heard.releaseSample = recorder.samples().size();
                heard.releaseAudioSeconds = AudioService::of(app.engine()).clockSeconds();
            }
            heard.pitch.push_back(player->engineSoundSource->pitch);
            heard.speed.push_back(player->cart->body->velocity().length());
        }
        EXPECT_TRUE(session.writeReport(error)) << error;
        heard.samples = recorder.samples();
        heard.plays = AudioService::of(app.engine()).plays();
        heard.pulses = HapticsService::of(app.engine()).played();
    }
    std::ifstream in(folder / "report.json");
    heard.report = nlohmann::json::parse(in, nullptr, false);
    GameState::ResetProcessWideState();
    ABTestManager::ResetProcessWideState();
    KeyValueStore::resetInstanceForTests();
    DataFolder::set({});
    return heard;
}

const Heard& race() {
    static const Heard heard = raceAndListen(1);
    return heard;
}

double rms(const std::vector<float>& samples, size_t from, size_t count) {
    double sum = 0.0;
    const size_t end = std::min(samples.size(), from + count);
    for (size_t i = from; i < end; ++i) {
        sum += static_cast<double>(samples[i]) * samples[i];
    }
    return end > from ? std::sqrt(sum / static_cast<double>(end - from)) : 0.0;
}

TEST(RaceSound, EnginePitchRisesFromIdleWithTheKartsSpeed) {
    const Heard& heard = race();
    ASSERT_GT(heard.pitch.size(), 600u);
    // Released from rest, the engine revs up over the first second...
    EXPECT_LT(heard.pitch.front(), 0.5f);
    EXPECT_GT(heard.pitch[60], heard.pitch.front() + 0.5f);
    // ...and from then on the faster frames sound higher than the slower ones.
    std::vector<size_t> frames;
    for (size_t i = 120; i < heard.pitch.size(); ++i) {
        frames.push_back(i);
    }
    std::ranges::sort(frames, {}, [&](size_t i) { return heard.speed[i]; });
    const size_t quarter = frames.size() / 4;
    double slowPitch = 0.0;
    double fastPitch = 0.0;
    for (size_t i = 0; i < quarter; ++i) {
        slowPitch += heard.pitch[frames[i]];
        fastPitch += heard.pitch[frames[frames.size() - 1 - i]];
    }
    EXPECT_GT(fastPitch / static_cast<double>(quarter), slowPitch / static_cast<double>(quarter) + 0.1);
}

// Ten seconds from the release, as a player hears them: nothing clips, the engine never drops out,
// and every one-shot sound that starts is louder than the hum under it.
TEST(RaceSound, TenSecondsOfTheRaceSoundWithoutClippingOrGaps) {
    const Heard& heard = race();
    const size_t rate = AudioRecorder::kSampleRate;
    ASSERT_GE(heard.samples.size(), heard.releaseSample + 10 * rate);
    const auto from = heard.samples.begin() + static_cast<std::ptrdiff_t>(heard.releaseSample);
    const float peak =
        std::ranges::max(std::ranges::subrange(from, from + static_cast<std::ptrdiff_t>(10 * rate)), {},
                         [](float s) { return std::abs(s); });
    EXPECT_LT(std::abs(peak), 0.95f);
    double quietest = 1.0;
    for (size_t window = 0; window < 20; ++window) {
        const double level = rms(heard.samples, heard.releaseSample + window * rate / 2, rate / 2);
        EXPECT_GT(level, 0.02) << "silent half second at " << window * 0.5 << " s";
        quietest = std::min(quietest, level);
    }
    int oneShots = 0;
    for (const AudioService::PlayRecord& play : heard.plays) {
        const double at = play.startSeconds - heard.releaseAudioSeconds;
        if (at < 0.0 || at > 9.5 || play.clip == "Engine" || play.clip == "Thrusters") {
            continue;
        }
        ++oneShots;
        const auto start = heard.releaseSample + static_cast<size_t>(at * static_cast<double>(rate));
        EXPECT_GT(rms(heard.samples, start, rate / 5), quietest * 1.15) << play.clip << " at " << at << " s";
    }
    EXPECT_GT(oneShots, 0);
}

TEST(RaceSound, ReportCountsEachNamedSound) {
    const nlohmann::json& report = race().report;
    ASSERT_TRUE(report.is_object());
    const nlohmann::json& sounds = report["soundsPlayed"];
    std::set<std::string> names;
    for (const Sound& record : SoundTable::records()) {
        names.insert(record.name);
    }
    for (const auto& [name, count] : sounds.items()) {
        EXPECT_TRUE(names.contains(name)) << name;
        EXPECT_GT(count.get<int>(), 0) << name;
    }
    const nlohmann::json& touched = report["playerUtilitiesTouched"];
    const auto player =
        std::ranges::find_if(report["ranking"], [](const nlohmann::json& k) { return k["isPlayer"]; });
    ASSERT_EQ(report["result"], "won");
    EXPECT_EQ(sounds.value("Drift", 0), 1); // one landing
    EXPECT_EQ(sounds.value("Air_Woosh", 0), (*player)["glides"].get<int>());
    EXPECT_EQ(sounds.value("Coin", 0), touched["coin"].get<int>() + 3 * touched["collectible"].get<int>());
    EXPECT_GT(sounds.value("Boost", 0), 0);
}

// The same race felt: boosts, the glide, the touch-down and the collectibles pulse through the
// gate, and a stored "haptics" other than 1 lets none of them through.
TEST(RaceHaptics, CallSitesPulseOnlyWithHapticsOn) {
    const std::vector<HapticPulse>& on = race().pulses;
    EXPECT_GE(std::ranges::count(on, HapticPulse::Light), race().report["soundsPlayed"].value("Boost", 0));
    for (const int stored : {-1, 0}) {
        EXPECT_TRUE(raceAndListen(stored).pulses.empty()) << "stored " << stored;
    }
}

} // namespace
} // namespace kr::test
