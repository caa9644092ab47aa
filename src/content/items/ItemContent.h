#pragma once

#include "items/EItemKind.h"
#include "platform/core/ContentResult.h"

#include <filesystem>
#include <string_view>
#include <vector>

namespace kr {

class ContentReader;

// The items' authored values (assets/items.json). Ranges are checked when the file is read.
struct ItemPoolDef {
    struct Entry {
        EItemKind kind = EItemKind::Speed;
        float pickChance = 0.0f; // percent, [0, 100]
    };
    int count = 1;            // items one pickup draws, [1, 8]
    std::vector<Entry> items; // in draw order, 1 to 8
};

struct ItemContent {
    float speedBoostStrength = 1.5f;    // multiplier of the kart's boost strength, [0, 10]
    float speedBoostDuration = 2.5f;    // seconds, [0.1, 30]
    float freezeTime = 3.0f;            // seconds, [0.1, 30]
    float rocketTravelSpeed = 55.0f;    // units per second, [1, 500]
    float rocketHeight = 1.0f;          // units above the track, [0, 20]
    float rocketLockOnDistance = 14.0f; // units, [1.5, 200]
    float rocketMaxTime = 5.0f;         // seconds, [0.1, 60]
    float holderRadius = 1.8f;          // units, [0.1, 20]
    float holderHeight = 3.2f;          // units above the kart's body, [0, 20]
    std::vector<EItemKind> singleItems{EItemKind::Speed, EItemKind::Freeze, EItemKind::Rocket}; // 1 to 8
    ItemPoolDef oneItemPool;
    ItemPoolDef threeItemPool;

    static ContentResult<ItemContent> load(const std::filesystem::path& file);
    static ContentResult<ItemContent> fromText(std::string_view text, std::string fileName);

private:
    static ContentResult<ItemContent> read(const ContentReader& root);
};

} // namespace kr
