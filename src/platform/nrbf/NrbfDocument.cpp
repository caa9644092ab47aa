/*
 * Looks up class members, objects and reference targets in a decoded graph, with nullptr for no
 * match; the pointers lead into the document's own storage and must not outlive it.
 */
#include "platform/nrbf/NrbfDocument.h"

namespace kr {

const NrbfValue* NrbfClass::member(const std::string& name) const {
    // A linear search, so the first of two equal names wins.
    for (size_t i = 0; i < shape->memberNames.size() && i < values.size(); ++i) {
        if (shape->memberNames[i] == name) {
            return &values[i];
        }
    }
    return nullptr;
}

const NrbfObject* NrbfDocument::find(int32_t id) const {
    const auto it = objects.find(id);
    return it != objects.end() ? &it->second : nullptr;
}

const NrbfObject* NrbfDocument::resolve(const NrbfValue& value) const {
    const NrbfRef* ref = std::get_if<NrbfRef>(&value);
    return ref != nullptr ? find(ref->id) : nullptr;
}

} // namespace kr
