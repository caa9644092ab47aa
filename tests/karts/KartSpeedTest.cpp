#include "KartFixture.h"

#include <cstdlib>
#include <utility>

namespace kr::test {
namespace {

const std::filesystem::path kAssets = std::getenv("KARTRACE_ASSETS_DIR") != nullptr
                                          ? std::getenv("KARTRACE_ASSETS_DIR")
                                          : KARTRACE_SOURCE_ASSETS;

using KartSpeedTest = KartTest;

TEST_F(KartSpeedTest, EveryKartCoversItsCruiseSpeedInUnitsPerSecondAlongTheTrack) {
    // On a flat straight along +z the distance along the track is the gain in z. Gravity presses the
    // karts onto the surface, where any friction would brake them by a share of it every step.
    ContentResult<KartContent> authored = KartContent::load(kAssets);
    ASSERT_TRUE(authored.ok()) << authored.error().text();
    const std::pair<const char*, KartContent> contents[] = {{"round numbers", simpleKarts()},
                                                            {"authored karts", authored.value()}};
    for (const auto& [name, content] : contents) {
        SCOPED_TRACE(name);
        restart();
        KartContent karts = content;
        karts.roster.opponentCount = 2;
        // Well clear of the player, who would be slowed by running into one.
        karts.opponent.startAdvantage = {0.1f, 0.15f};
        buildRace(ScenarioLevel{}, karts);
        startRace();
        runFrames(30); // dropped onto the surface and up to speed
        std::vector<float> startZ;
        for (const Ref<Cart>& cart : roster().activeCarts) {
            startZ.push_back(cart->body->position().z);
        }
        runFrames(60);
        ASSERT_EQ(roster().activeCarts.size(), 3u);
        for (size_t i = 0; i < startZ.size(); ++i) {
            const Cart& cart = *roster().activeCarts[i];
            SCOPED_TRACE(cart.object().name());
            ASSERT_EQ(cart.accelerationAdditions, 0.0f);
            EXPECT_NEAR(cart.body->position().z - startZ[i], cart.acceleration, 0.01f);
        }
    }
}

TEST_F(KartSpeedTest, AFrozenKartStaysWhereItStoppedOnASlope) {
    // Only a driven kart runs without friction: frozen on a 4-degree downhill stretch, it would
    // otherwise slide some 12 units in its 3 seconds.
    ContentResult<KartContent> authored = KartContent::load(kAssets);
    ASSERT_TRUE(authored.ok()) << authored.error().text();
    KartContent karts = authored.value();
    karts.roster.opponentCount = 0;
    ScenarioLevel level;
    level.hills = true;
    buildRace(level, karts);
    startRace();
    const PathSample downhill = mainTrack().evaluate(0.3);
    ASSERT_LT(downhill.forward.y, -0.05f);
    player().cart->SetPosition(downhill.position + Vec3::up() * 0.6f);
    runFrames(3);
    player().Freeze(3.0f);
    runFrames(2);
    const Vec3 stopped = player().cart->body->position();
    runFrames(170);
    EXPECT_FALSE(player().isActive);
    EXPECT_LT((player().cart->body->position() - stopped).length(), 0.1f);
}

} // namespace
} // namespace kr::test
