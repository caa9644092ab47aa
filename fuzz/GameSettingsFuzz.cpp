// The flow settings file, read with the real upgrades file as the game reads them.

#include "FuzzAssets.h"

#include "content/GameContent.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kr::FuzzAssets::replace("game.json", data, size);
    const auto content = kr::GameContent::load(kr::FuzzAssets::folder());
    if (!content) {
        (void)content.error().text();
    }
    return 0;
}
