#pragma once

#include <map>
#include <vector>

namespace kr {

// The saved records of the missions, kept by the saved-object store: one active mission's progress,
// the active missions in order, and the level each mission id has reached. Plain data; the store
// writes them under the field names below.
struct SerializableMission {
    int id = 0;
    int level = 0;
    float currentAmount = 0.0f;

    bool operator==(const SerializableMission&) const = default;
};

struct SerializableMissionPool {
    std::vector<SerializableMission> serializableMissions;

    bool operator==(const SerializableMissionPool&) const = default;
};

struct SerializableMissionsLevel {
    std::map<int, int> missionsLevel; // mission id -> level reached

    bool operator==(const SerializableMissionsLevel&) const = default;
};

} // namespace kr
