#include "content/models/RaceDresser.h"

#include "content/models/FinishModels.h"
#include "content/models/ModelParts.h"
#include "content/models/SceneryStrip.h"
#include "content/models/TrackObjectModels.h"
#include "content/models/TrackSurfaceModel.h"
#include "content/track/UtilityInfo.h"
#include "core/GameState.h"
#include "core/Level.h"
#include "landing/LandingPad.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextLabel3D.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/spline/SplinePath.h"
#include "platform/spline/TrackMesh.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace kr {
namespace {

constexpr const char* kDressedMark = "Dressed";

// The mark is looked up by name below the object's own node, so it lives and dies with the object
// and needs no separate list.
bool dressed(const SceneObject& object) { return object.node().findChild(kDressedMark) != nullptr; }
void markDressed(SceneObject& object) { object.scene().createObject(kDressedMark, &object.node()); }

// Turns off the stand-in shapes under `object` and returns the local size of what they covered.
Vec3 hideStandIns(SceneObject& object) {
    // The box starts inside out, so the first point sets both ends.
    Vec3 lo{1e9f, 1e9f, 1e9f};
    Vec3 hi{-1e9f, -1e9f, -1e9f};
    const Mat4 toLocal = object.node().worldToLocal();
    for (MeshRenderer* r : object.getComponentsInChildren<MeshRenderer>(true)) {
        if (r->mesh()) {
            const Mat4 toObject = toLocal * r->node().localToWorld();
            const Bounds& b = r->mesh()->bounds();
            // Two opposite corners span the part as long as it is turned against the object by
            // multiples of 90 degrees only.
            for (const Vec3& corner : {b.min, b.max}) {
                const Vec3 p = toObject.transformPoint(corner);
                lo = Vec3::min(lo, p);
                hi = Vec3::max(hi, p);
            }
        }
        // Renderers without a mesh are turned off too, although they add nothing to the size.
        r->setEnabled(false);
    }
    // With no mesh found, hi is still below lo and the size is zero, which makes dressUtility()
    // use its defaults.
    return hi.x >= lo.x ? hi - lo : Vec3::zero();
}

void dressUtility(SceneObject& object, const UtilityInfo& info) {
    // Must come before any model is built: it turns off every renderer below the object and would
    // hide the new model as well.
    const Vec3 size = hideStandIns(object);
    const float width = size.x > 0.5f ? size.x : 4.0f;
    const float length = size.z > 0.5f ? size.z : 4.0f;
    switch (info.role) {
    case UtilityRole::Boost:
        track_models::buildBoostPad(object, width, length);
        break;
    case UtilityRole::JumpPad:
        track_models::buildJumpPad(object, width, length, std::max(size.y, 1.0f));
        break;
    case UtilityRole::Fan:
        track_models::buildFan(object, std::max(width, length) * 0.5f);
        break;
    case UtilityRole::Item:
        track_models::buildItemBox(object);
        break;
    case UtilityRole::Slow:
        if (info.slowType == "Puddle") {
            track_models::buildPuddle(object, std::max(width, length) * 0.5f);
        } else if (info.slowType == "Crate") {
            track_models::buildCrate(object, std::max(size.y, 1.2f));
        } else if (info.slowType == "Barrier") {
            track_models::buildBarrier(object, width);
        } else if (info.slowType == "Barrel") {
            track_models::buildBarrel(object, std::max(size.y, 1.0f));
        } else {
            // Any other slow type, including an empty one, becomes a cone.
            track_models::buildCone(object, std::max(size.y, 0.8f));
        }
        break;
    // Nothing is built for these, but their renderers are already off, and the caller still marks
    // and counts them.
    case UtilityRole::CoinRow:
    case UtilityRole::Collectible:
    case UtilityRole::Mix:
        break; // their parts are dressed one by one
    }
}

void dressCoins(Scene& scene) {
    for (const auto& root : scene.rootObjects()) {
        for (MeshRenderer* r : root->getComponentsInChildren<MeshRenderer>(true)) {
            SceneObject& look = r->object();
            if (look.name() != "CoinLook" || dressed(look)) {
                continue;
            }
            // Only the plain renderer is disabled, not the object, because the coin model is built
            // on it. The mark goes on each look, so the coins of a row are tracked one by one.
            r->setEnabled(false);
            track_models::buildCoin(look, 0.55f, 0.0f);
            markDressed(look);
        }
    }
}

// Gives track meshes a renderer and levels their scenery and ground. Both loops use the same mark,
// so a Level must not share its object with a TrackMesh, or the first loop would make the second
// skip it.
void dressTrack(Scene& scene) {
    for (TrackMesh* track : scene.findObjectsOfType<TrackMesh>()) {
        SceneObject& object = track->object();
        if (!dressed(object)) {
            attachTrackMeshRenderer(object, *track);
            markDressed(object);
        }
    }
    for (Level* level : scene.findObjectsOfType<Level>()) {
        SceneObject& root = level->object();
        const SplinePath* main = level->trackSpline.get();
        // A level without a spline is left unmarked, so a later call can still dress it.
        if (main == nullptr || dressed(root)) {
            continue;
        }
        buildSceneryStrip(root, *main, 1.0f);
        // The authored ground box becomes a textured plane on its top face.
        for (MeshRenderer* r : root.getComponentsInChildren<MeshRenderer>(true)) {
            SceneObject& look = r->object();
            if (look.name() != "GroundLook" || !r->mesh() || !r->enabled()) {
                continue;
            }
            // Extents are half sizes, hence the doubling below. For a 1 x 1 x 1 box the plane is 1
            // x 1 at local height 0.51, and the scale of the look's node then stretches both.
            const Vec3 extent = r->mesh()->bounds().extents();
            const Color color = r->material() ? r->material()->color : Color::fromHex(0x5E9E4A);
            r->setEnabled(false);
            SceneObject& top = look.scene().createObject("GroundTop", &look.node());
            top.node().setLocalPosition({0.0f, extent.y + 0.01f, 0.0f});
            buildGroundLook(top, extent.x * 2.0f, extent.z * 2.0f, color);
        }
        markDressed(root);
    }
}

void dressLandingPads(Scene& scene) {
    for (LandingPad* pad : scene.findObjectsOfType<LandingPad>()) {
        SceneObject& object = pad->object();
        if (dressed(object)) {
            continue;
        }
        char text[16];
        // %g drops trailing zeros: 2.0 reads "x2" and 1.5 reads "x1.5".
        std::snprintf(text, sizeof text, "x%g", static_cast<double>(pad->Multiplier()));
        SceneObject& label = object.scene().createObject("PadLabel", &object.node());
        label.node().setLocalPosition({0.0f, 2.0f, 0.0f});
        TextLabel3D& words = label.addComponent<TextLabel3D>();
        words.text = text;
        words.lineHeight = 1.8f;
        words.color = Color::white();
        // Unlike utilities, pads keep their shapes and only change material. solid() gives pads of
        // equal colour the same one.
        for (MeshRenderer* r : object.getComponentsInChildren<MeshRenderer>()) {
            r->setMaterial(model_parts::solid(finish_models::landingPadColor(pad->Multiplier())));
        }
        markDressed(object);
    }
}

} // namespace

void RaceDresser::onCreate() {
    // Subscribed after the roster (the scene builds it first), so the karts exist by now.
    GameState::OnPreGame.add([] {
        // The handler captures nothing and looks up the engine and the dresser when the event
        // fires, so it holds no pointer to a component that may be gone by then.
        Engine* engine = Engine::current();
        if (engine == nullptr) {
            return;
        }
        if (RaceDresser* dresser = engine->scene().findObjectOfType<RaceDresser>()) {
            dresser->DressScene();
        }
    });
}

// The result counts utilities only; tracks, coins and landing pads are dressed but not counted. A
// second call with nothing new returns 0.
int RaceDresser::DressScene() {
    Scene& here = scene();
    int count = 0;
    dressTrack(here);
    for (UtilityInfo* info : here.findObjectsOfType<UtilityInfo>()) {
        SceneObject& object = info->object();
        if (!dressed(object)) {
            dressUtility(object, *info);
            markDressed(object);
            ++count;
        }
    }
    // Must follow the utility loop: dressUtility() turns off every renderer below its object, so
    // coins built earlier under a coin row would be hidden again.
    dressCoins(here);
    dressLandingPads(here);
    return count;
}

} // namespace kr
