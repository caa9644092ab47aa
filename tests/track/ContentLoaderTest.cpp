/*
 * Checks that the content loader accepts the game's assets and refuses damaged ones with a message
 * that leads to the fault. Each damaged case works on its own temporary copy of the asset folder:
 * one file is changed, the copy is loaded and the error text is compared. One table expects only
 * the file and field at the start of the message, the other the complete message with value and
 * range.
 */
#include "content/track/TrackContent.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

using namespace kr;
namespace fs = std::filesystem;

namespace {

// One row of a case table: which file to change, how, and what the error must say.
struct BrokenFile {
    std::string file; // under assets/
    // Changes the parsed document in place; edit() then writes it back.
    std::function<void(nlohmann::ordered_json&)> breakIt;
    std::string expectedPrefix; // "file: field", or the whole message
};

// A copy of the game's assets in which one file is broken.
class BrokenAssets {
public:
    // The process id keeps test runs side by side apart, and the tag keeps cases within a run
    // apart, so tags must be unique among live copies. A folder left by an earlier run is cleared
    // first.
    explicit BrokenAssets(const std::string& tag) {
        root_ = fs::temp_directory_path() / ("kartrace-content-" + std::to_string(::getpid()) + "-" + tag);
        fs::remove_all(root_);
        fs::create_directories(root_);
        // The copy is again a folder called assets, the name the expected messages begin with.
        fs::copy(KARTRACE_SOURCE_ASSETS, dir(), fs::copy_options::recursive);
    }
    ~BrokenAssets() { fs::remove_all(root_); }
    fs::path dir() const { return root_ / "assets"; }

    // Reads, changes and rewrites one file, so all the rest stays valid and the error can only
    // come from the change. The ordered type keeps the keys in their authored order.
    void edit(const std::string& file, const std::function<void(nlohmann::ordered_json&)>& change) const {
        nlohmann::ordered_json json;
        {
            // The inner block closes the reader before the same file is opened for writing.
            std::ifstream in(dir() / file);
            in >> json;
        }
        change(json);
        // The temporary stream is closed at the end of the statement, so the text is on disk
        // before the loader is called.
        std::ofstream(dir() / file) << json.dump(2);
    }
    // For text that edit() could not produce, since it can only write valid JSON.
    void write(const std::string& file, const std::string& text) const {
        std::ofstream(dir() / file) << text;
    }

private:
    fs::path root_;
};

} // namespace

TEST(TrackContentLoader, TheGameAssetsLoad) {
    const auto content = TrackContent::load(KARTRACE_SOURCE_ASSETS);
    // The error is only evaluated when the assertion fails, so a good result is never asked for
    // one.
    ASSERT_TRUE(content.ok()) << content.error().text();
    EXPECT_GE(content.value()->levelManager->DefaultLevelSet.levels.size(), 4u);
    for (const char* set : {"ABAlteredMapOrderSet", "RailingSet", "NewMapsSet", "CounterVersionSet"}) {
        // at() throws for an unknown name, so a set that is absent fails the test just as an empty
        // one does.
        EXPECT_FALSE(content.value()->levelSets.sets.at(set).empty()) << set;
    }
    EXPECT_EQ(content.value()->objectUtilityDatas->objectDatas.size(), 5u);
}

