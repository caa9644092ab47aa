// The items file: its values, pools and single-item list, and the item set built from what loads.

#include "content/items/ItemContent.h"
#include "content/items/ItemSet.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto content = kr::ItemContent::fromText(text, "assets/items.json");
    if (content) {
        (void)kr::ItemSet::make(content.value());
    } else {
        (void)content.error().text();
    }
    return 0;
}
