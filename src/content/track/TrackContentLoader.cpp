/*
 * Turns JSON text into the definitions of a level, the utilities, the landing pads and the level
 * sets. Each load function goes through loadWith, which reads the file and hands its text to the
 * matching FromText function. That function opens a root reader, fills a definition field by field
 * with ranges and fallbacks, and takes the verdict from the root's finish(). References between
 * records are checked in a pass of their own, since a name may be used before the record that
 * carries it. The caller gets either a whole definition or one error, not a half-filled
 * definition.
 */
#include "content/track/TrackContent.h"
#include "platform/core/ContentReader.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace kr {
namespace {

// The text's top-level reader, or why there is none (not valid JSON).
ContentResult<ContentReader> openRoot(std::string_view text, const std::string& name) {
    ContentReader opened = ContentReader::fromText(text, name);
    if (!opened.ok()) {
        // The result of finish() is dereferenced without a test, so this relies on a reader that
        // is not ok() having an error to give.
        return *opened.finish();
    }
    return opened;
}

// The file's text, or why there is none.
ContentResult<std::string> readText(const std::filesystem::path& file, const std::string& name) {
    // Binary mode keeps the bytes as they are in the file, with no translation of line ends.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        // The middle value is the field path; it stays empty because the trouble lies with the
        // file as a whole.
        return ContentError{name, "", "cannot be read"};
    }
    std::ostringstream text;
    // An empty file gives an empty string here, not an error, and whether that is acceptable is
    // left to the parser.
    text << in.rdbuf();
    return text.str();
}

// Def is deduced from the function pointer, so a load function only has to pass its FromText
// partner. The file is what gets opened, while name goes into the errors and on to the parser. A
// read error is returned before the parser is called.
template <typename Def>
ContentResult<Def> loadWith(ContentResult<Def> (*fromText)(std::string_view, const std::string&),
                            const std::filesystem::path& file, const std::string& name) {
    const ContentResult<std::string> text = readText(file, name);
    if (!text) {
        return text.error();
    }
    return fromText(text.value(), name);
}

// For checks made outside a reader, where the field path has to be put together by hand, as in
// "kinds[2].templates[0]". The two strings are taken by value so that temporaries can be moved
// into the error.
ContentError errorAt(const std::string& file, std::string field, std::string message) {
    return ContentError{file, std::move(field), std::move(message)};
}

// Valid ranges shared by several fields; the fields' own are written beside them in TrackContent.h.
// They are generous for authoring but keep a typo from building a track that eats memory or time.
constexpr ContentRange kWorldCoordinate{-5000.0, 5000.0};
constexpr ContentRange kLocalOffset{-100.0, 100.0}; // world units, around a utility or pad
// Fractions, not hundredths: 25 percent of the way is written 0.25.
constexpr ContentRange kPercent{0.0, 1.0};
constexpr ContentRange kTrackWidth{6.0, 60.0}; // narrower, karts steer off it and never finish
constexpr size_t kMaxTrackPoints = 256;
// World units along the main track's points: a race of a few seconds to over ten minutes. A track of
// no length gives a race that nobody finishes.
constexpr float kMinTrackLength = 100.0f;
constexpr float kMaxTrackLength = 20000.0f;
constexpr size_t kMaxSecondaryTracks = 8;
constexpr size_t kMaxSceneryProps = 512;
constexpr size_t kMaxRailings = 16;
// Also caps how many template names a single kind may list.
constexpr size_t kMaxTemplates = 128;
constexpr size_t kMaxShapesOrParts = 32;
// More than can pass in the end: kKindNames offers five kinds, and a second record for the same
// kind is refused.
constexpr size_t kMaxKinds = 16;
constexpr size_t kMaxAIPaths = 8;
constexpr size_t kMaxAIWaypoints = 8;
// Also caps the rows, the groups and the pad names within one row or group, so a change here moves
// those limits too.
constexpr size_t kMaxPads = 64;

// The spellings a content file may use, matched to the enum. A new enum value cannot be chosen
// from a file until it has an entry here.
const std::vector<std::pair<std::string_view, ObjectEnum>> kKindNames = {
    {"Boosts", ObjectEnum::Boosts}, {"Slows", ObjectEnum::Slows}, {"Items", ObjectEnum::Items},
    {"Coins", ObjectEnum::Coins},   {"Mix", ObjectEnum::Mix},
};

