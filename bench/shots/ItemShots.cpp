// Screenshots of the items in a race, drawn in a hidden window:
//
//   SDL_VIDEODRIVER=offscreen build/<dir>/bench/shots/item_shots --out DIR [--seed N]
//
// Writes DIR/items-<shot>.png for: box and box-taken (an item box ahead of the kart, then as the
// kart takes it), rocket (a rocket in flight from the player's kart), explosion
// (the rocket reaching its target), frozen (the opponents after the player's freeze), roulette and
// roulette-settled (three items circling above the player's kart, then the chosen one swelling),
// boost (the burst of a speed item) and hud-icons (the three item icons of the HUD side by side).

#include "carts/Cart.h"
#include "carts/PlayerCartController.h"
#include "content/items/ItemSet.h"
#include "content/models/ItemModels.h"
#include "content/models/OffscreenRace.h"
#include "content/track/TrackContent.h"
#include "items/ItemFreeze.h"
#include "items/ItemPickup.h"
#include "items/ItemRocket.h"
#include "items/ItemSpeed.h"
#include "items/ItemsHolder.h"
#include "opponents/OpponentCartController.h"
#include "platform/physics/Collider.h"
#include "platform/render/PngWriter.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/spline/SplinePath.h"
#include "race/CartManager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace kr {
namespace {

struct Shots {
    OffscreenRace& race;
    std::filesystem::path out;

    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            race.runFrame();
        }
    }
    bool shoot(const std::string& name) {
        const std::filesystem::path file = out / ("items-" + name + ".png");
        std::string error;
        if (!PngWriter::write(race.readPixels(), file.string(), &error)) {
            std::fprintf(stderr, "item_shots: %s: %s\n", file.string().c_str(), error.c_str());
            return false;
        }
        std::printf("%s\n", file.string().c_str());
        return true;
    }
};

template <typename T> T& spawn(Engine& engine, const Template& recipe, CartController& owner) {
    T& item = *engine.scene().instantiate(recipe).getComponent<T>();
    item.effector = &owner;
    return item;
}

bool writeIcons(const std::filesystem::path& out) {
    const TexturePtr icons[] = {item_models::speedIconTexture(), item_models::freezeIconTexture(),
                                item_models::rocketIconTexture()};
    Image sheet(128 * 3 + 40, 168, Color::fromHex(0x3A4470));
    for (int i = 0; i < 3; ++i) {
        const Image& icon = icons[i]->image();
        for (int y = 0; y < icon.height; ++y) {
            for (int x = 0; x < icon.width; ++x) {
                const Color c = icon.pixel(x, y);
                const Color under = sheet.pixel(10 + i * 138 + x, 20 + y);
                sheet.setPixel(10 + i * 138 + x, 20 + y,
                               Color(c.r * c.a + under.r * (1 - c.a), c.g * c.a + under.g * (1 - c.a),
                                     c.b * c.a + under.b * (1 - c.a), 1.0f));
            }
        }
    }
    std::string error;
    return PngWriter::write(sheet, (out / "items-hud-icons.png").string(), &error);
}

int run(int argc, char** argv) {
    std::filesystem::path out = ".";
    uint64_t seed = 3;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--out") {
            out = argv[i + 1];
        } else if (arg == "--seed") {
            seed = std::strtoull(argv[i + 1], nullptr, 10);
        }
    }
    std::filesystem::create_directories(out);
    OffscreenRace::Settings settings;
    settings.levelCounter = 3;
    settings.seed = seed;
    std::string error;
    auto race = OffscreenRace::open(settings, &error);
    if (!race) {
        std::fprintf(stderr, "item_shots: %s\n", error.c_str());
        return 1;
    }
    Shots shots{*race, out};
    Engine& engine = race->engine();
    shots.frames(300); // the countdown, the release and a few seconds of racing
    CartManager* roster = CartManager::Instance();
    const std::shared_ptr<const TrackContent> track = TrackContent::installed();
    if (roster == nullptr || !roster->playerCart || !track || !track->items) {
        std::fprintf(stderr, "item_shots: no race to shoot\n");
        return 1;
    }
    PlayerCartController& player = *roster->playerCart;
    const ItemSet& items = *track->items;
    bool ok = writeIcons(out);

    // A box a little ahead of the kart, sparkling; then the kart takes it.
    SceneObject& boxObject = engine.scene().createObject("ShotItemBox");
    const SplinePath* main = CartController::mainTrack();
    const double ahead = player.activeTrackSample.percent + 9.0 / std::max(1.0f, main->length());
    const PathSample at = main->evaluate(ahead);
    boxObject.node().setPositionAndRotation(at.position + at.right * 2.5f, at.rotation);
    items.addItemBox(boxObject, 1.4f, {2.0f, 2.5f, 2.0f});
    ItemPickup& pickup = *boxObject.getComponent<ItemPickup>();
    pickup.items = {items.singleItems[0]};
    shots.frames(2);
    ok = shots.shoot("box") && ok;
    pickup.onVolumeEnter(*player.object().node().findChild("Collider")->object().getComponent<Collider>());
    shots.frames(15); // the burst, and the HUD's icon popping up
    ok = shots.shoot("box-taken") && ok;

    ItemRocket& rocket = spawn<ItemRocket>(engine, items.rocket, player);
    rocket.ProcessBehaviour({});
    shots.frames(8);
    ok = shots.shoot("rocket") && ok;
    for (int i = 0; i < 600 && !rocket.exploded(); ++i) {
        shots.frames(1);
    }
    shots.frames(4);
    ok = shots.shoot("explosion") && ok;

    ItemFreeze& freeze = spawn<ItemFreeze>(engine, items.freeze, player);
    freeze.m_FreezeTime = 30.0f;
    freeze.ProcessBehaviour({});
    shots.frames(50);
    ok = shots.shoot("frozen") && ok;

    SceneNode* ring = player.object().node().findChild("ItemsHolder");
    ItemsHolder* holder = ring != nullptr ? ring->object().getComponent<ItemsHolder>() : nullptr;
    if (holder != nullptr) {
        ItemPoolData::Items three;
        for (const Template* recipe : {&items.rouletteSpeed, &items.rouletteFreeze, &items.rocketIcon}) {
            auto data = std::make_shared<ItemData>();
            data->itemTemplate = *recipe;
            three.push_back(data);
        }
        holder->OnItemPicked(three, player);
        shots.frames(36);
        ok = shots.shoot("roulette") && ok;
        shots.frames(48);
        ok = shots.shoot("roulette-settled") && ok;
    }
    spawn<ItemSpeed>(engine, items.speed, player).ProcessBehaviour({});
    shots.frames(6);
    ok = shots.shoot("boost") && ok;
    return ok ? 0 : 1;
}

} // namespace
} // namespace kr

int main(int argc, char** argv) {
    return kr::run(argc, argv);
}