TEST(TrackContentLoader, AWrongFieldNamesTheFileAndTheField) {
    // Each path uses the loader's zero-based indexes. For example, pushing "moon" onto the default
    // set is reported at index 4, so that set has four authored levels; adding a level to it means
    // changing this row.
    const std::vector<BrokenFile> cases = {
        {"levels/meadow.json", [](auto& j) { j.erase("name"); }, "assets/levels/meadow.json: name: "},
        {"levels/canyon.json", [](auto& j) { j["track"][3]["width"] = "wide"; },
         "assets/levels/canyon.json: track[3].width: "},
        {"levels/coast.json", [](auto& j) { j["track"][2]["bank"] = 75; },
         "assets/levels/coast.json: track[2].bank: "},
        {"levels/alpine.json", [](auto& j) { j["secondaryTracks"][0]["junction"]["jumpTarget"] = "nowhere"; },
         "assets/levels/alpine.json: secondaryTracks[0].junction.jumpTarget: "},
        {"utilities.json", [](auto& j) { j["templates"][0]["colour"] = "#FF0000"; },
         "assets/utilities.json: templates[0].colour: "},
        {"utilities.json", [](auto& j) { j["kinds"][1]["templates"][0] = "rocket_pad"; },
         "assets/utilities.json: kinds[1].templates[0]: "},
        {"utilities.json", [](auto& j) { j["kinds"][0]["kind"] = "Rockets"; },
         "assets/utilities.json: kinds[0].kind: "},
        {"utilities.json", [](auto& j) { j["kinds"][2]["kind"] = "Boosts"; },
         "assets/utilities.json: kinds[2].kind: "},
        {"utilities.json",
         [](auto& j) { j["templates"][0]["aiPaths"][0]["waypoints"][0]["type"] = "Rocket"; },
         "assets/utilities.json: templates[0].aiPaths[0].waypoints[0].type: "},
        {"utilities.json",
         [](auto& j) { j["templates"][0]["aiPaths"][0]["waypoints"] = nlohmann::json::array(); },
         "assets/utilities.json: templates[0].aiPaths[0].waypoints: "},
        {"utilities.json", [](auto& j) { j["templates"][12]["aiPaths"] = j["templates"][0]["aiPaths"]; },
         "assets/utilities.json: templates[12].aiPaths: "},
        {"utilities.json", [](auto& j) { j["population"]["utilityCount"] = 2.5; },
         "assets/utilities.json: population.utilityCount: "},
        {"landing_pads.json", [](auto& j) { j["rows"][1]["pads"][2] = "x99"; },
         "assets/landing_pads.json: rows[1].pads[2]: "},
        {"level_sets.json", [](auto& j) { j["sets"]["DefaultLevelSet"].push_back("moon"); },
         "assets/level_sets.json: sets.DefaultLevelSet[4]: "},
        {"levels/coast.json", [](auto& j) { j["railings"][1]["to"] = 0.1; },
         "assets/levels/coast.json: railings[1].to: "},
        {"level_sets.json", [](auto& j) { j["stagesPerLevel"] = 0; },
         "assets/level_sets.json: stagesPerLevel: "},
        {"items.json", [](auto& j) { j["pools"]["oneItem"]["items"][1]["pickChance"] = 150; },
         "assets/items.json: pools.oneItem.items[1].pickChance: "},
        {"items.json", [](auto& j) { j["pools"]["threeItems"]["items"][0]["item"] = "banana"; },
         "assets/items.json: pools.threeItems.items[0].item: "},
        {"items.json", [](auto& j) { j["singleItems"][1] = "laser"; }, "assets/items.json: singleItems[1]: "},
        {"items.json", [](auto& j) { j["rocket"].erase("travelSpeed"); },
         "assets/items.json: rocket.travelSpeed: "},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].expectedPrefix);
        // Made anew in each pass and deleted at its end, so no case sees the damage of another.
        const BrokenAssets assets("case" + std::to_string(i));
        assets.edit(cases[i].file, cases[i].breakIt);
        const auto content = TrackContent::load(assets.dir());
        ASSERT_FALSE(content.ok());
        const std::string text = content.error().text();
        // rfind with position 0 can only match at the very start, which makes this a test for a
        // prefix.
        EXPECT_EQ(text.rfind(cases[i].expectedPrefix, 0), 0u) << text;
        // The prefixes end in a colon and a space, so a longer text means that a reason follows
        // the field.
        EXPECT_GT(text.size(), cases[i].expectedPrefix.size()) << "says what is wrong";
    }
}