const std::vector<std::pair<std::string_view, UtilityRole>> kRoleNames = {
    {"boost", UtilityRole::Boost}, {"slow", UtilityRole::Slow},
    {"item", UtilityRole::Item},   {"coinRow", UtilityRole::CoinRow},
    {"mix", UtilityRole::Mix},     {"jumpPad", UtilityRole::JumpPad},
    {"fan", UtilityRole::Fan},     {"collectible", UtilityRole::Collectible},
};

const std::vector<std::pair<std::string_view, TrackSides>> kSideNames = {
    {"none", TrackSides::None}, {"curbs", TrackSides::Curbs}, {"walls", TrackSides::Walls}};

// The flag answers "is it on the left", so these pairs must agree with the left fields of the
// secondary tracks and railings they fill.
const std::vector<std::pair<std::string_view, bool>> kSideOfBranch = {{"left", true}, {"right", false}};

// Reads a minimum and maximum pair and checks their order. Equal ends are accepted and pin the
// value: (2, 2) passes, (3, 1) fails. A pair in the wrong order is still returned, so the caller
// reads on and the failure comes out at the root's finish().
Vec2 readRange(const ContentReader& reader, std::string_view field, Vec2 fallback, ContentRange valid) {
    const Vec2 range = reader.get<Vec2>(field, fallback, valid);
    if (range.x > range.y) {
        reader.fail(field, "the minimum is above the maximum");
    }
    return range;
}

// The length of the polyline through the points: the spline through them is about as long.
float polylineLength(const std::vector<TrackPointDef>& track) {
    // Sums the straight distances between neighbours, so points at x = 0, 30 and 70 give 30 + 40 =
    // 70. Starting at index 1 makes an empty list or a single point give 0 without a special case.
    // A curve through the same points cannot be shorter than this sum.
    float length = 0.0f;
    for (size_t i = 1; i < track.size(); ++i) {
        length += (track[i].position - track[i - 1].position).length();
    }
    return length;
}

ShapeDef readShape(const ContentReader& r) {
    ShapeDef shape;
    shape.shape = r.choice<std::string>(
        "shape", {{"box", "box"}, {"cylinder", "cylinder"}, {"sphere", "sphere"}}, std::string("box"));
    shape.size = r.get<Vec3>("size", {0.0, 100.0});
    shape.position = r.get<Vec3>("position", Vec3::zero(), kLocalOffset);
    shape.color = r.get<Color>("color", Color::white());
    // The range for size starts at 0, so a flat shape has to be refused here: a size of (2, 0, 1)
    // fails because of its y side.
    if (shape.size.x <= 0.0f || shape.size.y <= 0.0f || shape.size.z <= 0.0f) {
        r.fail("size", "every side must be positive");
    }
    return shape;
}

const std::vector<std::pair<std::string_view, AIWaypointType>> kWaypointTypeNames = {
    {"Slow", AIWaypointType::Slow},
    {"Boost", AIWaypointType::Boost},
    {"Fan", AIWaypointType::Fan},
    {"Item", AIWaypointType::Item},
};

// Reads one path and keeps its waypoints in file order. A path without waypoints is marked as
// failed but still returned, which lets the caller finish reading its template.
AIPath readAIPath(const ContentReader& r) {
    AIPath path;
    for (const ContentReader& w : r.array("waypoints", kMaxAIWaypoints)) {
        AIWaypoint waypoint;
        waypoint.type = w.choice<AIWaypointType>("type", kWaypointTypeNames);
        waypoint.position = w.get<Vec3>("position", kLocalOffset);
        waypoint.size = w.get<float>("size", {0.0, 100.0});
        path.waypoints.push_back(waypoint);
    }
    if (path.waypoints.empty()) {
        r.fail("waypoints", "a path needs at least one waypoint");
    }
    return path;
}

