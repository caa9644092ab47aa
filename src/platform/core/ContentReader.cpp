/*
 * Parses JSON text into one shared context and hands out typed readers that point into it. The
 * document is built from parser events first; if that fails, the reader gets no value and its
 * reads yield defaults. A field read goes through lookup, which records the name, then through a
 * convert overload and, when a range is given, inRange. Child readers share the context, so an
 * error found through one of them stops reads through the others. finish() compares the recorded
 * names with those in the file, so it belongs after the last read.
 */
#include "platform/core/ContentReader.h"

#include "platform/core/AtomicFile.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <limits>
#include <set>
#include <unordered_map>

namespace kr {

// The parsed file that all readers of it share, with its first error.
struct ContentReadContext {
    using Json = nlohmann::ordered_json;

    struct ObjectRead {
        // Points into `document`, which must not change once readers exist.
        const Json* object;
        std::string path;
        std::set<std::string, std::less<>> readFields;
    };

    std::string file;
    Json document;
    std::optional<ContentError> error;
    // Every object a reader was made for, in reading order, with the fields read from it.
    std::vector<ObjectRead> objects;
    // Position in `objects` by the object's address. An index survives the growth of that vector,
    // a pointer would not.
    std::unordered_map<const Json*, size_t> objectIndex;

    // Later errors are dropped, so callers may report without checking first, and a follow-up
    // problem cannot hide its cause.
    void fail(std::string field, std::string message) {
        if (!error) {
            error = ContentError{file, std::move(field), std::move(message)};
        }
    }

    // Finds or creates the record of an object. The offered index, objects.size(), is exactly
    // where push_back puts a new record; for a known object it is ignored. The returned reference
    // holds only until another object is added.
    ObjectRead& track(const Json* object, const std::string& path) {
        auto [found, added] = objectIndex.try_emplace(object, objects.size());
        if (added) {
            objects.push_back({object, path, {}});
        }
        return objects[found->second];
    }
};

namespace {

using Json = nlohmann::ordered_json;
using Context = ContentReadContext;

// Words the "found ..." half of a type error. Arrays give their length, because a fixed-size value
// such as a Vec2 can fail on length alone.
std::string describe(const Json& value) {
    switch (value.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return "an integer";
    case Json::value_t::number_float:
        return "a float";
    case Json::value_t::string:
        return "a string";
    case Json::value_t::array:
        return value.size() == 1 ? "an array of 1 element"
                                 : "an array of " + std::to_string(value.size()) + " elements";
    case Json::value_t::object:
        return "an object";
    default:
        return "an unsupported value";
    }
}

// Returns false so that a convert overload can report and fail in one statement.
bool mistyped(Context& context, const Json& value, const std::string& path, std::string_view expected) {
    context.fail(path, "expected " + std::string(expected) + ", found " + describe(value));
    return false;
}

// The shortest text that reads back as the same number: 1000, 0.25, 1e+30.
std::string formatNumber(double number) {
    // The shortest form of a double takes at most 24 characters, so 32 are enough. to_chars writes
    // no terminator, hence the string is built from the range up to `end`.
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof(text), number);
    return error == std::errc() ? std::string(text, end) : std::to_string(number);
}

// "points" and 5 give "points[5]"; for a root array the path is empty and the result is just
// "[5]".
std::string elementPath(const std::string& path, size_t index) {
    return path + "[" + std::to_string(index) + "]";
}

// The convert overloads share one contract: true with `out` set, or false with an error recorded
// at `path`. They test the JSON type before calling get, which would throw on some mismatches and
// silently convert others, such as 2.5 to the integer 2.
bool convert(Context& context, const Json& value, const std::string& path, bool& out) {
    if (!value.is_boolean()) {
        return mistyped(context, value, path, "a boolean");
    }
    out = value.get<bool>();
    return true;
}

bool convert(Context& context, const Json& value, const std::string& path, int& out) {
    if (!value.is_number_integer()) { // also true for unsigned numbers
        return mistyped(context, value, path, "an integer");
    }
    // The parser stores non-negative integers as unsigned and negative ones as signed, so each
    // kind is compared in its own type. With a 32-bit int, 3000000000 fails the first comparison
    // and -3000000000 the second. An integer too large for 64 bits has become a float and was
    // refused above.
    const bool fits = value.is_number_unsigned()
                          ? value.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max())
                          : value.get<int64_t>() >= std::numeric_limits<int>::min() &&
                                value.get<int64_t>() <= std::numeric_limits<int>::max();
    if (!fits) {
        context.fail(path, "integer " + value.dump() + " is out of range");
        return false;
    }
    out = value.is_number_unsigned() ? static_cast<int>(value.get<uint64_t>())
                                     : static_cast<int>(value.get<int64_t>());
    return true;
}

