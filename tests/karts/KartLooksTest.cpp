/*
 * Checks how karts and drivers look: paint, parts and tail pipes by upgrade stage, driver skins,
 * and the driver's lean. The stage rules are first tried on a hand-built kart whose four stages
 * hold known textures and objects. After that the same KartUpgradeController is examined on karts
 * from the game's templates, alone or in a full race. Textures are compared by pointer throughout,
 * so the same paint means the same texture object.
 */
#include "KartFixture.h"

#include "carts/ActorAnimationController.h"
#include "carts/ActorController.h"
#include "carts/KartUpgradeController.h"
#include "content/models/KartPaint.h"
#include "core/IPlayerKartLooks.h"
#include "platform/render/MeshRenderer.h"
#include "progression/UserProgression.h"

#include <array>
#include <set>

namespace kr::test {
namespace {

// --- Stages, on a hand-built kart -----------------------------------------------------------------

class KartUpgradeControllerTest : public ::testing::Test {
protected:
    // Builds just enough of a kart for SetUpgradeStage: a body, and for each stage one part to
    // show, one to hide and an event. The scene owns the objects; the fixture keeps plain pointers
    // to them.
    KartUpgradeControllerTest() {
        SceneObject& kart = engine.scene().createObject("Kart");
        looks = &kart.addComponent<KartUpgradeController>();
        // The body shares its material with a neighbour, as the models' colour materials are shared.
        const MaterialPtr shared = Material::make(Color::white());
        looks->cartBodyRenderer =
            &engine.scene().createObject("Body", &kart.node()).addComponent<MeshRenderer>(MeshPtr(), shared);
        neighbour = &engine.scene().createObject("Neighbour").addComponent<MeshRenderer>(MeshPtr(), shared);
        for (int k = 0; k < 4; ++k) {
            KartUpgrade& stage = looks->cartUpgrades[k];
            // All four textures are the same white pixel, but each is its own object, and that is
            // what tells the stages apart.
            textures[k] = std::make_shared<Texture>(Image(1, 1, Color::white()));
            stage.cartTexture = textures[k];
            added[k] = &engine.scene().createObject("Added", &kart.node());
            removed[k] = &engine.scene().createObject("Removed", &kart.node());
            // A stage lists only its own part. That stage 2 also shows the parts of 0 and 1 must
            // therefore come from SetUpgradeStage.
            stage.upgradesActive = {Ref<SceneObject>(added[k])};
            stage.upgradesInactive = {Ref<SceneObject>(removed[k])};
            // `k` is captured by value, so each event keeps counting for its own stage after the
            // loop has moved on.
            stage.customUpgradeEvent.add([this, k] { ++calls[k]; });
        }
    }

