#include "StoreFixture.h"

#include "progression/BinaryPrefsCodec.h"
#include "progression/BinaryUtility.h"

#include <filesystem>

namespace kr {
namespace {

using BinaryPrefsStore = test::StoreFixture;

TEST_F(BinaryPrefsStore, AGetOfAnotherTypeLogsAndGivesTheDefault) {
    EXPECT_EQ(BinaryPrefs::GetInt("x", 7), 7);
    EXPECT_TRUE(log.lines().empty());

    BinaryPrefs::SetFloat("x", 1.5f);
    EXPECT_EQ(BinaryPrefs::GetInt("x", 7), 7);
    EXPECT_EQ(log.count(LogLevel::Error), 1u);
    EXPECT_TRUE(logged("The type saved on this key doesn't match."));
    EXPECT_EQ(BinaryPrefs::GetFloat("x", 0.0f), 1.5f);

    BinaryPrefs::SetInt("pool", 1);
    EXPECT_EQ(BinaryPrefs::GetClass<SerializableMissionPool>("pool"), nullptr);
    EXPECT_EQ(log.count(LogLevel::Error), 2u);
}

TEST_F(BinaryPrefsStore, HasKeyAsksTheCacheSoftAndTheFileHard) {
    BinaryPrefs::SetInt("k", 1);
    EXPECT_TRUE(BinaryPrefs::HasKey("k", false));
    EXPECT_FALSE(BinaryPrefs::HasKey("k", true));
    ASSERT_TRUE(BinaryPrefs::ForceSave());
    EXPECT_TRUE(BinaryPrefs::HasKey("k", true));
    EXPECT_TRUE(BinaryPrefs::HasKey("k", false)); // reloaded from the file
    EXPECT_EQ(BinaryPrefs::GetInt("k", 0), 1);
}

// The key comes back from the file name with every ".zintarsave" taken out, so a key holding that text
// does not survive a reload under its own name; the file that name points at is not there.
TEST_F(BinaryPrefsStore, AKeyHoldingTheExtensionDoesNotSurviveAReload) {
    BinaryPrefs::SetInt("a.zintarsaveb", 4);
    ASSERT_TRUE(BinaryPrefs::ForceSave());
    EXPECT_EQ(folder.names(), std::vector<std::string>{"a.zintarsaveb.zintarsave"});
    EXPECT_EQ(BinaryUtility::GetKeyFromPath((folder / "a.zintarsaveb.zintarsave").string()), "ab");

    EXPECT_EQ(BinaryPrefs::GetInt("a.zintarsaveb", -1), -1);
    EXPECT_FALSE(BinaryPrefs::HasKey("ab", false));
    EXPECT_TRUE(logged("You're trying to load data from a not exiting file"));
}

TEST_F(BinaryPrefsStore, ARecordChangedInPlaceIsWrittenOnlyUntilTheCacheIsDropped) {
    const auto amountOnDisk = [&] {
        reload();
        return BinaryPrefs::GetClass<SerializableMissionPool>("GameMissions")
            ->serializableMissions[0]
            .currentAmount;
    };
    auto pool = std::make_shared<SerializableMissionPool>();
    pool->serializableMissions.push_back({1, 0, 0.0f});
    BinaryPrefs::SetClass("GameMissions", pool);
    pool->serializableMissions[0].currentAmount = 3.0f; // the cache holds this very object
    ASSERT_TRUE(BinaryPrefs::ForceSave());
    // The ForceSave dropped the cache: the next one writes what the files held, not the caller's object.
    pool->serializableMissions[0].currentAmount = 5.0f;
    ASSERT_TRUE(BinaryPrefs::ForceSave());
    EXPECT_EQ(amountOnDisk(), 3.0f);

    BinaryPrefs::SetClass("GameMissions", pool);
    ASSERT_TRUE(BinaryPrefs::ForceSave());
    EXPECT_EQ(amountOnDisk(), 5.0f);
    // A fetched record is the cached object too.
    BinaryPrefs::GetClass<SerializableMissionPool>("GameMissions")->serializableMissions[0].level = 9;
    EXPECT_EQ(BinaryPrefs::GetClass<SerializableMissionPool>("GameMissions")->serializableMissions[0].level,
              9);
}

TEST_F(BinaryPrefsStore, ForceSaveRewritesEveryFileAndDeleteRemovesThem) {
    BinaryPrefs::SetString("name", "Ada");
    BinaryPrefs::SetBool("flag", true);
    BinaryPrefs::SetDouble("d", 0.125);
    BinaryPrefs::SetClass("MissionsLevel", std::make_shared<SerializableMissionsLevel>(
                                               SerializableMissionsLevel{{{0, 2}, {1, 0}}}));
    folder.write("notes.txt", "not ours");
    ASSERT_TRUE(BinaryPrefs::ForceSave());
    reload();
    EXPECT_EQ(BinaryPrefs::GetString("name"), "Ada");
    EXPECT_TRUE(BinaryPrefs::GetBool("flag"));
    EXPECT_EQ(BinaryPrefs::GetDouble("d"), 0.125);
    EXPECT_EQ(BinaryPrefs::GetClass<SerializableMissionsLevel>("MissionsLevel")->missionsLevel.at(0), 2);
    EXPECT_EQ(BinaryPrefs::DataToSave().size(), 4u);

    BinaryPrefs::DeleteKey("name");
    EXPECT_FALSE(BinaryPrefs::HasKey("name", true));
    EXPECT_FALSE(BinaryPrefs::HasKey("name", false));
    BinaryPrefs::DeleteAll();
    EXPECT_TRUE(logged("Binary Prefs deleted"));
    EXPECT_EQ(folder.names(), std::vector<std::string>{"notes.txt"});
    EXPECT_TRUE(BinaryPrefs::DataToSave().empty());
}

TEST_F(BinaryPrefsStore, AKeyThatNamesAPathOutsideTheFolderIsRefused) {
    const std::filesystem::path outside = folder / "outside";
    std::filesystem::create_directory(outside);
    DataFolder::set(folder / "data");
    for (const std::string& key : std::vector<std::string>{"../escape", "sub/dir", "/tmp/abs",
                                                           std::string("nul\0x", 5), "back\\slash"}) {
        const size_t errors = log.count(LogLevel::Error);
        BinaryPrefs::SetInt(key, 1);
        EXPECT_FALSE(BinaryPrefs::SetObject(key, 2)) << key;
        EXPECT_FALSE(BinaryPrefs::HasKey(key, false)) << key;
        EXPECT_FALSE(BinaryPrefs::HasKey(key, true)) << key;
        EXPECT_GE(log.count(LogLevel::Error), errors + 2) << key;
    }
    EXPECT_TRUE(logged("outside the data folder"));
    EXPECT_TRUE(BinaryPrefs::ForceSave());
    EXPECT_FALSE(std::filesystem::exists(folder / "escape.zintarsave"));
    EXPECT_TRUE(std::filesystem::is_empty(outside));
}

// A file that cannot be replaced (here a folder stands in its place) stops the save: the cache and
// every entry in it stay, so nothing is lost, and the caller hears of it.
TEST_F(BinaryPrefsStore, AFailedWriteKeepsTheCache) {
    std::filesystem::create_directory(folder / "b.zintarsave");
    BinaryPrefs::SetInt("a", 1);
    BinaryPrefs::SetInt("b", 2);
    BinaryPrefs::SetInt("c", 3);
    EXPECT_FALSE(BinaryPrefs::ForceSave());
    EXPECT_TRUE(logged("Failed to serialize. Reason : "));
    EXPECT_EQ(BinaryPrefs::GetInt("b"), 2);
    EXPECT_EQ(BinaryPrefs::GetInt("c"), 3);
    EXPECT_FALSE(std::filesystem::exists(folder / "c.zintarsave"));
}

TEST_F(BinaryPrefsStore, LosingTheFocusSavesAStoreThatHoldsSomething) {
    BinaryPrefs::Start();
    ApplicationFocus::report(false);
    EXPECT_TRUE(folder.names().empty()); // no cache yet: nothing to save
    BinaryPrefs::SetInt("level", 3);
    ApplicationFocus::report(true); // gaining the focus does nothing
    EXPECT_TRUE(folder.names().empty());
    ApplicationFocus::report(false);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"level.zintarsave"});
}

TEST_F(BinaryPrefsStore, TemporariesOfAKilledSaveAreClearedOnLoad) {
    folder.write(".GameMissions.zintarsave.tmp-0123456789abcdef", "half a save");
    BinaryPrefs::SetInt("k", 1);
    EXPECT_EQ(folder.names(), std::vector<std::string>{});
}

} // namespace
} // namespace kr
