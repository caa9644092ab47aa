/*
 * Loads the track's asset files, checks that level sets name existing levels, and builds the
 * runtime objects the race uses. load reads everything into one TrackContent and returns the first
 * error it meets, so assemble runs only on complete definitions. assemble then derives utility
 * templates, object data, landing pads and the level manager from them. A finished content is
 * shared as const, and install puts it in a single process-wide slot from which installed hands it
 * out.
 */
#include "content/track/TrackContent.h"

#include "content/items/ItemSet.h"
#include "content/track/LandingPadRows.h"
#include "content/track/LevelTemplates.h"
#include "content/track/UtilityTemplates.h"
#include "platform/core/ContentReader.h"

#include <algorithm>
#include <system_error>

namespace kr {
namespace {

// The one slot behind install and installed. It is created on first use and holds null until
// something is installed. Nothing here locks it.
std::shared_ptr<const TrackContent>& installedSlot() {
    static std::shared_ptr<const TrackContent> content;
    return content;
}

// The returned pointer refers into the manager and lives only as long as it does. assemble uses
// the result directly, so every set name allowed in level_sets.json needs a case here.
LevelSet* setByField(LevelManager& manager, const std::string& field) {
    if (field == "DefaultLevelSet") {
        return &manager.DefaultLevelSet;
    }
    if (field == "ABAlteredMapOrderSet") {
        return &manager.ABAlteredMapOrderSet;
    }
    if (field == "RailingSet") {
        return &manager.RailingSet;
    }
    if (field == "NewMapsSet") {
        return &manager.NewMapsSet;
    }
    if (field == "CounterVersionSet") {
        return &manager.CounterVersionSet;
    }
    return nullptr;
}

// The utility templates come first because the kinds below look them up by name. Those lookups use
// at(), which throws on an unknown name, so names must be settled before this runs.
void assemble(TrackContent& content) {
    content.utilityTemplates = makeUtilityTemplates(content.utilities, content.items);

    auto datas = std::make_shared<ObjectUtilityDatas>();
    for (const UtilityKindDef& kind : content.utilities.kinds) {
        ObjectData data;
        data.name = kind.name;
        data.objectLinked = kind.kind;
        auto group = std::make_shared<ObjectGroupScriptable>();
        for (const std::string& name : kind.templates) {
            group->templates.push_back(content.utilityTemplates.at(name));
        }
        data.objectGroup = group;
        data.UnlockLevel = kind.unlockLevel;
        data.utilityDistribution = kind.distribution;
        data.customInstantiate = kind.customInstantiate;
        data.forceActive = kind.forceActive;
        data.describe = kind.describe;
        // A kind without a preview keeps the default previewTemplate.
        if (!kind.preview.empty()) {
            data.previewTemplate = content.utilityTemplates.at(kind.preview);
        }
        data.scalePreview = kind.scalePreview;
        data.offsetPreview = kind.offsetPreview;
        data.useUnlockPopup = kind.useUnlockPopup;
        datas->objectDatas.push_back(std::move(data));
    }
    content.objectUtilityDatas = datas;

    const Template generatedPad = makeGeneratedPadTemplate();
    // Pads are held by shared pointer, so this one assignment reaches every holder of the same
    // pad. It comes before the rows are made from them.
    for (auto& [name, pad] : content.landingPads.pads) {
        pad->padTemplate = generatedPad;
    }
    auto collection = std::make_shared<LandingPadCollectionData>();
    collection->landingPadGroups = content.landingPads.groups;
    content.landingPadCollection = collection;

    auto manager = std::make_shared<LevelManager>();
    std::map<std::string, PlayableLevel> playable;
    for (const auto& [id, level] : content.levels) {
        // Each level is copied into its own shared definition, so the playable templates do not
        // depend on this TrackContent staying alive.
        playable[id] =
            makePlayableLevel(std::make_shared<const LevelDef>(level), content.levelSets.landingLane);
    }
    for (const auto& [field, ids] : content.levelSets.sets) {
        LevelSet* set = setByField(*manager, field);
        for (const std::string& id : ids) {
            // Keeps the authored order of ids. A level listed in several sets is copied into each.
            set->levels.push_back(playable.at(id));
        }
    }
    manager->landingPads = makeLandingPadRows(content.landingPads, content.levelSets.landingLane.length);
    content.levelManager = manager;
}

} // namespace

ContentResult<std::shared_ptr<const TrackContent>>
TrackContent::load(const std::filesystem::path& assetsDir) {
    auto content = std::make_shared<TrackContent>();

    std::error_code ec;
    std::vector<std::filesystem::path> levelFiles;
    // With the error code passed in, a missing folder yields no entries instead of throwing, and
    // the check below reports it like an empty one.
    for (const auto& entry : std::filesystem::directory_iterator(assetsDir / "levels", ec)) {
        if (entry.path().extension() == ".json") {
            levelFiles.push_back(entry.path());
        }
    }
    if (ec || levelFiles.empty()) {
        return ContentError{ContentReader::assetName("levels"), "", "no level files (*.json) in this folder"};
    }
    // Directory order is unspecified. Sorting makes the same broken file the first one reported on
    // every run.
    std::sort(levelFiles.begin(), levelFiles.end());
    for (const std::filesystem::path& file : levelFiles) {
        ContentResult<LevelDef> level =
            loadLevelDef(file, ContentReader::assetName(std::filesystem::path("levels") / file.filename()));
        if (!level) {
            return level.error();
        }
        content->levels[level.value().id] = std::move(level).value();
    }

    ContentResult<UtilitiesDef> utilities =
        loadUtilitiesDef(assetsDir / "utilities.json", ContentReader::assetName("utilities.json"));
    if (!utilities) {
        return utilities.error();
    }
    content->utilities = std::move(utilities).value();

    ContentResult<ItemContent> items = ItemContent::load(assetsDir / "items.json");
    if (!items) {
        return items.error();
    }
    // Must be set before assemble, which passes the items to the utility templates.
    content->items = ItemSet::make(items.value());

    ContentResult<LandingPadsDef> pads =
        loadLandingPadsDef(assetsDir / "landing_pads.json", ContentReader::assetName("landing_pads.json"));
    if (!pads) {
        return pads.error();
    }
    content->landingPads = std::move(pads).value();

    const std::string setsName = ContentReader::assetName("level_sets.json");
    ContentResult<LevelSetsDef> sets = loadLevelSetsDef(assetsDir / "level_sets.json", setsName);
    if (!sets) {
        return sets.error();
    }
    content->levelSets = std::move(sets).value();
    // Checked here so that a wrong id becomes a readable error with its place, such as
    // sets.NewMapsSet[2], and the lookup in assemble cannot fail.
    for (const auto& [field, ids] : content->levelSets.sets) {
        for (size_t i = 0; i < ids.size(); ++i) {
            if (content->levels.count(ids[i]) == 0) {
                return ContentError{setsName, "sets." + field + "[" + std::to_string(i) + "]",
                                    "no level file is named \"" + ids[i] + ".json\""};
            }
        }
    }

    assemble(*content);
    return std::shared_ptr<const TrackContent>(content);
}

// Replaces the previous content. Code still holding the old pointer keeps that content alive until
// it lets go.
void TrackContent::install(std::shared_ptr<const TrackContent> content) {
    installedSlot() = std::move(content);
}

std::shared_ptr<const TrackContent> TrackContent::installed() {
    return installedSlot();
}

} // namespace kr
