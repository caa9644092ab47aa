/*
 * Reads the items' JSON into an ItemContent and rejects values outside their limits. load and
 * fromText only differ in the source of the text; both end in read. A failed check does not stop
 * the read: the code goes on, and the closing finish call decides whether the content or an error
 * is returned.
 */
#include "content/items/ItemContent.h"

#include "platform/core/ContentReader.h"

namespace kr {
namespace {

// Serves the pools through choice and the single items through a search by name, so both lists
// accept the same spellings. The error text in read lists these names by hand and has to change
// with the table.
const std::vector<std::pair<std::string_view, EItemKind>> kKinds{
    {"speed", EItemKind::Speed}, {"freeze", EItemKind::Freeze}, {"rocket", EItemKind::Rocket}};

// Each chance is checked on its own, with no test of their sum, and entries keep the file's order.
ItemPoolDef readPool(const ContentReader& pool) {
    ItemPoolDef def;
    def.count = pool.get<int>("count", {1.0, 8.0});
    const std::vector<ContentReader> entries = pool.array("items", 8);
    if (entries.empty()) {
        pool.fail("items", "a pool needs at least one item");
    }
    for (const ContentReader& entry : entries) {
        def.items.push_back({entry.choice("item", kKinds), entry.get<float>("pickChance", {0.0, 100.0})});
    }
    return def;
}

} // namespace

ContentResult<ItemContent> ItemContent::read(const ContentReader& root) {
    ItemContent content;
    const ContentReader speed = root.object("speed");
    content.speedBoostStrength = speed.get<float>("speedBoostStrength", {0.0, 10.0});
    content.speedBoostDuration = speed.get<float>("speedBoostDuration", {0.1, 30.0});
    content.freezeTime = root.object("freeze").get<float>("freezeTime", {0.1, 30.0});
    const ContentReader rocket = root.object("rocket");
    content.rocketTravelSpeed = rocket.get<float>("travelSpeed", {1.0, 500.0});
    content.rocketHeight = rocket.get<float>("height", {0.0, 20.0});
    content.rocketLockOnDistance = rocket.get<float>("targetLockOnDistance", {1.5, 200.0});
    content.rocketMaxTime = rocket.get<float>("maxRocketTime", {0.1, 60.0});
    const ContentReader holder = root.object("holder");
    content.holderRadius = holder.get<float>("radius", {0.1, 20.0});
    content.holderHeight = holder.get<float>("height", {0.0, 20.0});
    // The member starts with three default items. Without the clear, an authored list of just
    // rocket would end up as speed, freeze, rocket, rocket.
    content.singleItems.clear();
    const std::vector<ContentReader> singles = root.array("singleItems", 8);
    if (singles.empty()) {
        root.fail("singleItems", "needs at least one item");
    }
    for (const ContentReader& single : singles) {
        const std::string name = single.as<std::string>();
        bool known = false;
        for (const auto& [kindName, kind] : kKinds) {
            if (kindName == name) {
                content.singleItems.push_back(kind);
                known = true;
            }
        }
        if (!known) {
            single.fail("", "\"" + name + "\" is not an item (speed, freeze or rocket)");
        }
    }
    const ContentReader pools = root.object("pools");
    content.oneItemPool = readPool(pools.object("oneItem"));
    content.threeItemPool = readPool(pools.object("threeItems"));
    // Has to follow the last read, pools included, so that a failure in any section keeps the
    // content from being returned.
    if (auto error = root.finish()) {
        return *error;
    }
    return content;
}

ContentResult<ItemContent> ItemContent::load(const std::filesystem::path& file) {
    return read(ContentReader::openFile(file, ContentReader::assetName(file.filename())));
}

ContentResult<ItemContent> ItemContent::fromText(std::string_view text, std::string fileName) {
    return read(ContentReader::fromText(text, std::move(fileName)));
}

} // namespace kr