// These fallbacks apply to fields left out of a placement block that is present. An empty block
// therefore means zero offsets with raycastGrounding and positioning on, and the other flags off.
PlacementDef readPlacement(const ContentReader& r) {
    PlacementDef p;
    p.defaultOffset = r.get<Vec3>("defaultOffset", Vec3::zero(), kLocalOffset);
    p.horizontalOffset = readRange(r, "horizontalOffset", Vec2(0.0f, 0.0f), kLocalOffset);
    p.verticalOffset = readRange(r, "verticalOffset", Vec2(0.0f, 0.0f), kLocalOffset);
    p.randomizeRotation = r.get("randomizeRotation", false);
    p.raycastGrounding = r.get("raycastGrounding", true);
    p.positioning = r.get("positioning", true);
    p.childGrounding = r.get("childGrounding", false);
    p.flipX = r.get("flipX", false);
    return p;
}

} // namespace

ContentResult<LevelDef> loadLevelDef(const std::filesystem::path& file, const std::string& name) {
    return loadWith(&levelDefFromText, file, name);
}

// Reads the main track first, then the optional blocks, and asks finish() at the end. The checks
// between secondary tracks run before finish() and return their error directly, so they are held
// back once the root has failed.
ContentResult<LevelDef> levelDefFromText(std::string_view text, const std::string& name) {
    const ContentResult<ContentReader> opened = openRoot(text, name);
    if (!opened) {
        return opened.error();
    }
    const ContentReader& root = opened.value();
    LevelDef level;
    level.file = name;
    // The id is the file name without folder and last extension: "levels/forest.json" gives
    // "forest". Renaming the file therefore changes the id.
    level.id = std::filesystem::path(name).stem().string();
    level.name = root.get<std::string>("name");
    level.supportsGliding = root.get("supportsGliding", true);
    level.useSkybox = root.get("useSkybox", true);
    level.skyboxDay = root.get("skyboxDay", "");
    level.skyboxNight = root.get("skyboxNight", "");
    level.clearColor = root.get<Color>("clearColor");
    level.fogEnabled = root.get("fogEnabled", true);
    // Passing the field's current value as the fallback keeps the default in the struct alone; the
    // same is done for many fields below.
    level.mesh.surfaceColor = root.get<Color>("surfaceColor", level.mesh.surfaceColor);
    level.mesh.sides = root.choice<TrackSides>("sides", kSideNames, TrackSides::Curbs);

    for (const ContentReader& point : root.array("track", kMaxTrackPoints)) {
        TrackPointDef def;
        def.position = point.get<Vec3>("position", kWorldCoordinate);
        def.width = point.get("width", 14.0f, kTrackWidth);
        // Banked steeper along a stretch, karts slide off the track and never finish.
        def.bankDegrees = point.get("bank", 0.0f, {-45.0, 45.0});
        level.track.push_back(def);
    }
    // Asked only while nothing else has failed, so that a track that could not be read is not also
    // reported as too short a list. Three points fail, four pass.
    if (root.ok() && level.track.size() < 4) {
        root.fail("track", "a main track needs at least four points");
    }
    // Both limits are allowed values. Four points in a line, 30 units apart, span 3 x 30 = 90 and
    // fail; a fifth makes it 120 and passes. The ok() test keeps this from adding to a failure
    // found earlier.
    if (const float length = polylineLength(level.track);
        root.ok() && !(length >= kMinTrackLength && length <= kMaxTrackLength)) {
        root.fail("track", "the track is " + std::to_string(static_cast<int>(length)) +
                               " world units long, outside [" +
                               std::to_string(static_cast<int>(kMinTrackLength)) + ", " +
                               std::to_string(static_cast<int>(kMaxTrackLength)) + "]");
    }

    // Leaving the block out is valid and gives a level with no secondary tracks.
    if (root.has("secondaryTracks")) {
        for (const ContentReader& lane : root.array("secondaryTracks", kMaxSecondaryTracks)) {
            SecondaryTrackDef def;
            def.name = lane.get<std::string>("name");
            def.fromPercent = lane.get<float>("from", kPercent);
            def.toPercent = lane.get<float>("to", kPercent);
            // Equal ends are refused as well, so a stretch from 0.4 to 0.4 fails. The comparison
            // is skipped when the lane has already failed, as its two values may then not be what
            // the file says.
            if (lane.ok() && def.toPercent <= def.fromPercent) {
                lane.fail("to", "must be further along the main track than from");
            }
            def.left = lane.choice<bool>("side", kSideOfBranch);
            def.spread = lane.get("spread", def.spread, {1.0, 200.0});
            def.rise = lane.get("rise", 0.0f, {-50.0, 50.0});
            def.width = lane.get("width", def.width, kTrackWidth);
            // The presence of the object is itself the switch; without it openJunction and
            // jumpTarget keep the values the struct starts with.
            def.hasJunction = lane.has("junction");
            if (def.hasJunction) {
                const ContentReader junction = lane.object("junction");
                def.openJunction = junction.get<bool>("open");
                // An empty target means there is none, and the name check below skips it.
                def.jumpTarget = junction.get("jumpTarget", "");
            }
            level.secondaryTracks.push_back(def);
        }
        // A second pass, because a jumpTarget may name a lane that stands further down in the
        // file. It depends on root.ok(), since names from a failed read would give misleading
        // errors.
        for (size_t i = 0; i < level.secondaryTracks.size() && root.ok(); ++i) {
            const SecondaryTrackDef& def = level.secondaryTracks[i];
            const std::string where = "secondaryTracks[" + std::to_string(i) + "]";
            const auto named = [&](const std::string& n) {
                return std::any_of(level.secondaryTracks.begin(), level.secondaryTracks.end(),
                                   [&](const SecondaryTrackDef& other) { return other.name == n; });
            };
            // The count includes the lane itself, hence more than 1. With the names A, B, A the
            // error points at secondaryTracks[0], the first of the pair.
            if (std::count_if(level.secondaryTracks.begin(), level.secondaryTracks.end(),
                              [&](const SecondaryTrackDef& other) { return other.name == def.name; }) > 1) {
                return errorAt(name, where + ".name",
                               "another secondary track has the name \"" + def.name + "\"");
            }
            if (!def.jumpTarget.empty() && !named(def.jumpTarget)) {
                return errorAt(name, where + ".junction.jumpTarget",
                               "no secondary track is named \"" + def.jumpTarget + "\"");
            }
        }
    }

    // This block and the landingLane and ground blocks below may be left out whole or in part;
    // what is missing keeps the value LevelDef starts with.
    if (root.has("finish")) {
        const ContentReader finish = root.object("finish");
        level.finish.rampLength = finish.get("rampLength", level.finish.rampLength, {1.0, 200.0});
        level.finish.rampHeight = finish.get("rampHeight", level.finish.rampHeight, {0.1, 50.0});
        level.finish.rampWidth = finish.get("rampWidth", level.finish.rampWidth, {2.0, 200.0});
        level.finish.archColor = finish.get<Color>("archColor", level.finish.archColor);
    }
    if (root.has("landingLane")) {
        const ContentReader lane = root.object("landingLane");
        level.landingLane.width = lane.get("width", level.landingLane.width, {2.0, 500.0});
        level.landingLane.color = lane.get<Color>("color", level.landingLane.color);
    }
    if (root.has("ground")) {
        const ContentReader ground = root.object("ground");
        level.ground.margin = ground.get("margin", level.ground.margin, {1.0, 1000.0});
        level.ground.below = ground.get("below", level.ground.below, {0.1, 100.0});
        level.ground.color = ground.get<Color>("color", level.ground.color);
    }
    if (root.has("scenery")) {
        for (const ContentReader& prop : root.array("scenery", kMaxSceneryProps)) {
            SceneryDef def;
            def.kind =
                prop.choice<std::string>("kind", {{"tree", "tree"}, {"rock", "rock"}, {"flag", "flag"}});
            // Two numbers only, for x and z; the file gives no height for a prop.
            def.positionXZ = prop.get<Vec2>("position", kWorldCoordinate);
            def.scale = prop.get("scale", 1.0f, {0.1, 20.0});
            level.scenery.push_back(def);
        }
    }
    if (root.has("railings")) {
        for (const ContentReader& railing : root.array("railings", kMaxRailings)) {
            RailingDef def;
            def.fromPercent = railing.get<float>("from", kPercent);
            def.toPercent = railing.get<float>("to", kPercent);
            // The same rule as for secondary tracks. Railings are not compared with each other, so
            // their stretches may overlap.
            if (railing.ok() && def.toPercent <= def.fromPercent) {
                railing.fail("to", "must be further along the main track than from");
            }
            def.left = railing.choice<bool>("side", kSideOfBranch);
            level.railings.push_back(def);
        }
    }
    // Has to come after the last read, because failures noted with fail() in the blocks above are
    // turned into a returned error only here.
    if (auto error = root.finish()) {
        return *error;
    }
    return level;
}

