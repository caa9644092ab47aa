// The key-value store's file as the game finds it on start: whatever is there is loaded (and a broken
// file moved aside or its good entries written back), then the game reads its keys and saves.

#include "FuzzScratch.h"

#include "platform/core/KeyValueStore.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Moved-aside copies of earlier inputs would change what the next input finds.
    kr::FuzzScratch::clear();
    kr::KeyValueStore store(kr::FuzzScratch::write("prefs.json", data, size));
    (void)store.getInt("level");
    (void)store.getFloat("coins");
    (void)store.getString("playerName");
    store.save();
    return 0;
}
