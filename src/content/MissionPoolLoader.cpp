/*
 * Turns JSON text into a mission pool, or into the error that says why it can't. Both entry points
 * only choose where the text comes from and then share read(), which checks each record as it
 * builds a mission. Failures are collected in the reader rather than thrown, so read() asks
 * root.ok() along the way and hands out the pool only after root.finish() reports no error.
 */
#include "content/MissionPoolLoader.h"

#include "platform/core/ContentReader.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kr {
namespace {

constexpr size_t kMaxMissions = 64;
constexpr double kMaxAmount = 1e6;

ContentResult<std::shared_ptr<MissionPoolData>> read(const ContentReader& root) {
    const std::vector<std::pair<std::string_view, EMissionType>> typeNames = {
        {"KILL", EMissionType::KILL},         {"PLACE", EMissionType::PLACE},
        {"BOOST", EMissionType::BOOST},       {"WINDTURBINE", EMissionType::WINDTURBINE},
        {"DISTANCE", EMissionType::DISTANCE}, {"ITEMS", EMissionType::ITEMS},
        {"COINS", EMissionType::COINS},
    };
    auto pool = std::make_shared<MissionPoolData>();
    std::set<int> ids;
    for (const ContentReader& record : root.array("missions", kMaxMissions)) {
        auto mission = std::make_unique<MissionData>();
        mission->id = record.get<int>("id", {0.0, 1e6});
        mission->title = record.get<std::string>("title");
        mission->mesure = record.get("mesure", "");
        mission->type = record.choice<EMissionType>("type", typeNames);
        // A goal of zero would be complete before anything counted.
        mission->amount = record.get<float>("amount", {1e-3, kMaxAmount});
        mission->increaseAmount = record.get("increaseAmount", 0.0f, {0.0, kMaxAmount});
        mission->reward = record.get<float>("reward", {0.0, kMaxAmount});
        mission->increaseRewardAmount = record.get("increaseRewardAmount", 0.0f, {0.0, kMaxAmount});
        mission->roundToInt = record.get("roundToInt", false);
        // The fields above are read without a check in between, so this test keeps a mission with
        // a failed field out of the pool. It relies on a record's failure showing in the root
        // reader.
        if (!root.ok()) {
            break;
        }
        // insert() gives false when the id is already in the set. The loop isn't left here: the
        // failure ends it at the next record's check, or in finish() after the last one.
        if (!ids.insert(mission->id).second) {
            record.fail("id", "a second mission with id " + std::to_string(mission->id));
        }
        pool->m_MissionsPool.push_back(std::move(mission));
    }
    // Asked only while nothing has failed, since a bad first record also leaves the pool empty.
    if (root.ok() && pool->m_MissionsPool.empty()) {
        root.fail("missions", "the pool needs at least one mission");
    }
    if (auto error = root.finish()) {
        return *error;
    }
    return pool;
}

} // namespace

ContentResult<std::shared_ptr<MissionPoolData>> MissionPoolLoader::load(const std::filesystem::path& file) {
    return read(ContentReader::openFile(file, ContentReader::assetName(file.filename())));
}

ContentResult<std::shared_ptr<MissionPoolData>> MissionPoolLoader::fromText(std::string_view text,
                                                                            std::string fileName) {
    return read(ContentReader::fromText(text, std::move(fileName)));
}

} // namespace kr
