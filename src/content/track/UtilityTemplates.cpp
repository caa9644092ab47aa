#include "content/track/UtilityTemplates.h"

#include "content/items/ItemSet.h"
#include "content/models/TrackObjectModels.h"
#include "content/track/ContentShapes.h"
#include "content/track/UtilityInfo.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/ParticleEffect.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "track/Barrel.h"
#include "track/Barrier.h"
#include "track/BoostPad.h"
#include "track/Coin.h"
#include "track/Collectible.h"
#include "track/Fan.h"
#include "track/Puddle.h"
#include "track/RacingUtility.h"
#include "track/RacingUtilityAIInstance.h"
#include "track/RacingUtilitySlow.h"
#include "track/TriggerEvent.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace kr {
namespace {

constexpr float kCoinRadius = 0.7f;       // world units: the pick-up sphere
constexpr float kCoinModelRadius = 0.55f; // a little inside the pick-up sphere
constexpr float kFanSpinSpeed = 540.0f;   // degrees per second

// What a template needs at build time, made once and shared by all copies.
struct Body {
    UtilityTemplateDef def;
    std::vector<std::shared_ptr<const Body>> parts;
    std::shared_ptr<const ItemSet> items;
};

std::shared_ptr<const Body> makeBody(const UtilityTemplateDef& def, const UtilitiesDef& all,
                                     const std::shared_ptr<const ItemSet>& items) {
    auto body = std::make_shared<Body>();
    body->def = def;
    body->items = items;
    for (const std::string& part : def.parts) {
        body->parts.push_back(makeBody(all.templates.at(part), all, items));
    }
    return body;
}

// The local box an authored shape covers (boxes and cylinders are centred on their position).
void extent(const ShapeDef& shape, Vec3& lo, Vec3& hi) {
    Vec3 half = shape.size * 0.5f;
    if (shape.shape == "sphere") {
        half = Vec3::one() * (std::max({shape.size.x, shape.size.y, shape.size.z}) * 0.5f);
    }
    lo = Vec3::min(lo, shape.position - half);
    hi = Vec3::max(hi, shape.position + half);
}

// Size of everything the authored shapes cover; zero without shapes.
Vec3 shapesSize(const std::vector<ShapeDef>& shapes) {
    Vec3 lo{1e9f, 1e9f, 1e9f};
    Vec3 hi{-1e9f, -1e9f, -1e9f};
    for (const ShapeDef& shape : shapes) {
        extent(shape, lo, hi);
    }
    return shapes.empty() ? Vec3::zero() : hi - lo;
}

// Obstacles authored as several separate shapes (a stack of crates, a row of cones) get one model
// per shape, standing on the ground under the shape; without shapes, one unit-sized model.
template <typename Build>
void buildPerShape(SceneObject& object, const std::vector<ShapeDef>& shapes, Build build) {
    if (shapes.empty()) {
        build(object, ShapeDef{});
    }
    for (size_t i = 0; i < shapes.size(); ++i) {
        const ShapeDef& shape = shapes[i];
        SceneObject& model = object.scene().createObject("Model" + std::to_string(i), &object.node());
        model.node().setLocalPosition(Vec3(shape.position.x, 0.0f, shape.position.z));
        build(model, shape);
    }
}

float tallest(const ShapeDef& shape) {
    return std::max({shape.size.x, shape.size.y, shape.size.z});
}

void buildSlowModel(SceneObject& object, const UtilityTemplateDef& def, float width, float length) {
    if (def.slowType == "Puddle") {
        track_models::buildPuddle(object, std::max(width, length) * 0.5f);
    } else if (def.slowType == "Barrier") {
        // On a child, so that it bursts alone and the pad under it goes on slowing karts.
        SceneObject& barrier = object.scene().createObject("Barrier", &object.node());
        track_models::buildBarrier(barrier, width);
        barrier.addComponent<Barrier>();
    } else if (def.slowType == "Crate") {
        buildPerShape(object, def.shapes, [](SceneObject& m, const ShapeDef& s) {
            track_models::buildCrate(m, std::max(s.size.y, 0.5f));
        });
    } else if (def.slowType == "Barrel") {
        buildPerShape(object, def.shapes, [](SceneObject& m, const ShapeDef& s) {
            track_models::buildBarrel(m, std::max(s.size.y, 0.5f));
            m.addComponent<Barrel>();
        });
    } else {
        buildPerShape(object, def.shapes, [](SceneObject& m, const ShapeDef& s) {
            track_models::buildCone(m, std::max(s.size.y, 0.4f));
        });
    }
}

// The procedural model of the template's role, sized from its authored shapes; the shapes
// themselves are only a description and are never drawn.
void buildModel(SceneObject& object, const UtilityTemplateDef& def, const ItemSet* items) {
    const Vec3 size = shapesSize(def.shapes);
    const float width = size.x > 0.5f ? size.x : 4.0f;
    const float length = size.z > 0.5f ? size.z : 4.0f;
    switch (def.role) {
    case UtilityRole::Boost:
        track_models::buildBoostPad(object, width, length);
        break;
    case UtilityRole::JumpPad:
        track_models::buildJumpPad(object, width, length, std::max(size.y, 1.0f));
        break;
    case UtilityRole::Fan: {
        Fan& fan = object.addComponent<Fan>();
        fan.spinTarget = &track_models::buildFan(object, std::max(width, length) * 0.5f);
        fan.spinSpeed = kFanSpinSpeed;
        break;
    }
    case UtilityRole::Item:
        // Each box of a row is a box of its own, with its own volume: one kart takes one box.
        buildPerShape(object, def.shapes, [items, &def](SceneObject& m, const ShapeDef& s) {
            if (items == nullptr) {
                track_models::buildItemBox(m, tallest(s));
                return;
            }
            const Vec3 volume(std::max(s.size.x + 0.5f, 2.0f), def.volume.y > 0.0f ? def.volume.y : 2.5f,
                              std::max(s.size.z + 0.5f, 2.0f));
            items->addItemBox(m, tallest(s), volume);
        });
        break;
    case UtilityRole::Slow:
        buildSlowModel(object, def, width, length);
        break;
    case UtilityRole::Collectible:
        // The coin floats where its authored disc was, as large as the disc.
        if (def.shapes.empty()) {
            track_models::buildCoin(object);
        } else {
            const ShapeDef& disc = def.shapes.front();
            SceneObject& model = object.scene().createObject("Model0", &object.node());
            model.node().setLocalPosition(Vec3(disc.position.x, 0.0f, disc.position.z));
            track_models::buildCoin(model, std::max(disc.size.x, disc.size.z) * 0.5f, disc.position.y);
        }
        break;
    case UtilityRole::CoinRow:
    case UtilityRole::Mix:
        break; // their coins and parts build their own models
    }
}

RacingUtilitySlowType slowTypeOf(const std::string& name) {
    if (name == "Crate") {
        return RacingUtilitySlowType::Crate;
    }
    if (name == "Barrier") {
        return RacingUtilitySlowType::Barrier;
    }
    if (name == "Barrel") {
        return RacingUtilitySlowType::Barrel;
    }
    if (name == "Cone") {
        return RacingUtilitySlowType::Cone;
    }
    return RacingUtilitySlowType::Puddle;
}

// Which listeners a slowing pad carries: puddles splash every kart and stay; crates and cones burst
// with the pad under the player; barriers and barrels burst on their own children (buildSlowModel)
// and leave the pad slowing karts.
void addSlowBehaviour(SceneObject& object, const UtilityTemplateDef& def) {
    const RacingUtilitySlowType type = slowTypeOf(def.slowType);
    if (type == RacingUtilitySlowType::Barrier || type == RacingUtilitySlowType::Barrel) {
        return;
    }
    RacingUtilitySlow& slow = object.addComponent<RacingUtilitySlow>();
    slow.type = type;
    if (type == RacingUtilitySlowType::Puddle) {
        slow.isDestructable = false;
        object.addComponent<Puddle>();
    }
    if (type == RacingUtilitySlowType::Cone) {
        slow.utilityInstances = std::max(1, static_cast<int>(def.shapes.size()));
    }
}

ParticleEffectSettings collectibleSparkle(bool burst) {
    ParticleEffectSettings s;
    s.looping = !burst;
    s.playOnEnable = !burst;
    s.ratePerSecond = burst ? 0.0f : 6.0f;
    if (burst) {
        s.bursts = {ParticleBurst{0.0f, 30}};
    }
    s.durationSeconds = burst ? 0.2f : 1.0f;
    s.startSpeedMin = burst ? 4.0f : 0.3f;
    s.startSpeedMax = burst ? 8.0f : 0.8f;
    s.lifetimeMin = 0.4f;
    s.lifetimeMax = 0.8f;
    s.startSizeMin = 0.15f;
    s.startSizeMax = 0.3f;
    s.spreadDegrees = burst ? 180.0f : 40.0f;
    s.emitRadius = 0.6f;
    s.additive = true;
    s.colorOverLife =
        Gradient::withAlpha({{0.0f, Color::fromHex(0xFFE58A)}, {1.0f, Color(1.0f, 0.8f, 0.2f, 0.0f)}});
    return s;
}

// A collectible pays through its volume's relay, so the relay and the behaviour can sit apart.
void addCollectibleBehaviour(SceneObject& object, const UtilityTemplateDef& def) {
    Collectible& collectible = object.addComponent<Collectible>();
    collectible.coinAmount = def.coinAmount;
    SceneObject& idle = object.scene().createObject("IdleVFX", &object.node());
    idle.node().setLocalPosition(Vec3(0.0f, 1.0f, 0.0f));
    collectible.idleVFX = &idle.addComponent<ParticleEffect>(collectibleSparkle(false));
    SceneObject& burst = object.scene().createObject("TriggerVFX", &object.node());
    burst.node().setLocalPosition(Vec3(0.0f, 1.0f, 0.0f));
    collectible.triggerVFX = &burst.addComponent<ParticleEffect>(collectibleSparkle(true));
    Ref<Collectible> target(&collectible);
    object.addComponent<TriggerEvent>().EOnVolumeEnter.add([target](Collider& other) {
        if (Collectible* live = target.get()) {
            live->OnCollectibleTriggered(other);
        }
    });
}

void addBehaviour(SceneObject& object, const UtilityTemplateDef& def) {
    if (def.role == UtilityRole::Boost || def.role == UtilityRole::Slow) {
        BoostPad& pad = object.addComponent<BoostPad>();
        pad.isSlow = def.role == UtilityRole::Slow;
        pad.boostStrength = def.boostStrength;
        pad.boostDuration = def.boostDuration;
    }
    if (def.role == UtilityRole::Slow) {
        addSlowBehaviour(object, def);
    }
    if (def.role == UtilityRole::Collectible) {
        addCollectibleBehaviour(object, def);
    }
}

// The template's own pieces on `object`: its info, volume, model and coins; parts as children.
void buildBody(SceneObject& object, const Body& body) {
    const UtilityTemplateDef& def = body.def;
    object.setTag(tagOf(def.role));
    UtilityInfo& info = object.addComponent<UtilityInfo>();
    info.templateName = def.name;
    info.role = def.role;
    info.slowType = def.slowType;
    info.footprint = def.footprint;
    info.boostStrength = def.boostStrength;
    info.boostDuration = def.boostDuration;

    const bool boxesHaveVolumes = def.role == UtilityRole::Item && body.items != nullptr;
    if (def.volume.x > 0.0f && def.volume.y > 0.0f && def.volume.z > 0.0f && !boxesHaveVolumes) {
        content_shapes::addStandingTrigger(object, def.volume);
    }
    buildModel(object, def, body.items.get());
    addBehaviour(object, def);
    for (size_t i = 0; i < def.coins.size(); ++i) {
        SceneObject& coin = object.scene().createObject("Coin" + std::to_string(i), &object.node());
        coin.node().setLocalPosition(Vec3(def.coins[i].x, def.coins[i].y, 0.0f));
        coin.setTag("Coin");
        coin.addComponent<SphereCollider>(kCoinRadius).setTrigger(true);
        coin.addComponent<Coin>().spinSpeed = 0.0f; // its look spins by itself
        SceneObject& look = object.scene().createObject("CoinLook", &coin.node());
        track_models::buildCoin(look, kCoinModelRadius, 0.0f);
    }
    for (size_t i = 0; i < body.parts.size(); ++i) {
        SceneObject& part = object.scene().createObject(body.parts[i]->def.name, &object.node());
        part.node().setLocalPosition(def.partPositions[i]);
        buildBody(part, *body.parts[i]);
    }
}

bool placesItself(UtilityRole role) {
    return role != UtilityRole::CoinRow && role != UtilityRole::Collectible;
}

} // namespace

