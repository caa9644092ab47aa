/*
 * Simulates a particle emitter on the CPU and turns the live particles into camera-facing quads.
 * onFrame() passes the frame time to advance(), which ages and moves particles, removes the
 * expired ones and then emits bursts and the steady rate through spawnOne(). Playing controls
 * emission alone, so particles already in the air live on after a plain stop(). appendVertices()
 * reads the same list and changes no particle.
 */
#include "platform/render/ParticleEffect.h"

#include "platform/render/TextureBuilder.h"
#include "platform/scene/SceneNode.h"
#include "platform/scene/Time.h"

#include <algorithm>
#include <cmath>

namespace kr {

namespace {

constexpr float kGravity = 9.81f;
// Longer steps are split so a hitch does not fling particles through the scenery in one go.
constexpr float kMaxStepSeconds = 0.1f;

} // namespace

void ParticleEffect::reseed(uint32_t seed) {
    rng_.seed(seed);
}

// Restarts the cycle but keeps the particles still alive. Bursts at time 0 are left pending for
// the next advance() instead of being fired here.
void ParticleEffect::play() {
    playing_ = true;
    cycleTime_ = 0.0f;
    emitDebt_ = 0.0f;
    burstsAtStartPending_ = true;
}

void ParticleEffect::stop(bool clearParticles) {
    playing_ = false;
    if (clearParticles) {
        particles_.clear();
    }
}

void ParticleEffect::onEnabled() {
    // Room for as many particles as the settings keep alive at once (every burst of the cycles a
    // particle outlives, the steady rate, a step's worth more), so playing in a race never grows
    // the list. Effects are switched on as their level loads.
    const float duration = std::max(settings_.durationSeconds, 1e-3f);
    size_t bursts = 0;
    for (const ParticleBurst& burst : settings_.bursts) {
        bursts += static_cast<size_t>(std::max(burst.count, 0));
    }
    // A lifetime of 2.5 s over a 1 s cycle gives 3 + 1 = 4 cycles whose bursts may overlap.
    const float cycles = std::ceil(std::max(settings_.lifetimeMax, 0.0f) / duration) + 1.0f;
    const float steady =
        std::max(settings_.ratePerSecond, 0.0f) * (std::max(settings_.lifetimeMax, 0.0f) + kMaxStepSeconds);
    // With 10 burst particles per cycle, those 4 cycles and a rate of 12 per second, this is 40 +
    // 32 + 1 = 73, then limited by maxParticles.
    const size_t peak = bursts * static_cast<size_t>(cycles) + static_cast<size_t>(std::ceil(steady)) + 1;
    particles_.reserve(std::min(peak, static_cast<size_t>(std::max(settings_.maxParticles, 0))));
    if (settings_.playOnEnable) {
        play();
    }
}

void ParticleEffect::onDisabled() {
    stop(true);
}

void ParticleEffect::onFrame() {
    advance(time().frameSeconds());
}

void ParticleEffect::emit(int count) {
    for (int i = 0; i < count; ++i) {
        spawnOne();
    }
}

void ParticleEffect::spawnOne() {
    if (static_cast<int>(particles_.size()) >= settings_.maxParticles) {
        return;
    }
    // Draw order is fixed (direction, speed, offset, lifetime, size) so a seed means one sequence.
    const float cosSpread = std::cos(mathf::clamp(settings_.spreadDegrees, 0.0f, 180.0f) * mathf::kDegToRad);
    // Picking the cosine evenly, not the angle, spreads directions evenly over the cone instead of
    // crowding them around its +Y axis. A spread of 90 degrees covers the upper half sphere, 180
    // the whole one.
    const float cosTheta = mathf::lerpUnclamped(1.0f, cosSpread, random01());
    // Rounding may push the difference slightly below zero, where the square root would give NaN.
    const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    const float phi = random01() * 2.0f * mathf::kPi;
    const Vec3 localDir{sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi)};
    const float speed = range(settings_.startSpeedMin, settings_.startSpeedMax);
    Vec3 offset;
    if (settings_.emitRadius > 0.0f) {
        const Vec3 d{range(-1, 1), range(-1, 1), range(-1, 1)};
        // The cube root fills the ball evenly: half the radius holds an eighth of the volume, and
        // a draw of 0.125 gives exactly 0.5.
        offset = d.normalized() * (settings_.emitRadius * std::cbrt(random01()));
    }
    Particle p;
    p.lifetime = std::max(range(settings_.lifetimeMin, settings_.lifetimeMax), 1e-3f);
    p.size = range(settings_.startSizeMin, settings_.startSizeMax);
    // World-space particles take the node's pose once, at birth, and stay behind when it moves.
    // Local ones are stored relative to the node and placed when drawn.
    if (settings_.worldSpace) {
        const Quat rotation = node().rotation();
        p.position = node().position() + rotation.rotate(offset);
        p.velocity = rotation.rotate(localDir) * speed;
    } else {
        p.position = offset;
        p.velocity = localDir * speed;
    }
    particles_.push_back(p);
}

