#pragma once

#include "core/LevelManager.h"
#include "landing/LandingPadData.h"
#include "platform/core/ContentResult.h"
#include "platform/math/Color.h"
#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"
#include "platform/spline/TrackMeshSettings.h"
#include "track/AIPath.h"
#include "track/ObjectUtilityDatas.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kr {

// ---- levels (assets/levels/*.json) ------------------------------------------------------------

// Every field's valid range is checked when the file is read; a list's length is bounded too.
struct TrackPointDef {
    Vec3 position;       // world units, each axis in [-5000, 5000]
    float width = 14.0f; // world units, [6, 60]
    // Roll toward the inside of a curve, [-45, 45]; positive tilts the right edge down.
    float bankDegrees = 0.0f;
};

// A lane that leaves the main track and runs back into it, laid out relative to the main track.
struct SecondaryTrackDef {
    std::string name;
    float fromPercent = 0.0f; // [0, 1] of the main track, where the branch leaves it
    float toPercent = 0.0f;   // (fromPercent, 1]: where it has run back into it
    bool left = true;         // which side it leaves on
    float spread = 20.0f;     // world units, [1, 200]: widest distance from the main centre line
    float rise = 0.0f;        // world units, [-50, 50]: extra height in the middle of the branch
    float width = 12.0f;      // world units, [6, 60]
    bool hasJunction = true;
    bool openJunction = true;
    std::string jumpTarget; // another secondary track, or empty
};

struct FinishDef {
    float rampLength = 24.0f; // world units, [1, 200]
    float rampHeight = 5.0f;  // world units, [0.1, 50]
    float rampWidth = 16.0f;  // world units, [2, 200]
    Color archColor = Color::fromHex(0xE8E8E8);
};

// Where the landing lane lies, in the frame of the main track's end (+z straight on, +y up). The
// same for every level: the race scene's landing target sits at the lane's centre.
struct LandingLaneDef {
    float gap = 50.0f;    // world units, [1, 1000]: from the track's end to the start of the lane
    float drop = 15.0f;   // world units, [-200, 500]: how far below the track's end the lane lies
    float length = 90.0f; // world units, [1, 1000]: along the lane

    Vec3 centre() const { return {0.0f, -drop, gap + length * 0.5f}; }
};

// How one level's landing lane looks.
struct LaneLookDef {
    float width = 44.0f; // world units, [2, 500]
    Color color = Color::fromHex(0x3C6FB4);
};

struct GroundDef {
    float margin = 80.0f; // world units, [1, 1000]: beyond the track's extent on every side
    float below = 4.0f;   // world units, [0.1, 100]: under the lowest point of the track
    Color color = Color::fromHex(0x5E9E4A);
};

struct SceneryDef {
    std::string kind;   // "tree", "rock", "flag"
    Vec2 positionXZ;    // world units, each in [-5000, 5000]
    float scale = 1.0f; // [0.1, 20]
};

// A side railing beside the main track, kept only in the Railing cohort: it stands beyond the
// track's edge, a thing to look at, not to hit.
struct RailingDef {
    double fromPercent = 0.0; // [0, 1] of the main track
    double toPercent = 1.0;   // (fromPercent, 1]
    bool left = false;
};

struct LevelDef {
    std::string id;   // the file's stem
    std::string file; // as named in messages
    std::string name;
    std::vector<TrackPointDef> track;               // 4 to 256 points, 100 to 20000 world units long
    std::vector<SecondaryTrackDef> secondaryTracks; // at most 8
    FinishDef finish;
    LaneLookDef landingLane;
    GroundDef ground;
    std::vector<SceneryDef> scenery;  // at most 512
    std::vector<RailingDef> railings; // at most 16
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
    Vec3 size = Vec3::one(); // (0, 100] each; box: full size; cylinder: (diameter, height, diameter); sphere:
                             // diameter
    Vec3 position;           // [-100, 100] each
    Color color = Color::white();
};

enum class UtilityRole { Boost, Slow, Item, CoinRow, Mix, JumpPad, Fan, Collectible };

// Offsets are world units, each number in [-100, 100]; a range's minimum is not above its maximum.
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
    std::string slowType;            // Puddle, Crate, Barrier, Barrel, Cone (slows)
    float footprint = 4.0f;          // world units along the track that the utility covers, [0.5, 100]
    Vec3 volume = Vec3::zero();      // trigger box at the root, [0, 100] each; zero for none
    float boostStrength = 1.0f;      // [-10, 10]
    float boostDuration = 1.0f;      // seconds, [0, 10]
    int coinAmount = 10;             // collectibles: coins paid, [0, 1000]
    std::vector<ShapeDef> shapes;    // children, at most 32
    std::vector<std::string> parts;  // mix groups: other templates as children, in order; at most 32
    std::vector<Vec3> partPositions; // [-100, 100] each
    std::vector<Vec3> coins; // coin rows, at most 64: local (x, y) of each coin in [-100, 100]; z is ignored
    PlacementDef placement;
    // The opponents' alternative lines through the utility, at most 8 of at most 8 waypoints each; a
    // waypoint's position is local to the template ([-100, 100] each), its size in [0, 100]. The parts
    // of a mixed group bring none of their own: the group authors the lines through all of them.
    std::vector<AIPath> aiPaths;
};

