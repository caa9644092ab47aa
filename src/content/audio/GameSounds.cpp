#include "content/audio/GameSounds.h"

#include "content/audio/Synth.h"
#include "platform/audio/SoundClip.h"
#include "platform/core/IdlePriority.h"

#include <cmath>
#include <map>
#include <mutex>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

namespace kr {
namespace {

using Signal = Synth::Signal;
constexpr float kPi = std::numbers::pi_v<float>;

Synth::Shape constant(float value) {
    return [value](float) { return value; };
}

// From `from` to `to` over `seconds`, exponentially (pitch glides sound even that way).
Synth::Shape glide(float from, float to, float seconds) {
    return [=](float t) { return from * std::pow(to / from, std::min(t / seconds, 1.0f)); };
}

// A bell-like note: a soft attack, a few partials that die at different rates.
Signal bell(float hertz, float seconds, float decaySeconds) {
    Signal note = Synth::tone(seconds, constant(hertz), {{1.0f, 1.0f}, {2.0f, 0.35f}, {3.01f, 0.12f}});
    Signal shimmer = Synth::tone(seconds, constant(hertz), {{4.2f, 0.08f}});
    Synth::shape(note, Synth::pluck(0.003f, decaySeconds));
    Synth::shape(shimmer, Synth::pluck(0.002f, decaySeconds * 0.3f));
    Synth::add(note, shimmer);
    return note;
}

// Two rising notes, a fifth and a fourth apart: the coin's bright "ka-ching".
Signal coin() {
    Signal mix;
    Synth::add(mix, bell(987.8f, 0.12f, 0.05f), 0.7f);         // B5
    Synth::add(mix, bell(1318.5f, 0.32f, 0.08f), 1.0f, 0.07f); // E6
    return mix;
}

// A rising swoosh with a rising chord under it.
Signal boost() {
    const float length = 0.75f;
    Signal air = Synth::noise(length, 11);
    Synth::bandPass(air, glide(500.0f, 3200.0f, length), 2.5f);
    Synth::shape(air, Synth::swell(length, 0.06f, 0.35f));
    Signal body = Synth::tone(length, glide(180.0f, 720.0f, 0.55f),
                              {{1.0f, 1.0f}, {1.5f, 0.5f}, {2.0f, 0.3f}, {3.0f, 0.12f}});
    Synth::shape(body, Synth::swell(length, 0.03f, 0.4f));
    Signal mix;
    Synth::add(mix, air, 1.6f);
    Synth::add(mix, body, 0.35f);
    return mix;
}

// A low punch: a pitch that falls fast under a short burst of noise.
Signal thump(float fromHertz, float toHertz, float decaySeconds, uint32_t seed) {
    Signal body = Synth::tone(decaySeconds * 5.0f, glide(fromHertz, toHertz, decaySeconds * 1.5f),
                              {{1.0f, 1.0f}, {2.0f, 0.2f}});
    Synth::shape(body, Synth::pluck(0.002f, decaySeconds));
    Signal click = Synth::noise(0.08f, seed);
    Synth::lowPass(click, constant(2500.0f));
    Synth::shape(click, Synth::pluck(0.001f, 0.015f));
    Synth::add(body, click, 1.2f);
    return body;
}

Signal hitOpponent() {
    Signal mix = thump(150.0f, 55.0f, 0.07f, 21);
    Signal ring = Synth::tone(0.3f, constant(620.0f), {{1.0f, 0.5f}, {1.63f, 0.3f}, {2.41f, 0.2f}});
    Synth::shape(ring, Synth::pluck(0.001f, 0.06f));
    Synth::add(mix, ring, 0.4f);
    return mix;
}

// Crunching metal: noise that darkens as it dies, with a few clanging partials.
Signal crash() {
    const float length = 0.8f;
    Signal crunch = Synth::noise(length, 31);
    Synth::lowPass(crunch, glide(5000.0f, 600.0f, length));
    Synth::shape(crunch, Synth::pluck(0.002f, 0.16f));
    Signal clang =
        Synth::tone(length, constant(430.0f), {{1.0f, 0.4f}, {2.76f, 0.3f}, {5.4f, 0.2f}, {8.9f, 0.1f}});
    Synth::shape(clang, Synth::pluck(0.001f, 0.12f));
    Signal mix = thump(110.0f, 45.0f, 0.09f, 32);
    Synth::add(mix, crunch, 1.0f);
    Synth::add(mix, clang, 0.5f);
    return mix;
}

// Wind past the ears: a band of noise that opens and closes.
Signal airWoosh() {
    const float length = 0.9f;
    Signal air = Synth::noise(length, 41);
    Synth::bandPass(
        air, [length](float t) { return 350.0f + 1400.0f * std::sin(kPi * t / length); }, 1.8f);
    Synth::shape(air, [length](float t) { return std::pow(std::sin(kPi * t / length), 1.5f); });
    return air;
}

// Tyres sliding: a narrow, wavering band of noise and a faint squeal.
Signal drift() {
    const float length = 0.65f;
    Signal hiss = Synth::noise(length, 51);
    Synth::bandPass(
        hiss, [](float t) { return 2100.0f + 180.0f * std::sin(2.0f * kPi * 23.0f * t); }, 9.0f);
    Signal squeal =
        Synth::tone(length, [](float t) { return 1050.0f + 40.0f * std::sin(2.0f * kPi * 17.0f * t); },
                    {{1.0f, 1.0f}, {2.0f, 0.25f}});
    Signal mix;
    Synth::add(mix, hiss, 2.0f);
    Synth::add(mix, squeal, 0.12f);
    Synth::shape(mix, Synth::swell(length, 0.04f, 0.3f));
    return mix;
}

// A quick rising arpeggio, the pick-up of something good.
Signal item() {
    Signal mix;
    const float notes[] = {783.99f, 1046.5f, 1318.5f, 1568.0f}; // G5 C6 E6 G6
    for (int i = 0; i < 4; ++i) {
        Synth::add(mix, bell(notes[i], 0.3f, 0.09f), i == 3 ? 0.9f : 0.6f, 0.055f * static_cast<float>(i));
    }
    return mix;
}

// Ignition and a rising whistle over a roar that thins out.
Signal rocketLaunch() {
    const float length = 0.95f;
    Signal roar = Synth::noise(length, 61);
    Synth::lowPass(roar, glide(400.0f, 3000.0f, 0.5f));
    Synth::shape(roar, Synth::swell(length, 0.03f, 0.6f));
    Signal whistle = Synth::tone(length, glide(500.0f, 1700.0f, length), {{1.0f, 1.0f}, {2.0f, 0.2f}});
    Synth::shape(whistle, Synth::swell(length, 0.15f, 0.4f));
    Signal mix = thump(120.0f, 60.0f, 0.05f, 62);
    Synth::add(mix, roar, 1.4f);
    Synth::add(mix, whistle, 0.12f);
    return mix;
}

// A ratchet's three clicks and a bright ting as the bolt seats.
Signal wrench() {
    Signal mix;
    for (int i = 0; i < 3; ++i) {
        Signal tick = Synth::noise(0.05f, 71 + static_cast<uint32_t>(i));
        Synth::highPass(tick, 2500.0f);
        Synth::shape(tick, Synth::pluck(0.0005f, 0.006f));
        Signal ring = Synth::tone(0.12f, constant(2300.0f + 90.0f * static_cast<float>(i)),
                                  {{1.0f, 0.6f}, {1.48f, 0.3f}, {2.26f, 0.2f}});
        Synth::shape(ring, Synth::pluck(0.0005f, 0.02f));
        Synth::add(mix, tick, 0.8f, 0.085f * static_cast<float>(i));
        Synth::add(mix, ring, 0.35f, 0.085f * static_cast<float>(i));
    }
    Synth::add(mix, bell(2093.0f, 0.35f, 0.1f), 0.6f, 0.27f); // C7
    return mix;
}

// A splash and the bubbles after it.
Signal water() {
    const float length = 0.7f;
    Signal splash = Synth::noise(length, 81);
    Synth::lowPass(splash, glide(3500.0f, 500.0f, 0.4f));
    Synth::shape(splash, Synth::pluck(0.004f, 0.12f));
    Signal mix;
    Synth::add(mix, splash, 1.0f);
    const float starts[] = {0.05f, 0.11f, 0.16f, 0.24f, 0.31f, 0.4f};
    const float pitches[] = {420.0f, 610.0f, 380.0f, 720.0f, 520.0f, 460.0f};
    for (int i = 0; i < 6; ++i) {
        Signal bubble = Synth::tone(0.09f, glide(pitches[i], pitches[i] * 1.9f, 0.07f));
        Synth::shape(bubble, Synth::pluck(0.002f, 0.025f));
        Synth::add(mix, bubble, 0.35f, starts[i]);
    }
    return mix;
}

// A hollow knock and a second, smaller one as the planks part.
Signal wood() {
    Signal mix;
    for (int i = 0; i < 2; ++i) {
        const float scale = i == 0 ? 1.0f : 1.25f;
        Signal knock =
            Synth::tone(0.3f, constant(190.0f * scale), {{1.0f, 1.0f}, {2.17f, 0.55f}, {3.9f, 0.3f}});
        Synth::shape(knock, Synth::pluck(0.001f, 0.045f));
        Signal snap = Synth::noise(0.06f, 91 + static_cast<uint32_t>(i));
        Synth::bandPass(snap, constant(1800.0f), 1.5f);
        Synth::shape(snap, Synth::pluck(0.0005f, 0.01f));
        Synth::add(mix, knock, i == 0 ? 1.0f : 0.55f, 0.09f * static_cast<float>(i));
        Synth::add(mix, snap, 1.2f, 0.09f * static_cast<float>(i));
    }
    return mix;
}

// A deep boom with a rumbling tail.
Signal explosion() {
    const float length = 1.3f;
    Signal rumble = Synth::noise(length, 101);
    Synth::lowPass(rumble, glide(2200.0f, 180.0f, length));
    Synth::lowPass(rumble, constant(1200.0f));
    Synth::shape(rumble, Synth::pluck(0.004f, 0.3f));
    Signal mix = thump(90.0f, 32.0f, 0.18f, 102);
    Synth::add(mix, rumble, 2.4f);
    return mix;
}

// A plastic cone knocked flying: a short, bright thock.
Signal hit() {
    Signal thock = Synth::tone(0.25f, glide(360.0f, 260.0f, 0.05f), {{1.0f, 1.0f}, {2.4f, 0.35f}});
    Synth::shape(thock, Synth::pluck(0.001f, 0.04f));
    Signal slap = Synth::noise(0.05f, 111);
    Synth::bandPass(slap, constant(1300.0f), 1.2f);
    Synth::shape(slap, Synth::pluck(0.0005f, 0.012f));
    Synth::add(thock, slap, 1.0f);
    return thock;
}

// The kart's motor, one second that loops without a seam: a 60 Hz buzz whose harmonics each fit
// the second a whole number of times, with a firing rhythm and a little looped grit.
Signal engine() {
    const float length = 1.0f;
    std::vector<std::pair<float, float>> harmonics;
    for (int n = 1; n <= 10; ++n) {
        harmonics.emplace_back(static_cast<float>(n), 1.0f / static_cast<float>(n));
    }
    Signal buzz = Synth::tone(length, constant(60.0f), harmonics);
    Synth::lowPassLooped(buzz, 700.0f);
    Synth::shape(buzz, [](float t) { return 0.75f + 0.25f * std::sin(2.0f * kPi * 30.0f * t); });
    Signal grit = Synth::noise(length, 121);
    Synth::bandPassLooped(grit, 240.0f, 2.0f);
    Signal mix;
    Synth::add(mix, buzz, 1.0f);
    Synth::add(mix, grit, 0.5f);
    return mix;
}

// The fever thrusters' roar, a seamless loop of noise with a steady whine.
Signal thrusters() {
    const float length = 1.0f;
    Signal roar = Synth::noise(length, 131);
    Synth::bandPassLooped(roar, 850.0f, 1.2f);
    Signal rumble = Synth::noise(length, 132);
    Synth::lowPassLooped(rumble, 180.0f);
    Signal whine = Synth::tone(length, constant(1760.0f), {{1.0f, 1.0f}, {1.5f, 0.3f}});
    Signal mix;
    Synth::add(mix, roar, 1.0f);
    Synth::add(mix, rumble, 2.0f);
    Synth::add(mix, whine, 0.04f);
    return mix;
}

struct Recipe {
    const char* name;
    Signal (*make)();
    bool loop;
    // What `make` gives, known before it runs: a race that never hears a sound (no device) then
    // never makes one, and the length of a play is known before its samples are.
    size_t sampleCount;
};

// In the order a race first needs them: the kart's loops, then the sounds of its first seconds.
constexpr Recipe kRecipes[] = {
    {"Engine", &engine, true, 44100},
    {"Thrusters", &thrusters, true, 44100},
    {"Coin", &coin, false, 17199},
    {"Boost", &boost, false, 33075},
    {"Drift", &drift, false, 28664},
    {"Item", &item, false, 20506},
    {"Hit", &hit, false, 11025},
    {"Wood", &wood, false, 17199},
    {"Hit_Opponent", &hitOpponent, false, 15435},
    {"Crash", &crash, false, 35280},
    {"Air_Woosh", &airWoosh, false, 39690},
    {"Rocket_Launch", &rocketLaunch, false, 41895},
    {"Wrench", &wrench, false, 27342},
    {"Water", &water, false, 30870},
    {"Explosion", &explosion, false, 57329},
};

const Recipe* recipeOf(std::string_view name) {
    for (const Recipe& recipe : kRecipes) {
        if (name == recipe.name) {
            return &recipe;
        }
    }
    return nullptr;
}

std::vector<int16_t> pcmOf(const Recipe& recipe) {
    Signal signal = recipe.make();
    if (!recipe.loop) {
        // The band-passed noise keeps a thin hiss up to the top of the range; two gentle
        // low passes take the edge off it and leave the bells' partials alone.
        Synth::lowPass(signal, constant(9000.0f));
        Synth::lowPass(signal, constant(9000.0f));
    }
    Synth::normalize(signal, 0.8f);
    if (!recipe.loop) {
        Synth::declick(signal);
    }
    return SoundClip::toPcm(signal);
}

// The clips handed out, and the worker that makes them ahead of their first play. Declared in this
// order so that the worker stops before the clips go.
struct Clips {
    std::mutex lock;
    std::map<std::string, std::shared_ptr<const SoundClip>, std::less<>> made;
    std::jthread worker;
};

Clips& clips() {
    static Clips instance;
    return instance;
}

} // namespace

std::shared_ptr<const SoundClip> GameSounds::clip(std::string_view name) {
    const Recipe* recipe = recipeOf(name);
    if (recipe == nullptr) {
        return nullptr;
    }
    Clips& all = clips();
    const std::lock_guard<std::mutex> guard(all.lock);
    if (const auto it = all.made.find(name); it != all.made.end()) {
        return it->second;
    }
    auto clip = std::make_shared<const SoundClip>(recipe->name, Synth::kSampleRate, recipe->sampleCount,
                                                  [recipe] { return pcmOf(*recipe); });
    all.made.emplace(recipe->name, clip);
    return clip;
}

std::vector<int16_t> GameSounds::synthesise(std::string_view name) {
    const Recipe* recipe = recipeOf(name);
    return recipe != nullptr ? pcmOf(*recipe) : std::vector<int16_t>{};
}

void GameSounds::prepareInBackground() {
    std::vector<std::shared_ptr<const SoundClip>> order;
    for (const Recipe& recipe : kRecipes) {
        order.push_back(clip(recipe.name));
    }
    Clips& all = clips();
    const std::lock_guard<std::mutex> guard(all.lock);
    if (all.worker.joinable()) {
        return;
    }
    all.worker = std::jthread([order = std::move(order)](const std::stop_token& stop) {
        IdlePriority::lowerThisThread();
        for (const std::shared_ptr<const SoundClip>& clip : order) {
            if (stop.stop_requested()) {
                return;
            }
            clip->samples();
        }
    });
}

} // namespace kr
