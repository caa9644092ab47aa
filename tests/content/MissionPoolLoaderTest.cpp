// The authored mission pool: the shipped file loads with every kind of mission in it, and a broken
// file is refused with the file, the field and what is wrong.
#include "content/MissionPoolLoader.h"
#include "content/AssetFolder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace kr::test {
namespace {

TEST(MissionPoolLoaderTest, TheShippedPoolHasAMissionOfEveryKindWithIdsForItsLevels) {
    const auto pool = MissionPoolLoader::load(AssetFolder::path() / "missions.json");
    ASSERT_TRUE(pool) << pool.error().text();
    std::set<EMissionType> kinds;
    for (int i = 0; i < pool.value()->MissionCount(); ++i) {
        const MissionData& mission = *pool.value()->m_MissionsPool[static_cast<size_t>(i)];
        kinds.insert(mission.type);
        // A first start records the levels by pool index, a claim by id: they must agree.
        EXPECT_EQ(mission.id, i) << mission.title;
    }
    EXPECT_EQ(kinds.size(), 7u);
}

TEST(MissionPoolLoaderTest, ABrokenPoolIsRefusedWithWhereAndWhy) {
    const std::string good = R"("title": "T", "mesure": " x", "type": "KILL", "amount": 3, "reward": 10)";
    struct Case {
        std::string text;
        std::string says; // part of the error
    };
    const std::vector<Case> cases{
        {R"({"missions": []})", "at least one mission"},
        {R"({"missions": [{"id": 0, )" + good + R"(}, {"id": 0, )" + good + "}]}",
         "a second mission with id 0"},
        {R"({"missions": [{"id": 0, "title": "T", "type": "SPIN", "amount": 3, "reward": 10}]})", "type"},
        {R"({"missions": [{"id": 0, "title": "T", "type": "KILL", "amount": 0, "reward": 10}]})", "amount"},
        {R"({"missions": [{"id": 0, "type": "KILL", "amount": 3, "reward": 10}]})", "title"},
        {R"({"missions": [{"id": 0, )" + good + R"(, "goal": 4}]})", "goal"},
        {R"({"missions": [{"id": 0, )" + good + "}", "missions.json"},
    };
    for (const Case& c : cases) {
        const auto pool = MissionPoolLoader::fromText(c.text, "missions.json");
        ASSERT_FALSE(pool) << c.text;
        EXPECT_NE(pool.error().text().find(c.says), std::string::npos) << pool.error().text();
        EXPECT_NE(pool.error().text().find("missions.json"), std::string::npos) << pool.error().text();
    }
}

} // namespace
} // namespace kr::test
