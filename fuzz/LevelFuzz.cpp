// A level file; one that loads is then read with the other real track files and built, as the game does.

#include "FuzzAssets.h"

#include "content/track/TrackContent.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kr::FuzzAssets::replace("levels/meadow.json", data, size);
    // The file alone first: most inputs stop there, and reading every other track file for each of
    // them would slow the fuzzer down twentyfold.
    const auto file = kr::loadLevelDef(kr::FuzzAssets::folder() / "levels/meadow.json", "levels/meadow.json");
    if (!file) {
        (void)file.error().text();
        return 0;
    }
    const auto content = kr::TrackContent::load(kr::FuzzAssets::folder());
    if (!content) {
        (void)content.error().text();
    }
    return 0;
}