bool convert(Context& context, const Json& value, const std::string& path, double& out) {
    // Integers are accepted too, so an author may write 1 for 1.0.
    if (!value.is_number()) {
        return mistyped(context, value, path, "a number");
    }
    out = value.get<double>();
    return true;
}

bool convert(Context& context, const Json& value, const std::string& path, float& out) {
    // Read as a double first, so that the range can be tested before narrowing: 1e39 is a valid
    // double but lies above the largest float, about 3.4e38.
    double number = 0.0;
    if (!convert(context, value, path, number)) {
        return false;
    }
    // A float would turn this into infinity and the mistake would surface far from the file.
    if (std::fabs(number) > static_cast<double>(std::numeric_limits<float>::max())) {
        context.fail(path, "number " + value.dump() + " is out of range for a float");
        return false;
    }
    out = static_cast<float>(number);
    return true;
}

bool convert(Context& context, const Json& value, const std::string& path, std::string& out) {
    if (!value.is_string()) {
        return mistyped(context, value, path, "a string");
    }
    out = value.get<std::string>();
    return true;
}

// A fixed-length array of numbers, each checked with its own index in the path.
template <size_t N>
bool convertNumbers(Context& context, const Json& value, const std::string& path, std::string_view expected,
                    float (&out)[N]) {
    // A wrong length is reported like a wrong type: three numbers for a Vec2 read "expected a Vec2
    // [x, y], found an array of 3 elements".
    if (!value.is_array() || value.size() != N) {
        return mistyped(context, value, path, expected);
    }
    for (size_t i = 0; i < N; ++i) {
        // The float overload checks type and range, so a bad second component is reported at, for
        // example, "position[1]".
        if (!convert(context, value[i], elementPath(path, i), out[i])) {
            return false;
        }
    }
    return true;
}

bool convert(Context& context, const Json& value, const std::string& path, Vec2& out) {
    // Filled here first, so `out` keeps its old value when a component is bad.
    float xy[2] = {};
    if (!convertNumbers(context, value, path, "a Vec2 [x, y]", xy)) {
        return false;
    }
    out = {xy[0], xy[1]};
    return true;
}

bool convert(Context& context, const Json& value, const std::string& path, Vec3& out) {
    float xyz[3] = {};
    if (!convertNumbers(context, value, path, "a Vec3 [x, y, z]", xyz)) {
        return false;
    }
    out = {xyz[0], xyz[1], xyz[2]};
    return true;
}

bool convert(Context& context, const Json& value, const std::string& path, Quat& out) {
    // The file holds three angles, not the four components of a quaternion; the conversion happens
    // once they have all been read.
    float degrees[3] = {};
    if (!convertNumbers(context, value, path, "Euler angles [x, y, z] in degrees", degrees)) {
        return false;
    }
    out = Quat::euler(degrees[0], degrees[1], degrees[2]);
    return true;
}