ContentResult<UtilitiesDef> loadUtilitiesDef(const std::filesystem::path& file, const std::string& name) {
    return loadWith(&utilitiesDefFromText, file, name);
}

// Works in two stages. The first reads the population, templates and kinds, and ends at finish().
// The second looks up the names they use in the finished template table and returns at the first
// one that does not fit.
ContentResult<UtilitiesDef> utilitiesDefFromText(std::string_view text, const std::string& name) {
    const ContentResult<ContentReader> opened = openRoot(text, name);
    if (!opened) {
        return opened.error();
    }
    const ContentReader& root = opened.value();
    UtilitiesDef def;
    {
        const ContentReader p = root.object("population");
        // A reference, so the values read below land directly in the definition that is returned.
        PopulationDef& pop = def.population;
        pop.utilityCount = p.get<int>("utilityCount", {0.0, 200.0});
        pop.latitude = p.get<float>("latitude", {0.0, 50.0});
        pop.percentRemap = readRange(p, "percentRemap", pop.percentRemap, kPercent);
        pop.secondaryTrackSpacing = p.get("secondaryTrackSpacing", pop.secondaryTrackSpacing, {1.0, 1000.0});
        pop.jumpPadCount = p.get<int>("jumpPadCount", {0.0, 20.0});
        pop.jumpPadTrackPosition = p.get<float>("jumpPadTrackPosition", kPercent);
        pop.coinSpacing = p.get("coinSpacing", pop.coinSpacing, {0.5, 50.0});
        pop.flyingCoinsSetCount = p.get("flyingCoinsSetCount", 0, {0.0, 100.0});
        // The file must use exactly this spelling of the key, and the same holds for the next
        // field.
        pop.collectibeOffset = p.get<Vec2>("collectibeOffset", Vec2(), kLocalOffset);
        pop.collectibeMaxOffset = p.get<Vec2>("collectibeMaxOffset", Vec2(), kLocalOffset);
        pop.shortcutCollectibleCount = p.get("shortcutCollectibleCount", 0, {0.0, 64.0});
        pop.shortcutCollectibleSpacing = p.get("shortcutCollectibleSpacing", 4.0f, {0.5, 50.0});
    }

    const std::vector<ContentReader> templates = root.array("templates", kMaxTemplates);
    for (const ContentReader& t : templates) {
        UtilityTemplateDef u;
        u.name = t.get<std::string>("name");
        u.role = t.choice<UtilityRole>("role", kRoleNames);
        // The role has to be read before this point. For other roles slowType is not read and
        // keeps its starting value.
        if (u.role == UtilityRole::Slow) {
            u.slowType = t.choice<std::string>("slowType", {{"Puddle", "Puddle"},
                                                            {"Crate", "Crate"},
                                                            {"Barrier", "Barrier"},
                                                            {"Barrel", "Barrel"},
                                                            {"Cone", "Cone"}});
        }
        u.footprint = t.get("footprint", u.footprint, {0.5, 100.0});
        u.volume = t.get<Vec3>("volume", Vec3::zero(), {0.0, 100.0});
        // The range reaches below zero, so a template may carry a negative strength.
        u.boostStrength = t.get("boostStrength", u.boostStrength, {-10.0, 10.0});
        u.boostDuration = t.get("boostDuration", u.boostDuration, {0.0, 10.0});
        u.coinAmount = t.get("coinAmount", u.coinAmount, {0.0, 1000.0});
        if (t.has("shapes")) {
            for (const ContentReader& s : t.array("shapes", kMaxShapesOrParts)) {
                u.shapes.push_back(readShape(s));
            }
        }
        if (t.has("parts")) {
            for (const ContentReader& part : t.array("parts", kMaxShapesOrParts)) {
                // parts and partPositions run in parallel: the position at an index belongs to the
                // part at the same index. Add to or remove from both together.
                u.parts.push_back(part.get<std::string>("template"));
                u.partPositions.push_back(part.get<Vec3>("position", kLocalOffset));
            }
        }
        if (t.has("coins")) {
            u.coins = t.get<std::vector<Vec3>>("coins", {-100.0, 100.0, 64});
        }
        // Stands outside the has() test so that a missing coin list is caught as well as an empty
        // one. The parts of a mixed group are checked the same way next.
        if (u.role == UtilityRole::CoinRow && u.coins.empty()) {
            t.fail("coins", "a coin row needs at least one coin");
        }
        if (u.role == UtilityRole::Mix && u.parts.empty()) {
            t.fail("parts", "a mixed group needs at least one part");
        }
        // Without this block the template keeps the placement it was constructed with; the
        // fallbacks in readPlacement are not used.
        if (t.has("placement")) {
            u.placement = readPlacement(t.object("placement"));
        }
        if (t.has("aiPaths")) {
            for (const ContentReader& path : t.array("aiPaths", kMaxAIPaths)) {
                u.aiPaths.push_back(readAIPath(path));
            }
            // The mere presence of aiPaths is refused for these two roles, even if the list is
            // empty.
            if (u.role == UtilityRole::CoinRow || u.role == UtilityRole::Collectible) {
                t.fail("aiPaths", "coin rows and collectibles are not placed on the track by themselves");
            }
        }
        // Must come before the assignment below, which would create the entry and make every name
        // look taken.
        if (def.templates.count(u.name) != 0) {
            t.fail("name", "another template has this name");
        }
        def.templates[u.name] = u;
    }

    const std::vector<ContentReader> kinds = root.array("kinds", kMaxKinds);
    for (const ContentReader& k : kinds) {
        UtilityKindDef kind;
        kind.kind = k.choice<ObjectEnum>("kind", kKindNames);
        kind.name = k.get<std::string>("name");
        kind.unlockLevel = k.get<int>("unlockLevel", {0.0, 1000.0});
        // Mix's is a count of groups, the others' a share of the slots (their sum is checked below).
        kind.distribution = k.get<float>("distribution", {0.0, 200.0});
        kind.customInstantiate = k.get("customInstantiate", false);
        kind.forceActive = k.get("forceActive", false);
        kind.describe = k.get("describe", "");
        kind.preview = k.get("preview", "");
        kind.scalePreview = k.get<Vec3>("scalePreview", Vec3::one(), {0.01, 100.0});
        kind.offsetPreview = k.get<Vec3>("offsetPreview", Vec3::zero(), kLocalOffset);
        kind.useUnlockPopup = k.get("useUnlockPopup", false);
        // Only the names are stored here. They are matched to templates after finish(), together
        // with the preview name.
        kind.templates = k.get<std::vector<std::string>>("templates", {.maxCount = kMaxTemplates});
        if (kind.templates.empty()) {
            k.fail("templates", "a kind needs at least one template");
        }
        def.kinds.push_back(kind);
    }
    def.jumpPad = root.get<std::string>("jumpPad");
    // An empty name means no collectible and passes the check at the end, whereas jumpPad must
    // always name a template.
    def.collectible = root.get("collectible", "");
    if (auto error = root.finish()) {
        return *error;
    }

    // Cross references, once every name is known.
    const auto known = [&](const std::string& n) { return def.templates.count(n) != 0; };
    bool hasMix = false;
    float shareOfSlots = 0.0f;
    for (size_t i = 0; i < def.kinds.size(); ++i) {
        const UtilityKindDef& kind = def.kinds[i];
        const std::string where = "kinds[" + std::to_string(i) + "]";
        // Looks only at earlier records, so the error falls on the later of two: Coins at 0 and
        // again at 2 is reported as kinds[2].kind.
        for (size_t j = 0; j < i; ++j) {
            if (def.kinds[j].kind == kind.kind) {
                return errorAt(name, where + ".kind",
                               "a second record for the kind " + std::string(UtilityObject::name(kind.kind)));
            }
        }
        for (size_t j = 0; j < kind.templates.size(); ++j) {
            if (!known(kind.templates[j])) {
                return errorAt(name, where + ".templates[" + std::to_string(j) + "]",
                               "no template is named \"" + kind.templates[j] + "\"");
            }
        }
        if (!kind.preview.empty() && !known(kind.preview)) {
            return errorAt(name, where + ".preview", "no template is named \"" + kind.preview + "\"");
        }
        hasMix = hasMix || kind.kind == ObjectEnum::Mix;
        // Mix is left out of the sum because its distribution counts groups; a value such as 3
        // would break the limit on shares.
        if (kind.kind != ObjectEnum::Mix) {
            shareOfSlots += kind.distribution;
        }
    }
    if (!hasMix) {
        return errorAt(name, "kinds",
                       "the Mix record is missing (its count is read even while Mix is locked)");
    }
    // The small margin absorbs float rounding, so shares such as 0.4, 0.35 and 0.25 pass. A sum
    // below 1 is accepted too, while 0.6 and 0.5 fail. This also stops a single share of 2, which
    // the wider range shared with Mix lets through.
    if (shareOfSlots > 1.0f + 1e-4f) {
        return errorAt(name, "kinds", "the distributions of the kinds other than Mix add up to more than 1");
    }
    for (const auto& [templateName, t] : def.templates) {
        for (size_t j = 0; j < t.parts.size(); ++j) {
            // The order matters: at() throws for an unknown name, so known() has to be asked
            // first. Refusing Mix as a part also keeps a mixed group from holding itself. Parts
            // are checked on templates of every role.
            if (!known(t.parts[j]) || def.templates.at(t.parts[j]).role == UtilityRole::Mix) {
                return errorAt(name, "templates." + templateName + ".parts[" + std::to_string(j) + "]",
                               "\"" + t.parts[j] + "\" is not a template that a group can hold");
            }
        }
    }
    if (!known(def.jumpPad)) {
        return errorAt(name, "jumpPad", "no template is named \"" + def.jumpPad + "\"");
    }
    if (!def.collectible.empty() && !known(def.collectible)) {
        return errorAt(name, "collectible", "no template is named \"" + def.collectible + "\"");
    }
    return def;
}