void ParticleEffect::advance(float seconds) {
    if (!(seconds > 0.0f)) {
        return;
    }
    // A step of 0.25 s runs as 0.1, 0.1 and a remainder of about 0.05.
    while (seconds > kMaxStepSeconds) {
        advance(kMaxStepSeconds);
        seconds -= kMaxStepSeconds;
    }
    // Age and move what exists, then emit, so a new particle starts exactly at the emitter.
    const Vec3 gravity = Vec3::down() * (kGravity * settings_.gravityModifier);
    // Share of the velocity that survives the step: a drag of 2 over 0.1 s keeps 0.8. The floor at
    // zero stops strong drag from reversing the motion.
    const float keep = std::max(0.0f, 1.0f - settings_.dragPerSecond * seconds);
    for (Particle& p : particles_) {
        p.age += seconds;
        p.velocity = (p.velocity + gravity * seconds) * keep;
        p.position += p.velocity * seconds;
    }
    // Done before emitting, so expired particles make room under maxParticles.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (!playing_) {
        return;
    }
    const float duration = std::max(settings_.durationSeconds, 1e-3f);
    const float from = cycleTime_;
    float to = cycleTime_ + seconds;
    // The start is normally left out and the end included, so a burst that falls on the border of
    // two steps fires once. At the beginning of a cycle no earlier step covered the start, so it
    // is included.
    auto fireBursts = [&](float start, float end, bool includeStart) {
        for (const ParticleBurst& burst : settings_.bursts) {
            const bool inside = includeStart ? burst.timeSeconds >= start && burst.timeSeconds <= end
                                             : burst.timeSeconds > start && burst.timeSeconds <= end;
            if (inside) {
                emit(burst.count);
            }
        }
    };
    fireBursts(from, std::min(to, duration), burstsAtStartPending_);
    burstsAtStartPending_ = false;

    // Carries the fraction over between steps: 25 per second at 0.1 s adds 2.5, so 2 are emitted
    // now and 3 in the next step.
    emitDebt_ += std::max(settings_.ratePerSecond, 0.0f) * seconds;
    const int due = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(due);
    emit(due);

    if (to >= duration) {
        if (settings_.looping) {
            // Keeps the time past the end, so cycles do not drift: 1.04 s in a 1 s cycle continues
            // at 0.04.
            to = std::fmod(to, duration);
            fireBursts(0.0f, to, true); // the next cycle's early bursts
        } else {
            playing_ = false;
        }
    }
    cycleTime_ = to;
}

TexturePtr ParticleEffect::drawTexture() const {
    if (settings_.texture) {
        return settings_.texture;
    }
    // Built on first use and then shared by all effects that have no texture of their own.
    static const TexturePtr disc = TextureBuilder::softCircle(64);
    return disc;
}

void ParticleEffect::appendVertices(const ViewBasis& view, std::vector<DynamicVertex>& out) {
    if (particles_.empty()) {
        return;
    }
    const bool local = !settings_.worldSpace;
    const Mat4 toWorld = local ? node().localToWorld() : Mat4::identity();
    out.reserve(out.size() + particles_.size() * 6);
    for (const Particle& p : particles_) {
        // Stays below 1 because advance() removes particles that reach their lifetime, and
        // spawnOne() keeps the lifetime above zero.
        const float life = p.age / p.lifetime;
        // With an endSizeFactor of 0.5, a particle halfway through its life is at 0.75 of its
        // starting size.
        const float size = p.size * mathf::lerpUnclamped(1.0f, settings_.endSizeFactor, life) * 0.5f;
        const Vec3 at = local ? toWorld.transformPoint(p.position) : p.position;
        appendQuad(out, at, view.right * size, view.up * size, settings_.colorOverLife.evaluate(life));
    }
}

} // namespace kr