// The value 0 to 15 of a hex digit in either case, or -1 for any other character.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::optional<Color> parseHexColor(const std::string& text) {
    // '#' plus three or four pairs of digits. These two lengths also guarantee that text[i + 1]
    // exists for each pair in the loop below.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') {
        return std::nullopt;
    }
    // Alpha starts at 1 and keeps that value when the text has only three pairs.
    float channels[4] = {0, 0, 0, 1};
    // `i` steps over the pairs at 1, 3, 5 and perhaps 7 while `channel` counts from 0. "#FF8000"
    // gives 255/255 = 1, 128/255 = about 0.502, 0 and the preset alpha 1.
    for (size_t i = 1, channel = 0; i < text.size(); i += 2, ++channel) {
        const int high = hexDigit(text[i]);
        const int low = hexDigit(text[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        channels[channel] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
}

bool convert(Context& context, const Json& value, const std::string& path, Color& out) {
    static constexpr std::string_view kExpected = "a colour [r, g, b], [r, g, b, a] or \"#RRGGBB\"";
    if (value.is_string()) {
        const auto parsed = parseHexColor(value.get<std::string>());
        if (!parsed) {
            // Shows the text itself instead of "a string", since the type was right and only the
            // content was wrong.
            context.fail(path, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found " + value.dump());
            return false;
        }
        out = *parsed;
        return true;
    }
    // Three numbers need their own branch because convertNumbers accepts one exact length; alpha
    // is then 1.
    if (value.is_array() && value.size() == 3) {
        float rgb[3] = {};
        if (!convertNumbers(context, value, path, kExpected, rgb)) {
            return false;
        }
        out = {rgb[0], rgb[1], rgb[2], 1.0f};
        return true;
    }
    // Whatever is left must be four numbers. Other lengths and other types fail here, with a
    // message that names the accepted forms. Components are not limited to 0..1 unless the caller
    // passes a range.
    float rgba[4] = {};
    if (!convertNumbers(context, value, path, kExpected, rgba)) {
        return false;
    }
    out = {rgba[0], rgba[1], rgba[2], rgba[3]};
    return true;
}

// Has to stand after the scalar overloads: the call for an element finds only those declared above
// this template.
template <typename T>
bool convert(Context& context, const Json& value, const std::string& path, std::vector<T>& out) {
    if (!value.is_array()) {
        return mistyped(context, value, path, "an array");
    }
    out.clear();
    out.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        // A separate variable rather than a slot of `out`, because std::vector<bool> hands out
        // proxies that cannot bind to bool&.
        T element{};
        // Stops at the first bad element, whose index is in the error's path.
        if (!convert(context, value[i], elementPath(path, i), element)) {
            return false;
        }
        out.push_back(std::move(element));
    }
    return true;
}

// "[json.exception.parse_error.101] parse error at line 2, column 7: syntax error ..." becomes
// "invalid JSON at line 2, column 7: syntax error ...".
std::string parseErrorText(const std::string& what) {
    std::string text = what;
    // rfind with position 0 tests only for a prefix. The tag is cut off together with the "] "
    // that closes it, hence the + 2.
    if (const size_t tagEnd = text.find("] ");
        text.rfind("[json.exception.", 0) == 0 && tagEnd != std::string::npos) {
        text.erase(0, tagEnd + 2);
    }
    static constexpr std::string_view kParseError = "parse error ";
    if (text.rfind(kParseError, 0) == 0) {
        return "invalid JSON " + text.substr(kParseError.size());
    }
    // For errors worded otherwise, such as a number too large for a double: "invalid JSON: number
    // overflow parsing ...".
    return "invalid JSON: " + text;
}

// Builds the document from parser events and notices a field named twice in one object, which the
// library's own builder would silently collapse into one. (Its callback hook can do the same, but it
// makes parsing several times slower.)
class DocumentBuilder : public nlohmann::json_sax<Json> {
public:
    explicit DocumentBuilder(Json& root) : root_(root) {}

    // Handlers return true to let the parser go on; false makes sax_parse stop and return false.
    bool null() override { return add(nullptr); }
    bool boolean(bool value) override { return add(value); }
    bool number_integer(number_integer_t value) override { return add(value); }
    bool number_unsigned(number_unsigned_t value) override { return add(value); }
    bool number_float(number_float_t value, const string_t& /*text*/) override { return add(value); }
    bool string(string_t& value) override { return add(std::move(value)); }
    bool binary(binary_t& value) override { return add(Json::binary(std::move(value))); }

    bool start_object(std::size_t /*size*/) override { return open(Json::object()); }
    // A key arrives while its object is the innermost open container, and before its value. An
    // earlier field of the same name has already been placed by then, so contains() finds it.
    bool key(string_t& name) override {
        Json& object = *stack_.back();
        // Only the first duplicate is kept, and parsing continues, so a syntax error further on is
        // still found and takes precedence in fromText.
        if (object.contains(name) && !duplicate) {
            duplicate = pathTo(name);
        }
        // Moved only now, because the check and pathTo above still need the name.
        key_ = std::move(name);
        return true;
    }
    // Only the pointer goes; the finished object already sits in its parent.
    bool end_object() override {
        stack_.pop_back();
        return true;
    }
    bool start_array(std::size_t /*size*/) override { return open(Json::array()); }
    bool end_array() override {
        stack_.pop_back();
        return true;
    }
    // The exception is handed over, not thrown, which keeps reading free of exceptions for
    // malformed text.
    bool parse_error(std::size_t /*position*/, const std::string& /*lastToken*/,
                     const Json::exception& error) override {
        message = parseErrorText(error.what());
        return false;
    }

    // Path of the first field named twice, or nothing.
    std::optional<std::string> duplicate;
    std::string message; // why parsing stopped

private:
    // Deep nesting is refused before it is built: copying a value recurses, and an object copies its
    // members whenever it grows, so a deep member followed by another one overflowed the stack.
    bool open(Json container) {
        // The stack holds the containers already open, so with a limit of 64 the 64th still opens
        // and the 65th is refused.
        if (stack_.size() >= ContentReader::kMaxDepth) {
            message =
                "invalid JSON: nested deeper than " + std::to_string(ContentReader::kMaxDepth) + " levels";
            return false;
        }
        // The container is placed while still empty and then filled through the pointer, so
        // finished subtrees are not copied into their parents.
        stack_.push_back(place(std::move(container)));
        return true;
    }

    bool add(Json value) {
        place(std::move(value));
        return true;
    }

    // Pointers on the stack stay valid: a container only grows while it is the innermost one.
    Json* place(Json value) {
        // True only for the root value; the parser rejects anything that follows it.
        if (stack_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        Json& parent = *stack_.back();
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            return &parent.back();
        }
        // Adds the member, or finds the earlier one when the name is repeated and overwrites it.
        // fromText refuses such a document, so the lost value does not matter.
        Json& slot = parent[key_];
        slot = std::move(value);
        return &slot;
    }

    // Rebuilds the path of a field in the innermost object by walking the stack from the root. The
    // open child of an array is its last element, hence size() - 1. For a repeated "name" in the
    // second level, the steps are "levels", then "[1]", then ".name", giving "levels[1].name".
    std::string pathTo(const std::string& name) const {
        std::string path;
        for (size_t depth = 0; depth < stack_.size(); ++depth) {
            if (depth > 0 && stack_[depth - 1]->is_array()) {
                path += "[" + std::to_string(stack_[depth - 1]->size() - 1) + "]";
            } else if (depth > 0) {
                path += (path.empty() ? "" : ".") + keyOf(*stack_[depth - 1], stack_[depth]);
            }
        }
        return path + (path.empty() ? "" : ".") + name;
    }

    // Searches by address, since key_ has been overwritten by the keys of nested objects. The
    // linear search is affordable because pathTo runs at most once per document.
    static std::string keyOf(const Json& object, const Json* child) {
        for (const auto& [name, value] : object.items()) {
            if (&value == child) {
                return name;
            }
        }
        return {};
    }

    Json& root_;
    // The open containers, outermost first; empty before the root value and again after it is
    // closed.
    std::vector<Json*> stack_;
    // The name under which place() stores the next object member. It is used as soon as the value
    // begins, so nested keys may replace it.
    string_t key_;
};

} // namespace

// A null `value` makes a reader that only yields defaults, for a failed file or a nested object
// that is missing or mistyped. The raw pointer stays valid because the shared context owns the
// document.
ContentReader::ContentReader(std::shared_ptr<ContentReadContext> context, const Json* value, std::string path)
    : context_(std::move(context)), value_(value), path_(std::move(path)) {
    // Objects are tracked as soon as a reader exists for them, so an object the loader opens but
    // never reads from still has its fields checked.
    if (value_ != nullptr && value_->is_object()) {
        context_->track(value_, path_);
    }
}

ContentReader ContentReader::openFile(const std::filesystem::path& path) {
    return openFile(path, path.string());
}

ContentReader ContentReader::openFile(const std::filesystem::path& path, std::string fileName) {
    const std::optional<std::string> bytes = readFile(path);
    if (!bytes) {
        // The error needs a context to live in, so an unreadable file still gets a reader, and
        // finish() returns the error as usual.
        auto context = std::make_shared<ContentReadContext>();
        context->file = std::move(fileName);
        context->fail({}, "cannot read the file");
        return ContentReader(std::move(context), nullptr, {});
    }
    return fromText(*bytes, std::move(fileName));
}

ContentReader ContentReader::fromText(std::string_view text, std::string fileName) {
    auto context = std::make_shared<ContentReadContext>();
    context->file = std::move(fileName);
    DocumentBuilder builder(context->document);
    // On false, `message` has been set either by parse_error or by the depth check in open().
    if (!Json::sax_parse(text.begin(), text.end(), &builder)) {
        context->fail({}, builder.message);
        return ContentReader(std::move(context), nullptr, {});
    }
    // The reader gets no value here: the document holds just one of the two values, and the loader
    // should not see it.
    if (builder.duplicate) {
        context->fail(*builder.duplicate, "duplicate field");
        return ContentReader(std::move(context), nullptr, {});
    }
    // Taken before the return statement: the arguments there may be evaluated in any order, and
    // the move could already have emptied `context`.
    const Json* root = &context->document;
    return ContentReader(std::move(context), root, {});
}

std::string ContentReader::assetName(const std::filesystem::path& relative) {
    // generic_string uses forward slashes on Windows too.
    return (std::filesystem::path("assets") / relative).generic_string();
}

// The root has an empty path, so its fields get no leading dot: "levels", but "levels[2].name"
// below it.
std::string ContentReader::childPath(std::string_view field) const {
    return path_.empty() ? std::string(field) : path_ + "." + std::string(field);
}

// The way to a field's value for reads by name. Null means there is nothing to convert: an absent
// optional field, or an error that is already recorded. Callers then return their default without
// reporting again.
const ContentReader::Json* ContentReader::lookup(std::string_view field, bool required) const {
    if (context_->error || value_ == nullptr) {
        return nullptr;
    }
    if (!value_->is_object()) {
        mistyped(*context_, *value_, path_, "an object");
        return nullptr;
    }
    // Recorded before the search, so the field counts as known to the loader even if it is absent
    // or its value turns out wrong.
    context_->track(value_, path_).readFields.emplace(field);
    const auto found = value_->find(field);
    if (found == value_->end()) {
        if (required) {
            context_->fail(childPath(field), "missing required field");
        }
        return nullptr;
    }
    return &*found;
}

template <ContentValue T> T ContentReader::get(std::string_view field) const {
    T out{};
    if (const Json* value = lookup(field, true)) {
        convert(*context_, *value, childPath(field), out);
    }
    return out;
}

template <ContentValue T> T ContentReader::get(std::string_view field, T fallback) const {
    if (const Json* value = lookup(field, false)) {
        // Converted into a separate value, so a failed conversion leaves the fallback intact.
        T out{};
        if (convert(*context_, *value, childPath(field), out)) {
            return out;
        }
    }
    return fallback;
}

// The range is tested on the JSON value, not on the converted one, so the error can give the
// element's index and the number as written. IsContentArray tells inRange whether the outer array
// is a list or a single value such as a Vec3.
template <ContentValue T> T ContentReader::get(std::string_view field, ContentRange range) const {
    T out{};
    if (const Json* value = lookup(field, true)) {
        const std::string path = childPath(field);
        if (convert(*context_, *value, path, out) &&
            !inRange(*value, path, range, IsContentArray<T>::value)) {
            // The conversion has already filled `out`; without this reset the loader would receive
            // the value just refused.
            out = T{};
        }
    }
    return out;
}

template <ContentValue T> T ContentReader::get(std::string_view field, T fallback, ContentRange range) const {
    if (const Json* value = lookup(field, false)) {
        const std::string path = childPath(field);
        T out{};
        if (convert(*context_, *value, path, out) && inRange(*value, path, range, IsContentArray<T>::value)) {
            return out;
        }
    }
    return fallback;
}

template <ContentValue T> T ContentReader::as() const {
    T out{};
    // No field is looked up here, so the checks that lookup makes for the other reads are
    // repeated.
    if (!context_->error && value_ != nullptr) {
        convert(*context_, *value_, path_, out);
    }
    return out;
}

template <ContentValue T> T ContentReader::as(ContentRange range) const {
    T out{};
    // The order matters: inRange runs only after a successful conversion, so the value's form is
    // already known to be right.
    if (!context_->error && value_ != nullptr && convert(*context_, *value_, path_, out) &&
        !inRange(*value_, path_, range, IsContentArray<T>::value)) {
        out = T{};
    }
    return out;
}

// The template bodies live in this .cpp, so other files can link only to the instantiations listed
// here. A type added to ContentScalar needs a convert overload and a line below; without the line,
// its callers compile but do not link.
#define KR_CONTENT_READ_TYPE(Type)                                                                           \
    template Type ContentReader::get<Type>(std::string_view) const;                                          \
    template Type ContentReader::get<Type>(std::string_view, Type) const;                                    \
    template Type ContentReader::get<Type>(std::string_view, ContentRange) const;                            \
    template Type ContentReader::get<Type>(std::string_view, Type, ContentRange) const;                      \
    template Type ContentReader::as<Type>() const;                                                           \
    template Type ContentReader::as<Type>(ContentRange) const;                                               \
    template std::vector<Type> ContentReader::as<std::vector<Type>>(ContentRange) const;                     \
    template std::vector<Type> ContentReader::get<std::vector<Type>>(std::string_view, ContentRange) const;  \
    template std::vector<Type> ContentReader::get<std::vector<Type>>(std::string_view, std::vector<Type>,    \
                                                                     ContentRange) const;                    \
    template std::vector<Type> ContentReader::get<std::vector<Type>>(std::string_view) const;                \
    template std::vector<Type> ContentReader::get<std::vector<Type>>(std::string_view, std::vector<Type>)    \
        const;                                                                                               \
    template std::vector<Type> ContentReader::as<std::vector<Type>>() const;

KR_CONTENT_READ_TYPE(bool)
KR_CONTENT_READ_TYPE(int)
KR_CONTENT_READ_TYPE(float)
KR_CONTENT_READ_TYPE(double)
KR_CONTENT_READ_TYPE(std::string)
KR_CONTENT_READ_TYPE(Vec2)
KR_CONTENT_READ_TYPE(Vec3)
KR_CONTENT_READ_TYPE(Color)
KR_CONTENT_READ_TYPE(Quat)

#undef KR_CONTENT_READ_TYPE

ContentReader ContentReader::object(std::string_view field) const {
    const Json* value = lookup(field, true);
    if (value != nullptr && !value->is_object()) {
        mistyped(*context_, *value, childPath(field), "an object");
        // The reader is returned anyway, without a value, so the loader can go on reading defaults
        // until it calls finish().
        value = nullptr;
    }
    return ContentReader(context_, value, childPath(field));
}

std::vector<ContentReader> ContentReader::elementsOf(const Json* value, const std::string& path) const {
    std::vector<ContentReader> elements;
    // elements() passes its value without calling lookup, so the error is checked here as well.
    // The empty result makes the loader's loop run zero times.
    if (value == nullptr || context_->error) {
        return elements;
    }
    if (!value->is_array()) {
        mistyped(*context_, *value, path, "an array");
        return elements;
    }
    elements.reserve(value->size());
    for (size_t i = 0; i < value->size(); ++i) {
        // Making a reader registers an element that is an object, so finish() checks its fields
        // even if the loader leaves its loop early.
        elements.push_back(ContentReader(context_, &(*value)[i], elementPath(path, i)));
    }
    return elements;
}

std::vector<ContentReader> ContentReader::array(std::string_view field) const {
    return elementsOf(lookup(field, true), childPath(field));
}

std::vector<ContentReader> ContentReader::array(std::string_view field, size_t maxCount) const {
    const Json* value = lookup(field, true);
    // Counted before any reader is made, so an oversized array costs no memory for readers. A
    // value that is no array passes on to elementsOf, which reports its type.
    if (value != nullptr && value->is_array() && value->size() > maxCount) {
        context_->fail(childPath(field), "has " + std::to_string(value->size()) + " elements, more than " +
                                             std::to_string(maxCount));
        return {};
    }
    return elementsOf(value, childPath(field));
}

std::vector<ContentReader> ContentReader::elements() const {
    return elementsOf(value_, path_);
}

// Walks the JSON value recursively and reports the first number outside the range. Comparing the
// file's double lets 0.1 meet a bound of 0.1 even for a float field, where rounding would push it
// slightly above.
bool ContentReader::inRange(const Json& value, const std::string& path, const ContentRange& range,
                            bool isList) const {
    if (value.is_number()) {
        const double number = value.get<double>();
        // Both bounds are included: with {1, 9}, 9 passes and 12 reads "12 is outside [1, 9]".
        if (number >= range.min && number <= range.max) {
            return true;
        }
        // Integers are shown with their exact digits; large ones would be rounded as doubles.
        const std::string shown = value.is_number_float() ? formatNumber(number) : value.dump();
        context_->fail(path, shown + " is outside [" + formatNumber(range.min) + ", " +
                                 formatNumber(range.max) + "]");
        return false;
    }
    // Strings and booleans have no range, which includes a colour written as hex text.
    if (!value.is_array()) {
        return true;
    }
    // maxCount applies to the outer list only. The recursion below passes false, so with maxCount
    // 2 a list of two Vec3 passes although each holds three numbers.
    if (isList && value.size() > range.maxCount) {
        context_->fail(path, "has " + std::to_string(value.size()) + " elements, more than " +
                                 std::to_string(range.maxCount));
        return false;
    }
    for (size_t i = 0; i < value.size(); ++i) {
        if (!inRange(value[i], elementPath(path, i), range, false)) {
            return false;
        }
    }
    return true;
}

// Works even after an error. A field that was only asked about must still be read or ignored, or
// finish() reports it as unknown.
bool ContentReader::has(std::string_view field) const {
    return value_ != nullptr && value_->is_object() && value_->contains(field);
}

void ContentReader::ignore(std::string_view field) const {
    if (value_ != nullptr && value_->is_object()) {
        // Marks the name without looking at its value. If the field holds an object, no reader is
        // made for it, so its own fields go unchecked.
        context_->track(value_, path_).readFields.emplace(field);
    }
}

void ContentReader::fail(std::string_view field, std::string_view message) const {
    // On the root, an empty field leaves the path empty and the error refers to the whole file.
    context_->fail(field.empty() ? path_ : childPath(field), std::string(message));
}

// Returns a position instead of the enum value, so this part needs no template; choice() maps it
// back. -1 covers an absent, mistyped or unknown name, and choice() turns it into E{} or the
// fallback.
int ContentReader::chooseIndex(std::string_view field, const std::vector<std::string_view>& names,
                               bool required) const {
    const Json* value = lookup(field, required);
    if (value == nullptr) {
        return -1;
    }
    std::string name;
    if (!convert(*context_, *value, childPath(field), name)) {
        return -1;
    }
    for (size_t i = 0; i < names.size(); ++i) {
        // The match is exact, including case, and the first of two equal names wins.
        if (names[i] == name) {
            return static_cast<int>(i);
        }
    }
    // Lists the accepted names in table order: unknown value "Fast" (expected one of: Boosts,
    // Slows).
    std::string known;
    for (std::string_view candidate : names) {
        known += (known.empty() ? "" : ", ") + std::string(candidate);
    }
    context_->fail(childPath(field), "unknown value " + value->dump() + " (expected one of: " + known + ")");
    return -1;
}

// Covers only errors met so far; unread fields come to light in finish().
bool ContentReader::ok() const {
    return !context_->error;
}

std::optional<ContentError> ContentReader::finish() const {
    // After an error lookup records no more names, so fields skipped for that reason would look
    // unknown.
    if (!context_->error) {
        for (const ContentReadContext::ObjectRead& object : context_->objects) {
            // Members come in file order, so the first unknown field of the earliest opened object
            // is reported. An unread field that holds an object is reported by its own name,
            // without its contents.
            for (const auto& [name, unused] : object.object->items()) {
                if (!object.readFields.contains(name)) {
                    // This is stored like any other error: finishing too early makes the remaining
                    // reads return defaults.
                    context_->fail(object.path.empty() ? name : object.path + "." + name, "unknown field");
                    return context_->error;
                }
            }
        }
    }
    return context_->error;
}

} // namespace kr
