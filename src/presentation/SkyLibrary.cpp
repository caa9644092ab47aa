/*
 * Builds the sky materials on first use and resolves a level's sky name to one of them, falling
 * back to a day or night sky when the lookup fails. The tables are function-local statics, so
 * callers get pointers to the same few materials, not fresh copies.
 */
#include "presentation/SkyLibrary.h"

#include <memory>

namespace kr {
namespace {

SkyMaterialPtr sky(unsigned top, unsigned horizon, unsigned bottom, float exponent) {
    auto material = std::make_shared<SkyMaterial>();
    material->top = Color::fromHex(top);
    material->horizon = Color::fromHex(horizon);
    material->bottom = Color::fromHex(bottom);
    material->exponent = exponent;
    return material;
}

} // namespace

const SkyLibrary::Skies& SkyLibrary::standard() {
    static const Skies skies = [] {
        Skies all;
        all["sky_meadow_day"] = sky(0x2E7AD6, 0xBFE3F7, 0x8DBA7A, 1.4f);
        all["sky_meadow_night"] = sky(0x070B24, 0x2A3560, 0x141C30, 1.2f);
        all["sky_canyon_day"] = sky(0x3A7FC8, 0xF4CFA0, 0xB9825A, 1.3f);
        all["sky_canyon_night"] = sky(0x0B0A22, 0x3B2A4E, 0x1C1424, 1.2f);
        all["sky_coast_day"] = sky(0x1F86D8, 0xCDEFF8, 0x7FC4D8, 1.5f);
        all["sky_coast_night"] = sky(0x050D26, 0x1F3A5E, 0x0E1A2C, 1.2f);
        all["sky_alpine_day"] = sky(0x3F74C4, 0xE2ECF5, 0xB8C6D2, 1.6f);
        all["sky_alpine_night"] = sky(0x080C22, 0x2C3A5C, 0x1A2234, 1.2f);
        return all;
    }();
    return skies;
}

SkyMaterialPtr SkyLibrary::fallback(bool night) {
    // The day fallback shares the meadow's top, horizon and exponent but has its own bottom
    // colour; the night one repeats the meadow night values.
    static const SkyMaterialPtr day = sky(0x2E7AD6, 0xBFE3F7, 0x8DA6B5, 1.4f);
    static const SkyMaterialPtr dark = sky(0x070B24, 0x2A3560, 0x141C30, 1.2f);
    return night ? dark : day;
}

SkyMaterialPtr SkyLibrary::find(const Skies& skies, const std::string& name, bool night) {
    const auto it = skies.find(name);
    // A name mapped to a null material counts as missing too, so the result is never null.
    return it != skies.end() && it->second != nullptr ? it->second : fallback(night);
}

} // namespace kr
