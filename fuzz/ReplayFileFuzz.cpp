// A replay file as --replay finds it: parsed, and when it parses, written again and parsed once more,
// which must give the same replay back.

#include "app/ReplayFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto parsed = kr::ReplayFile::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    const kr::ReplayFile* replay = std::get_if<kr::ReplayFile>(&parsed);
    if (replay == nullptr) {
        return 0;
    }
    const std::string once = replay->serialize();
    auto again = kr::ReplayFile::parse(once);
    const kr::ReplayFile* second = std::get_if<kr::ReplayFile>(&again);
    if (second == nullptr || second->serialize() != once) {
        std::abort(); // what the game wrote, it must read back as it was
    }
    return 0;
}
