#pragma once

#include "platform/nrbf/NrbfTypes.h"

#include <cstdint>
#include <map>
#include <string>

namespace kr {

// One decoded stream: every object by its id and which one is the root. The reader only hands out
// documents whose references all resolve, so `resolve` fails only on values that are not references.
class NrbfDocument {
public:
    int32_t rootId = 0;
    std::map<int32_t, NrbfObject> objects;
    std::map<int32_t, std::string> libraries;

    const NrbfObject* find(int32_t id) const;
    const NrbfObject& root() const { return objects.at(rootId); }
    // The object a value points at; nothing for a null or a primitive.
    const NrbfObject* resolve(const NrbfValue& value) const;
};

} // namespace kr
