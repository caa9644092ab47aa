#pragma once

#include "core/ABTestManager.h"
#include "core/GameState.h"
#include "platform/core/DataFolder.h"
#include "platform/core/KeyValueStore.h"
#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace kr::test {

// A test case that starts like a new launch of the game: an empty data folder of its own (named
// after the running test), a fresh key-value store, the process-wide game state as at start-up and a
// fixed random seed. Destroy the engine first, then this, which puts the defaults back.
class FreshLaunch {
public:
    explicit FreshLaunch(const std::string& folderPrefix)
        : dataDir_(std::filesystem::temp_directory_path() /
                   (folderPrefix + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        std::filesystem::remove_all(dataDir_);
        std::filesystem::create_directories(dataDir_);
        DataFolder::set(dataDir_);
        KeyValueStore::resetInstanceForTests();
        GameState::ResetProcessWideState();
        ABTestManager::ResetProcessWideState();
        Random::global().seed(1234);
    }
    ~FreshLaunch() {
        KeyValueStore::resetInstanceForTests();
        DataFolder::set({});
        std::filesystem::remove_all(dataDir_);
    }
    FreshLaunch(const FreshLaunch&) = delete;
    FreshLaunch& operator=(const FreshLaunch&) = delete;

    const std::filesystem::path& dataDir() const { return dataDir_; }

private:
    std::filesystem::path dataDir_;
};

} // namespace kr::test
