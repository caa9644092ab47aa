#include "ItemsFixture.h"

#include "platform/physics/Contact.h"
#include "platform/physics/MeshCollider.h"
#include "race/RaceMonitor.h"

namespace kr::test {
namespace {

// The race report counts the items per kart, and a kart frozen by one is still racing: it thaws,
// drives on and reaches the end of the track like the others.
TEST_F(ItemsTest, TheReportCountsItemsPerKartAndAFrozenKartStaysInTheRace) {
    race(1);
    RaceMonitor monitor(engine());
    monitor.afterFrame();
    box({items().singleItems[1]}).onVolumeEnter(colliderOf(player()));
    ASSERT_TRUE(opponent(0).frozen());
    for (int i = 0; i < 60 * 60 && !monitor.finished(); ++i) {
        runFrames(1);
        monitor.afterFrame();
    }
    const RaceReport report = monitor.report();
    for (const RaceReport::Kart& kart : report.ranking) {
        SCOPED_TRACE(kart.name);
        EXPECT_TRUE(kart.reachedEnd);
        if (kart.isPlayer) {
            EXPECT_EQ(kart.items,
                      (std::map<std::string, int>{{"freeze", 1}, {"freezesUsed", 1}, {"kartsFrozen", 1}}));
        } else {
            EXPECT_EQ(kart.items, (std::map<std::string, int>{{"frozen", 1}}));
        }
    }
    EXPECT_EQ(report.items.at("freeze"), 1);
}

// Frozen in the air (a fan's glide), an opponent still touches down: its glide ends, so the kart
// drives on once it thaws.
TEST_F(ItemsTest, AnOpponentFrozenInItsGlideStillLands) {
    race(1);
    OpponentCartController& kart = opponent(0);
    kart.isGliding = true;
    kart.Freeze(1.0f);
    Contact touchDown;
    touchDown.other = mainTrack().object().getComponent<MeshCollider>();
    ASSERT_NE(touchDown.other, nullptr);
    kart.OnTrackCollisionEnter(touchDown);
    EXPECT_FALSE(kart.isGliding);
}

// A frozen kart still moves (gliding on, or shoved by a kart behind it); its progress must follow
// it, or the ranking keeps it where the freeze caught it.
TEST_F(ItemsTest, AFrozenKartsProgressFollowsTheKartWhereverItIsMoved) {
    race(1);
    OpponentCartController& kart = opponent(0);
    kart.Freeze(1.0f);
    runFrames(1);
    const float before = kart.trackProgress;
    const double ahead = kart.activeTrackSample.percent + 0.2;
    kart.cart->SetPosition(mainTrack().evaluatePosition(ahead) + Vec3{0.0f, 0.5f, 0.0f});
    runFrames(2);
    ASSERT_TRUE(kart.frozen());
    EXPECT_GT(kart.trackProgress, before + 0.15f);
}

// A kart waiting on the start line drives through no box: its item would go off before the start
// (a freeze there wakes the waiting karts' bodies where they stand). The box stays for a kart racing.
TEST_F(ItemsTest, ABoxIsLeftForTheFirstKartInActionAndNotTakenOnTheStartLine) {
    race(1);
    roster().ToggleCartsActive(false, true);
    ItemPickup& freeze = box({items().singleItems[1]});
    freeze.onVolumeEnter(colliderOf(player()));
    EXPECT_FALSE(opponent(0).frozen());
    roster().ToggleCartsActive(true, false);
    freeze.onVolumeEnter(colliderOf(player()));
    EXPECT_TRUE(opponent(0).frozen());
}

} // namespace
} // namespace kr::test
