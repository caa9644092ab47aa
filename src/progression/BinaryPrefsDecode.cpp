// BinaryPrefsCodec::decode: from a decoded NRBF document to one of the store's objects, by member
// names and shapes. Anything else in the document is a file that is not ours.
#include "progression/BinaryPrefsCodec.h"

#include "platform/nrbf/NrbfReader.h"

#include <limits>
#include <stdexcept>

namespace kr {
namespace {

// Carries the reason for a refusal from any depth of Mapper up to decode, which turns it into the
// error string.
class NotOurs : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Walks the document from its root and copies what it finds into a store object. The helpers
// return references into the document or throw NotOurs, so the code after them need not check
// again.
class Mapper {
public:
    explicit Mapper(const NrbfDocument& doc) : doc_(doc) {}

    // The kind of record is told by its telling member, tried in a fixed order, whatever the class
    // is called. A class with id 7, level 2 and currentAmount 1.5 becomes a mission under any
    // name.
    BinaryPrefsObject root() {
        const NrbfObject& object = doc_.root();
        if (const auto* text = std::get_if<NrbfString>(&object)) {
            return text->value;
        }
        const NrbfClass& root = asClass(&object, "the root");
        // The member has to be the only one: a class with m_value and others is no boxed primitive
        // and goes on to the record tests.
        if (root.member("m_value") != nullptr && root.shape->memberNames.size() == 1) {
            return boxed(root);
        }
        if (const NrbfValue* list = root.member("serializableMissions")) {
            auto pool = std::make_shared<SerializableMissionPool>();
            pool->serializableMissions = missions(*list);
            return pool;
        }
        if (const NrbfValue* map = root.member("missionsLevel")) {
            auto levels = std::make_shared<SerializableMissionsLevel>();
            levels->missionsLevel = levelMap(*map);
            return levels;
        }
        if (root.member("id") != nullptr) {
            return std::make_shared<SerializableMission>(mission(root));
        }
        throw NotOurs("the root class " + root.shape->name + " is not a record the store keeps");
    }

private:
    // Takes a null pointer too, so the result of resolve can be passed straight in; null is
    // refused like an object of another kind. The text in what names the place, as in "mission 2
    // is not an object".
    const NrbfClass& asClass(const NrbfObject* object, const std::string& what) const {
        const auto* found = object != nullptr ? std::get_if<NrbfClass>(object) : nullptr;
        if (found == nullptr) {
            throw NotOurs(what + " is not an object");
        }
        return *found;
    }
    const NrbfArray& asArray(const NrbfValue& value, const std::string& what) const {
        const NrbfObject* object = doc_.resolve(value);
        const auto* found = object != nullptr ? std::get_if<NrbfArray>(object) : nullptr;
        if (found == nullptr) {
            throw NotOurs(what + " is not an array");
        }
        return *found;
    }
    static const NrbfValue& member(const NrbfClass& object, const std::string& name) {
        const NrbfValue* value = object.member(name);
        if (value == nullptr) {
            throw NotOurs(object.shape->name + " has no member " + name);
        }
        return *value;
    }
    // No number is converted: a currentAmount stored as an Int32 is refused even though it would
    // fit a float. The callers' std::get relies on this check, as it picks the alternative that
    // belongs to the type tag.
    static const NrbfPrimitive& primitive(const NrbfValue& value, NrbfPrimitiveType type,
                                          const std::string& what) {
        const auto* found = std::get_if<NrbfPrimitive>(&value);
        if (found == nullptr || found->type != type) {
            throw NotOurs(what + " has the wrong type");
        }
        return *found;
    }
    // The document keeps an Int32 in an int64_t; the tag check ensures that the narrowing loses
    // nothing.
    static int int32(const NrbfValue& value, const std::string& what) {
        return static_cast<int>(std::get<int64_t>(primitive(value, NrbfPrimitiveType::Int32, what).value));
    }

    // Needs a root with m_value, which root() has checked. Here the class name does decide, and
    // the value's own tag must agree with it: a System.Int32 that holds a Boolean is refused.
    static BinaryPrefsObject boxed(const NrbfClass& root) {
        const NrbfValue& value = *root.member("m_value");
        const std::string& name = root.shape->name;
        if (name == "System.Int32") {
            return int32(value, name);
        }
        if (name == "System.Boolean") {
            return std::get<bool>(primitive(value, NrbfPrimitiveType::Boolean, name).value);
        }
        if (name == "System.Single") {
            return std::get<float>(primitive(value, NrbfPrimitiveType::Single, name).value);
        }
        if (name == "System.Double") {
            return std::get<double>(primitive(value, NrbfPrimitiveType::Double, name).value);
        }
        throw NotOurs("a boxed " + name + ", which the store does not keep");
    }

