// The kart tuning file, read with the real difficulty file as the game reads them.

#include "FuzzAssets.h"

#include "content/karts/KartContent.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kr::FuzzAssets::replace("karts.json", data, size);
    const auto content = kr::KartContent::load(kr::FuzzAssets::folder());
    if (!content) {
        (void)content.error().text();
    }
    return 0;
}
