/*
 * Builds track utilities and landing pads from definitions and checks the objects that come out.
 * Each definition is turned into a template, the template is instantiated in an engine's scene,
 * and the copy is searched for its children by name. Those names, such as Model0, Coin0, PadLabel
 * and PadLook, are therefore a contract with the builders. Landing pads come both from authored
 * rows and from a generic template that gets its data later through Init; both kinds have to look
 * and react alike.
 */
#include "content/track/LandingPadRows.h"
#include "content/track/UtilityTemplates.h"
#include "landing/LandingPad.h"
#include "landing/LandingPadData.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/TextLabel3D.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kr {
namespace {

ShapeDef shape(const char* kind, Vec3 size, Vec3 position) {
    ShapeDef s;
    s.shape = kind;
    s.size = size;
    s.position = position;
    return s;
}

UtilityTemplateDef utility(const char* name, UtilityRole role, const char* slowType,
                           std::vector<ShapeDef> shapes) {
    UtilityTemplateDef def;
    def.name = name;
    def.role = role;
    def.slowType = slowType;
    // None of the shapes used below has this size, so a collider measured from the shapes instead
    // of the authored volume would fail.
    def.volume = Vec3(4.0f, 2.0f, 3.0f);
    def.shapes = std::move(shapes);
    return def;
}

// Enabled renderers with a mesh anywhere under `object`.
int drawnParts(SceneObject& object) {
    int count = 0;
    for (MeshRenderer* r : object.getComponentsInChildren<MeshRenderer>()) {
        // Both conditions must hold, because a disabled renderer or one without a mesh puts
        // nothing on screen.
        count += r->enabled() && r->mesh() ? 1 : 0;
    }
    return count;
}

// Each test gets a fixture and thus an engine of its own, so no objects carry over between tests.
class TemplateModelsTest : public ::testing::Test {
protected:
    // Wraps one definition in a set of its own, builds the templates for that set and instantiates
    // the one just added. The returned object lives in the fixture's scene and can be used while
    // the engine exists; the local set is gone on return.
    SceneObject& make(const UtilityTemplateDef& def) {
        UtilitiesDef all;
        all.templates[def.name] = def;
        return engine.scene().instantiate(makeUtilityTemplates(all).at(def.name), nullptr);
    }
    Engine engine;
};

// Every role draws its model straight from the template, while the gameplay volume stays the
// authored box; obstacles authored as separate shapes get one model each, under each shape.
TEST_F(TemplateModelsTest, EachRoleBuildsItsModelAndKeepsItsVolume) {
    const Vec3 crate(1.6f, 1.6f, 1.6f);
    const Vec3 cone(0.7f, 1.0f, 0.7f);
    const Vec3 itemBox(1.5f, 1.5f, 1.5f);
    struct Case {
        UtilityTemplateDef def;
        size_t models; // children named Model<i>; 0 when the model is built on the root itself
    };
    // Crates, cones, item boxes and the coin expect one model per shape. The other roles expect
    // none, since their model sits on the root.
    const std::vector<Case> cases = {
        {utility("boost", UtilityRole::Boost, "", {shape("box", {5, 0.1f, 4}, {0, 0.05f, 0})}), 0},
        {utility("puddle", UtilityRole::Slow, "Puddle", {shape("cylinder", {4, 0.05f, 4}, {0, 0.03f, 0})}),
         0},
        {utility("barrier", UtilityRole::Slow, "Barrier", {shape("box", {7, 1.2f, 0.5f}, {0, 0.6f, 0})}), 0},
        {utility("crates", UtilityRole::Slow, "Crate",
                 {shape("box", crate, {-0.8f, 0.8f, 0}), shape("box", crate, {0.8f, 0.8f, 0})}),
         2},
        {utility("cones", UtilityRole::Slow, "Cone",
                 {shape("cylinder", cone, {-2, 0.5f, 0}), shape("cylinder", cone, {0, 0.5f, 0}),
                  shape("cylinder", cone, {2, 0.5f, 0})}),
         3},
        {utility("items", UtilityRole::Item, "",
                 {shape("box", itemBox, {-2.5f, 1.4f, 1}), shape("box", itemBox, {2.5f, 1.4f, 1})}),
         2},
        {utility("jump", UtilityRole::JumpPad, "", {shape("box", {6, 0.8f, 6}, {0, 0.4f, 0})}), 0},
        {utility("fan", UtilityRole::Fan, "", {shape("cylinder", {6, 0.6f, 6}, {0, 0.3f, 0})}), 0},
        {utility("coin", UtilityRole::Collectible, "", {shape("cylinder", {1.6f, 0.3f, 1.6f}, {0, 1, 0})}),
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.def.name);
        SceneObject& root = make(c.def);
        // More than one part is asked for, because a plain box or cylinder standing in for the
        // model would already count as one.
        EXPECT_GT(drawnParts(root), 1);
        // The stand-in shapes are a description only: nothing is drawn under their names.
        EXPECT_EQ(root.node().findChild(c.def.name + ".shape0"), nullptr);
        const BoxCollider* volume = root.getComponent<BoxCollider>();
        ASSERT_NE(volume, nullptr);
        EXPECT_TRUE(volume->isTrigger());
        EXPECT_EQ(volume->size(), c.def.volume);
        for (size_t i = 0; i < c.models; ++i) {
            SceneNode* model = root.node().findChild("Model" + std::to_string(i));
            ASSERT_NE(model, nullptr);
            // A model takes x and z from its shape but stands on the ground: the first crate,
            // centred at (-0.8, 0.8, 0), gives a model at (-0.8, 0, 0).
            const Vec3 under = c.def.shapes[i].position;
            EXPECT_EQ(model->localPosition(), Vec3(under.x, 0.0f, under.z));
        }
        // Looks one past the last expected index, so a surplus model fails. With 0 models this
        // checks that there is no Model0 at all.
        EXPECT_EQ(root.node().findChild("Model" + std::to_string(c.models)), nullptr);
    }
}

TEST_F(TemplateModelsTest, EveryCoinOfARowDrawsACoinAndKeepsItsPickUpSphere) {
    UtilityTemplateDef row = utility("row", UtilityRole::CoinRow, "", {});
    // A row has no volume of its own, so the root must carry no box; picking up is left to the
    // sphere on each coin.
    row.volume = Vec3::zero();
    row.coins = {Vec3(0, 1, 0), Vec3(1, 1.5f, 0), Vec3(2, 1, 0)};
    SceneObject& root = make(row);
    EXPECT_EQ(root.getComponent<BoxCollider>(), nullptr);
    for (size_t i = 0; i < row.coins.size(); ++i) {
        SceneNode* coinNode = root.node().findChild("Coin" + std::to_string(i));
        ASSERT_NE(coinNode, nullptr);
        // The parts are counted under this one coin, so a coin without a model is not hidden by
        // its neighbours.
        SceneObject& coin = coinNode->object();
        const SphereCollider* pickUp = coin.getComponent<SphereCollider>();
        ASSERT_NE(pickUp, nullptr);
        EXPECT_TRUE(pickUp->isTrigger());
        EXPECT_GT(drawnParts(coin), 0);
    }
}

std::shared_ptr<LandingPadData> padData(int multiplier, const char* text, Color color) {
    auto data = std::make_shared<LandingPadData>();
    data->multiplier = multiplier;
    data->text = text;
    data->mat = color;
    data->xSize = 40.0f;
    data->zSize = 12.0f;
    return data;
}

// Returns null both when the child is missing and when it has no label component, so callers need
// a single check.
TextLabel3D* labelOf(SceneObject& pad) {
    SceneNode* label = pad.node().findChild("PadLabel");
    return label != nullptr ? label->object().getComponent<TextLabel3D>() : nullptr;
}

TEST(LandingPadLooksTest, AuthoredPadsAreLabelledWithTheirText) {
    Engine engine;
    LandingPadsDef def;
    def.pads["a"] = padData(3, "x3", Color::fromHex(0x2196F3));
    def.pads["b"] = padData(10, "", Color::fromHex(0xFFD700)); // no authored text: the multiplier
    def.rows = {{"row", {"a", "b"}}};
    // The definition holds one row, so the first template is the one wanted.
    SceneObject& row = engine.scene().instantiate(makeLandingPadRows(def, 60.0f).front(), nullptr);
    // The child is named after the authored text, not after what the label shows. The second pad
    // has no text, so its name ends after "Pad " while its label reads "x10".
    const std::vector<std::pair<const char*, const char*>> expected = {{"Pad x3", "x3"}, {"Pad ", "x10"}};
    for (const auto& [name, text] : expected) {
        SceneNode* pad = row.node().findChild(name);
        ASSERT_NE(pad, nullptr) << name;
        TextLabel3D* label = labelOf(pad->object());
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(label->text, text);
    }
}

// A generated pad is built before it knows its data: Init must colour it and label it, and the
// label must not be stretched with the pad.
TEST(LandingPadLooksTest, GeneratedPadShowsItsDataOnceInitialised) {
    Engine engine;
    SceneObject& copy = engine.scene().instantiate(makeGeneratedPadTemplate(), nullptr);
    LandingPad* pad = copy.getComponent<LandingPad>();
    ASSERT_NE(pad, nullptr);
    const Color gold = Color::fromHex(0xFFD700);
    // The pad is given different extents in x and z, so a label that merely inherited them would
    // come out distorted.
    pad->Init(Vec3(0, 0, 15), Vec3(4.0f, 1.0f, 1.2f), padData(5, "", gold));

    TextLabel3D* label = labelOf(copy);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "x5");
    // The scale in the world, with those of all parents multiplied in. Under a parent stretched by
    // 4 in x, a label needs a local x scale of 0.25 to arrive at 1.
    const Vec3 worldScale = label->node().lossyScale();
    EXPECT_NEAR(worldScale.x, 1.0f, 1e-4f);
    EXPECT_NEAR(worldScale.z, 1.0f, 1e-4f);
    const MeshRenderer* surface = copy.node().findChild("PadLook")->object().getComponent<MeshRenderer>();
    // Checked first because the colour is read through this pointer.
    ASSERT_NE(surface->material(), nullptr);
    EXPECT_EQ(surface->material()->color, gold);
}

