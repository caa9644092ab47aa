// The opponents' glides over many seeded races on every authored level, the bot driving the player:
// how many fan glides they took, how many of those did not bring the kart back onto a track (still
// off it a second after the glide ended, out of the race, or never landing), and how far from the
// landing target each opponent touched down after the finish glide (max and median, XZ distance).
//
//   glide_sweep [--seeds N] [--first-seed S]
#include "carts/Cart.h"
#include "content/karts/HeadlessRace.h"
#include "content/karts/KartContent.h"
#include "content/track/TrackContent.h"
#include "core/GameState.h"
#include "opponents/OpponentCartController.h"
#include "platform/core/DataFolder.h"
#include "platform/input/Input.h"
#include "platform/math/Vec2.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/spline/SplinePath.h"
#include "race/CartManager.h"
#include "track/RacingUtilityController.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

namespace kr {
namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
// A cap of 14,400 frames, four minutes of race time at 60 frames a second, so a race in which some
// opponent never finishes or drops out still ends.
constexpr int kMaxFrames = 60 * 240;
constexpr int kSettleFrames = 60;  // after a fan glide, the kart has this long to be on a track
constexpr float kEdgeSlack = 2.0f; // units beyond the track's half width that still count as on it

// What is remembered about one opponent between frames of one race. The two was-fields hold the
// previous frame's flags, so that watch can spot the frame a glide starts or ends; released,
// fanGlided, out and landed stay true once set.
struct Opponent {
    bool wasGliding = false;
    bool wasFinishGlide = false;
    bool released = false;
    bool fanGlided = false;
    // Frames left until the check after a fan glide; zero or below means no check is pending.
    int checkIn = -1;
    bool out = false;
    bool landed = false;
};

// Sums over all seeds of one level. Opponents are counted per race, so five karts over 20 seeds
// give 100.
struct LevelFigures {
    int opponents = 0;
    int fanGlides = 0;
    int notBack = 0;
    std::vector<float> landingDistances;
};

// Reads the kart's body without a null check, so callers make sure that cart and body exist, as
// race does before it calls watch.
bool onTrack(const OpponentCartController& o) {
    const SplinePath* spline = o.trackSpline.get();
    if (spline == nullptr || !o.isActive) {
        return false;
    }
    const Vec3 at = o.cart->body->position();
    const PathSample under = spline->project(at, 0.0, 1.0);
    // The distance is measured in 3-D, so height above the spline counts as well as sideways
    // offset. With a size of 10 the limit is 5 + 2 = 7 units.
    return Vec3::distance(under.position, at) <= under.size * 0.5f + kEdgeSlack;
}

// Expects one call per opponent after each engine frame, because it finds events by comparing the
// current flags with those of the previous call.
void watch(OpponentCartController& o, Opponent& k, LevelFigures& figures) {
    k.released = k.released || o.isActive;
    if (o.isGliding && !k.wasGliding && !o.isFinishGlide) {
        ++figures.fanGlides;
        k.fanGlided = true;
    }
    // The finish flag is taken from the previous frame, when the kart was still gliding, so the
    // glide that just ended is the one classified.
    if (!o.isGliding && k.wasGliding && !k.wasFinishGlide) {
        k.checkIn = kSettleFrames;
    }
    // The countdown already loses one in the call that sets it: 60 becomes 59 in the frame the
    // glide ends, and the check falls 59 frames later. Another fan glide ending before then starts
    // the count again.
    if (k.checkIn > 0 && --k.checkIn == 0 && !onTrack(o)) {
        ++figures.notBack;
    }
    // The latch allows one distance per opponent and race. Without a landing target the landing is
    // still noted but adds no distance.
    if (o.landingStarted() && !k.landed) {
        k.landed = true;
        const RacingUtilityController* utilities = RacingUtilityController::Instance();
        if (utilities != nullptr && utilities->landingTarget) {
            const Vec3 target = utilities->landingTarget->node().position();
            const Vec3 at = o.cart->body->position();
            figures.landingDistances.push_back(Vec2::distance({at.x, at.z}, {target.x, target.z}));
        }
    }
    // An opponent is inactive before its release too, so only one that has been active can count
    // as out. One whose landing has started is excluded, as it has reached the finish glide's end.
    if (k.released && !o.isActive && !o.landingStarted() && !k.out) {
        k.out = true; // knocked out of the race, off the track
        if (k.fanGlided) {
            ++figures.notBack;
        }
    }
    // Must stay after the tests above, which need the previous frame's values.
    k.wasGliding = o.isGliding;
    k.wasFinishGlide = o.isFinishGlide;
}

void race(const TrackContent& track, const KartContent& karts, int level, uint64_t seed,
          LevelFigures& figures) {
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "kartrace-glide-sweep";
    // Each race starts from an emptied folder, so nothing stored by the previous seed or level
    // carries over.
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    HeadlessRace::startFresh(data);

    auto engine = std::make_unique<Engine>();
    HeadlessRace::Options options;
    options.seed = seed;
    options.levelIndex = level;
    HeadlessRace::load(*engine, track, karts, options);
    Input::of(*engine).setSource(std::make_shared<BotDriver>());
    // Keyed by the controller's address, which serves only as an identity: the tally after the
    // loop reads the records and not the controllers.
    std::map<const OpponentCartController*, Opponent> watched;
    bool started = false;
    for (int frame = 0; frame < kMaxFrames; ++frame) {
        engine->runFrame(kFrameSeconds);
        GameState* game = GameState::Instance();
        // The game is started once, in the first frame that finds it begun and in PreGame. Frames
        // spent waiting for this also count towards kMaxFrames.
        if (!started && game != nullptr && game->begun() &&
            GameState::currentGameState == EGameState::PreGame) {
            started = true;
            game->StartGame();
        }
        const CartManager* roster = CartManager::Instance();
        if (!started || roster == nullptr) {
            continue;
        }
        bool allDone = true;
        for (const Ref<OpponentCartController>& ref : roster->opponentCarts) {
            OpponentCartController* o = ref.get();
            if (o == nullptr || !o->cart || !o->cart->body) {
                continue;
            }
            Opponent& k = watched[o];
            watch(*o, k, figures);
            // Evaluated after watch, so an opponent knocked out in this very frame already counts
            // as done.
            allDone = allDone && (o->finished || k.out);
        }
        // With no opponent seen yet allDone is still true from its initial value; the test for an
        // empty map keeps the race from ending at once.
        if (allDone && !watched.empty()) {
            break;
        }
    }
    for (const auto& [o, k] : watched) {
        ++figures.opponents;
        if (k.fanGlided && !k.landed && !k.out) {
            ++figures.notBack; // still in the air, or wandering, when the race ran out
        }
    }
    Input::of(*engine).setSource(nullptr);
}

// The loop stops one short of the end, so a name given last without a value yields the fallback.
// The first match wins, and text that is not a number reads as 0.
int intArgument(int argc, char** argv, const char* name, int fallback) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0) {
            return std::atoi(argv[i + 1]);
        }
    }
    return fallback;
}

} // namespace
} // namespace kr

