// Screenshots of the karts' looks, drawn in a hidden window:
//
//   SDL_VIDEODRIVER=offscreen build/<dir>/bench/shots/kart_shots --out DIR [--seed N] [--size WxH]
//
// Writes DIR/karts-<shot>.png for: grid-countdown (the start line as the player sees it during the
// countdown, every opponent's name plate around the digit), grid (the same once the digit is gone),
// grid-tags (each opponent of the grid from the front, one under the other, its plate over it),
// stage-0 .. stage-3 (the player's kart close up at each Speed stage), stages (the four side by side),
// race (the field racing, seen from the race camera), and lean-right, lean-left (the player's driver in a
// hard turn, from behind).

#include "carts/ActorAnimationController.h"
#include "carts/Cart.h"
#include "carts/KartUpgradeController.h"
#include "carts/PlayerCartController.h"
#include "content/models/OffscreenRace.h"
#include "opponents/OpponentCartController.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/PngWriter.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UiCanvasHost.h"
#include "presentation/CameraController.h"
#include "race/CartManager.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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
    bool write(const Image& image, const std::string& name) {
        const std::filesystem::path file = out / ("karts-" + name + ".png");
        std::string error;
        if (!PngWriter::write(image, file.string(), &error)) {
            std::fprintf(stderr, "kart_shots: %s: %s\n", file.string().c_str(), error.c_str());
            return false;
        }
        std::printf("%s\n", file.string().c_str());
        return true;
    }
    bool shoot(const std::string& name) { return write(race.readPixels(), name); }
};

// The race camera lets go, and the camera is put `from` the kart (in the kart's frame), looking at
// `at` (a little above the kart's middle unless told).
void closeUp(const Cart& kart, const Vec3& from, const Vec3& at = {0.0f, 0.55f, 0.1f}) {
    if (CameraController* follow = CameraController::Instance()) {
        follow->setEnabled(false);
    }
    Camera* camera = Camera::main();
    if (camera == nullptr) {
        return;
    }
    const SceneNode& body = kart.cartVisuals ? kart.cartVisuals->node() : kart.node();
    const Vec3 eye = body.transformPoint(from);
    const Vec3 target = body.transformPoint(at);
    camera->node().setPosition(eye);
    camera->node().lookAt(target);
}

void showHud(Engine& engine, bool visible) {
    if (UiCanvasHost* host = UiCanvasHost::inScene(engine.scene())) {
        host->canvas().root().active = visible;
    }
}

// The HUD's screens hidden, the drivers' plates left showing; returns what it hid, for showScreens.
std::vector<UiRect*> showPlatesOnly(Engine& engine) {
    showHud(engine, true);
    std::vector<UiRect*> hidden;
    if (UiCanvasHost* host = UiCanvasHost::inScene(engine.scene())) {
        for (const auto& screen : host->canvas().root().children()) {
            if (screen->active && screen->name != "DriverTags") {
                screen->active = false;
                hidden.push_back(screen.get());
            }
        }
    }
    return hidden;
}

void showScreens(const std::vector<UiRect*>& hidden) {
    for (UiRect* screen : hidden) {
        screen->active = true;
    }
}

// Rows `top` to `top + height` of each picture, one under the other.
Image stack(const std::vector<Image>& pictures, int top, int height) {
    if (pictures.empty()) {
        return {};
    }
    const int w = pictures[0].width;
    Image out(w, height * static_cast<int>(pictures.size()), Color(0.0f, 0.0f, 0.0f, 1.0f));
    for (size_t i = 0; i < pictures.size(); ++i) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < w; ++x) {
                out.setPixel(x, static_cast<int>(i) * height + y, pictures[i].pixel(x, top + y));
            }
        }
    }
    return out;
}

// Side by side, scaled down by two.
Image sheet(const std::vector<Image>& pictures) {
    if (pictures.empty()) {
        return {};
    }
    const int w = pictures[0].width / 2;
    const int h = pictures[0].height / 2;
    Image out(w * static_cast<int>(pictures.size()), h, Color(0.0f, 0.0f, 0.0f, 1.0f));
    for (size_t i = 0; i < pictures.size(); ++i) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                out.setPixel(static_cast<int>(i) * w + x, y, pictures[i].average(x * 2, y * 2, 2, 2));
            }
        }
    }
    return out;
}

