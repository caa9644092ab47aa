/*
 * Exercises KeyValueStore, a typed preferences store kept in one JSON file. Setters change memory
 * only; save() writes prefs.json and keeps the save before it as prefs.json.previous. Opening
 * loads the newest usable copy and renames an unreadable one with a ".corrupt-" suffix instead of
 * deleting it. The tests prove persistence by opening a second store on the same path, and check
 * recovery through the values, the names in the folder and the captured log.
 */
#include "platform/core/KeyValueStore.h"

#include "platform/core/DataFolder.h"

#include "LogCapture.h"
#include "TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <csignal>
#include <limits>
#include <sys/resource.h>

namespace kr {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Each test gets its own fixture object, and with it an empty folder and a fresh log.
class KeyValueStoreTest : public ::testing::Test {
protected:
    std::filesystem::path file() const { return temp_ / "prefs.json"; }
    std::vector<std::string> asideFiles() const {
        std::vector<std::string> aside;
        for (const std::string& name : temp_.names()) {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test.
            if (name.rfind("prefs.json.corrupt-", 0) == 0) {
                aside.push_back(name);
            }
        }
        return aside;
    }

    test::TempFolder temp_;
    test::LogCapture log_;
};

// A store file as the game writes it.
std::string storeBytes(int level) {
    // Yields the bytes save() would write for these entries, so a test can place a valid file
    // without going through a store.
    return KeyValueStore::serialize({{"level", level}, {"playerName", std::string("Ada")}});
}

size_t movedAside(const test::TempFolder& folder) {
    size_t count = 0;
    for (const std::string& name : folder.names()) {
        // Looks for the marker anywhere in the name, so it counts set-aside copies of the file and
        // of its previous save alike.
        count += name.find(".corrupt-") != std::string::npos ? 1 : 0;
    }
    return count;
}

TEST_F(KeyValueStoreTest, ValuesSurviveSaveAndReopenExactly) {
    const std::string longText(100000, 'k');
    // Holds the empty text, quotes, control characters and a zero byte. That one passes its
    // length, 10, because the literal would otherwise end at the zero after "nul".
    const std::vector<std::string> strangeTexts = {
        "",
        "Zoë 🏁 カート",
        "say \"hi\"",
        "back\\slash",
        "line\nbreak\ttab",
        std::string("nul\0inside", 10),
        longText,
    };
    // Infinity and NaN have no JSON number form, so they test a special path. 16777217 is 2^24 +
    // 1, which a float cannot hold; the literal is already 16777216 when it is stored.
    const std::vector<float> floats = {
        0.1f,
        -0.0f,
        12.5f,
        std::numeric_limits<float>::denorm_min(),
        std::numeric_limits<float>::max(),
        -std::numeric_limits<float>::max(),
        16777217.0f,
        std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity(),
        std::numeric_limits<float>::quiet_NaN(),
    };
    {
        // Gone at the end of this block, so the values checked below can come only from the file.
        KeyValueStore store(file());
        store.setInt("level", 3);
        store.setInt("min", std::numeric_limits<int>::min());
        store.setInt("max", std::numeric_limits<int>::max());
        for (size_t i = 0; i < floats.size(); ++i) {
            store.setFloat("float" + std::to_string(i), floats[i]);
        }
        for (size_t i = 0; i < strangeTexts.size(); ++i) {
            // The text serves as key and value, so odd keys, even the empty one, are tested as
            // well.
            store.setString(strangeTexts[i], strangeTexts[i]);
        }
        ASSERT_TRUE(store.save());
    }
    KeyValueStore reopened(file());
    EXPECT_EQ(reopened.getInt("level", -1), 3);
    EXPECT_EQ(reopened.getInt("min", 0), std::numeric_limits<int>::min());
    EXPECT_EQ(reopened.getInt("max", 0), std::numeric_limits<int>::max());
    for (size_t i = 0; i < floats.size(); ++i) {
        const float read = reopened.getFloat("float" + std::to_string(i), 99.0f);
        // Compares bits, because NaN is not equal to itself and -0.0 equals 0.0.
        EXPECT_EQ(std::bit_cast<uint32_t>(read), std::bit_cast<uint32_t>(floats[i])) << "float " << floats[i];
    }
    for (const std::string& text : strangeTexts) {
        // The message shows only the first 20 bytes, since one text is 100000 long.
        EXPECT_EQ(reopened.getString(text, "missing"), text) << text.substr(0, 20);
    }
    EXPECT_EQ(log_.lines().size(), 0u);
}

TEST_F(KeyValueStoreTest, ReadingAnotherTypeGivesTheDefault) {
    KeyValueStore store(file());
    store.setInt("level", 3);
    store.setFloat("coins", 12.5f);
    store.setString("playerName", "Ada");

    // Types are not converted in either direction: 12.5 is not cut to 12 here, and the int 3 is
    // not widened to a float below.
    EXPECT_EQ(store.getInt("coins", 7), 7);
    EXPECT_EQ(store.getInt("playerName", 7), 7);
    EXPECT_EQ(store.getFloat("level", 1.5f), 1.5f);
    EXPECT_EQ(store.getString("level", "none"), "none");
    EXPECT_EQ(store.getInt("absent", 4), 4);
    EXPECT_EQ(store.getInt("absent"), 0);
    EXPECT_TRUE(store.hasKey("coins"));
    EXPECT_FALSE(store.hasKey("absent"));

    // A key takes the type of its latest setter.
    store.setFloat("level", 2.0f);
    EXPECT_EQ(store.getInt("level", -1), -1);
    EXPECT_EQ(store.getFloat("level", -1.0f), 2.0f);
}

TEST_F(KeyValueStoreTest, SettersAloneDoNotWriteTheFile) {
    KeyValueStore store(file());
    store.setInt("level", 1);
    EXPECT_FALSE(std::filesystem::exists(file()));
    ASSERT_TRUE(store.save());
    store.setInt("level", 2);
    // The first store holds 2 in memory at this point, while a new one still finds the saved 1.
    EXPECT_EQ(KeyValueStore(file()).getInt("level", 0), 1);
}

TEST_F(KeyValueStoreTest, DeletionsPersistOnSave) {
    {
        KeyValueStore store(file());
        store.setInt("level", 4);
        store.setInt("haptics", -1);
        store.setString("playerName", "Ada");
        store.deleteKey("haptics");
        // Deleting a key that does not exist has no effect and does not hinder the save.
        store.deleteKey("never-there");
        EXPECT_FALSE(store.hasKey("haptics"));
        ASSERT_TRUE(store.save());
    }
    {
        KeyValueStore store(file());
        EXPECT_FALSE(store.hasKey("haptics"));
        EXPECT_EQ(store.getInt("level", 0), 4);
        store.deleteAll();
        EXPECT_FALSE(store.hasKey("level"));
        EXPECT_FALSE(store.hasKey("playerName"));
        // An emptied store must be saved like any other change; the next store opened on the file
        // finds neither key.
        ASSERT_TRUE(store.save());
    }
    KeyValueStore store(file());
    EXPECT_FALSE(store.hasKey("level"));
    EXPECT_FALSE(store.hasKey("playerName"));
}

TEST_F(KeyValueStoreTest, UnreadableFileIsKeptAsideAndTheStoreStartsEmpty) {
    // The last text begins with a zero byte, so its length is given: three raw bytes and the eight
    // of " garbage" make 11.
    const std::string cases[] = {
        "{\"level\": {\"int\": 3", // cut short
        "",                        // empty
        "[1, 2, 3]",               // not an object
        std::string("\x00\xff\xfe garbage", 11),
    };
    for (const std::string& content : cases) {
        // A folder and a log for each case, so the counts below start from zero.
        test::TempFolder folder;
        test::LogCapture log;
        const auto path = folder / "prefs.json";
        folder.write("prefs.json", content);
        KeyValueStore store(path);

        EXPECT_EQ(store.getInt("level", 7), 7);
        EXPECT_FALSE(std::filesystem::exists(path));
        const std::vector<std::string> names = folder.names();
        ASSERT_EQ(names.size(), 1u);
        EXPECT_THAT(names[0], StartsWith("prefs.json.corrupt-"));
        // The kept file must hold the original content byte for byte.
        EXPECT_EQ(folder.read(names[0]), content);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
        EXPECT_THAT(log.lines()[0].text, HasSubstr("prefs.json"));

        // The game goes on and its next save starts a fresh file beside the kept one.
        store.setInt("level", 1);
        ASSERT_TRUE(store.save());
        EXPECT_EQ(KeyValueStore(path).getInt("level", 0), 1);
    }
}

TEST_F(KeyValueStoreTest, PartlyBrokenFileKeepsTheGoodEntries) {
    // Two entries are good. The others have an unknown type, no type object, a number above the
    // int maximum of 2147483647, and a fraction where an int belongs.
    temp_.write("prefs.json", R"({"level": {"int": 3}, "coins": {"bool": true}, "sound": 1,
                                 "big": {"int": 3000000000}, "half": {"int": 2.5}, "playerName": {"string": "Ada"}})");
    {
        KeyValueStore store(file());
        EXPECT_EQ(store.getInt("level", 0), 3);
        EXPECT_EQ(store.getString("playerName"), "Ada");
        for (const char* broken : {"coins", "sound", "big", "half"}) {
            EXPECT_FALSE(store.hasKey(broken)) << broken;
        }
    }
    ASSERT_EQ(asideFiles().size(), 1u);
    // The set-aside file is the full original, so the entries that were dropped can still be found
    // in it.
    EXPECT_THAT(temp_.read(asideFiles()[0]), HasSubstr("\"bool\""));
    // One warning covers all four broken entries.
    EXPECT_EQ(log_.count(LogLevel::Warning), 1u);
    // The good entries were written back, so the next start still has them without any save.
    EXPECT_EQ(KeyValueStore(file()).getInt("level", 0), 3);
}