// Values that used to load and then hang the game or exhaust its memory while it built the track
// (a point a billion units out, a height of 1e30) or gave races that never end (counts, widths and
// spreads of 2^31) are refused when the file is read, with the range they break.
TEST(TrackContentLoader, ValuesOutsideTheirRangeAreRefusedWithTheRange) {
    // Each coordinate stays within its limit of 5000, but neighbouring points are 8000 units
    // apart, so only the check on total length can refuse the track. The expected 424000 is 53
    // such spans; adding or removing points in coast.json changes it.
    const auto zigzag = [](auto& j) {
        for (size_t i = 0; i < j["track"].size(); ++i) {
            j["track"][i]["position"] = {i % 2 == 0 ? -4000.0 : 4000.0, 20.0, 10.0 * static_cast<double>(i)};
        }
    };
    // These messages are compared whole, so the wording, the limits and the way numbers are
    // printed, such as 1e9 as -1e+09 or 1e+09, are all fixed here.
    const std::vector<BrokenFile> cases = {
        {"levels/meadow.json", [](auto& j) { j["track"][5]["position"][0] = -1e9; },
         "assets/levels/meadow.json: track[5].position[0]: -1e+09 is outside [-5000, 5000]"},
        {"levels/meadow.json", [](auto& j) { j["track"][5]["position"][1] = 1e30; },
         "assets/levels/meadow.json: track[5].position[1]: 1e+30 is outside [-5000, 5000]"},
        {"levels/canyon.json", [](auto& j) { j["track"][3]["width"] = 2147483648.0; },
         "assets/levels/canyon.json: track[3].width: 2147483648 is outside [6, 60]"},
        {"levels/alpine.json", [](auto& j) { j["secondaryTracks"][0]["spread"] = 2147483648.0; },
         "assets/levels/alpine.json: secondaryTracks[0].spread: 2147483648 is outside [1, 200]"},
        {"levels/alpine.json", [](auto& j) { j["secondaryTracks"][0]["width"] = 0; },
         "assets/levels/alpine.json: secondaryTracks[0].width: 0 is outside [6, 60]"},
        {"levels/coast.json",
         [](auto& j) {
             // 300 points 5 units apart make a line of 1495 units, well inside the length range,
             // so the count alone is at fault.
             j["track"] = nlohmann::ordered_json::array();
             for (int i = 0; i < 300; ++i) {
                 j["track"].push_back({{"position", {0.0, 20.0, 5.0 * i}}});
             }
         },
         "assets/levels/coast.json: track: has 300 elements, more than 256"},
        {"levels/coast.json", zigzag,
         "assets/levels/coast.json: track: the track is 424000 world units long, outside [100, 20000]"},
        {"levels/coast.json",
         [](auto& j) {
             // Every point is valid by itself, but together they give a track of length 0.
             for (auto& point : j["track"]) {
                 point["position"] = {0.0, 20.0, 0.0};
             }
         },
         "assets/levels/coast.json: track: the track is 0 world units long, outside [100, 20000]"},
        {"utilities.json", [](auto& j) { j["population"]["utilityCount"] = 2147483647; },
         "assets/utilities.json: population.utilityCount: 2147483647 is outside [0, 200]"},
        {"landing_pads.json", [](auto& j) { j["pads"][0]["xSize"] = 1e30; },
         "assets/landing_pads.json: pads[0].xSize: 1e+30 is outside [0.5, 500]"},
        {"level_sets.json", [](auto& j) { j["landingLane"]["length"] = 1e9; },
         "assets/level_sets.json: landingLane.length: 1e+09 is outside [1, 1000]"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].expectedPrefix);
        const BrokenAssets assets("range" + std::to_string(i));
        assets.edit(cases[i].file, cases[i].breakIt);
        const auto content = TrackContent::load(assets.dir());
        ASSERT_FALSE(content.ok());
        // Unlike the prefix test above, extra text after the range fails too.
        EXPECT_EQ(content.error().text(), cases[i].expectedPrefix);
    }
}

TEST(TrackContentLoader, AFileThatIsNotJsonOrIsMissingIsReportedByName) {
    const BrokenAssets assets("files");
    // The object is cut off after a comma, so parsing fails before any field can be checked.
    assets.write("levels/meadow.json", "{ \"name\": \"Meadow\", ");
    auto content = TrackContent::load(assets.dir());
    ASSERT_FALSE(content.ok());
    // Only the file is compared, which leaves the parser free in how it words the problem.
    EXPECT_EQ(content.error().file, "assets/levels/meadow.json");

    // With both files gone the error must name utilities.json, so the loader has to report that
    // file ahead of the level.
    fs::remove(assets.dir() / "levels" / "meadow.json");
    fs::remove(assets.dir() / "utilities.json");
    content = TrackContent::load(assets.dir());
    ASSERT_FALSE(content.ok());
    EXPECT_EQ(content.error().file, "assets/utilities.json");
}
