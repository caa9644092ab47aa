// The upgrades file, read after the real flow settings file as the game reads them.

#include "FuzzAssets.h"

#include "content/GameContent.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kr::FuzzAssets::replace("upgrades.json", data, size);
    const auto content = kr::GameContent::load(kr::FuzzAssets::folder());
    if (!content) {
        (void)content.error().text();
    }
    return 0;
}