TEST(KeyValueStoreCopies, TheNewestUsableCopyLoads) {
    // Cut after 40 bytes, which leaves the JSON incomplete.
    const std::string damaged = storeBytes(2).substr(0, 40);
    // A plain list of entries without a checksum must still load.
    const std::string legacy = R"({"level": {"int": 3}, "playerName": {"string": "Ada"}})";
    struct Case {
        const char* what;
        std::optional<std::string> file;
        std::optional<std::string> previous;
        int level; // 0: neither copy was usable
        size_t movedAside;
    };
    const Case cases[] = {
        {"both good", storeBytes(2), storeBytes(1), 2, 0},
        {"file damaged", damaged, storeBytes(1), 1, 1},
        {"file missing", std::nullopt, storeBytes(1), 1, 0},
        {"file from before the checksum", legacy, std::nullopt, 3, 0},
        {"both damaged", damaged, damaged, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempFolder folder;
        test::LogCapture log;
        if (c.file) {
            folder.write("prefs.json", *c.file);
        }
        if (c.previous) {
            folder.write("prefs.json.previous", *c.previous);
        }
        {
            KeyValueStore store(folder / "prefs.json");
            // The default 0 doubles as the sign that neither copy was usable.
            EXPECT_EQ(store.getInt("level", 0), c.level);
            EXPECT_EQ(store.getString("playerName"), c.level != 0 ? "Ada" : "");
        }
        EXPECT_EQ(movedAside(folder), c.movedAside);
        // Levels 2 and 3 come straight from prefs.json and raise no warning. Levels 1 and 0 mean
        // the store had to fall back or start empty, and that must be logged.
        EXPECT_EQ(log.count(LogLevel::Warning) > 0, c.level != 2 && c.level != 3) << log.lines().size();
        if (c.level != 0) {
            // What was restored is the file again, without waiting for a save.
            EXPECT_EQ(KeyValueStore(folder / "prefs.json").getInt("level", 0), c.level);
        }
    }
}

// Any damaged byte of the file, and any cut, falls back to the save before it: never to nothing and
// never to a changed key or value.
TEST(KeyValueStoreCopies, EveryDamagedByteFallsBackToThePreviousSave) {
    std::string current;
    std::string previous;
    {
        test::TempFolder folder;
        KeyValueStore store(folder / "prefs.json");
        store.setString("playerName", "Ada");
        store.setInt("level", 1);
        ASSERT_TRUE(store.save());
        // The second save moves the first one to prefs.json.previous, leaving level 2 in the file
        // and level 1 behind it.
        store.setInt("level", 2);
        ASSERT_TRUE(store.save());
        current = folder.read("prefs.json");
        previous = folder.read("prefs.json.previous");
    }
    // Keys were set in the other order than they are listed here, so equal bytes also show that
    // the order of setting does not matter.
    ASSERT_EQ(KeyValueStore::serialize({{"level", 2}, {"playerName", std::string("Ada")}}), current);

    std::vector<std::string> damages;
    for (size_t at = 0; at < current.size(); ++at) {
        // In "level", v is 0x76, and 0x76 ^ 0x1b is 0x6d, an m. That leaves valid JSON, as does
        // 0x01 turning the digit 2 into 3, so parsing alone would not notice. 0x80 turns an ASCII
        // byte into a non-ASCII one.
        for (const unsigned char flip : {0x01, 0x1b, 0x80}) { // 0x1b turns "level" into "lemel"
            std::string bytes = current;
            bytes[at] = static_cast<char>(static_cast<unsigned char>(bytes[at]) ^ flip);
            damages.push_back(bytes);
        }
    }
    // Cuts include length 0, an empty file.
    for (const size_t length : {size_t{0}, size_t{10}, current.size() / 2, current.size() - 2}) {
        damages.push_back(current.substr(0, length));
    }
    for (size_t i = 0; i < damages.size(); ++i) {
        test::TempFolder folder;
        test::LogCapture log;
        folder.write("prefs.json", damages[i]);
        folder.write("prefs.json.previous", previous);
        KeyValueStore store(folder / "prefs.json");
        // The index leads back to the byte: there are three flips for each, so damage 7 is byte 2
        // with 0x1b. The cuts follow after the flips.
        ASSERT_EQ(store.getInt("level", 0), 1) << "damage " << i;
        ASSERT_EQ(store.getString("playerName"), "Ada") << "damage " << i;
        ASSERT_FALSE(store.hasKey("lemel")) << "damage " << i;
    }
}

TEST_F(KeyValueStoreTest, SaveOntoAFullDiskFailsAndKeepsBothCopies) {
    // Well above the 1024 byte limit set below, so the write is certain to hit it.
    const std::string padding(8 * 1024, 'p');
    KeyValueStore store(file());
    store.setString("padding", padding);
    // Two saves, so that both the file and its previous copy exist before the failure.
    for (int level : {1, 2}) {
        store.setInt("level", level);
        ASSERT_TRUE(store.save());
    }
    const std::string current = temp_.read("prefs.json");
    const std::string previous = temp_.read("prefs.json.previous");

    // A file size limit makes every write fail part-way, as a full disk does.
    store.setInt("level", 3);
    rlimit original{};
    ::getrlimit(RLIMIT_FSIZE, &original);
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that save() can report.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = original;
    // Only the soft limit is lowered; the hard one stays, so the original can be put back without
    // extra rights.
    small.rlim_cur = 1024;
    ::setrlimit(RLIMIT_FSIZE, &small);
    // The result is kept and the limit lifted before the checks, so that the limit cannot affect
    // output written by the checks themselves.
    const bool saved = store.save();
    ::setrlimit(RLIMIT_FSIZE, &original);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(saved);
    EXPECT_GE(log_.count(LogLevel::Warning), 1u);
    EXPECT_EQ(temp_.read("prefs.json"), current);
    EXPECT_EQ(temp_.read("prefs.json.previous"), previous);
    // The exact list also shows that the failed save left no temporary file behind.
    EXPECT_EQ(temp_.names(), (std::vector<std::string>{"prefs.json", "prefs.json.previous"}));
    EXPECT_EQ(KeyValueStore(file()).getInt("level", 0), 2);

    ASSERT_TRUE(store.save()); // still owed, and goes through once there is room
    EXPECT_EQ(KeyValueStore(file()).getInt("level", 0), 3);
}

TEST_F(KeyValueStoreTest, OpeningRemovesTemporariesOfKilledSaves) {
    temp_.write("prefs.json", storeBytes(4));
    // Leftovers of both kinds, for the file and for its previous copy, while the unrelated
    // notes.txt must survive.
    temp_.write(".prefs.json.tmp-1234-0", "torn");
    temp_.write(".prefs.json.previous.tmp-5e1f", "torn");
    temp_.write("notes.txt", "the player's");
    KeyValueStore store(file());
    EXPECT_EQ(store.getInt("level", 0), 4);
    EXPECT_EQ(temp_.names(), (std::vector<std::string>{"notes.txt", "prefs.json"}));
}

TEST_F(KeyValueStoreTest, FailedSaveReportsAndRetriesLater) {
    const auto folder = temp_ / "not-yet";
    KeyValueStore store(folder / "prefs.json");
    store.setInt("level", 5);
    // save() does not create the missing parent folder; it fails and logs.
    EXPECT_FALSE(store.save());
    EXPECT_EQ(log_.count(LogLevel::Warning), 1u);

    std::filesystem::create_directory(folder);
    // No setter runs in between, so the failed save must have left the change pending.
    EXPECT_TRUE(store.save());
    EXPECT_EQ(KeyValueStore(folder / "prefs.json").getInt("level", 0), 5);
}

TEST_F(KeyValueStoreTest, BrokenUtf8IsStoredTheWayItReadsBack) {
    KeyValueStore store(file());
    // The byte FF cannot occur in UTF-8. The literal is split because the hex escape would
    // otherwise swallow the following a.
    store.setString("name", "Ad\xff"
                            "a");
    const std::string inSession = store.getString("name");
    ASSERT_TRUE(store.save());
    // EF BF BD is the replacement character U+FFFD. It already shows in the value read before the
    // save, so the running game and the next start see the same text.
    EXPECT_EQ(inSession, "Ad\xEF\xBF\xBD"
                         "a");
    EXPECT_EQ(KeyValueStore(file()).getString("name"), inSession);
}

TEST_F(KeyValueStoreTest, InstanceLivesInTheDataFolderAndOpensLazily) {
    DataFolder::set(temp_ / "data");
    // Drops an instance opened earlier, so that the next call to instance() opens one in the new
    // folder.
    KeyValueStore::resetInstanceForTests();
    KeyValueStore::instance().setInt("level", 8);
    EXPECT_EQ(&KeyValueStore::instance(), &KeyValueStore::instance());
    ASSERT_TRUE(KeyValueStore::instance().save());
    EXPECT_TRUE(std::filesystem::exists(temp_ / "data/prefs.json"));

    // Forgets the values in memory, so the 8 below has to come from disk.
    KeyValueStore::resetInstanceForTests();
    EXPECT_EQ(KeyValueStore::instance().getInt("level", 0), 8);

    // Leaves no instance tied to the temporary folder for later tests, then clears the override.
    KeyValueStore::resetInstanceForTests();
    DataFolder::set({});
}

} // namespace
} // namespace kr
