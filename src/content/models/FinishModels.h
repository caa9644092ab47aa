#pragma once

#include "platform/math/Color.h"
#include "platform/render/ParticleEffect.h"

#include <string>

namespace kr {

class SceneObject;

// The end of a race: the ramp the karts jump from, the arch over it, the landing lane with its
// pads, and the leader's crown. Same conventions as the track objects: children under `root`,
// standing on y = 0, +Z is the direction of travel.
namespace finish_models {

// Rises from y = 0 at z = 0 to `height` at z = length.
void buildFinishRamp(SceneObject& root, float length, float height, float width);
void buildFinishArch(SceneObject& root, float width, Color color);
// The lane's surface, `length` along +Z from the node, centred across.
void buildLandingLane(SceneObject& root, float width, float length, Color color);
// A pad of `width` x `depth` with its label ("x5") floating above it.
void buildLandingPad(SceneObject& root, float width, float depth, const std::string& label, Color color);
// The colour a pad gets for its multiplier: higher multipliers are warmer.
Color landingPadColor(float multiplier);
// Dark letters on light pads, white on dark ones.
Color landingPadTextColor(Color pad);
// A white frame around a pad of `width` x `depth` whose top is at `height`.
void buildPadRim(SceneObject& root, float width, float depth, float height);
// The glow that lights a pad up when the player lands on it (hidden until then).
void buildPadHighlight(SceneObject& root, float width, float depth, float height);
// The pad's confetti and its coin burst (10 coins before the multiplier), played by the landing.
ParticleEffectSettings padConfettiSettings(float width);
ParticleEffectSettings padCoinBurstSettings();
// A crown about 1 unit across, standing on the node.
void buildCrown(SceneObject& root);

} // namespace finish_models
} // namespace kr