ContentResult<LandingPadsDef> loadLandingPadsDef(const std::filesystem::path& file, const std::string& name) {
    return loadWith(&landingPadsDefFromText, file, name);
}

// Pads are read first, then rows and groups that refer to them by name. Rows keep the names, while
// groups end up with pointers to the pads, so group names wait in groupPads until finish() has
// passed.
ContentResult<LandingPadsDef> landingPadsDefFromText(std::string_view text, const std::string& name) {
    const ContentResult<ContentReader> opened = openRoot(text, name);
    if (!opened) {
        return opened.error();
    }
    const ContentReader& root = opened.value();
    LandingPadsDef def;
    def.rowMargin = root.get("rowMargin", def.rowMargin, {0.0, 100.0});
    for (const ContentReader& p : root.array("pads", kMaxPads)) {
        // Shared, because the pad table and the groups that list the pad point to one object; a
        // change made through one is seen by the others.
        auto pad = std::make_shared<LandingPadData>();
        const std::string padName = p.get<std::string>("name");
        pad->multiplier = p.get<int>("multiplier", {1.0, 1000.0});
        // The fallback is built from the multiplier, which must be read first: 5 gives the text
        // "x5".
        pad->text = p.get("text", ("x" + std::to_string(pad->multiplier)).c_str());
        pad->mat = p.get<Color>("color");
        pad->textSize = p.get("textSize", 8.0f, {0.1, 100.0});
        pad->xSize = p.get("xSize", pad->xSize, {0.5, 500.0});
        pad->zSize = p.get("zSize", pad->zSize, {0.5, 500.0});
        pad->jackpot = p.get("jackpot", false);
        if (def.pads.count(padName) != 0) {
            p.fail("name", "another pad has this name");
        }
        def.pads[padName] = pad;
    }
    for (const ContentReader& row : root.array("rows", kMaxPads)) {
        def.rows.emplace_back(row.get<std::string>("name"),
                              row.get<std::vector<std::string>>("pads", {.maxCount = kMaxPads}));
    }
    // The pad names of each group, at the same index as the group in def.groups. The loop pushes
    // to both once per group, and the lookup below relies on that.
    std::vector<std::vector<std::string>> groupPads;
    for (const ContentReader& group : root.array("groups", kMaxPads)) {
        LandingPadGroupData data;
        data.stepMargin = group.get<float>("stepMargin", {0.0, 100.0});
        groupPads.push_back(group.get<std::vector<std::string>>("pads", {.maxCount = kMaxPads}));
        def.groups.push_back(data);
    }
    if (auto error = root.finish()) {
        return *error;
    }
    // Only rows are compulsory. The list of groups may be empty, and so may the pads of a group.
    if (def.rows.empty()) {
        return errorAt(name, "rows", "at least one authored row is needed");
    }
    for (size_t i = 0; i < def.rows.size(); ++i) {
        if (def.rows[i].second.empty()) {
            return errorAt(name, "rows[" + std::to_string(i) + "].pads", "a row needs at least one pad");
        }
        for (size_t j = 0; j < def.rows[i].second.size(); ++j) {
            if (def.pads.count(def.rows[i].second[j]) == 0) {
                return errorAt(name, "rows[" + std::to_string(i) + "].pads[" + std::to_string(j) + "]",
                               "no pad is named \"" + def.rows[i].second[j] + "\"");
            }
        }
    }
    for (size_t i = 0; i < def.groups.size(); ++i) {
        for (size_t j = 0; j < groupPads[i].size(); ++j) {
            const auto it = def.pads.find(groupPads[i][j]);
            if (it == def.pads.end()) {
                return errorAt(name, "groups[" + std::to_string(i) + "].pads[" + std::to_string(j) + "]",
                               "no pad is named \"" + groupPads[i][j] + "\"");
            }
            // Pads are added in the order the file names them, and a pad named twice in a group is
            // added twice.
            def.groups[i].landingPads.push_back(it->second);
        }
    }
    return def;
}

