#pragma once

#include "track/ObjectData.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kr {

// The kind records by kind, in authored order (enumerating it gives the records as they were written).
class ObjectDataMap {
public:
    // False when the kind is there already: two records for one kind are an authoring error.
    bool add(const ObjectData& data);
    const ObjectData* find(ObjectEnum kind) const;
    bool contains(ObjectEnum kind) const { return find(kind) != nullptr; }
    size_t size() const { return entries_.size(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    std::vector<std::pair<ObjectEnum, ObjectData>> entries_;
};

struct ObjectUtilityDatas {
    std::vector<ObjectData> objectDatas;

    // Fails (nullopt, with the reason in `whyNot`) when two records describe the same kind.
    std::optional<ObjectDataMap> GetObjectDatas(std::string* whyNot = nullptr) const;
};

} // namespace kr
