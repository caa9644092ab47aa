#pragma once

#include "platform/render/SkyMaterial.h"

#include <map>
#include <string>

namespace kr {

// The game's sky materials by the names the levels use ("sky_meadow_day", "sky_meadow_night", ...).
class SkyLibrary {
public:
    using Skies = std::map<std::string, SkyMaterialPtr, std::less<>>;

    // Every sky the levels name, built once.
    static const Skies& standard();
    // What a name that is not in `skies` gets, so a typo in a level still gives a sky of the right
    // time of day instead of a black screen.
    static SkyMaterialPtr fallback(bool night);
    static SkyMaterialPtr find(const Skies& skies, const std::string& name, bool night);
};

} // namespace kr
