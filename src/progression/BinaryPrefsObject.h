#pragma once

#include "progression/SerializableMission.h"

#include <memory>
#include <string>
#include <variant>

namespace kr {

// What the saved-object store can hold under a key: a boxed primitive, a string or one of the mission
// records. Records are held by pointer because the store shares them with whoever stored or fetched
// them: a change made in place reaches the cache.
using BinaryPrefsObject =
    std::variant<int, bool, float, double, std::string, std::shared_ptr<SerializableMission>,
                 std::shared_ptr<SerializableMissionPool>, std::shared_ptr<SerializableMissionsLevel>>;

} // namespace kr