// Both pad templates carry the whole landing show: hidden highlight, confetti and a coin burst that
// the pad's multiplier grows.
TEST(LandingPadLooksTest, EveryPadTemplateLightsUpWhenLandedOn) {
    Engine engine;
    LandingPadsDef def;
    def.pads["five"] = padData(5, "", Color::fromHex(0xFF9800));
    def.rows = {{"row", {"five"}}};
    // The row has a single pad, which makes it child 0 in both loops below.
    SceneObject& row = engine.scene().instantiate(makeLandingPadRows(def, 60.0f).front(), nullptr);
    SceneObject& generated = engine.scene().instantiate(makeGeneratedPadTemplate(), nullptr);
    generated.getComponent<LandingPad>()->Init(Vec3(), Vec3(4.0f, 1.0f, 1.2f),
                                               padData(5, "", Color::white()));
    // Both pads live through one frame before they are examined, so the highlight and confetti
    // must stay quiet on their own and not only just after creation.
    engine.runFrame(1.0 / 60.0);

    for (SceneObject* object : {&row.node().child(0)->object(), &generated}) {
        LandingPad* pad = object->getComponent<LandingPad>();
        ASSERT_NE(pad, nullptr);
        SceneObject* highlight = pad->m_ActivationPlane.get();
        ASSERT_NE(highlight, nullptr) << object->name();
        EXPECT_FALSE(highlight->activeSelf()) << object->name();
        ParticleEffect* confetti = pad->m_ConfettisParticles.get();
        ParticleEffect* coins = pad->m_CoinsParticles.get();
        ASSERT_NE(confetti, nullptr) << object->name();
        ASSERT_NE(coins, nullptr) << object->name();
        // Checked before Activate(), so that the playing confetti found afterwards is known to
        // come from the landing.
        EXPECT_FALSE(confetti->isPlaying()) << "confetti waits for the landing";

        pad->Activate();
        EXPECT_TRUE(highlight->activeSelf());
        EXPECT_TRUE(confetti->isPlaying());
        // Both pads have a multiplier of 5, so the authored and the generated one must reach the
        // same burst of 50 coins. The count is read after the landing.
        EXPECT_EQ(coins->settings().bursts.front().count, 50) << object->name();
    }
    // 180 frames of 1/60 s make 3 s, in which the activated state has to run out.
    for (int i = 0; i < 180; ++i) {
        engine.runFrame(1.0 / 60.0);
    }
    // The same two pads are looked at again, without any call to switch them off: the highlight
    // has to disappear by itself.
    for (SceneObject* object : {&row.node().child(0)->object(), &generated}) {
        EXPECT_FALSE(object->getComponent<LandingPad>()->m_ActivationPlane.get()->activeSelf())
            << object->name() << ": the highlight goes when its state ends";
    }
}

} // namespace
} // namespace kr
