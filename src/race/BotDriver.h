#pragma once

#include "platform/input/InputSource.h"
#include "platform/scene/Ref.h"
#include "race/BotGlidePilot.h"

#include <map>
#include <optional>
#include <vector>

namespace kr {

class PlayerCartController;
class SceneObject;
class SplinePath;
struct InputState;

// Plays the player with the pointer, the way a sensible player would: it holds the finger down and
// drags so that the kart's target offset goes where it wants the kart. It follows the track, keeps
// clear of slowing obstacles ahead, rams opponents it can reach and otherwise aims for boost pads,
// coins and item boxes, and takes about half of the open junctions (a draw from the game's generator per
// junction). A drag that would leave the screen stops at its edge; the finger lifts and touches down
// at the centre again for the next stroke. In the air it flies the glide (BotGlidePilot): straight on
// over a fan, toward the best pad it can reach in the finish glide.
//
// It reads the race (roster, player controller, placed utilities) and writes only input, so the
// controllers cannot tell it from a person.
class BotDriver final : public InputSource {
public:
    struct Settings {
        float lookAheadDistance = 70.0f; // units of track ahead that the bot plans for
        float obstacleClearance = 4.0f;  // units of lateral distance kept from a slowing obstacle
        float ramReachAhead = 12.0f;     // units: an opponent closer ahead than this can be rammed
        float ramReachBehind = 1.5f;     // units: so can one this far behind, still alongside
        float ramReachSideways = 5.0f;   // units of lateral distance the bot will steer for a ram
        // Units past the opponent's line the bot aims: still swerving hard when they touch, the ram
        // knocks the opponent out instead of merely bumping into it.
        float ramOvershoot = 3.5f;
        float finishLineUpDistance = 150.0f; // units before the end of the main track without rams
        float edgeMarginPixels = 40.0f;      // the finger lifts and touches again this close to an edge
        float junctionChance = 0.5f;         // share of open junctions the bot takes
    };

    BotDriver() = default;
    explicit BotDriver(const Settings& settings) : settings_(settings) {}

    void fill(InputState& state) override;

    // The lateral offset the bot wanted on its last frame, in the player's track frame.
    float wantedOffset() const { return wanted_; }
    const BotGlidePilot& glidePilot() const { return glide_; }

private:
    struct Landmark {
        double percent = 0.0; // on the track it was measured on
        float lateral = 0.0f; // offset from the centre line, units, + right
        int kind = 0;         // ObjectEnum value
    };

    float chooseOffset(const PlayerCartController& player);
    // Where to steer to ram the nearest opponent within reach, if there is one.
    std::optional<float> ramOffset(const PlayerCartController& player, float clamp) const;
    const std::vector<Landmark>& landmarksOn(const SplinePath& track);
    bool wantsJunction(const PlayerCartController& player);
    void fillGlide(InputState& state, const PlayerCartController& player);

    Settings settings_;
    BotGlidePilot glide_;
    float wanted_ = 0.0f;
    bool relift_ = false;
    std::map<const SplinePath*, std::vector<Landmark>> landmarks_;
    std::map<const void*, bool> junctionChoices_;
    std::vector<float> obstacles_; // the slowing obstacles ahead, kept so a frame allocates nothing
};

} // namespace kr