int run(int argc, char** argv) {
    std::filesystem::path out = ".";
    OffscreenRace::Settings settings;
    settings.seed = 3;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--out") {
            out = argv[i + 1];
        } else if (arg == "--seed") {
            settings.seed = std::strtoull(argv[i + 1], nullptr, 10);
        } else if (arg == "--size") {
            std::sscanf(argv[i + 1], "%dx%d", &settings.width, &settings.height);
        }
    }
    std::filesystem::create_directories(out);
    std::string error;
    auto race = OffscreenRace::open(settings, &error);
    if (!race) {
        std::fprintf(stderr, "kart_shots: %s\n", error.c_str());
        return 1;
    }
    Shots shots{*race, out};
    Engine& engine = race->engine();
    shots.frames(100); // the start: the field on the grid, the camera settled behind the player
    CartManager* roster = CartManager::Instance();
    if (roster == nullptr || !roster->playerCart || !roster->playerCart->cart) {
        std::fprintf(stderr, "kart_shots: no race to shoot\n");
        return 1;
    }
    // The countdown's digit stands right where the field's plates would be: they step aside of it.
    UiRect* countdown = UiCanvasHost::rectNamed(engine.scene(), "Countdown");
    bool ok = true;
    if (countdown != nullptr && countdown->activeInHierarchy()) {
        ok = shots.shoot("grid-countdown");
        countdown->active = false;
    } else {
        std::fprintf(stderr, "kart_shots: no countdown showing at the start\n");
        ok = false;
    }
    shots.frames(1);
    ok = shots.shoot("grid") && ok;
    // The field racing, from the race camera, with the HUD and every plate in sight.
    shots.frames(240);
    ok = shots.shoot("race") && ok;
    // Each opponent of the grid from the front, near enough for its tag to be read whatever the
    // spread of the field.
    const std::vector<UiRect*> screens = showPlatesOnly(engine);
    std::vector<Image> tags;
    for (const Ref<OpponentCartController>& opponent : roster->opponentCarts) {
        if (opponent && opponent->cart) {
            closeUp(*opponent->cart, {2.5f, 2.4f, 10.0f}, {0.0f, 1.7f, 0.0f});
            shots.frames(2);
            tags.push_back(race->readPixels());
        }
    }
    const int band = settings.height * 2 / 5;
    ok = shots.write(stack(tags, (settings.height - band) / 2, band), "grid-tags") && ok;
    showScreens(screens);

    PlayerCartController& player = *roster->playerCart;
    const Cart& kart = *player.cart;
    auto* looks = kart.object().getComponentInChildren<KartUpgradeController>(true);
    if (looks == nullptr) {
        std::fprintf(stderr, "kart_shots: the player's kart has no looks\n");
        return 1;
    }
    showHud(engine, false);
    std::vector<Image> stages;
    for (int stage = 0; stage < static_cast<int>(looks->cartUpgrades.size()); ++stage) {
        looks->SetUpgradeStage(stage);
        closeUp(kart, {3.0f, 2.2f, -4.4f}); // from behind, over the right shoulder
        shots.frames(2);
        stages.push_back(race->readPixels());
        ok = shots.write(stages.back(), "stage-" + std::to_string(stage)) && ok;
    }
    ok = shots.write(sheet(stages), "stages") && ok;
    looks->SetUpgradeStage(3);

    shots.frames(200);
    // A hard turn each way once the field is racing: the finger drags a long way and holds.
    InputState& input = Input::of(engine).mutableState();
    for (const float side : {1.0f, -1.0f}) {
        const float centre = static_cast<float>(input.screenWidth) * 0.5f;
        input.pointer.position = {centre, static_cast<float>(input.screenHeight) * 0.3f};
        input.pointer.pressed = true;
        input.pointer.held = true;
        shots.frames(1);
        for (int i = 1; i <= 8; ++i) {
            input.pointer.position.x = centre + side * 30.0f * static_cast<float>(i);
            shots.frames(1);
        }
        closeUp(kart, {0.0f, 1.7f, -3.4f});
        shots.frames(1);
        ok = shots.shoot(side > 0 ? "lean-right" : "lean-left") && ok;
        input.pointer.held = false;
        input.pointer.released = true;
        if (CameraController* follow = CameraController::Instance()) {
            follow->setEnabled(true);
        }
        shots.frames(90);
    }
    return ok ? 0 : 1;
}

} // namespace
} // namespace kr

int main(int argc, char** argv) {
    return kr::run(argc, argv);
}
