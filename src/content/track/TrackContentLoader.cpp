#include "content/track/TrackContent.h"
#include "platform/core/ContentReader.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace kr {
namespace {

// Messages name the file as the caller shows it (from the assets folder on), not by its full path.
std::optional<ContentReader> openNamed(const std::filesystem::path& file, const std::string& name) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ContentReader::fromText(text.str(), name);
}

// The file's top-level reader, or why there is none (unreadable, or not valid JSON).
ContentResult<ContentReader> openRoot(const std::filesystem::path& file, const std::string& name) {
    std::optional<ContentReader> opened = openNamed(file, name);
    if (!opened) {
        return ContentError{name, "", "cannot be read"};
    }
    if (!opened->ok()) {
        return *opened->finish();
    }
    return std::move(*opened);
}

ContentError errorAt(const std::string& file, std::string field, std::string message) {
    return ContentError{file, std::move(field), std::move(message)};
}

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

const std::vector<std::pair<std::string_view, bool>> kSideOfBranch = {{"left", true}, {"right", false}};

Vec2 readRange(const ContentReader& reader, std::string_view field, Vec2 fallback) {
    const Vec2 range = reader.get<Vec2>(field, fallback);
    if (range.x > range.y) {
        reader.fail(field, "the minimum is above the maximum");
    }
    return range;
}

float readPositive(const ContentReader& reader, std::string_view field, float fallback) {
    const float value = reader.get<float>(field, fallback);
    if (!(value > 0.0f) || !std::isfinite(value)) {
        reader.fail(field, "must be a positive number");
    }
    return value;
}

float readPercent(const ContentReader& reader, std::string_view field) {
    const float value = reader.get<float>(field);
    if (!(value >= 0.0f && value <= 1.0f)) {
        reader.fail(field, "must lie in [0, 1]");
    }
    return value;
}

ShapeDef readShape(const ContentReader& r) {
    ShapeDef shape;
    shape.shape = r.choice<std::string>(
        "shape", {{"box", "box"}, {"cylinder", "cylinder"}, {"sphere", "sphere"}}, std::string("box"));
    shape.size = r.get<Vec3>("size");
    shape.position = r.get<Vec3>("position", Vec3::zero());
    shape.color = r.get<Color>("color", Color::white());
    if (shape.size.x <= 0.0f || shape.size.y <= 0.0f || shape.size.z <= 0.0f) {
        r.fail("size", "every side must be positive");
    }
    return shape;
}

PlacementDef readPlacement(const ContentReader& r) {
    PlacementDef p;
    p.defaultOffset = r.get<Vec3>("defaultOffset", Vec3::zero());
    p.horizontalOffset = readRange(r, "horizontalOffset", Vec2(0.0f, 0.0f));
    p.verticalOffset = readRange(r, "verticalOffset", Vec2(0.0f, 0.0f));
    p.randomizeRotation = r.get("randomizeRotation", false);
    p.raycastGrounding = r.get("raycastGrounding", true);
    p.positioning = r.get("positioning", true);
    p.childGrounding = r.get("childGrounding", false);
    p.flipX = r.get("flipX", false);
    return p;
}

} // namespace

