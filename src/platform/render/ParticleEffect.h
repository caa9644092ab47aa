#pragma once

#include "platform/core/Random.h"
#include "platform/math/Gradient.h"
#include "platform/render/DynamicDrawable.h"

#include <cstdint>
#include <vector>

namespace kr {

struct ParticleBurst {
    float timeSeconds = 0.0f; // into each cycle
    int count = 10;
};

// Authored look of a particle effect. Ranges are drawn uniformly per particle.
struct ParticleEffectSettings {
    float durationSeconds = 1.0f; // one cycle
    bool looping = true;
    bool playOnEnable = true;
    float ratePerSecond = 10.0f; // continuous emission
    std::vector<ParticleBurst> bursts;
    float startSpeedMin = 1.0f; // units per second
    float startSpeedMax = 2.0f;
    float lifetimeMin = 1.0f; // seconds
    float lifetimeMax = 1.0f;
    float startSizeMin = 0.5f; // world units
    float startSizeMax = 0.5f;
    float endSizeFactor = 1.0f; // size at the end of life, relative to the start size
    Gradient colorOverLife = Gradient::withAlpha({{0.0f, Color::white()}, {1.0f, Color(1, 1, 1, 0)}});
    float gravityModifier = 0.0f; // times 9.81 units/s^2 downwards
    float dragPerSecond = 0.0f;   // share of the speed lost per second
    float spreadDegrees = 25.0f;  // half-angle of the emission cone around the node's up
    float emitRadius = 0.0f;      // particles start within this distance of the node
    int maxParticles = 500;
    bool worldSpace = true; // false: particles move with the node
    bool additive = false;
    TexturePtr texture;    // a soft disc when null
    uint32_t seed = 12345; // same seed, same frame times: the same particles

    // An effect that only emits its bursts, once, when game code plays it (a pickup, a splash, an
    // explosion); the rest keeps its defaults for the caller to tune.
    static ParticleEffectSettings triggeredBursts(float durationSeconds, std::vector<ParticleBurst> bursts) {
        ParticleEffectSettings s;
        s.durationSeconds = durationSeconds;
        s.looping = false;
        s.playOnEnable = false;
        s.ratePerSecond = 0.0f;
        s.bursts = std::move(bursts);
        return s;
    }
};

// Emits, moves and draws particles. Simulated in onFrame with the scaled frame time, in headless
// runs too, so game code can rely on play/stop and the particle count. Each effect draws from its
// own seeded Random, never from Random::global(): effects are deterministic, and turning them on or
// off cannot change a race.
class ParticleEffect : public DynamicDrawable {
public:
    struct Particle {
        Vec3 position;
        Vec3 velocity;
        float age = 0.0f;
        float lifetime = 1.0f;
        float size = 1.0f;
    };

    ParticleEffect() = default;
    explicit ParticleEffect(ParticleEffectSettings settings) : settings_(std::move(settings)) {}

    const ParticleEffectSettings& settings() const { return settings_; }
    ParticleEffectSettings& editSettings() { return settings_; }

    // Starts a cycle from the beginning (bursts at time 0 fire on the next step).
    void play();
    // Stops emitting; live particles finish their lives unless `clear` is set.
    void stop(bool clear = false);
    void clear() { particles_.clear(); }
    // Emits `count` particles now, whether playing or not.
    void emit(int count);
    // Restarts the generator: the next play repeats the same particles.
    void reseed(uint32_t seed);

    bool isPlaying() const { return playing_; }
    // Playing or still showing particles.
    bool isAlive() const { return playing_ || !particles_.empty(); }
    size_t particleCount() const { return particles_.size(); }
    const std::vector<Particle>& particles() const { return particles_; }

    // One simulation step; onFrame calls it with the frame time.
    void advance(float seconds);

    void onEnabled() override;
    void onDisabled() override;
    void onFrame() override;

    void appendVertices(const ViewBasis& view, std::vector<DynamicVertex>& out) override;
    TexturePtr drawTexture() const override;
    bool additive() const override { return settings_.additive; }

private:
    float random01() { return rng_.value(); }
    float range(float a, float b) { return rng_.range(a, b); }
    void spawnOne();

    ParticleEffectSettings settings_;
    std::vector<Particle> particles_;
    Random rng_{settings_.seed};
    bool playing_ = false;
    float cycleTime_ = 0.0f;
    float emitDebt_ = 0.0f;
    bool burstsAtStartPending_ = false;
};

} // namespace kr
