#pragma once

#include "core/LevelManager.h"
#include "landing/LandingPadData.h"
#include "platform/core/ContentResult.h"
#include "platform/math/Color.h"
#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"
#include "platform/spline/TrackMeshSettings.h"
#include "track/ObjectUtilityDatas.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kr {

// ---- levels (assets/levels/*.json) ------------------------------------------------------------

struct TrackPointDef {
    Vec3 position;
    float width = 14.0f;      // world units
    float bankDegrees = 0.0f; // roll toward the inside of a curve; positive tilts the right edge down
};

// A lane that leaves the main track and runs back into it, laid out relative to the main track.
struct SecondaryTrackDef {
    std::string name;
    float fromPercent = 0.0f; // of the main track, where the branch leaves it
    float toPercent = 0.0f;   // where it has run back into it
    bool left = true;         // which side it leaves on
    float spread = 20.0f;     // world units: widest distance from the main centre line
    float rise = 0.0f;        // world units: extra height in the middle of the branch
    float width = 12.0f;
    bool hasJunction = true;
    bool openJunction = true;
    std::string jumpTarget; // another secondary track, or empty
};

struct FinishDef {
    float rampLength = 24.0f;
    float rampHeight = 5.0f;
    float rampWidth = 16.0f;
    Color archColor = Color::fromHex(0xE8E8E8);
};

// Where the landing lane lies, in the frame of the main track's end (+z straight on, +y up). The
// same for every level: the race scene's landing target sits at the lane's centre.
struct LandingLaneDef {
    float gap = 50.0f;    // from the track's end to the start of the lane
    float drop = 15.0f;   // how far below the track's end the lane lies
    float length = 90.0f; // along the lane

    Vec3 centre() const { return {0.0f, -drop, gap + length * 0.5f}; }
};

// How one level's landing lane looks.
struct LaneLookDef {
    float width = 44.0f;
    Color color = Color::fromHex(0x3C6FB4);
};

struct GroundDef {
    float margin = 80.0f; // beyond the track's extent on every side
    float below = 4.0f;   // under the lowest point of the track
    Color color = Color::fromHex(0x5E9E4A);
};

struct SceneryDef {
    std::string kind; // "tree", "rock", "flag"
    Vec2 positionXZ;
    float scale = 1.0f;
};

struct LevelDef {
    std::string id;   // the file's stem
    std::string file; // as named in messages
    std::string name;
    std::vector<TrackPointDef> track;
    std::vector<SecondaryTrackDef> secondaryTracks;
    FinishDef finish;
    LaneLookDef landingLane;
    GroundDef ground;
    std::vector<SceneryDef> scenery;
    TrackMeshSettings mesh;
    bool supportsGliding = true;
    bool useSkybox = true;
    std::string skyboxDay;
    std::string skyboxNight;
    Color clearColor = Color::black();
    bool fogEnabled = true;
};

// ---- utilities (assets/utilities.json) --------------------------------------------------------

// A solid or volume shape of a utility template.
struct ShapeDef {
    std::string shape = "box"; // box, cylinder, sphere
    Vec3 size = Vec3::one();   // box: full size; cylinder: (diameter, height, diameter); sphere: diameter
    Vec3 position;
    Color color = Color::white();
};

enum class UtilityRole { Boost, Slow, Item, CoinRow, Mix, JumpPad, Fan, Collectible };

struct PlacementDef {
    Vec3 defaultOffset;
    Vec2 horizontalOffset;
    Vec2 verticalOffset;
    bool randomizeRotation = false;
    bool raycastGrounding = true;
    bool positioning = true;
    bool childGrounding = false;
    bool flipX = false;
};

struct UtilityTemplateDef {
    std::string name;
    UtilityRole role = UtilityRole::Boost;
    std::string slowType;       // Puddle, Crate, Barrier, Barrel, Cone (slows)
    float footprint = 4.0f;     // world units along the track that the utility covers
    Vec3 volume = Vec3::zero(); // trigger box at the root; zero for none
    float boostStrength = 1.0f;
    float boostDuration = 1.0f;     // seconds
    std::vector<ShapeDef> shapes;   // children
    std::vector<std::string> parts; // mix groups: other templates as children, in order
    std::vector<Vec3> partPositions;
    std::vector<Vec3> coins; // coin rows: local (x, y) of each coin; z is ignored
    PlacementDef placement;
};

struct UtilityKindDef {
    ObjectEnum kind = ObjectEnum::Boosts;
    std::string name;
    int unlockLevel = 0;
    float distribution = 0.0f;
    bool customInstantiate = false;
    bool forceActive = false;
    std::string describe;
    std::string preview;
    Vec3 scalePreview = Vec3::one();
    Vec3 offsetPreview;
    bool useUnlockPopup = false;
    std::vector<std::string> templates;
};

struct PopulationDef {
    int utilityCount = 20;
    float latitude = 0.0f;
    Vec2 percentRemap{0.0f, 1.0f};
    float secondaryTrackSpacing = 60.0f;
    int jumpPadCount = 0;
    float jumpPadTrackPosition = 0.1f;
    float coinSpacing = 3.0f;
    int flyingCoinsSetCount = 0;
    Vec2 collectibeOffset;
    Vec2 collectibeMaxOffset;
};

struct UtilitiesDef {
    PopulationDef population;
    std::vector<UtilityKindDef> kinds;
    std::map<std::string, UtilityTemplateDef> templates;
    std::string jumpPad;
    std::string collectible;
};

// ---- landing pads (assets/landing_pads.json) --------------------------------------------------

struct LandingPadsDef {
    std::map<std::string, std::shared_ptr<LandingPadData>> pads;
    std::vector<std::pair<std::string, std::vector<std::string>>> rows; // authored rows, pads in lane order
    float rowMargin = 1.0f;                                             // gap between pads of a row
    std::vector<LandingPadGroupData> groups;                            // generated rows
};

// ---- level sets (assets/level_sets.json) ------------------------------------------------------

struct LevelSetsDef {
    int stagesPerLevel = 5;
    float landingCircleRadius = 12.0f;
    std::map<std::string, std::vector<std::string>> sets; // set field name -> level ids
    LandingLaneDef landingLane;
};

// Everything the track subsystem reads from assets/, checked and cross-referenced.
struct TrackContent {
    std::map<std::string, LevelDef> levels;
    UtilitiesDef utilities;
    LandingPadsDef landingPads;
    LevelSetsDef levelSets;

    // Built from the definitions above.
    std::shared_ptr<LevelManager> levelManager;
    std::shared_ptr<ObjectUtilityDatas> objectUtilityDatas;
    std::shared_ptr<LandingPadCollectionData> landingPadCollection;
    std::map<std::string, Template> utilityTemplates;

    // Reads assets/levels/*.json, utilities.json, landing_pads.json and level_sets.json.
    static ContentResult<std::shared_ptr<const TrackContent>> load(const std::filesystem::path& assetsDir);

    // The content that buildTrackManagers uses; the app installs it after a successful load.
    static void install(std::shared_ptr<const TrackContent> content);
    static std::shared_ptr<const TrackContent> installed();
};

// Single files, for the loader and its tests. `name` is how messages name the file.
ContentResult<LevelDef> loadLevelDef(const std::filesystem::path& file, const std::string& name);
ContentResult<UtilitiesDef> loadUtilitiesDef(const std::filesystem::path& file, const std::string& name);
ContentResult<LandingPadsDef> loadLandingPadsDef(const std::filesystem::path& file, const std::string& name);
ContentResult<LevelSetsDef> loadLevelSetsDef(const std::filesystem::path& file, const std::string& name);

} // namespace kr
