// A save-heavy process for kill_binary_saves.sh beside it: it drives the real saved-object store the
// way the missions do (both records and a plain value, then ForceSave), and says on standard output
// which save it is about to make and which saves the store acknowledged.
//
//   binary_prefs_soak_writer DIR loop    forever: every value to N, "saving N", ForceSave, "saved N"
//   binary_prefs_soak_writer DIR check   load the store as a game start does and print
//                                        "GameMissions A MissionsLevel B counter C" (-1: no file);
//                                        exit 1 when a file is refused or holds a torn record
#include "platform/core/DataFolder.h"
#include "platform/core/Log.h"
#include "progression/BinaryPrefs.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

constexpr int kMissions = 1500; // tens of kilobytes per file, so kills land inside writes
constexpr int kLevels = 500;

// Unbuffered, so a kill cannot drop an acknowledgement the store already gave.
void say(const std::string& line) {
    const std::string text = line + "\n";
    (void)::write(STDOUT_FILENO, text.data(), text.size());
}

// The value a record was written with, or -1 when missing; -2 when its parts disagree (a torn file).
int valueOf(const std::shared_ptr<kr::SerializableMissionPool>& pool) {
    if (pool == nullptr) {
        return -1;
    }
    const auto& missions = pool->serializableMissions;
    if (missions.size() != kMissions) {
        return -2;
    }
    const int value = missions.front().level;
    for (int i = 0; i < kMissions; ++i) {
        const kr::SerializableMission& mission = missions[static_cast<size_t>(i)];
        if (mission.id != i || mission.level != value ||
            mission.currentAmount != static_cast<float>(value) * 0.5f) {
            return -2;
        }
    }
    return value;
}

int valueOf(const std::shared_ptr<kr::SerializableMissionsLevel>& levels) {
    if (levels == nullptr) {
        return -1;
    }
    const auto& map = levels->missionsLevel;
    if (map.size() != kLevels) {
        return -2;
    }
    const int value = map.begin()->second;
    for (const auto& [id, level] : map) {
        if (level != value + id) {
            return -2;
        }
    }
    return value;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: binary_prefs_soak_writer DIR loop|check\n");
        return 2;
    }
    const std::string mode = argv[2];
    kr::DataFolder::set(argv[1]);
    bool refused = false;
    kr::Log::setSink([&](kr::LogLevel, std::string_view message) {
        refused = refused || message.find("Failed to deserialize") != std::string_view::npos;
        std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
    });
    using kr::BinaryPrefs;
    const int missions = valueOf(BinaryPrefs::GetClass<kr::SerializableMissionPool>("GameMissions"));
    const int levels = valueOf(BinaryPrefs::GetClass<kr::SerializableMissionsLevel>("MissionsLevel"));
    const int counter = BinaryPrefs::HasKey("counter", false) ? BinaryPrefs::GetInt("counter") : -1;
    if (mode == "check") {
        say("GameMissions " + std::to_string(missions) + " MissionsLevel " + std::to_string(levels) +
            " counter " + std::to_string(counter));
        return refused || missions == -2 || levels == -2 ? 1 : 0;
    }
    if (mode != "loop") {
        std::fprintf(stderr, "binary_prefs_soak_writer: unknown mode %s\n", mode.c_str());
        return 2;
    }
    for (int value = std::max({missions, levels, counter, 0}) + 1;; ++value) {
        auto pool = std::make_shared<kr::SerializableMissionPool>();
        for (int i = 0; i < kMissions; ++i) {
            pool->serializableMissions.push_back({i, value, static_cast<float>(value) * 0.5f});
        }
        auto map = std::make_shared<kr::SerializableMissionsLevel>();
        for (int id = 0; id < kLevels; ++id) {
            map->missionsLevel[id] = value + id;
        }
        BinaryPrefs::SetClass("GameMissions", pool);
        BinaryPrefs::SetClass("MissionsLevel", map);
        BinaryPrefs::SetInt("counter", value);
        say("saving " + std::to_string(value));
        if (BinaryPrefs::ForceSave()) {
            say("saved " + std::to_string(value));
        }
    }
}
