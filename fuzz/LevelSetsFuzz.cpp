// The level-set file, read alone and then with the other real track files, as the game does.

#include "TrackFileFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return kr::fuzzTrackFile("level_sets.json", kr::loadLevelSetsDef, data, size);
}