    static SerializableMission mission(const NrbfClass& object) {
        SerializableMission record;
        record.id = int32(member(object, "id"), "id");
        record.level = int32(member(object, "level"), "level");
        record.currentAmount = std::get<float>(
            primitive(member(object, "currentAmount"), NrbfPrimitiveType::Single, "currentAmount").value);
        return record;
    }

    // A List`1 (its _items up to _size) or a bare array of missions.
    std::vector<SerializableMission> missions(const NrbfValue& value) const {
        const NrbfObject* object = doc_.resolve(value);
        if (object == nullptr) {
            throw NotOurs("serializableMissions is null");
        }
        const NrbfArray* items = std::get_if<NrbfArray>(object);
        // A bare array counts in full; for a list the size is replaced below by its declared one.
        size_t size = items != nullptr ? items->items.size() : 0;
        if (items == nullptr) {
            const NrbfClass& list = asClass(object, "serializableMissions");
            items = &asArray(member(list, "_items"), "_items");
            const int declared = int32(member(list, "_size"), "_size");
            // The sign is tested before the cast, which would turn -1 into a huge size. With 8
            // items, a _size of 5 is taken and 9 is refused.
            if (declared < 0 || static_cast<size_t>(declared) > items->items.size()) {
                throw NotOurs("_size " + std::to_string(declared) + " does not fit _items");
            }
            size = static_cast<size_t>(declared);
        }
        std::vector<SerializableMission> result;
        result.reserve(size);
        // Stops at the declared size, because the spare slots behind it are null and asClass would
        // refuse them. A null before that point makes the whole file invalid.
        for (size_t i = 0; i < size; ++i) {
            result.push_back(mission(asClass(doc_.resolve(items->items[i]), "mission " + std::to_string(i))));
        }
        return result;
    }

    // A Dictionary`2 (pairs of key and value, none when HashSize is 0) or two parallel int arrays.
    std::map<int, int> levelMap(const NrbfValue& value) const {
        const NrbfClass& map = asClass(doc_.resolve(value), "missionsLevel");
        std::map<int, int> result;
        // emplace leaves an existing entry alone and reports it, so a repeated id is refused, even
        // with the same level, instead of one of the two winning silently.
        const auto add = [&](int key, int level) {
            if (!result.emplace(key, level).second) {
                throw NotOurs("mission id " + std::to_string(key) + " has two levels");
            }
        };
        // The presence of keys chooses the parallel form, and values is then required. Keys 4 and
        // 9 with values 1 and 3 give level 1 for mission 4 and level 3 for mission 9.
        if (map.member("keys") != nullptr) {
            const NrbfArray& keys = asArray(member(map, "keys"), "keys");
            const NrbfArray& values = asArray(member(map, "values"), "values");
            if (keys.items.size() != values.items.size()) {
                throw NotOurs("keys and values differ in length");
            }
            for (size_t i = 0; i < keys.items.size(); ++i) {
                add(int32(keys.items[i], "a key"), int32(values.items[i], "a value"));
            }
            return result;
        }
        // .NET ignores the pairs of a dictionary without buckets; so do we.
        if (int32(member(map, "HashSize"), "HashSize") == 0) {
            return result;
        }
        // With any other HashSize the pairs are required. The size itself is not compared with
        // their number, since it is a bucket count: writeLevels gives 7 for four pairs.
        const NrbfArray& pairs = asArray(member(map, "KeyValuePairs"), "KeyValuePairs");
        for (const NrbfValue& item : pairs.items) {
            const NrbfClass& pair = asClass(doc_.resolve(item), "a key-value pair");
            add(int32(member(pair, "key"), "a key"), int32(member(pair, "value"), "a value"));
        }
        return result;
    }

    // Held by reference, so the document must outlive the Mapper. The finished object holds copies
    // and does not need it.
    const NrbfDocument& doc_;
};

} // namespace

// Success and failure differ by the alternative, not by content: a saved string comes back wrapped
// in a BinaryPrefsObject, an error as the plain string. An error from NrbfReader is passed on
// unchanged, and one from Mapper is copied out of the exception.
std::variant<BinaryPrefsObject, std::string> BinaryPrefsCodec::decode(std::string_view bytes) {
    std::variant<NrbfDocument, std::string> document = NrbfReader::decode(bytes);
    if (const auto* error = std::get_if<std::string>(&document)) {
        return *error;
    }
    try {
        return Mapper(std::get<NrbfDocument>(document)).root();
    } catch (const NotOurs& error) {
        return std::string(error.what());
    } catch (const std::bad_alloc&) {
        return std::string("out of memory while reading the records");
    }
}

} // namespace kr