int main(int argc, char** argv) {
    using namespace kr;
    // The environment variable takes precedence over the assets path compiled into the program.
    const char* fromEnvironment = std::getenv("KARTRACE_ASSETS_DIR");
    const std::filesystem::path assets =
        fromEnvironment != nullptr ? fromEnvironment : KARTRACE_SOURCE_ASSETS;
    auto track = TrackContent::load(assets);
    auto karts = KartContent::load(assets);
    if (!track || !karts) {
        std::fprintf(stderr, "glide_sweep: the assets in %s did not load\n", assets.string().c_str());
        return 1;
    }
    const int seeds = std::max(1, intArgument(argc, argv, "--seeds", 20));
    const int firstSeed = intArgument(argc, argv, "--first-seed", 1);
    const int levels = static_cast<int>(track.value()->levelManager->DefaultLevelSet.levels.size());
    const float radius = track.value()->levelSets.landingCircleRadius;
    for (int level = 0; level < levels; ++level) {
        LevelFigures figures;
        for (int s = 0; s < seeds; ++s) {
            // Every level runs the same seeds, by default 1 to 20, and all its races add to the
            // same figures.
            race(*track.value(), karts.value(), level, static_cast<uint64_t>(firstSeed + s), figures);
        }
        std::vector<float>& d = figures.landingDistances;
        // Sorting puts the maximum last and the median at index size / 2. For an even count that
        // is the upper of the middle two: of four distances, the third smallest.
        std::sort(d.begin(), d.end());
        std::printf("level %d: %d opponents, %d fan glides, %d not back on the track, %zu landed; "
                    "landing distance from the target max %.2f median %.2f (radius %.1f)\n",
                    level, figures.opponents, figures.fanGlides, figures.notBack, d.size(),
                    d.empty() ? 0.0 : static_cast<double>(d.back()),
                    d.empty() ? 0.0 : static_cast<double>(d[d.size() / 2]), static_cast<double>(radius));
    }
    return 0;
}
