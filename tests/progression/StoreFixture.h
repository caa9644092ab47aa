#pragma once

#include "platform/core/ApplicationFocus.h"
#include "platform/core/DataFolder.h"
#include "platform/core/LogCapture.h"
#include "platform/core/TempFolder.h"
#include "progression/BinaryPrefs.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kr::test {

// A saved-object store on a fresh data folder, its log captured.
class StoreFixture : public ::testing::Test {
protected:
    StoreFixture() {
        DataFolder::set(folder.path());
        BinaryPrefs::ResetForTests();
        ApplicationFocus::resetForTests();
    }
    ~StoreFixture() override {
        BinaryPrefs::ResetForTests();
        ApplicationFocus::resetForTests();
        DataFolder::set({});
    }

    bool logged(std::string_view part) const {
        return std::any_of(log.lines().begin(), log.lines().end(), [&](const LogCapture::Line& line) {
            return line.text.find(part) != std::string::npos;
        });
    }
    // As a new start of the game finds the folder.
    void reload() { BinaryPrefs::ResetForTests(); }

    TempFolder folder;
    LogCapture log;
};

} // namespace kr::test
