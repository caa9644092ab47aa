#include "content/karts/KartContent.h"

#include "platform/core/ContentReader.h"

#include <cmath>
#include <utility>

namespace kr {
namespace {

std::shared_ptr<const KartContent>& installedContent() {
    static std::shared_ptr<const KartContent> content;
    return content;
}

// A curve is written as its keys: [time, value] or [time, value, inTangent, outTangent], in time order.
Curve readCurve(const ContentReader& parent, std::string_view field) {
    std::vector<CurveKey> keys;
    for (const ContentReader& key : parent.array(field)) {
        const std::vector<float> numbers = key.as<std::vector<float>>();
        if (numbers.size() != 2 && numbers.size() != 4) {
            key.fail("", "a key is [time, value] or [time, value, inTangent, outTangent]");
            return {};
        }
        if (!keys.empty() && numbers[0] <= keys.back().time) {
            key.fail("", "key times must increase");
            return {};
        }
        CurveKey k;
        k.time = numbers[0];
        k.value = numbers[1];
        if (numbers.size() == 4) {
            k.inTangent = numbers[2];
            k.outTangent = numbers[3];
        }
        keys.push_back(k);
    }
    if (keys.empty()) {
        parent.fail(field, "a curve needs at least one key");
    }
    return Curve(std::move(keys));
}

float readPositive(const ContentReader& reader, std::string_view field) {
    const float value = reader.get<float>(field);
    if (!(value > 0.0f) || !std::isfinite(value)) {
        reader.fail(field, "must be a positive number");
    }
    return value;
}

float readNonNegative(const ContentReader& reader, std::string_view field) {
    const float value = reader.get<float>(field);
    if (!(value >= 0.0f) || !std::isfinite(value)) {
        reader.fail(field, "must be a number of at least 0");
    }
    return value;
}

Vec2 readRange(const ContentReader& reader, std::string_view field) {
    const Vec2 range = reader.get<Vec2>(field);
    if (range.x > range.y) {
        reader.fail(field, "the minimum is larger than the maximum");
    }
    return range;
}

float readProbability(const ContentReader& reader, std::string_view field) {
    const float p = reader.get<float>(field, 0.0f);
    // -1 is the authored "never"; anything else is a chance.
    if (p != -1.0f && (p < 0.0f || p > 1.0f)) {
        reader.fail(field, "must be -1 (never) or between 0 and 1");
    }
    return p;
}

KartBodyTuning readBody(const ContentReader& reader) {
    KartBodyTuning body;
    body.colliderSize = reader.get<Vec3>("colliderSize");
    if (!(body.colliderSize.x > 0.0f && body.colliderSize.y > 0.0f && body.colliderSize.z > 0.0f)) {
        reader.fail("colliderSize", "every side must be positive");
    }
    body.mass = readPositive(reader, "mass");
    body.color = reader.get<Color>("color");
    body.visualsOffset = reader.get<Vec3>("visualsOffset");
    body.drivingFriction = reader.get<float>("drivingFriction", body.drivingFriction);
    body.restingFriction = reader.get<float>("restingFriction", body.restingFriction);
    for (const auto& [field, value] : {std::pair{"drivingFriction", body.drivingFriction},
                                       std::pair{"restingFriction", body.restingFriction}}) {
        if (!(value >= 0.0f) || !std::isfinite(value)) {
            reader.fail(field, "must be a number of at least 0");
        }
    }
    return body;
}

CartTuning readCart(const ContentReader& reader) {
    CartTuning cart;
    cart.rotationSmoothing = readNonNegative(reader, "rotationSmoothing");
    cart.boostStrength = reader.get<float>("boostStrength");
    cart.boostDuration = readPositive(reader, "boostDuration");
    cart.boost = readCurve(reader, "boost");
    cart.feverBoost = readCurve(reader, "feverBoost");
    cart.cartFlip = readCurve(reader, "cartFlip");
    cart.stunVelocity = readCurve(reader, "stunVelocity");
    cart.rocketImpactDuration = readPositive(reader, "rocketImpactDuration");
    cart.gliderToggleScale = readCurve(reader, "gliderToggleScale");
    cart.gliderToggleDuration = readPositive(reader, "gliderToggleDuration");
    cart.gliderOpenDelay = readNonNegative(reader, "gliderOpenDelay");
    cart.landingDuration = readPositive(reader, "landingDuration");
    return cart;
}

PlayerTuning readPlayer(const ContentReader& reader) {
    PlayerTuning player;
    player.body = readBody(reader.object("body"));
    player.acceleration = readPositive(reader, "acceleration");
    player.startDistance = readNonNegative(reader, "startDistance");
    player.steeringStrength = readPositive(reader, "steeringStrength");
    player.steeringAmount = readPositive(reader, "steeringAmount");
    player.steeringPositionClamp = readPositive(reader, "steeringPositionClamp");
    player.steeringTurnStrength = readNonNegative(reader, "steeringTurnStrength");
    player.steeringSwitchStrength = readNonNegative(reader, "steeringSwitchStrength");
    player.accelerationEnginePitchMultiplier = reader.get<float>("accelerationEnginePitchMultiplier");
    player.accelerationEnginePitchOffset = reader.get<float>("accelerationEnginePitchOffset");
    player.accelerationEnginePitchSmoothing = readNonNegative(reader, "accelerationEnginePitchSmoothing");
    return player;
}

OpponentTuning readOpponent(const ContentReader& reader) {
    OpponentTuning opponent;
    opponent.body = readBody(reader.object("body"));
    opponent.startAdvantage = readRange(reader, "startAdvantage");
    if (opponent.startAdvantage.x < 0.0f || opponent.startAdvantage.y > 1.0f) {
        reader.fail("startAdvantage", "percents lie between 0 and 1");
    }
    opponent.acceleration = readRange(reader, "acceleration");
    if (!(opponent.acceleration.x > 0.0f)) {
        reader.fail("acceleration", "cruise speeds must be positive");
    }
    opponent.steeringClamp = readNonNegative(reader, "steeringClamp");
    opponent.steeringStrength = readNonNegative(reader, "steeringStrength");
    opponent.steeringMultiplier = readNonNegative(reader, "steeringMultiplier");
    opponent.steeringVolatility = readRange(reader, "steeringVolatility");
    opponent.waypointSteeringStrength = readNonNegative(reader, "waypointSteeringStrength");
    return opponent;
}

RosterTuning readRoster(const ContentReader& reader) {
    RosterTuning roster;
    roster.opponentCount = reader.get<int>("opponentCount");
    if (roster.opponentCount < 0 || roster.opponentCount > 32) {
        reader.fail("opponentCount", "must be between 0 and 32");
    }
    roster.defaultGravity = reader.get<float>("defaultGravity");
    return roster;
}

AIDifficulty readDifficulty(const ContentReader& reader) {
    AIDifficulty d;
    d.avoidObstalces = reader.get("avoidObstalces", false);
    d.avoidObstaclesProbability = readProbability(reader, "avoidObstaclesProbability");
    d.targetBoosts = reader.get("targetBoosts", false);
    d.targetBoostsProbability = readProbability(reader, "targetBoostsProbability");
    d.targetItems = reader.get("targetItems", false);
    d.targetItemsProbability = readProbability(reader, "targetItemsProbability");
    d.targetFans = reader.get("targetFans", false);
    d.targetFansProbability = readProbability(reader, "targetFansProbability");
    d.takeShortcuts = reader.get("takeShortcuts", false);
    d.takeShortcutsProbability = readProbability(reader, "takeShortcutsProbability");
    d.randomCatchupProbability = readProbability(reader, "randomCatchupProbability");
    d.waypointMinTargetingDistance = reader.get("waypointMinTargetingDistance", 15.0f);
    if (!(d.waypointMinTargetingDistance > 0.0f)) {
        reader.fail("waypointMinTargetingDistance", "must be positive");
    }
    reader.ignore("name");
    return d;
}

} // namespace

ContentResult<KartContent> KartContent::load(const std::filesystem::path& assetsDir) {
    return loadFiles(assetsDir / "karts.json", assetsDir / "difficulty.json");
}

ContentResult<KartContent> KartContent::loadFiles(const std::filesystem::path& kartsFile,
                                                  const std::filesystem::path& difficultyFile) {
    KartContent content;
    {
        const ContentReader root = ContentReader::openFile(kartsFile);
        content.cart = readCart(root.object("cart"));
        content.player = readPlayer(root.object("player"));
        content.opponent = readOpponent(root.object("opponent"));
        content.roster = readRoster(root.object("roster"));
        if (auto error = root.finish()) {
            return *error;
        }
    }
    const ContentReader root = ContentReader::openFile(difficultyFile);
    const std::vector<ContentReader> records = root.array("difficulties");
    for (const ContentReader& record : records) {
        content.difficulties.push_back(std::make_shared<const AIDifficulty>(readDifficulty(record)));
    }
    if (records.empty()) {
        root.fail("difficulties", "at least one record is needed");
    }
    if (auto error = root.finish()) {
        return *error;
    }
    return content;
}

void KartContent::install(std::shared_ptr<const KartContent> content) {
    installedContent() = std::move(content);
}

std::shared_ptr<const KartContent> KartContent::installed() {
    return installedContent();
}

} // namespace kr
