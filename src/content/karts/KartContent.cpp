/*
 * Turns the karts and difficulty JSON into one KartContent, checking the numbers as they are read.
 * load and fromText differ in where the text comes from and meet in read, which hands each section
 * to its own helper and asks finish for an error once a document has been gone through. The glide,
 * knockOut, catchup and crown sections may be left out and then keep their structs' defaults.
 * install puts a result in a process-wide slot, and installed hands it out from there.
 */
#include "content/karts/KartContent.h"

#include "platform/core/ContentReader.h"

#include <fstream>
#include <iterator>

namespace kr {
namespace {

// The slot behind install and installed. It is created on first use, starts null, and is returned
// by reference so that install can assign to it.
std::shared_ptr<const KartContent>& installedContent() {
    static std::shared_ptr<const KartContent> content;
    return content;
}

constexpr size_t kMaxCurveKeys = 64;
// Applies to all the numbers of a key, so it bounds times and tangents as well as values.
constexpr ContentRange kCurveNumber{-1000.0, 1000.0};
constexpr size_t kMaxDifficulties = 32;
// Units per second: slower than the minimum, a kart does not reach the end of an authored track
// within the race's time limit.
constexpr ContentRange kCruiseSpeed{15.0, 200.0};

// A curve is written as its keys: [time, value] or [time, value, inTangent, outTangent], in time order.
Curve readCurve(const ContentReader& parent, std::string_view field) {
    // Keys are taken in file order and each is compared with the one accepted before it, so the
    // list is already sorted when it reaches Curve.
    std::vector<CurveKey> keys;
    for (const ContentReader& key : parent.array(field, kMaxCurveKeys)) {
        const std::vector<float> numbers = key.as<std::vector<float>>(kCurveNumber);
        // The length is settled before anything is indexed: from here on numbers[0] and numbers[1]
        // exist, and the two tangents are touched only when the size is 4.
        if (numbers.size() != 2 && numbers.size() != 4) {
            key.fail("", "a key is [time, value] or [time, value, inTangent, outTangent]");
            return {};
        }
        // Times must rise strictly: after a key at 0.5, another at 0.5 fails just as one at 0.4
        // does. The first key has nothing to be compared with and may have a negative time.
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

// Reads a minimum into x and a maximum into y. Equal ends are accepted and pin the value: [25, 25]
// passes, [30, 25] fails. The pair is returned even after a failure, so it is the finish call in
// read that keeps a bad range out of the result.
Vec2 readRange(const ContentReader& reader, std::string_view field, ContentRange valid) {
    const Vec2 range = reader.get<Vec2>(field, valid);
    if (range.x > range.y) {
        reader.fail(field, "the minimum is larger than the maximum");
    }
    return range;
}

float readProbability(const ContentReader& reader, std::string_view field) {
    // No range is passed, because the valid values are not one interval: -0.5 lies between -1 and
    // 0 and still has to be refused below. A missing field counts as 0. The exact comparison works
    // since a float holds -1 without rounding.
    const float p = reader.get<float>(field, 0.0f);
    // -1 is the authored "never"; anything else is a chance.
    if (p != -1.0f && (p < 0.0f || p > 1.0f)) {
        reader.fail(field, "must be -1 (never) or between 0 and 1");
    }
    return p;
}

// Shared by the player and the opponents, so both obey the same limits. Only the two frictions
// have a fallback, the default of KartBodyTuning.
KartBodyTuning readBody(const ContentReader& reader) {
    KartBodyTuning body;
    body.colliderSize = reader.get<Vec3>("colliderSize", {0.5, 20.0});
    body.mass = reader.get<float>("mass", {0.1, 100.0});
    body.color = reader.get<Color>("color");
    body.visualsOffset = reader.get<Vec3>("visualsOffset", {-10.0, 10.0});
    body.drivingFriction = reader.get<float>("drivingFriction", body.drivingFriction, {0.0, 10.0});
    body.restingFriction = reader.get<float>("restingFriction", body.restingFriction, {0.0, 10.0});
    return body;
}

// No field has a fallback, and the curves go through the two-argument readCurve, so each needs at
// least one key. The durations start at 0.01 and cannot be zero, while gliderOpenDelay can.
CartTuning readCart(const ContentReader& reader) {
    CartTuning cart;
    cart.rotationSmoothing = reader.get<float>("rotationSmoothing", {0.0, 100.0});
    cart.boostStrength = reader.get<float>("boostStrength", {0.0, 200.0});
    cart.boostDuration = reader.get<float>("boostDuration", {0.01, 30.0});
    cart.boost = readCurve(reader, "boost");
    cart.feverBoost = readCurve(reader, "feverBoost");
    cart.cartFlip = readCurve(reader, "cartFlip");
    cart.stunVelocity = readCurve(reader, "stunVelocity");
    cart.rocketImpactDuration = reader.get<float>("rocketImpactDuration", {0.01, 30.0});
    cart.gliderToggleScale = readCurve(reader, "gliderToggleScale");
    cart.gliderToggleDuration = reader.get<float>("gliderToggleDuration", {0.01, 10.0});
    cart.gliderOpenDelay = reader.get<float>("gliderOpenDelay", {0.0, 10.0});
    cart.landingDuration = reader.get<float>("landingDuration", {0.01, 10.0});
    return cart;
}

PlayerTuning readPlayer(const ContentReader& reader) {
    PlayerTuning player;
    player.body = readBody(reader.object("body"));
    // Limited as a cruise speed despite its name: 14 fails and 15 passes.
    player.acceleration = reader.get<float>("acceleration", kCruiseSpeed);
    player.startDistance = reader.get<float>("startDistance", {0.0, 1000.0});
    player.steeringStrength = reader.get<float>("steeringStrength", {0.01, 1000.0});
    player.steeringAmount = reader.get<float>("steeringAmount", {0.01, 100.0});
    player.steeringPositionClamp = reader.get<float>("steeringPositionClamp", {0.1, 50.0});
    player.steeringTurnStrength = reader.get<float>("steeringTurnStrength", {0.0, 90.0});
    player.steeringSwitchStrength = reader.get<float>("steeringSwitchStrength", {0.0, 10.0});
    player.accelerationEnginePitchMultiplier =
        reader.get<float>("accelerationEnginePitchMultiplier", {-10.0, 10.0});
    player.accelerationEnginePitchOffset = reader.get<float>("accelerationEnginePitchOffset", {-10.0, 10.0});
    player.accelerationEnginePitchSmoothing =
        reader.get<float>("accelerationEnginePitchSmoothing", {0.0, 100.0});
    player.engineVolume = reader.get<float>("engineVolume", {0.0, 1.0});
    player.thrusterVolume = reader.get<float>("thrusterVolume", {0.0, 1.0});
    player.tiltStrength = reader.get<float>("tiltStrength", {0.01, 100.0});
    player.actorTiltSmoothing = reader.get<float>("actorTiltSmoothing", {0.0, 100.0});
    return player;
}

OpponentTuning readOpponent(const ContentReader& reader) {
    OpponentTuning opponent;
    opponent.body = readBody(reader.object("body"));
    opponent.startAdvantage = readRange(reader, "startAdvantage", {0.0, 1.0});
    // The player has a single speed, an opponent a span of them: [18, 24] passes, while [24, 18]
    // is refused by readRange.
    opponent.acceleration = readRange(reader, "acceleration", kCruiseSpeed);
    // Wider, an opponent steers off the edge of the narrower authored tracks and never finishes.
    opponent.steeringClamp = reader.get<float>("steeringClamp", {0.0, 10.0});
    opponent.steeringStrength = reader.get<float>("steeringStrength", {0.0, 100.0});
    opponent.steeringMultiplier = reader.get<float>("steeringMultiplier", {0.0, 100.0});
    opponent.steeringVolatility = readRange(reader, "steeringVolatility", {0.0, 10.0});
    opponent.waypointSteeringStrength = reader.get<float>("waypointSteeringStrength", {0.0, 100.0});
    return opponent;
}

// The fallback is for an absent field only. One that is present but empty or malformed still fails
// in the two-argument readCurve.
Curve readCurve(const ContentReader& parent, std::string_view field, const Curve& fallback) {
    return parent.has(field) ? readCurve(parent, field) : fallback;
}

// Starts from the defaults of GlideTuning and passes each one back as its own fallback, so a file
// can override one field and leave the others alone. With only glideJumpDuration given, as 0.8,
// just that field changes.
GlideTuning readGlide(const ContentReader& reader) {
    GlideTuning glide;
    // Also bounds the gravity fields, which are therefore written as 0 or more, whereas
    // defaultGravity in the roster is 0 or less.
    constexpr ContentRange kSpeed{0.0, 200.0};
    glide.glidingStrength = reader.get<float>("glidingStrength", glide.glidingStrength, {0.0, 1000.0});
    glide.glidingSmoothing = reader.get<float>("glidingSmoothing", glide.glidingSmoothing, {0.0, 100.0});
    glide.glidingTilt = reader.get<float>("glidingTilt", glide.glidingTilt, {-10.0, 10.0});
    glide.glidingTurnStrength =
        reader.get<float>("glidingTurnStrength", glide.glidingTurnStrength, {-10.0, 10.0});
    glide.glidingJumpAccelerationMultiplier =
        readCurve(reader, "glidingJumpAccelerationMultiplier", glide.glidingJumpAccelerationMultiplier);
    glide.glidingGravity = reader.get<float>("glidingGravity", glide.glidingGravity, kSpeed);
    glide.glidingDefaultVelocity =
        reader.get<float>("glidingDefaultVelocity", glide.glidingDefaultVelocity, kSpeed);
    glide.glideJump = readCurve(reader, "glideJump", glide.glideJump);
    glide.glideJumpDuration = reader.get<float>("glideJumpDuration", glide.glideJumpDuration, {0.01, 10.0});
    glide.glideJumpHeightMultiplier =
        reader.get<float>("glideJumpHeightMultiplier", glide.glideJumpHeightMultiplier, {0.01, 200.0});
    glide.glidingFallingGravity =
        reader.get<float>("glidingFallingGravity", glide.glidingFallingGravity, kSpeed);
    glide.glidingBoostVertical = readCurve(reader, "glidingBoostVertical", glide.glidingBoostVertical);
    glide.glidingBoostVerticalMultiplier =
        reader.get<float>("glidingBoostVerticalMultiplier", glide.glidingBoostVerticalMultiplier, kSpeed);
    glide.flyingAcceleration = reader.get<float>("flyingAcceleration", glide.flyingAcceleration, kSpeed);
    glide.glidingFinishGravity =
        reader.get<float>("glidingFinishGravity", glide.glidingFinishGravity, kSpeed);
    return glide;
}

KnockOutTuning readKnockOut(const ContentReader& reader) {
    KnockOutTuning k;
    k.killHorizontalSpeed = reader.get<float>("killHorizontalSpeed", k.killHorizontalSpeed, {0.0, 50.0});
    k.feverModeDuration = reader.get<float>("feverModeDuration", k.feverModeDuration, {0.1, 30.0});
    k.feverModeSpeedMltpl = reader.get<float>("feverModeSpeedMltpl", k.feverModeSpeedMltpl, {0.0, 10.0});
    k.killBounceStrength = reader.get<float>("killBounceStrength", k.killBounceStrength, {0.0, 200.0});
    k.killBounceDirection = reader.get<Vec3>("killBounceDirection", k.killBounceDirection, {-100.0, 100.0});
    k.killBounceDuration = reader.get<float>("killBounceDuration", k.killBounceDuration, {0.01, 10.0});
    k.killBounceVelocitySlopeStart =
        reader.get<Vec3>("killBounceVelocitySlopeStart", k.killBounceVelocitySlopeStart, {-10.0, 10.0});
    k.killBounceVelocitySlopeEnd =
        reader.get<Vec3>("killBounceVelocitySlopeEnd", k.killBounceVelocitySlopeEnd, {-10.0, 10.0});
    // Optional as a whole and also field by field. `g` refers into `k`, so the values read land in
    // the result without being copied back.
    if (reader.has("growth")) {
        const ContentReader growth = reader.object("growth");
        FeverKillData& g = k.growth;
        g.killCount = growth.get<int>("killCount", g.killCount, {1.0, 100.0});
        g.killScaleFactor = growth.get<float>("killScaleFactor", g.killScaleFactor, {-10.0, 10.0});
        g.killFeverScaleFactor =
            growth.get<float>("killFeverScaleFactor", g.killFeverScaleFactor, {-10.0, 10.0});
        g.killFeverKickForceFactor =
            growth.get<float>("killFeverKickForceFactor", g.killFeverKickForceFactor, {0.0, 10.0});
        g.killKickForceFactor = growth.get<float>("killKickForceFactor", g.killKickForceFactor, {0.0, 10.0});
    }
    return k;
}

CatchupTuning readCatchup(const ContentReader& reader) {
    CatchupTuning c;
    // Limited to 0 to 1, so the -1 that a difficulty record accepts under the same field name
    // fails here.
    c.randomCatchupProbability =
        reader.get<float>("randomCatchupProbability", c.randomCatchupProbability, {0.0, 1.0});
    c.catchupDelay = reader.get<float>("catchupDelay", c.catchupDelay, {0.0, 30.0});
    c.catchupMaxTrackPercentRemaining =
        reader.get<float>("catchupMaxTrackPercentRemaining", c.catchupMaxTrackPercentRemaining, {0.0, 1.0});
    c.catchupCheatJumpPlayerPercentOffset = reader.get<float>(
        "catchupCheatJumpPlayerPercentOffset", c.catchupCheatJumpPlayerPercentOffset, {0.0, 1.0});
    c.catchupAccelerationMultiplier =
        reader.get<float>("catchupAccelerationMultiplier", c.catchupAccelerationMultiplier, {0.0, 10.0});
    // readRange takes no fallback, so this test is what preserves the default pair when the field
    // is absent.
    if (reader.has("catchupLeadMaxLead")) {
        c.catchupLeadMaxLead = readRange(reader, "catchupLeadMaxLead", {0.0, 1000.0});
    }
    c.proximityRadius = reader.get<float>("proximityRadius", c.proximityRadius, {0.1, 100.0});
    return c;
}

CrownTuning readCrown(const ContentReader& reader) {
    CrownTuning c;
    c.offset = reader.get<Vec3>("offset", c.offset, {-10.0, 10.0});
    c.defaultHeightOffset = reader.get<float>("defaultHeightOffset", c.defaultHeightOffset, {0.0, 10.0});
    c.playerHeightOffset = reader.get<float>("playerHeightOffset", c.playerHeightOffset, {0.0, 10.0});
    c.playerScaleMultiplier =
        reader.get<float>("playerScaleMultiplier", c.playerScaleMultiplier, {0.1, 10.0});
    // The sign is free, which allows rotation in either direction; reassignDuration below may be 0
    // but not negative.
    c.rotationSpeed = reader.get<float>("rotationSpeed", c.rotationSpeed, {-1000.0, 1000.0});
    c.reassignDuration = reader.get<float>("reassignDuration", c.reassignDuration, {0.0, 10.0});
    c.reassignScale = readCurve(reader, "reassignScale", c.reassignScale);
    return c;
}

// A roster with 0 opponents is valid. gridSize is not read from the file: it keeps the value
// RosterTuning starts with unless a caller sets it, as HeadlessRace::load does.
RosterTuning readRoster(const ContentReader& reader) {
    RosterTuning roster;
    roster.opponentCount = reader.get<int>("opponentCount", {0.0, 32.0});
    roster.defaultGravity = reader.get<float>("defaultGravity", {-200.0, 0.0});
    return roster;
}

// Every setting has a fallback: false for the flags, 0 for the probabilities, 15 for the targeting
// distance. A flag and its probability are read independently, so targetFans as false with a
// probability of 0.8 is accepted and both are stored.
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
    d.waypointMinTargetingDistance = reader.get("waypointMinTargetingDistance", 15.0f, {0.1, 1000.0});
    reader.ignore("name");
    return d;
}

} // namespace

ContentResult<KartContent> KartContent::load(const std::filesystem::path& assetsDir) {
    ContentResult<KartContent> result = read(
        ContentReader::openFile(assetsDir / "karts.json", ContentReader::assetName("karts.json")),
        ContentReader::openFile(assetsDir / "difficulty.json", ContentReader::assetName("difficulty.json")));
    // The names are opened only after both JSON documents have passed, so a JSON error is reported
    // ahead of a missing name list.
    if (!result) {
        return result;
    }
    std::ifstream names(assetsDir / "driver_names.txt", std::ios::binary);
    if (!names) {
        return ContentError{ContentReader::assetName("driver_names.txt"), "", "cannot read the file"};
    }
    // Copies the file byte for byte, line endings included; istream_iterator would skip the white
    // space. An empty file is accepted and leaves driverNames empty.
    result.value().driverNames.assign(std::istreambuf_iterator<char>(names),
                                      std::istreambuf_iterator<char>());
    return result;
}

// Applies the same checks as load to text in memory, under the same asset names. driverNames stays
// at its default, since no text is passed for it.
ContentResult<KartContent> KartContent::fromText(std::string_view kartsText,
                                                 std::string_view difficultyText) {
    return read(ContentReader::fromText(kartsText, ContentReader::assetName("karts.json")),
                ContentReader::fromText(difficultyText, ContentReader::assetName("difficulty.json")));
}

// Goes through the karts document completely, finish included, before it touches the difficulty
// one, so when both are wrong the karts error is returned. The helpers report failures through the
// reader and still hand back a value; each finish call must therefore come after the last read of
// its document.
ContentResult<KartContent> KartContent::read(const ContentReader& karts, const ContentReader& difficulty) {
    KartContent content;
    {
        const ContentReader& root = karts;
        content.cart = readCart(root.object("cart"));
        content.player = readPlayer(root.object("player"));
        content.opponent = readOpponent(root.object("opponent"));
        if (root.has("glide")) {
            content.glide = readGlide(root.object("glide"));
        }
        if (root.has("knockOut")) {
            content.knockOut = readKnockOut(root.object("knockOut"));
        }
        if (root.has("catchup")) {
            content.catchup = readCatchup(root.object("catchup"));
        }
        if (root.has("crown")) {
            content.crown = readCrown(root.object("crown"));
        }
        content.roster = readRoster(root.object("roster"));
        if (auto error = root.finish()) {
            return *error;
        }
    }
    const ContentReader& root = difficulty;
    const std::vector<ContentReader> records = root.array("difficulties", kMaxDifficulties);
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

// Affects later calls of installed only. Whoever already holds the previous pointer keeps that
// content alive and goes on seeing its values.
void KartContent::install(std::shared_ptr<const KartContent> content) {
    installedContent() = std::move(content);
}

// Null until install has been given some content. The returned pointer shares ownership, so it
// stays valid across a later install.
std::shared_ptr<const KartContent> KartContent::installed() {
    return installedContent();
}

} // namespace kr
