/*
 * Checks which folder DataFolder picks, when it creates it and what happens when it cannot. The
 * override given to set() and the environment variables are both shared by the whole process, so
 * the fixture clears the first after each test and ScopedEnvironment restores the second. set()
 * only records a folder; asking for path() creates it.
 */
#include "platform/core/DataFolder.h"

#include "LogCapture.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdlib.h>
#include <unistd.h>

namespace kr {
namespace {

// Sets or clears environment variables for one test and restores them afterwards.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    // A copy would restore the same variables a second time.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment() {
        // Newest first, so that a name set twice ends with its oldest saved value.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) {
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            } else {
                ::unsetenv(it->first.c_str());
            }
        }
    }
    void set(const std::string& name, const std::optional<std::string>& value) {
        const char* old = std::getenv(name.c_str());
        // Copies the old text before the change below, which may invalidate the pointer from
        // getenv.
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value) {
            ::setenv(name.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name.c_str());
        }
    }

private:
    // An empty optional means the variable was not set, which differs from set to an empty text.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

class DataFolderTest : public ::testing::Test {
protected:
    void TearDown() override { DataFolder::set({}); }
};

TEST_F(DataFolderTest, DefaultFollowsTheEnvironment) {
    struct Case {
        std::optional<std::string> own;
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        std::string expected;
    };
    // The game's own variable is used as it stands, while the other two get subfolders appended.
    // Empty values count as unset.
    const Case cases[] = {
        {"/srv/kr", "/xdg", "/home/p", "/srv/kr"},
        {std::nullopt, "/xdg", "/home/p", "/xdg/kartrace"},
        {std::nullopt, std::nullopt, "/home/p", "/home/p/.local/share/kartrace"},
        // A relative XDG_DATA_HOME is not valid and falls back to the home folder.
        {std::nullopt, "relative/xdg", "/home/p", "/home/p/.local/share/kartrace"},
        {"", "", "/home/p", "/home/p/.local/share/kartrace"},
    };
    for (const Case& c : cases) {
        // Lives for one turn, so each case starts from the original environment.
        ScopedEnvironment environment;
        environment.set("KARTRACE_DATA_DIR", c.own);
        environment.set("XDG_DATA_HOME", c.xdg);
        environment.set("HOME", c.home);
        EXPECT_EQ(DataFolder::defaultPath(), std::filesystem::path(c.expected));
    }
}

TEST_F(DataFolderTest, SetFolderIsAbsoluteAndCreatedOnDemand) {
    test::TempFolder temp;
    const std::filesystem::path nested = temp / "a/b/kartrace";
    DataFolder::set(nested);
    EXPECT_FALSE(std::filesystem::exists(nested));
    // This call creates the folder together with its missing parents.
    EXPECT_EQ(DataFolder::path(), nested);
    EXPECT_TRUE(std::filesystem::is_directory(nested));

    // Relative folders are pinned to the working directory of the moment they are set.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(temp.path());
    DataFolder::set("relative");
    // Restored before path() is asked, so a folder resolved late would end up elsewhere.
    std::filesystem::current_path(before);
    EXPECT_EQ(DataFolder::path(), temp / "relative");
    EXPECT_TRUE(std::filesystem::is_directory(temp / "relative"));

    ScopedEnvironment environment;
    environment.set("KARTRACE_DATA_DIR", (temp / "fromEnvironment").string());
    // Clears the override, so the environment decides again.
    DataFolder::set({});
    EXPECT_EQ(DataFolder::path(), temp / "fromEnvironment");
}

TEST_F(DataFolderTest, FolderThatCannotBeCreatedIsReportedNotFatal) {
    test::TempFolder temp;
    temp.write("file", "x");
    test::LogCapture log;
    DataFolder::set(temp / "file/inside");
    EXPECT_EQ(DataFolder::path(), temp / "file/inside");
    // Asking again returns the same path but adds no second warning.
    EXPECT_EQ(DataFolder::path(), temp / "file/inside");
    EXPECT_EQ(log.count(LogLevel::Warning), 1u);
}

} // namespace
} // namespace kr
