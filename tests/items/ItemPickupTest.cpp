#include "ItemsFixture.h"

#include "items/ItemRocket.h"
#include "platform/render/ParticleEffect.h"
#include "platform/scene/SceneObject.h"

#include <optional>

namespace kr::test {
namespace {

int taken(const CartController& kart) {
    int count = 0;
    for (const auto& [name, value] : ItemTally::Instance()->KartItems(*kart.cart)) {
        if (name == "speed" || name == "freeze" || name == "rocket") {
            count += value;
        }
    }
    return count;
}

TEST_F(ItemsTest, AUsedUpBoxGivesNothingAndRearmsTwoSecondsAfterItsFirstPickup) {
    race(1);
    ItemPickup& pickup = box({{items().speed, items().singleItems[0].icon, EItemKind::Speed}});
    SceneObject& model = *pickup.boxModel;

    pickup.onVolumeEnter(colliderOf(player()));
    EXPECT_TRUE(pickup.usedUp());
    EXPECT_FALSE(model.activeSelf());
    EXPECT_EQ(taken(player()), 1);

    runFrames(60); // a second later another kart drives through
    pickup.onVolumeEnter(colliderOf(opponent(0)));
    EXPECT_EQ(taken(opponent(0)), 0);

    runFrames(54); // 1.9 s after the pickup
    EXPECT_TRUE(pickup.usedUp());
    runFrames(9); // 2.05 s
    EXPECT_FALSE(pickup.usedUp());
    EXPECT_TRUE(model.activeSelf());
    pickup.onVolumeEnter(colliderOf(opponent(0)));
    EXPECT_EQ(taken(opponent(0)), 1);
}

// An opponent that picks a rocket picks once more; the player keeps the first pick. Counted on
// the generator: the draws a pickup takes.
TEST_F(ItemsTest, AnOpponentsRocketPickIsDrawnAgainAndThePlayerSeesTheIcon) {
    race(1);
    const ItemInstace rocket = items().singleItems[2];
    const ItemInstace speed = items().singleItems[0];
    ASSERT_EQ(rocket.kind, EItemKind::Rocket);
    struct Case {
        const char* name;
        bool byPlayer;
        ItemInstace only;
        int draws;
        size_t icons;
    };
    const Case cases[] = {
        {"player, rocket", true, rocket, 1, 1},
        {"opponent, rocket", false, rocket, 2, 0},
        {"opponent, speed", false, speed, 1, 0},
    };
    for (const Case& c : cases) {
        ItemPickup& pickup = box({c.only});
        hud().shown.clear();
        Random expected = Random::global();
        for (int i = 0; i < c.draws; ++i) {
            expected.range(0, 1);
        }
        CartController& taker = c.byPlayer ? static_cast<CartController&>(player()) : opponent(0);
        pickup.onVolumeEnter(colliderOf(taker));
        EXPECT_EQ(Random::global().state(), expected.state()) << c.name;
        ASSERT_EQ(hud().shown.size(), c.icons) << c.name;
        if (c.icons > 0) {
            EXPECT_EQ(hud().shown.front(), c.only.icon) << c.name;
        }
    }
    // The second pick stands even when it is a rocket again: the opponent fired one.
    EXPECT_EQ(ItemTally::Instance()->KartItems(*opponent(0).cart).at("rocketsFired"), 1);
}

// Boxes hand out a used item again once it is idle: the scene keeps one rocket however many are
// fired one after another, and each flight of it, or of the copy a box made ahead as it began, looks
// and acts like the first of a fresh copy.
TEST_F(ItemsTest, AnIdleItemIsHandedOutAgainAndActsAsAFreshCopy) {
    race(1);
    const ItemInstace rocket = items().singleItems[2];
    ASSERT_EQ(rocket.kind, EItemKind::Rocket);
    struct Flight {
        Vec3 start;
        std::vector<float> smoke;
        int framesToExplosion = 0;
        std::vector<float> explosion;
    };
    auto lifetimes = [](const ParticleEffect& effect) {
        std::vector<float> out;
        for (const ParticleEffect::Particle& p : effect.particles()) {
            out.push_back(p.lifetime);
        }
        return out;
    };
    std::optional<Flight> first;
    // The player fires at the opponent, 300 units ahead: the rocket runs out of time and explodes.
    auto fly = [&](ItemPickup& pickup) {
        Cart& target = *opponent(0).cart;
        roster().activeCarts = {Ref<Cart>(&target), Ref<Cart>(player().cart.get())};
        target.SetPosition(player().cart->BodyPosition() + Vec3(0.0f, 0.0f, 300.0f));
        pickup.onVolumeEnter(colliderOf(player()));
        const std::vector<ItemRocket*> rockets = scene().findObjectsOfType<ItemRocket>();
        ASSERT_EQ(rockets.size(), 1u);
        ItemRocket& r = *rockets[0];
        EXPECT_TRUE(r.inFlight());
        EXPECT_FALSE(r.exploded());
        EXPECT_EQ(r.target(), &target);
        EXPECT_TRUE(r.model->activeSelf());
        Flight flight;
        flight.start = r.node().position() - player().cart->BodyPosition();
        runFrames(1);
        flight.smoke = lifetimes(*r.m_SmokeParticles->getComponent<ParticleEffect>());
        while (!r.exploded() && flight.framesToExplosion < 120) {
            runFrames(1);
            ++flight.framesToExplosion;
        }
        runFrames(1);
        flight.explosion = lifetimes(*r.m_ExplosionParticles);
        EXPECT_FALSE(flight.smoke.empty());
        EXPECT_FALSE(flight.explosion.empty());
        if (!first) {
            first = flight;
        }
        EXPECT_LT(Vec3::distance(flight.start, first->start), 1e-3f);
        EXPECT_EQ(flight.smoke, first->smoke);
        EXPECT_EQ(flight.framesToExplosion, first->framesToExplosion);
        EXPECT_EQ(flight.explosion, first->explosion);
        runFrames(90); // the explosion is over
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        fly(box({rocket})); // taken before the box began: the first is a fresh copy
    }
    // Two at once are two rockets: one in flight is never handed out.
    box({rocket}).onVolumeEnter(colliderOf(player()));
    box({rocket}).onVolumeEnter(colliderOf(player()));
    int flying = 0;
    for (const ItemRocket* r : scene().findObjectsOfType<ItemRocket>()) {
        flying += r->inFlight() ? 1 : 0;
    }
    EXPECT_EQ(flying, 2);

    SCOPED_TRACE("made ahead");
    restart();
    race(1);
    ItemPickup& ahead = box({rocket});
    runFrames(1);
    const std::vector<ItemRocket*> parked = scene().findObjectsOfType<ItemRocket>();
    ASSERT_EQ(parked.size(), 1u);
    EXPECT_FALSE(parked[0]->model->activeInHierarchy()); // nothing shows before it is fired
    fly(ahead);
}

// In the roulette flow the box hands over a draw from one of its two pools; the three-item switch
// says which.
TEST_F(ItemsTest, TheThreeItemSwitchChoosesTheRoulettePool) {
    for (const bool three : {false, true}) {
        SCOPED_TRACE(three ? "ThreeItemUnlockingAnimation" : "one-item pool");
        restart();
        ABSwitchValues values;
        values.ItemUnlockingAnimation = true;
        values.ThreeItemUnlockingAnimation = three;
        race(1, quickItems(), values);
        ItemPickup& pickup = box();
        runFrames(1); // the box chooses its pool as it begins
        pickup.onVolumeEnter(colliderOf(player()));
        const ItemsHolder& holder =
            *player().object().node().findChild("ItemsHolder")->object().getComponent<ItemsHolder>();
        EXPECT_EQ(holder.currentItems().size(), three ? 3u : 1u);
    }
}

} // namespace
} // namespace kr::test