std::string tagOf(UtilityRole role) {
    switch (role) {
    case UtilityRole::Boost:
        return "BoostPad";
    case UtilityRole::Slow:
        return "SlowPad";
    case UtilityRole::Item:
        return "ItemBox";
    case UtilityRole::CoinRow:
        return "CoinRow";
    case UtilityRole::Mix:
        return "MixGroup";
    case UtilityRole::JumpPad:
        return "JumpPad";
    case UtilityRole::Fan:
        return "Fan";
    case UtilityRole::Collectible:
        return "Collectible";
    }
    return "Untagged";
}

std::map<std::string, Template> makeUtilityTemplates(const UtilitiesDef& utilities,
                                                     std::shared_ptr<const ItemSet> items) {
    std::map<std::string, Template> templates;
    for (const auto& [name, def] : utilities.templates) {
        std::shared_ptr<const Body> body = makeBody(def, utilities, items);
        templates[name] = Template{name, [body](SceneObject& root) {
                                       buildBody(root, *body);
                                       if (!placesItself(body->def.role)) {
                                           return;
                                       }
                                       const PlacementDef& p = body->def.placement;
                                       RacingUtility& utility = root.addComponent<RacingUtility>();
                                       utility.defaultOffset = p.defaultOffset;
                                       utility.horizontalOffset = p.horizontalOffset;
                                       utility.verticalOffset = p.verticalOffset;
                                       utility.randomizeRotation = p.randomizeRotation;
                                       utility.raycastGrounding = p.raycastGrounding;
                                       utility.positioning = p.positioning;
                                       utility.childGrounding = p.childGrounding;
                                       utility.flipX = p.flipX;
                                       // On the root beside the placement, which converts the waypoints
                                       // where it puts the utility.
                                       if (!body->def.aiPaths.empty()) {
                                           root.addComponent<RacingUtilityAIInstance>().waypointPaths =
                                               body->def.aiPaths;
                                       }
                                   }};
    }
    return templates;
}

} // namespace kr