ContentResult<LevelSetsDef> loadLevelSetsDef(const std::filesystem::path& file, const std::string& name) {
    return loadWith(&levelSetsDefFromText, file, name);
}

// Reads the values shared by the levels and a fixed list of named sets. Level names are stored as
// written and not looked up here.
ContentResult<LevelSetsDef> levelSetsDefFromText(std::string_view text, const std::string& name) {
    const ContentResult<ContentReader> opened = openRoot(text, name);
    if (!opened) {
        return opened.error();
    }
    const ContentReader& root = opened.value();
    LevelSetsDef def;
    def.stagesPerLevel = root.get<int>("stagesPerLevel", {1.0, 100.0});
    def.landingCircleRadius = root.get("landingCircleRadius", def.landingCircleRadius, {0.5, 200.0});
    {
        // Read without asking has() first, unlike the block of the same name in a level. Within
        // it, drop has no fallback and may be negative.
        const ContentReader lane = root.object("landingLane");
        def.landingLane.gap = lane.get("gap", def.landingLane.gap, {1.0, 1000.0});
        def.landingLane.drop = lane.get<float>("drop", {-200.0, 500.0});
        def.landingLane.length = lane.get("length", def.landingLane.length, {1.0, 1000.0});
    }
    const ContentReader sets = root.object("sets");
    // Each name is both the field in the file and the key in def.sets, so a further set must be
    // added to this list to be read.
    for (const char* field :
         {"DefaultLevelSet", "ABAlteredMapOrderSet", "RailingSet", "NewMapsSet", "CounterVersionSet"}) {
        std::vector<std::string> levels = sets.get<std::vector<std::string>>(field, {.maxCount = 256});
        // The emptiness test waits for sets.ok(), so a set that could not be read is not reported
        // as an empty one.
        if (sets.ok() && levels.empty()) {
            sets.fail(field, "a level set needs at least one level");
        }
        // The list is moved out, so levels must not be used after this line.
        def.sets[field] = std::move(levels);
    }
    if (auto error = root.finish()) {
        return *error;
    }
    return def;
}

} // namespace kr
