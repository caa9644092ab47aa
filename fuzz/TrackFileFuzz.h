#pragma once

#include "FuzzAssets.h"

#include "content/track/TrackContent.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kr {

// One track file as the input: written over `relative` in the assets copy and read alone first
// (most inputs stop there, and reading every other track file for each of them would slow the
// fuzzer down twentyfold); one that loads is then read with the other real track files and built,
// as the game does. `loadDef` is that file's own loader, e.g. loadLevelDef.
template <typename LoadDef>
int fuzzTrackFile(std::string_view relative, LoadDef loadDef, const uint8_t* data, size_t size) {
    FuzzAssets::replace(relative, data, size);
    const auto file = loadDef(FuzzAssets::folder() / relative, std::string(relative));
    if (!file) {
        (void)file.error().text();
        return 0;
    }
    const auto content = TrackContent::load(FuzzAssets::folder());
    if (!content) {
        (void)content.error().text();
    }
    return 0;
}

} // namespace kr
