/*
 * Keeps kind records in authored order behind a linear search by kind, and builds that map from a
 * record list, refusing a kind's second record.
 */
#include "track/ObjectUtilityDatas.h"

namespace kr {

bool ObjectDataMap::add(const ObjectData& data) {
    if (contains(data.objectLinked)) {
        return false;
    }
    entries_.emplace_back(data.objectLinked, data);
    return true;
}

const ObjectData* ObjectDataMap::find(ObjectEnum kind) const {
    for (const auto& entry : entries_) {
        if (entry.first == kind) {
            return &entry.second;
        }
    }
    return nullptr;
}

std::optional<ObjectDataMap> ObjectUtilityDatas::GetObjectDatas(std::string* whyNot) const {
    ObjectDataMap map;
    for (const ObjectData& data : objectDatas) {
        if (!map.add(data)) {
            if (whyNot != nullptr) {
                *whyNot = "two records for the kind " + std::string(UtilityObject::name(data.objectLinked));
            }
            // One duplicate discards the whole map, so a caller gets either every record or none.
            return std::nullopt;
        }
    }
    return map;
}

} // namespace kr
