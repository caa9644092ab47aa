#include "content/track/UtilityTemplates.h"

#include "content/track/ContentShapes.h"
#include "content/track/UtilityInfo.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "track/RacingUtility.h"

#include <memory>
#include <vector>

namespace kr {
namespace {

using content_shapes::Look;

constexpr float kCoinRadius = 0.7f; // world units
const Color kCoinColor = Color::fromHex(0xF5C542);

// What a template needs at build time, made once and shared by all copies.
struct Body {
    UtilityTemplateDef def;
    std::vector<Look> looks; // one per shape
    std::vector<std::shared_ptr<const Body>> parts;
};

std::shared_ptr<const Body> makeBody(const UtilityTemplateDef& def, const UtilitiesDef& all) {
    auto body = std::make_shared<Body>();
    body->def = def;
    for (const ShapeDef& shape : def.shapes) {
        body->looks.push_back(content_shapes::lookFor(shape));
    }
    for (const std::string& part : def.parts) {
        body->parts.push_back(makeBody(all.templates.at(part), all));
    }
    return body;
}

// The template's own pieces on `object`: its info, volume, shapes and coins; parts as children.
void buildBody(SceneObject& object, const Body& body, const Look& coinLook) {
    const UtilityTemplateDef& def = body.def;
    object.setTag(tagOf(def.role));
    UtilityInfo& info = object.addComponent<UtilityInfo>();
    info.templateName = def.name;
    info.role = def.role;
    info.slowType = def.slowType;
    info.footprint = def.footprint;
    info.boostStrength = def.boostStrength;
    info.boostDuration = def.boostDuration;

    if (def.volume.x > 0.0f && def.volume.y > 0.0f && def.volume.z > 0.0f) {
        content_shapes::addStandingTrigger(object, def.volume);
    }
    for (size_t i = 0; i < def.shapes.size(); ++i) {
        content_shapes::addVisual(object, def.name + ".shape" + std::to_string(i), body.looks[i],
                                  def.shapes[i].position);
    }
    for (size_t i = 0; i < def.coins.size(); ++i) {
        SceneObject& coin = object.scene().createObject("Coin" + std::to_string(i), &object.node());
        coin.node().setLocalPosition(Vec3(def.coins[i].x, def.coins[i].y, 0.0f));
        coin.setTag("Coin");
        coin.addComponent<SphereCollider>(kCoinRadius).setTrigger(true);
        content_shapes::addVisual(coin, "CoinLook", coinLook, Vec3());
    }
    for (size_t i = 0; i < body.parts.size(); ++i) {
        SceneObject& part = object.scene().createObject(body.parts[i]->def.name, &object.node());
        part.node().setLocalPosition(def.partPositions[i]);
        buildBody(part, *body.parts[i], coinLook);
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

std::map<std::string, Template> makeUtilityTemplates(const UtilitiesDef& utilities) {
    const Look coinLook = content_shapes::cylinderLook(kCoinRadius, 0.15f, kCoinColor);
    std::map<std::string, Template> templates;
    for (const auto& [name, def] : utilities.templates) {
        std::shared_ptr<const Body> body = makeBody(def, utilities);
        templates[name] = Template{name, [body, coinLook](SceneObject& root) {
                                       buildBody(root, *body, coinLook);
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
                                   }};
    }
    return templates;
}

} // namespace kr