struct UtilityKindDef {
    ObjectEnum kind = ObjectEnum::Boosts;
    std::string name;
    int unlockLevel = 0; // [0, 1000]
    float distribution =
        0.0f; // [0, 200]: Mix's count of groups; the others' share of the slots, together <= 1
    bool customInstantiate = false;
    bool forceActive = false;
    std::string describe;
    std::string preview;
    Vec3 scalePreview = Vec3::one(); // [0.01, 100] each
    Vec3 offsetPreview;              // [-100, 100] each
    bool useUnlockPopup = false;
    std::vector<std::string> templates; // 1 to 128
};

struct PopulationDef {
    int utilityCount = 20;               // [0, 200]
    float latitude = 0.0f;               // world units, [0, 50]
    Vec2 percentRemap{0.0f, 1.0f};       // [0, 1] each, minimum first
    float secondaryTrackSpacing = 60.0f; // world units, [1, 1000]
    int jumpPadCount = 0;                // [0, 20]
    float jumpPadTrackPosition = 0.1f;   // [0, 1] of the main track
    float coinSpacing = 3.0f;            // world units, [0.5, 50]
    int flyingCoinsSetCount = 0;         // [0, 100]
    Vec2 collectibeOffset;               // world units, [-100, 100] each
    Vec2 collectibeMaxOffset;            // world units, [-100, 100] each

    // The line of collectibles laid at the top of each lane-switch jump.
    int shortcutCollectibleCount = 0;        // [0, 64]
    float shortcutCollectibleSpacing = 4.0f; // world units along the glide line, [0.5, 50]
};

struct UtilitiesDef {
    PopulationDef population;
    std::vector<UtilityKindDef> kinds;                   // at most 16
    std::map<std::string, UtilityTemplateDef> templates; // at most 128
    std::string jumpPad;
    std::string collectible;
};

// ---- landing pads (assets/landing_pads.json) --------------------------------------------------

struct LandingPadsDef {
    // At most 64 pads (multiplier [1, 1000], textSize [0.1, 100], xSize and zSize [0.5, 500] world units),
    // 64 rows and 64 groups (stepMargin [0, 100]) of at most 64 pads each.
    std::map<std::string, std::shared_ptr<LandingPadData>> pads;
    std::vector<std::pair<std::string, std::vector<std::string>>> rows; // authored rows, pads in lane order
    float rowMargin = 1.0f;                  // world units, [0, 100]: gap between pads of a row
    std::vector<LandingPadGroupData> groups; // generated rows
};

// ---- level sets (assets/level_sets.json) ------------------------------------------------------

struct LevelSetsDef {
    int stagesPerLevel = 5;                               // [1, 100]
    float landingCircleRadius = 12.0f;                    // world units, [0.5, 200]
    std::map<std::string, std::vector<std::string>> sets; // set field name -> 1 to 256 level ids
    LandingLaneDef landingLane;
};

// Everything the track subsystem reads from assets/, checked and cross-referenced.
struct ItemSet;

struct TrackContent {
    std::map<std::string, LevelDef> levels;
    UtilitiesDef utilities;
    LandingPadsDef landingPads;
    LevelSetsDef levelSets;
    std::shared_ptr<const ItemSet> items; // what the item boxes give (items.json)

    // Built from the definitions above.
    std::shared_ptr<LevelManager> levelManager;
    std::shared_ptr<ObjectUtilityDatas> objectUtilityDatas;
    std::shared_ptr<LandingPadCollectionData> landingPadCollection;
    std::map<std::string, Template> utilityTemplates;

    // Reads assets/levels/*.json, utilities.json, items.json, landing_pads.json and level_sets.json.
    static ContentResult<std::shared_ptr<const TrackContent>> load(const std::filesystem::path& assetsDir);

    // The content that buildTrackManagers uses; the app installs it after a successful load.
    static void install(std::shared_ptr<const TrackContent> content);
    static std::shared_ptr<const TrackContent> installed();
};

// Single files, for the loader and its tests. `name` is how messages name the file, e.g.
// "assets/levels/meadow.json"; a level's id is the stem of that name. The FromText forms read a file's
// text held in memory.
ContentResult<LevelDef> loadLevelDef(const std::filesystem::path& file, const std::string& name);
ContentResult<UtilitiesDef> loadUtilitiesDef(const std::filesystem::path& file, const std::string& name);
ContentResult<LandingPadsDef> loadLandingPadsDef(const std::filesystem::path& file, const std::string& name);
ContentResult<LevelSetsDef> loadLevelSetsDef(const std::filesystem::path& file, const std::string& name);
ContentResult<LevelDef> levelDefFromText(std::string_view text, const std::string& name);
ContentResult<UtilitiesDef> utilitiesDefFromText(std::string_view text, const std::string& name);
ContentResult<LandingPadsDef> landingPadsDefFromText(std::string_view text, const std::string& name);
ContentResult<LevelSetsDef> levelSetsDefFromText(std::string_view text, const std::string& name);

} // namespace kr