ContentResult<LevelDef> loadLevelDef(const std::filesystem::path& file, const std::string& name) {
    const ContentResult<ContentReader> opened = openRoot(file, name);
    if (!opened) {
        return opened.error();
    }
    const ContentReader& root = opened.value();
    LevelDef level;
    level.file = name;
    level.id = file.stem().string();
    level.name = root.get<std::string>("name");
    level.supportsGliding = root.get("supportsGliding", true);
    level.useSkybox = root.get("useSkybox", true);
    level.skyboxDay = root.get("skyboxDay", "");
    level.skyboxNight = root.get("skyboxNight", "");
    level.clearColor = root.get<Color>("clearColor");
    level.fogEnabled = root.get("fogEnabled", true);
    level.mesh.surfaceColor = root.get<Color>("surfaceColor", level.mesh.surfaceColor);
    level.mesh.sides = root.choice<TrackSides>("sides", kSideNames, TrackSides::Curbs);

    for (const ContentReader& point : root.array("track")) {
        TrackPointDef def;
        def.position = point.get<Vec3>("position");
        def.width = readPositive(point, "width", 14.0f);
        def.bankDegrees = point.get("bank", 0.0f);
        if (std::fabs(def.bankDegrees) >= 60.0f) {
            point.fail("bank", "must lie between -60 and 60 degrees");
        }
        level.track.push_back(def);
    }
    if (root.ok() && level.track.size() < 4) {
        root.fail("track", "a main track needs at least four points");
    }

    if (root.has("secondaryTracks")) {
        for (const ContentReader& lane : root.array("secondaryTracks")) {
            SecondaryTrackDef def;
            def.name = lane.get<std::string>("name");
            def.fromPercent = readPercent(lane, "from");
            def.toPercent = readPercent(lane, "to");
            if (lane.ok() && def.toPercent <= def.fromPercent) {
                lane.fail("to", "must be further along the main track than from");
            }
            def.left = lane.choice<bool>("side", kSideOfBranch);
            def.spread = readPositive(lane, "spread", def.spread);
            def.rise = lane.get("rise", 0.0f);
            def.width = readPositive(lane, "width", def.width);
            def.hasJunction = lane.has("junction");
            if (def.hasJunction) {
                const ContentReader junction = lane.object("junction");
                def.openJunction = junction.get<bool>("open");
                def.jumpTarget = junction.get("jumpTarget", "");
            }
            level.secondaryTracks.push_back(def);
        }
        for (size_t i = 0; i < level.secondaryTracks.size() && root.ok(); ++i) {
            const SecondaryTrackDef& def = level.secondaryTracks[i];
            const std::string where = "secondaryTracks[" + std::to_string(i) + "]";
            const auto named = [&](const std::string& n) {
                return std::any_of(level.secondaryTracks.begin(), level.secondaryTracks.end(),
                                   [&](const SecondaryTrackDef& other) { return other.name == n; });
            };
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

    if (root.has("finish")) {
        const ContentReader finish = root.object("finish");
        level.finish.rampLength = readPositive(finish, "rampLength", level.finish.rampLength);
        level.finish.rampHeight = readPositive(finish, "rampHeight", level.finish.rampHeight);
        level.finish.rampWidth = readPositive(finish, "rampWidth", level.finish.rampWidth);
        level.finish.archColor = finish.get<Color>("archColor", level.finish.archColor);
    }
    if (root.has("landingLane")) {
        const ContentReader lane = root.object("landingLane");
        level.landingLane.width = readPositive(lane, "width", level.landingLane.width);
        level.landingLane.color = lane.get<Color>("color", level.landingLane.color);
    }
    if (root.has("ground")) {
        const ContentReader ground = root.object("ground");
        level.ground.margin = readPositive(ground, "margin", level.ground.margin);
        level.ground.below = readPositive(ground, "below", level.ground.below);
        level.ground.color = ground.get<Color>("color", level.ground.color);
    }
    if (root.has("scenery")) {
        for (const ContentReader& prop : root.array("scenery")) {
            SceneryDef def;
            def.kind =
                prop.choice<std::string>("kind", {{"tree", "tree"}, {"rock", "rock"}, {"flag", "flag"}});
            def.positionXZ = prop.get<Vec2>("position");
            def.scale = readPositive(prop, "scale", 1.0f);
            level.scenery.push_back(def);
        }
    }
    if (auto error = root.finish()) {
        return *error;
    }
    return level;
}

ContentResult<UtilitiesDef> loadUtilitiesDef(const std::filesystem::path& file, const std::string& name) {
    const ContentResult<ContentReader> opened = openRoot(file, name);
    if (!opened) {
        return opened.error();
    }
    const ContentReader& root = opened.value();
    UtilitiesDef def;
    {
        const ContentReader p = root.object("population");
        PopulationDef& pop = def.population;
        pop.utilityCount = p.get<int>("utilityCount");
        if (pop.utilityCount < 0) {
            p.fail("utilityCount", "must not be negative");
        }
        pop.latitude = p.get<float>("latitude");
        if (pop.latitude < 0.0f) {
            p.fail("latitude", "must not be negative");
        }
        pop.percentRemap = readRange(p, "percentRemap", pop.percentRemap);
        pop.secondaryTrackSpacing = readPositive(p, "secondaryTrackSpacing", pop.secondaryTrackSpacing);
        pop.jumpPadCount = p.get<int>("jumpPadCount");
        pop.jumpPadTrackPosition = p.get<float>("jumpPadTrackPosition");
        pop.coinSpacing = readPositive(p, "coinSpacing", pop.coinSpacing);
        pop.flyingCoinsSetCount = p.get("flyingCoinsSetCount", 0);
        pop.collectibeOffset = p.get<Vec2>("collectibeOffset", Vec2());
        pop.collectibeMaxOffset = p.get<Vec2>("collectibeMaxOffset", Vec2());
    }

    const std::vector<ContentReader> templates = root.array("templates");
    for (const ContentReader& t : templates) {
        UtilityTemplateDef u;
        u.name = t.get<std::string>("name");
        u.role = t.choice<UtilityRole>("role", kRoleNames);
        if (u.role == UtilityRole::Slow) {
            u.slowType = t.choice<std::string>("slowType", {{"Puddle", "Puddle"},
                                                            {"Crate", "Crate"},
                                                            {"Barrier", "Barrier"},
                                                            {"Barrel", "Barrel"},
                                                            {"Cone", "Cone"}});
        }
        u.footprint = readPositive(t, "footprint", u.footprint);
        u.volume = t.get<Vec3>("volume", Vec3::zero());
        u.boostStrength = t.get("boostStrength", u.boostStrength);
        u.boostDuration = t.get("boostDuration", u.boostDuration);
        if (t.has("shapes")) {
            for (const ContentReader& s : t.array("shapes")) {
                u.shapes.push_back(readShape(s));
            }
        }
        if (t.has("parts")) {
            for (const ContentReader& part : t.array("parts")) {
                u.parts.push_back(part.get<std::string>("template"));
                u.partPositions.push_back(part.get<Vec3>("position"));
            }
        }
        if (t.has("coins")) {
            u.coins = t.get<std::vector<Vec3>>("coins");
        }
        if (u.role == UtilityRole::CoinRow && u.coins.empty()) {
            t.fail("coins", "a coin row needs at least one coin");
        }
        if (u.role == UtilityRole::Mix && u.parts.empty()) {
            t.fail("parts", "a mixed group needs at least one part");
        }
        if (t.has("placement")) {
            u.placement = readPlacement(t.object("placement"));
        }
        if (def.templates.count(u.name) != 0) {
            t.fail("name", "another template has this name");
        }
        def.templates[u.name] = u;
    }

    const std::vector<ContentReader> kinds = root.array("kinds");
    for (const ContentReader& k : kinds) {
        UtilityKindDef kind;
        kind.kind = k.choice<ObjectEnum>("kind", kKindNames);
        kind.name = k.get<std::string>("name");
        kind.unlockLevel = k.get<int>("unlockLevel");
        kind.distribution = k.get<float>("distribution");
        if (kind.distribution < 0.0f) {
            k.fail("distribution", "must not be negative");
        }
        kind.customInstantiate = k.get("customInstantiate", false);
        kind.forceActive = k.get("forceActive", false);
        kind.describe = k.get("describe", "");
        kind.preview = k.get("preview", "");
        kind.scalePreview = k.get<Vec3>("scalePreview", Vec3::one());
        kind.offsetPreview = k.get<Vec3>("offsetPreview", Vec3::zero());
        kind.useUnlockPopup = k.get("useUnlockPopup", false);
        kind.templates = k.get<std::vector<std::string>>("templates");
        if (kind.templates.empty()) {
            k.fail("templates", "a kind needs at least one template");
        }
        def.kinds.push_back(kind);
    }
    def.jumpPad = root.get<std::string>("jumpPad");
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
        if (kind.kind != ObjectEnum::Mix) {
            shareOfSlots += kind.distribution;
        }
    }
    if (!hasMix) {
        return errorAt(name, "kinds",
                       "the Mix record is missing (its count is read even while Mix is locked)");
    }
    if (shareOfSlots > 1.0f + 1e-4f) {
        return errorAt(name, "kinds", "the distributions of the kinds other than Mix add up to more than 1");
    }
    for (const auto& [templateName, t] : def.templates) {
        for (size_t j = 0; j < t.parts.size(); ++j) {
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
    const ContentResult<ContentReader> opened = openRoot(file, name);
    if (!opened) {
        return opened.error();
    }
    const ContentReader& root = opened.value();
    LandingPadsDef def;
    def.rowMargin = root.get("rowMargin", def.rowMargin);
    for (const ContentReader& p : root.array("pads")) {
        auto pad = std::make_shared<LandingPadData>();
        const std::string padName = p.get<std::string>("name");
        pad->multiplier = p.get<int>("multiplier");
        if (pad->multiplier < 1) {
            p.fail("multiplier", "must be at least 1");
        }
        pad->text = p.get("text", ("x" + std::to_string(pad->multiplier)).c_str());
        pad->mat = p.get<Color>("color");
        pad->textSize = p.get("textSize", 8.0f);
        pad->xSize = readPositive(p, "xSize", pad->xSize);
        pad->zSize = readPositive(p, "zSize", pad->zSize);
        pad->jackpot = p.get("jackpot", false);
        if (def.pads.count(padName) != 0) {
            p.fail("name", "another pad has this name");
        }
        def.pads[padName] = pad;
    }
    for (const ContentReader& row : root.array("rows")) {
        def.rows.emplace_back(row.get<std::string>("name"), row.get<std::vector<std::string>>("pads"));
    }
    std::vector<std::vector<std::string>> groupPads;
    for (const ContentReader& group : root.array("groups")) {
        LandingPadGroupData data;
        data.stepMargin = group.get<float>("stepMargin");
        groupPads.push_back(group.get<std::vector<std::string>>("pads"));
        def.groups.push_back(data);
    }
    if (auto error = root.finish()) {
        return *error;
    }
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
            def.groups[i].landingPads.push_back(it->second);
        }
    }
    return def;
}

ContentResult<LevelSetsDef> loadLevelSetsDef(const std::filesystem::path& file, const std::string& name) {
    const ContentResult<ContentReader> opened = openRoot(file, name);
    if (!opened) {
        return opened.error();
    }
    const ContentReader& root = opened.value();
    LevelSetsDef def;
    def.stagesPerLevel = root.get<int>("stagesPerLevel");
    if (def.stagesPerLevel < 1) {
        root.fail("stagesPerLevel", "must be at least 1");
    }
    def.landingCircleRadius = readPositive(root, "landingCircleRadius", def.landingCircleRadius);
    {
        const ContentReader lane = root.object("landingLane");
        def.landingLane.gap = readPositive(lane, "gap", def.landingLane.gap);
        def.landingLane.drop = lane.get<float>("drop");
        def.landingLane.length = readPositive(lane, "length", def.landingLane.length);
    }
    const ContentReader sets = root.object("sets");
    for (const char* field :
         {"DefaultLevelSet", "ABAlteredMapOrderSet", "RailingSet", "NewMapsSet", "CounterVersionSet"}) {
        std::vector<std::string> levels = sets.get<std::vector<std::string>>(field);
        if (sets.ok() && levels.empty()) {
            sets.fail(field, "a level set needs at least one level");
        }
        def.sets[field] = std::move(levels);
    }
    if (auto error = root.finish()) {
        return *error;
    }
    return def;
}

} // namespace kr
