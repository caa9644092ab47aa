// A saved-object store file as the game finds it on start: the bytes are decoded as one of the
// store's objects or refused. What is accepted must write back to bytes that read as the same
// object again, so the reader never takes in something the writer cannot keep.

#include "progression/BinaryPrefsCodec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto decoded = kr::BinaryPrefsCodec::decode(bytes);
    if (const auto* object = std::get_if<kr::BinaryPrefsObject>(&decoded)) {
        const std::string written = kr::BinaryPrefsCodec::encode(*object);
        const auto again = kr::BinaryPrefsCodec::decode(written);
        if (!std::holds_alternative<kr::BinaryPrefsObject>(again) ||
            kr::BinaryPrefsCodec::encode(std::get<kr::BinaryPrefsObject>(again)) != written) {
            std::abort();
        }
    }
    return 0;
}
