#include "StoreFixture.h"

#include "progression/BinaryPrefsCodec.h"

#include <filesystem>
#include <random>

namespace kr {
namespace {

using test::StoreFixture;

// Every file the store writes: one of each record and boxed primitive.
std::vector<std::pair<std::string, std::string>> ourFiles() {
    return {
        {"GameMissions", BinaryPrefsCodec::encode(std::make_shared<SerializableMissionPool>(
                             SerializableMissionPool{{{3, 2, 4.5f}, {6, 0, 1.0f}}}))},
        {"MissionsLevel", BinaryPrefsCodec::encode(std::make_shared<SerializableMissionsLevel>(
                              SerializableMissionsLevel{{{0, 1}, {1, 0}, {2, 4}, {3, 0}}}))},
        {"mission",
         BinaryPrefsCodec::encode(std::make_shared<SerializableMission>(SerializableMission{5, 1, 2.0f}))},
        {"int", BinaryPrefsCodec::encode(12)},
        {"bool", BinaryPrefsCodec::encode(true)},
        {"float", BinaryPrefsCodec::encode(0.25f)},
        {"double", BinaryPrefsCodec::encode(-8.5)},
        {"string", BinaryPrefsCodec::encode(std::string("Kart"))},
    };
}

class BinaryPrefsDamage : public StoreFixture {
protected:
    // Puts `bytes` in the key's file and loads the store as a new start would: true when the key made
    // it into the cache. A refused file must leave a log line naming the reason.
    bool loads(const std::string& key, const std::string& bytes) {
        // Without the copies earlier refusals kept aside, each load would list thousands of files.
        for (const std::string& name : folder.names()) {
            std::filesystem::remove(folder / name);
        }
        folder.write(key + ".zintarsave", bytes);
        reload();
        const size_t before = log.lines().size();
        const bool cached = BinaryPrefs::HasKey(key, false);
        if (!cached) {
            EXPECT_GT(log.lines().size(), before) << key << ": refused without a word";
            EXPECT_TRUE(logged("Failed to deserialize. Reason : ")) << key;
        }
        return cached;
    }
};

TEST_F(BinaryPrefsDamage, EveryTruncationOfOurFilesIsRefused) {
    for (const auto& [key, bytes] : ourFiles()) {
        ASSERT_TRUE(loads(key, bytes)) << key;
        for (size_t size = 0; size < bytes.size(); ++size) {
            EXPECT_FALSE(loads(key, bytes.substr(0, size))) << key << " cut to " << size << " bytes";
        }
    }
}

// A mutated file either still reads as one of our objects (a changed value byte cannot be told from a
// real value) or is refused with a log line; never a crash, a hang or a huge allocation (the sanitizer
// build and the fuzz target watch those). Both outcomes must occur, or the mutations test nothing.
TEST_F(BinaryPrefsDamage, RandomMutationsOfOurFilesLoadOrAreRefusedCleanly) {
    std::mt19937 random(20261225);
    size_t refused = 0;
    size_t accepted = 0;
    const auto files = ourFiles();
    for (int round = 0; round < 3000; ++round) {
        const auto& [key, original] = files[static_cast<size_t>(round) % files.size()];
        std::string bytes = original;
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits; ++e) {
            const size_t at = random() % bytes.size();
            switch (random() % 4) {
            case 0:
                bytes[at] = static_cast<char>(random());
                break;
            case 1:
                bytes[at] = static_cast<char>(bytes[at] ^ (1 << (random() % 8)));
                break;
            case 2:
                bytes.erase(at, 1 + random() % 4);
                break;
            default:
                bytes.insert(at, 1, static_cast<char>(random()));
                break;
            }
            if (bytes.empty()) {
                bytes.assign(1, 0);
            }
        }
        if (loads(key, bytes)) {
            ++accepted;
            // What was accepted is a whole object that writes and reads back as itself.
            const auto again =
                BinaryPrefsCodec::decode(BinaryPrefsCodec::encode(BinaryPrefs::DataToSave().at(key)));
            EXPECT_TRUE(std::holds_alternative<BinaryPrefsObject>(again));
        } else {
            ++refused;
        }
    }
    EXPECT_GT(refused, 1000u);
    EXPECT_GT(accepted, 10u);
}

// A damaged file is kept aside, out of the store's sight, so the save that follows under its key
// cannot destroy it.
TEST_F(BinaryPrefsDamage, ARefusedFileIsKeptAsideAndNotOverwritten) {
    const std::string damaged = ourFiles()[0].second.substr(0, 40);
    folder.write("GameMissions.zintarsave", damaged);
    BinaryPrefs::SetInt("coins", 3);
    EXPECT_FALSE(BinaryPrefs::HasKey("GameMissions", false));
    BinaryPrefs::SetClass("GameMissions", std::make_shared<SerializableMissionPool>());
    EXPECT_TRUE(BinaryPrefs::ForceSave());
    const std::vector<std::string> names = folder.names();
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], "GameMissions.zintarsave");
    EXPECT_TRUE(names[1].starts_with("GameMissions.zintarsave.corrupt-")) << names[1];
    EXPECT_EQ(folder.read(names[1]), damaged);
    EXPECT_EQ(names[2], "coins.zintarsave");
    reload();
    EXPECT_EQ(BinaryPrefs::DataToSave().size(), 2u);
}

} // namespace
} // namespace kr
