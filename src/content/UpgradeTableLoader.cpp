/*
 * Builds a UserProgression from the upgrade definitions, one entry per upgrade type with its
 * ranges, stage count and cost curve. Both entry points open a reader and pass it to read(), which
 * calls readCurve() for each record's cost keys. Errors gather in the reader, and the progression
 * is returned only if root.finish() finds none.
 */
#include "content/UpgradeTableLoader.h"

#include "platform/core/ContentReader.h"

#include <string>
#include <vector>

namespace kr {
namespace {

Curve readCurve(const ContentReader& record, std::string_view field) {
    std::vector<CurveKey> keys;
    for (const ContentReader& key : record.array(field, 64)) {
        keys.push_back({key.get<float>("time", {0.0, 1.0}), key.get<float>("value", {0.0, 1e9}),
                        key.get("inTangent", 0.0f, {-1e9, 1e9}), key.get("outTangent", 0.0f, {-1e9, 1e9})});
    }
    if (keys.empty()) {
        record.fail(field, "needs at least one key");
    }
    // Equal neighbours pass, only a step back fails: times 0, 0.5, 0.5 are accepted, while 0, 0.5,
    // 0.4 fail at the third key.
    for (size_t i = 1; i < keys.size(); ++i) {
        if (keys[i].time < keys[i - 1].time) {
            record.fail(field, "keys must be in time order");
            break;
        }
    }
    return Curve(std::move(keys));
}

ContentResult<UserProgression> read(const ContentReader& root) {
    // Serves twice: as the names a record may use, and as the list of types that must be present
    // at the end. A new upgrade type has to be added here to be read at all.
    const std::vector<std::pair<std::string_view, UpgradeType>> typeNames = {
        {ToString(UpgradeType::Speed), UpgradeType::Speed},
        {ToString(UpgradeType::Coins), UpgradeType::Coins},
    };
    UserProgression progression;
    for (const ContentReader& record : root.array("upgrades", 16)) {
        const UpgradeType type = record.choice<UpgradeType>("type", typeNames);
        UpgradeProcedural upgrade;
        upgrade.info = record.get<std::string>("info");
        upgrade.valueRange = record.get<Vec2>("valueRange", {0.0, 100.0});
        upgrade.displayRange = record.get<Vec2>("displayRange", {-1e6, 1e6});
        upgrade.displaySuffix = record.get("displaySuffix", "");
        // At least 1: the stage fraction divides by the stage count.
        upgrade.stages = record.get<int>("stages", {1.0, 1000.0});
        upgrade.cost = readCurve(record, "cost");
        // readCurve() returns a curve even when its keys failed, so the check comes after it and
        // before the upgrade is stored.
        if (!root.ok()) {
            break;
        }
        if (!progression.upgrades.emplace(type, std::move(upgrade)).second) {
            record.fail("type", "a second record for " + std::string(ToString(type)));
        }
    }
    // Skipped after an earlier failure, because a loop that stopped early would make later types
    // look absent. With a lone Speed record, this reports Coins.
    for (const auto& [name, type] : typeNames) {
        if (root.ok() && progression.upgrades.count(type) == 0) {
            root.fail("upgrades", "no record for " + std::string(name));
        }
    }
    if (auto error = root.finish()) {
        return *error;
    }
    return progression;
}

} // namespace

ContentResult<UserProgression> UpgradeTableLoader::load(const std::filesystem::path& file) {
    return read(ContentReader::openFile(file, ContentReader::assetName(file.filename())));
}

ContentResult<UserProgression> UpgradeTableLoader::fromText(std::string_view text, std::string fileName) {
    return read(ContentReader::fromText(text, std::move(fileName)));
}

} // namespace kr
