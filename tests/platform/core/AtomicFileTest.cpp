/*
 * Exercises the file helpers on real folders: replacing a file as a whole, reading one, clearing
 * leftover temporaries and moving a bad file out of the way. Most tests check three things
 * together: the result returned, the names left in the folder and the warnings logged. Failures
 * are provoked through the file system itself, with a folder in the way, a size limit or missing
 * permissions.
 */
#include "platform/core/AtomicFile.h"

#include "LogCapture.h"
#include "TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <future>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kr {
namespace {

using ::testing::HasSubstr;
using Names = std::vector<std::string>;

TEST(AtomicFileTest, WriteReplacesTheFileAndLeavesNoTemporary) {
    test::TempFolder temp;
    // The explicit length of 5 keeps the zero byte, where a plain literal would stop after the
    // "a". The content must come back byte for byte.
    const std::string binary("a\0b\xff\n", 5);
    ASSERT_TRUE(writeFileAtomically(temp / "save.json", "first"));
    ASSERT_TRUE(writeFileAtomically(temp / "save.json", binary));
    EXPECT_EQ(readFile(temp / "save.json"), binary);
    EXPECT_EQ(temp.names(), Names{"save.json"});
}

TEST(AtomicFileTest, FailedWriteKeepsTheOldFileAndRemovesTheTemporary) {
    test::TempFolder temp;
    test::LogCapture log;

    // Renaming over a folder fails after the temporary file was written.
    std::filesystem::create_directory(temp / "taken");
    EXPECT_FALSE(writeFileAtomically(temp / "taken", "data"));
    EXPECT_TRUE(std::filesystem::is_directory(temp / "taken"));

    // A file size limit makes the write itself fail half-way, as a full disk would.
    temp.write("prefs.json", "old content");
    rlimit original{};
    ::getrlimit(RLIMIT_FSIZE, &original);
    // Going over the limit raises SIGXFSZ, which ends the process by default. Once it is ignored,
    // the write returns an error instead.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = original;
    // Only the soft limit is lowered, so the process may raise it again afterwards. The 64 KiB
    // write then runs into it after 1 KiB.
    small.rlim_cur = 1024;
    ::setrlimit(RLIMIT_FSIZE, &small);
    const bool written = writeFileAtomically(temp / "prefs.json", std::string(64 * 1024, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &original);
    // Limit and handler are restored before any check, so that later writes and the test's own
    // output are not affected.
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(temp.read("prefs.json"), "old content");

    EXPECT_FALSE(writeFileAtomically(temp / "missing-folder/prefs.json", "data"));

    EXPECT_EQ(temp.names(), (Names{"prefs.json", "taken"}));
    // One warning for each of the three failed writes, in order, so index 1 belongs to the write
    // that hit the size limit.
    ASSERT_EQ(log.count(LogLevel::Warning), 3u);
    EXPECT_THAT(log.lines()[1].text, HasSubstr("prefs.json"));
}

TEST(AtomicFileTest, UnwritableFolderKeepsTheOldFile) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "permissions do not apply to root";
    }
    test::TempFolder temp;
    test::LogCapture log;
    temp.write("prefs.json", "old content");
    // Without write permission on the folder no new entry can be made in it, although the old file
    // can still be read.
    std::filesystem::permissions(temp.path(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_FALSE(writeFileAtomically(temp / "prefs.json", "new content"));
    // Entries cannot be removed from a folder that is not writable, so the permission is given
    // back before the folder is cleaned up.
    std::filesystem::permissions(temp.path(), std::filesystem::perms::owner_all);
    EXPECT_EQ(temp.read("prefs.json"), "old content");
}

TEST(AtomicFileTest, ReadFileGivesNothingForWhatIsNotARegularFile) {
    test::TempFolder temp;
    std::filesystem::create_directory(temp / "folder");
    temp.write("empty", "");
    EXPECT_EQ(readFile(temp / "missing"), std::nullopt);
    EXPECT_EQ(readFile(temp / "folder"), std::nullopt);
    // An empty file is a valid read and gives an empty string, which callers can tell apart from
    // no value at all.
    EXPECT_EQ(readFile(temp / "empty"), std::string());
    // This device never reports an end of file, so reading it to the end would not finish.
    EXPECT_EQ(readFile("/dev/zero"), std::nullopt);

    // A FIFO with no writer would hold an ordinary open for ever.
    ASSERT_EQ(::mkfifo((temp / "fifo").c_str(), 0600), 0);
    // The read runs on a thread of its own so that a blocked open shows up as a timeout and does
    // not hang the test.
    auto reading = std::async(std::launch::async, [&] { return readFile(temp / "fifo"); });
    if (reading.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
        // Let the blocked open through so the test can end.
        const int writer = ::open((temp / "fifo").c_str(), O_WRONLY | O_NONBLOCK);
        ::close(writer);
        ADD_FAILURE() << "readFile blocked on a FIFO";
    }
    EXPECT_EQ(reading.get(), std::nullopt);
}

// A save killed half-way leaves its temporary file; one left under any name must not stop a later
// save (of a process that may even have the same id), and the owner's next start removes them.
TEST(AtomicFileTest, LeftoverTemporariesNeitherBlockSavesNorOutliveTheCleanUp) {
    test::TempFolder temp;
    // Occupies the names with this process's id and the numbers 0 to 999, so a save that picks one
    // of them finds it taken.
    for (int i = 0; i < 1000; ++i) {
        temp.write(".prefs.json.tmp-" + std::to_string(::getpid()) + "-" + std::to_string(i), "torn");
    }
    temp.write(".prefs.json.tmp-", "torn");
    temp.write(".other.json.tmp-1", "someone else's");
    EXPECT_TRUE(writeFileAtomically(temp / "prefs.json", "saved"));

    // The 1000 numbered files and the one with nothing after the dash make 1001. The temporary of
    // other.json belongs to another file and stays.
    EXPECT_EQ(removeStaleTemporaries(temp / "prefs.json"), 1001u);
    EXPECT_EQ(temp.names(), (Names{".other.json.tmp-1", "prefs.json"}));
    EXPECT_EQ(temp.read("prefs.json"), "saved");
}

TEST(AtomicFileTest, MoveAsideKeepsTheBytesUnderANewNameAndSaysSo) {
    test::TempFolder temp;
    test::LogCapture log;
    temp.write("prefs.json", "garbage 1");
    const auto first = moveAside(temp / "prefs.json", "not valid JSON");
    temp.write("prefs.json", "garbage 2");
    // The same name is moved aside twice with the same reason. The second target has to differ, or
    // the first set of bytes would be lost.
    const auto second = moveAside(temp / "prefs.json", "not valid JSON");

    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    EXPECT_THAT(first->filename().string(), ::testing::StartsWith("prefs.json.corrupt-"));
    EXPECT_FALSE(std::filesystem::exists(temp / "prefs.json"));
    EXPECT_EQ(readFile(*first), "garbage 1");
    EXPECT_EQ(readFile(*second), "garbage 2");

    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
    EXPECT_THAT(log.lines()[0].text, HasSubstr("not valid JSON"));
    EXPECT_THAT(log.lines()[0].text, HasSubstr(first->string()));

    EXPECT_EQ(moveAside(temp / "missing", "gone"), std::nullopt);
    // A move that fails returns no value but still logs a line, the third.
    EXPECT_EQ(log.lines().size(), 3u);
}

} // namespace
} // namespace kr