    Engine engine;
    KartUpgradeController* looks = nullptr;
    MeshRenderer* neighbour = nullptr;
    std::array<TexturePtr, 4> textures;
    std::array<SceneObject*, 4> added{};
    std::array<SceneObject*, 4> removed{};
    std::array<int, 4> calls{};
};

TEST_F(KartUpgradeControllerTest, StageShowsItsPaintItsPartsAndRunsTheEventsOfEveryStageReached) {
    struct Case {
        int index;
        int paint;
        std::array<bool, 4> added;   // shown from their stage on
        std::array<bool, 4> removed; // shown only below their stage
        std::array<int, 4> calls;
    };
    // The order matters, as all rows use the same kart. Going from 7 to 0 proves that parts are
    // put back when the stage drops. An index past the end counts as the last stage. Index -1
    // wears paint 0 but shows no added part and runs no event.
    const Case cases[] = {
        {7, 3, {true, true, true, true}, {false, false, false, false}, {1, 1, 1, 1}},
        {0, 0, {true, false, false, false}, {false, true, true, true}, {1, 0, 0, 0}},
        {2, 2, {true, true, true, false}, {false, false, false, true}, {1, 1, 1, 0}},
        {-1, 0, {false, false, false, false}, {true, true, true, true}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // Cleared for each row because every call runs the events of all the stages reached again,
        // not just those of newly reached ones.
        calls = {};
        looks->SetUpgradeStage(c.index);
        EXPECT_EQ(looks->cartBodyRenderer->material()->texture, textures[static_cast<size_t>(c.paint)]);
        for (size_t k = 0; k < 4; ++k) {
            EXPECT_EQ(added[k]->activeSelf(), c.added[k]) << "stage " << k;
            EXPECT_EQ(removed[k]->activeSelf(), c.removed[k]) << "stage " << k;
        }
        EXPECT_EQ(calls, c.calls);
    }
    // The paint went on this kart's own material, not on every model of the colour.
    EXPECT_EQ(neighbour->material()->texture, nullptr);
}

// --- The game's karts -----------------------------------------------------------------------------

class KartLooksTest : public KartTest {
protected:
    static KartUpgradeController& looksOf(const Cart& cart) {
        return *cart.object().getComponentInChildren<KartUpgradeController>(true);
    }
    static const TexturePtr& paintOf(const Cart& cart) {
        const KartUpgradeController& looks = looksOf(cart);
        return looks.cartBodyRenderer->material()->texture;
    }
    // Parts are gathered by name into a set, so two parts sharing a name count as one. Stages that
    // differ only in the number of such parts would look equal here.
    static std::set<std::string> shownParts(const Cart& cart) {
        std::set<std::string> names;
        for (const MeshRenderer* part : cart.object().getComponentsInChildren<MeshRenderer>()) {
            names.insert(part->object().name());
        }
        return names;
    }
};

TEST_F(KartLooksTest, EveryStageOfThePlayersKartLooksDifferentAndTheTailPipesSpreadFromStageTwo) {
    const Cart& kart = loneKart<PlayerCartController>();
    KartUpgradeController& looks = looksOf(kart);
    ASSERT_EQ(looks.cartUpgrades.size(), 4u);
    std::vector<std::set<std::string>> parts;
    std::set<const Texture*> paints;
    for (int stage = 0; stage < 4; ++stage) {
        looks.SetUpgradeStage(stage);
        parts.push_back(shownParts(kart));
        paints.insert(paintOf(kart).get());
        // The distance from pipe 0 to pipe 1 across the kart: 0.44 at stages 0 and 1, 0.96 at
        // stages 2 and 3.
        const float spread =
            looks.tailpipes[1]->node().localPosition().x - looks.tailpipes[0]->node().localPosition().x;
        EXPECT_NEAR(spread, stage >= 2 ? 0.96f : 0.44f, 1e-4f) << "stage " << stage;
    }
    // A set drops repeats, so four entries mean that no two stages share a paint.
    EXPECT_EQ(paints.size(), 4u);
    // Parts are compared only with the stage just before.
    for (size_t stage = 1; stage < parts.size(); ++stage) {
        EXPECT_NE(parts[stage], parts[stage - 1]) << "stage " << stage;
    }
    // Back down a stage, the pipes close again.
    looks.SetUpgradeStage(1);
    EXPECT_NEAR(looks.tailpipes[0]->node().localPosition().x, looks.tailpipePositionSmall[0].x, 1e-5f);
}

TEST_F(KartLooksTest, ThePlayersKartShowsTheStoredSpeedStageAndEveryPurchase) {
    // Stored before the progression is enabled and the race is built, so the player's kart starts
    // out at stage 1.
    KeyValueStore::instance().setInt("Upgrade_Speed", 1);
    auto progression = std::make_shared<UserProgression>();
    progression->upgrades[UpgradeType::Speed] = {"Speed", {1.0f, 1.0f},          {0.0f, 0.0f},
                                                 "%",     Curve::constant(0.0f), 5};
    progression->onEnabled();
    KartContent content = simpleKarts();
    content.roster.opponentCount = 3;
    // The progression is handed over while the race scene is being built, before the first race
    // frame runs.
    buildRace(ScenarioLevel{}, content,
              [progression](CartManager& manager) { manager.userProgression = progression; });
    const Cart& kart = *player().cart;
    const KartUpgradeController& looks = looksOf(kart);
    EXPECT_EQ(paintOf(kart), looks.cartUpgrades.at(1).cartTexture);
    // Opponents were made first: the purchase must still reach the player's kart.
    ASSERT_EQ(IPlayerKartLooks::Instance(), dynamic_cast<const IPlayerKartLooks*>(&looks));
    // The kart already exists at this point, so its paint has to follow the purchase without being
    // built again.
    progression->BuyUpgrade(UpgradeType::Speed, false);
    EXPECT_EQ(paintOf(kart), looks.cartUpgrades.at(2).cartTexture);
    // Five more attempts go well beyond the four stages; the paint must stay at the last one,
    // index 3.
    for (int i = 0; i < 5; ++i) {
        progression->BuyUpgrade(UpgradeType::Speed, false);
    }
    EXPECT_EQ(paintOf(kart), looks.cartUpgrades.at(3).cartTexture); // past the last stage
}

TEST_F(KartLooksTest, OpponentsWearRandomStagesAndDriversRandomSkins) {
    KartContent content = simpleKarts();
    content.roster.opponentCount = 5;
    std::set<int> opponentStages;
    std::set<const Texture*> skins;
    // Three races of six karts give the fifteen opponents and eighteen drivers that the final
    // checks count on. Both sets are declared outside the loop so that they gather over all the
    // races.
    for (int race = 0; race < 3; ++race) {
        restart();
        buildRace(ScenarioLevel{}, content);
        runFrames(1);
        for (const Ref<Cart>& ref : roster().activeCarts) {
            const Cart& kart = *ref;
            const ActorController& driver = *kart.object().getComponentInChildren<ActorController>(true);
            // An ASSERT, because the checks below compare every suit part with this skin and would
            // say little if it were null.
            ASSERT_NE(driver.skin(), nullptr);
            const std::vector<TexturePtr>& all = KartPaint::driverSkins();
            EXPECT_NE(std::find(all.begin(), all.end(), driver.skin()), all.end());
            // Every part of the suit wears the same skin.
            for (const Ref<MeshRenderer>& part : driver.actorRenderers) {
                EXPECT_EQ(part->material()->texture, driver.skin());
            }
            skins.insert(driver.skin().get());
            // The player is left out: its stage comes from the progression, not from a draw.
            if (&kart != player().cart.get()) {
                // Works the stage out backwards, by finding the one whose texture the body is
                // wearing.
                for (const auto& [stage, look] : looksOf(kart).cartUpgrades) {
                    if (look.cartTexture == paintOf(kart)) {
                        opponentStages.insert(stage);
                    }
                }
            }
        }
    }
    // Fifteen opponents in a single stage, or eighteen drivers in one skin, would be no draw at all.
    EXPECT_GT(opponentStages.size(), 1u);
    // At least three different skins have to turn up, one more than is asked of the stages.
    EXPECT_GT(skins.size(), 2u);
}

TEST_F(KartLooksTest, PlayersDriverLeansIntoTheSteeringAndAgainstTheGlidersRoll) {
    struct Case {
        const char* name;
        bool gliding;
        float steering;        // lateral error, units
        float glidingSteering; // roll, degrees
        float expectedSide;    // where the helmet goes: +1 right, -1 left
    };
    const Case cases[] = {
        {"steering right", false, 3.0f, 0.0f, 1.0f},
        {"steering left", false, -3.0f, 0.0f, -1.0f},
        {"gliding, rolled right", true, 0.0f, 30.0f, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new kart, so a lean from the case before can't shift the upright
        // position measured below.
        restart();
        Cart& kart = loneKart<PlayerCartController>();
        auto& controller = *kart.object().getComponent<PlayerCartController>();
        const ActorAnimationController& lean =
            *kart.object().getComponentInChildren<ActorAnimationController>();
        SceneNode& helmet = *lean.node().findChild("Helmet");
        // Measured in the kart's own space, so that driving or turning during the run doesn't pass
        // for a lean.
        const float upright = kart.node().inverseTransformPoint(helmet.position()).x;
        // The three inputs are written again before each frame, so that a value changed during one
        // frame doesn't carry into the next. Sixty frames give the lean a second to build up.
        for (int i = 0; i < 60; ++i) {
            controller.isGliding = c.gliding;
            controller.currentSteeringVelocity = c.steering;
            controller.currentGlidingSteering = c.glidingSteering;
            runFrames(1);
        }
        const float side = kart.node().inverseTransformPoint(helmet.position()).x - upright;
        // Multiplying by the expected sign checks side and size at once: -0.2 with -1 gives 0.2
        // and passes, while a lean to the wrong side comes out negative.
        EXPECT_GT(side * c.expectedSide, 0.1f) << side;
        EXPECT_NEAR(lean.animator->getFloat(ActorAnimationController::kSteering), lean.actorTilt, 1e-6f);
    }
}

} // namespace
} // namespace kr::test
