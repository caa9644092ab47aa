/*
 * Turns a level's authored definitions into control points, surface settings and deferred scene
 * builders. The main track's points become a curve, and branches, openings, junctions and railings
 * are all placed along it by percent, from 0 at its start to 1 at its end. makePlayableLevel wraps
 * the three builders in templates, so their scene objects are made only when a template runs.
 * Inside buildLevel the main path comes first, then every branch, then the junctions that refer to
 * them, then ground, scenery and railings. The finish and the landing lane are laid out in a frame
 * whose origin is the main track's end.
 */
#include "content/track/LevelTemplates.h"

#include "content/models/FinishModels.h"
#include "content/models/SceneryStrip.h"
#include "content/models/TrackSurfaceModel.h"
#include "content/track/ContentShapes.h"
#include "core/Level.h"
#include "landing/LandingLane.h"
#include "platform/math/Mathf.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/spline/PathMarker.h"
#include "platform/spline/SplineCurve.h"
#include "platform/spline/SplinePath.h"
#include "platform/spline/TrackMesh.h"
#include "track/FinishJumpTrigger.h"
#include "track/RacingUtilityConstants.h"
#include "track/Railing.h"
#include "track/SplineHelper.h"
#include "track/SurfaceLocator.h"
#include "track/TrackJunction.h"
#include "track/UILaneSwitchNotifier.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>

namespace kr {
namespace {

using content_shapes::Look;

constexpr int kOffTrackLayer = 12;
constexpr float kGroundThickness = 2.0f;
constexpr float kJunctionLength = 24.0f; // world units of main track before the branch's mouth
constexpr float kJunctionHeight = 6.0f;
constexpr float kBranchPointSpacing = 5.0f; // world units between generated branch points
// World units of clear ground a curb or wall needs beyond another track's edge to stand: closer than
// that, a kart crossing from one surface to the other would be jammed against it.
constexpr float kSideClearance = 1.5f;
constexpr float kOpeningPad = 3.0f;       // world units an opening reaches past the touching stretch
constexpr float kOpeningProbeStep = 1.0f; // world units between the branch points that find openings

// The heading at point i runs from the point before it to the point after it, with height dropped
// so that banking turns about a level axis. At either end the missing neighbour is replaced by the
// point itself. Neighbours stacked vertically, or a track of one point, give a zero vector, which
// falls back to Vec3::forward(). The track must not be empty, because size() - 1 would wrap.
Vec3 horizontalTangent(const std::vector<TrackPointDef>& track, size_t i) {
    const Vec3 ahead = track[std::min(i + 1, track.size() - 1)].position;
    const Vec3 behind = track[i == 0 ? 0 : i - 1].position;
    Vec3 t = ahead - behind;
    t.y = 0.0f;
    return t.lengthSquared() > 0.0f ? t.normalized() : Vec3::forward();
}

// Built from the same points that the MainTrack object gets, so a percent on this curve means the
// same place on the visible track. Each call builds the curve anew, so code that samples it
// repeatedly should keep the result.
SplineCurve mainCurve(const LevelDef& level) {
    SplineCurve curve;
    curve.build(mainTrackPoints(level), false);
    return curve;
}

void addPath(SceneObject& object, std::vector<SplinePoint> points, const TrackMeshSettings& settings) {
    object.addComponent<SplinePath>().setPoints(std::move(points));
    TrackMesh& mesh = object.addComponent<TrackMesh>();
    mesh.settings = settings;
    attachTrackMeshRenderer(object, mesh);
}

// A box of off-track ground under the level's whole extent: whatever leaves the track lands on it.
void addGround(SceneObject& root, const LevelDef& level, const LandingLaneDef& lane) {
    // The bounds start inverted, so the first included point sets both corners.
    Vec3 lo(std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
            std::numeric_limits<float>::max());
    Vec3 hi = lo * -1.0f;
    const auto include = [&](const Vec3& p) {
        lo = Vec3::min(lo, p);
        hi = Vec3::max(hi, p);
    };
    // Only centre-line points go into the bounds. The width of the tracks is not counted, so the
    // ground's margin has to cover it.
    for (const TrackPointDef& point : level.track) {
        include(point.position);
    }
    for (const SecondaryTrackDef& branch : level.secondaryTracks) {
        for (const SplinePoint& point : secondaryTrackPoints(level, branch)) {
            include(point.position);
        }
    }
    // The landing lane lies beyond the end of the track, straight on.
    const SplineCurve curve = mainCurve(level);
    const PathSample end = curve.evaluate(1.0);
    // Flattened so that a track ending on a slope still has its lane measured horizontally from
    // the end.
    const Vec3 flatForward = Vec3(end.forward.x, 0.0f, end.forward.z).normalized();
    // With the default gap of 50, length of 90 and drop of 15, this point lies 140 units past the
    // track's end and 15 below it.
    const Vec3 laneFar = end.position + flatForward * (lane.gap + lane.length) + Vec3::up() * -lane.drop;
    include(laneFar);

    // Because the lane's far end is in the bounds, the ground also stays under a lane that hangs
    // below the track. With a flat track at y = 0, a drop of 15 and below = 4, the top is at -19.
    const float top = lo.y - level.ground.below;
    const Vec3 size(hi.x - lo.x + 2.0f * level.ground.margin, kGroundThickness,
                    hi.z - lo.z + 2.0f * level.ground.margin);
    SceneObject& ground = root.scene().createObject("OffTrackGround", &root.node());
    ground.setTag("OutOfBounds");
    ground.setLayer(kOffTrackLayer);
    // The node is the centre of the box, so it sits half the thickness under the wanted top face.
    ground.node().setLocalPosition(
        Vec3((lo.x + hi.x) * 0.5f, top - kGroundThickness * 0.5f, (lo.z + hi.z) * 0.5f));
    content_shapes::addSolidBox(ground, size);
    // Drawn as a finely divided plane on the box's top face, so fog and light fall smoothly across it.
    SceneObject& face = root.scene().createObject("GroundTop", &ground.node());
    face.node().setLocalPosition(Vec3(0.0f, kGroundThickness * 0.5f + 0.01f, 0.0f));
    buildGroundLook(face, size.x, size.z, level.ground.color);
}

// The branch object must already carry its SplinePath, since both the junction and the lane-switch
// marker refer to it. jumpTarget may be null, for a branch that names no jump.
void addJunction(SceneObject& root, SceneObject& branchObject, const SecondaryTrackDef& def,
                 const SplineCurve& main, float mainWidth, SplinePath* jumpTarget) {
    // The trigger is centred on its node, so the node goes half a junction length before the
    // branch's start and the box ends there. On a 1000-unit track with fromPercent 0.2, the mouth
    // is 0.2 - 12 / 1000 = 0.188. The clamp keeps a branch near the start of the track from asking
    // for a negative percent.
    const double mouth = std::max(0.0, def.fromPercent - 0.5 * kJunctionLength / main.length());
    const PathSample at = main.evaluate(mouth);
    SceneObject& junction = root.scene().createObject("Junction " + def.name, &root.node());
    junction.setTag(def.openJunction ? "OpenJunction" : "ClosedJunction");
    junction.node().setPositionAndRotation(at.position, at.rotation);
    // Two units wider than the track on each side, and raised by half its height so that it stands
    // on the surface instead of being sunk halfway into it.
    junction
        .addComponent<BoxCollider>(Vec3(mainWidth + 4.0f, kJunctionHeight, kJunctionLength),
                                   Vec3(0.0f, kJunctionHeight * 0.5f, 0.0f))
        .setTrigger(true);
    TrackJunction& component = junction.addComponent<TrackJunction>();
    component.junctionTargetTrack = Ref<SplinePath>(branchObject.getComponent<SplinePath>());
    component.openJunction = def.openJunction;
    component.leftTurn = def.left;
    component.jumpTarget = Ref<SplinePath>(jumpTarget);

    // The lane-switch arrow lights a little before the mouth, from the branch's start.
    SceneObject& notifier = root.scene().createObject("UINotifier", &junction.node());
    notifier.addComponent<SphereCollider>(RacingUtilityConstants::junctionUITriggerRadius).setTrigger(true);
    PathMarker& marker = notifier.addComponent<PathMarker>();
    marker.path = Ref<SplinePath>(branchObject.getComponent<SplinePath>());
    marker.percent = 0.0;
    notifier.addComponent<UILaneSwitchNotifier>().trackJunction = Ref<TrackJunction>(&component);
}

// Props are created at the height dropFrom, which has to be above the track, and their holder's
// locator is set to relocate on start. The authored y of positionXZ is the world z.
void addScenery(SceneObject& root, const LevelDef& level, float dropFrom) {
    if (level.scenery.empty()) {
        return;
    }
    SceneObject& holder = root.scene().createObject("Scenery", &root.node());
    SurfaceLocator& locator = holder.addComponent<SurfaceLocator>();
    locator.relocateOnStart = true;
    // These looks are built once, at the first call that has scenery, and are then shared by every
    // prop of every level. Differences in size therefore belong in the node's scale, not in the
    // look.
    static const Look trunk = content_shapes::boxLook(Vec3(0.8f, 3.0f, 0.8f), Color::fromHex(0x7A5230));
    static const Look crown =
        content_shapes::lookFor(ShapeDef{"sphere", Vec3(4, 4, 4), {}, Color::fromHex(0x2F7D32)});
    static const Look rock =
        content_shapes::lookFor(ShapeDef{"sphere", Vec3(3, 2, 3), {}, Color::fromHex(0x8C8C8C)});
    static const Look pole = content_shapes::boxLook(Vec3(0.3f, 6.0f, 0.3f), Color::fromHex(0xDDDDDD));
    static const Look flag = content_shapes::boxLook(Vec3(2.0f, 1.2f, 0.1f), Color::fromHex(0xD93A3A));
    for (size_t i = 0; i < level.scenery.size(); ++i) {
        const SceneryDef& prop = level.scenery[i];
        // The index keeps the names apart, as in "tree0" and "rock1".
        SceneObject& object = root.scene().createObject(prop.kind + std::to_string(i), &holder.node());
        object.node().setLocalPosition(Vec3(prop.positionXZ.x, dropFrom, prop.positionXZ.y));
        object.node().setLocalScale(Vec3::one() * prop.scale);
        // Offsets are measured from the prop's foot. The trunk covers 0 to 3, and the crown, 4
        // across and centred at 4.5, starts at 2.5 so that the two overlap.
        if (prop.kind == "tree") {
            content_shapes::addVisual(object, "Trunk", trunk, Vec3(0, 1.5f, 0));
            content_shapes::addVisual(object, "Crown", crown, Vec3(0, 4.5f, 0));
        } else if (prop.kind == "rock") {
            // The rock is 2 high and centred at 0.6, so its lowest 0.4 is below the foot and it
            // looks bedded in the ground.
            content_shapes::addVisual(object, "Rock", rock, Vec3(0, 0.6f, 0));
        } else {
            // Any kind other than "tree" or "rock" is drawn as a flag, so a new kind needs its own
            // branch above this one.
            content_shapes::addVisual(object, "Pole", pole, Vec3(0, 3.0f, 0));
            content_shapes::addVisual(object, "Flag", flag, Vec3(1.0f, 5.3f, 0));
        }
    }
}

float sideWidth(const TrackMeshSettings& settings);

// Posts and a rail along the main track, a little beyond the edge and its curb or wall. Every
// railing removes itself at its first frame outside the Railing cohort.
void addRailings(SceneObject& root, const LevelDef& level, const SplineCurve& main) {
    constexpr float kPostSpacing = 8.0f; // world units along the track
    constexpr float kClearance = 1.2f;   // world units beyond the side
    constexpr float kPostHeight = 1.1f;
    static const Look post =
        content_shapes::boxLook(Vec3(0.25f, kPostHeight, 0.25f), Color::fromHex(0xB0B4BA));
    static const Look rail = content_shapes::boxLook(Vec3(0.12f, 0.18f, 1.0f), Color::fromHex(0xD9DCE0));
    const float side = sideWidth(level.mesh);
    for (size_t i = 0; i < level.railings.size(); ++i) {
        const RailingDef& def = level.railings[i];
        SceneObject& railing = root.scene().createObject("Railing" + std::to_string(i), &root.node());
        railing.addComponent<Railing>();
        const double span = (def.toPercent - def.fromPercent) * main.length();
        // Rounding down means that posts stand at least 8 units apart, unless the whole span is
        // shorter. A span of 100 gives 12 + 1 = 13 posts, about 8.33 apart. The minimum of two
        // keeps the division by posts - 1 valid and guarantees one rail.
        const int posts = std::max(2, static_cast<int>(span / kPostSpacing) + 1);
        Vec3 previous;
        for (int k = 0; k < posts; ++k) {
            const double percent = def.fromPercent + (def.toPercent - def.fromPercent) * k / (posts - 1);
            const PathSample at = main.evaluate(percent);
            // Measured from the centre line with the track's width at this very point, so the
            // railing follows a track that widens. A width of 14 without curbs or walls puts the
            // posts 7 + 0 + 1.2 = 8.2 units out.
            const float lateral = (at.size * 0.5f + side + kClearance) * (def.left ? -1.0f : 1.0f);
            const Vec3 foot = at.position + at.right * lateral;
            content_shapes::addVisual(railing, "Post", post, foot + Vec3::up() * (kPostHeight * 0.5f));
            // Each rail joins this post to the one before it, so the first post adds none.
            if (k > 0) {
                const Vec3 along = foot - previous;
                SceneObject& part = content_shapes::addVisual(
                    railing, "Rail", rail, (foot + previous) * 0.5f + Vec3::up() * kPostHeight);
                // The rail is one unit long on z. Turning z along the gap and scaling it by the
                // gap's length makes it reach from post to post, also on slopes.
                part.node().setLocalRotation(Quat::lookRotation(along.normalized(), Vec3::up()));
                part.node().setLocalScale(Vec3(1.0f, 1.0f, along.length())); // one shared unit rail
            }
            previous = foot;
        }
    }
}

// The common start for the main track and the branches. Clearing the openings leaves only those
// that branchOpenings finds.
TrackMeshSettings baseSettings(const LevelDef& level) {
    TrackMeshSettings settings = level.mesh;
    settings.widthFactor = 1.0f; // point sizes are the authored widths
    settings.openings.clear();
    return settings;
}

float sideWidth(const TrackMeshSettings& settings) {
    switch (settings.sides) {
    case TrackSides::Curbs:
        return settings.curbWidth;
    case TrackSides::Walls:
        return settings.wallWidth;
    case TrackSides::None:
        break;
    }
    return 0.0f;
}

// Where a branch touches the main track, which stretches of the main track's edge on the branch's
// side and of the branch's two edges have to stay open. Found by walking the branch and measuring it
// against the main track, so any authored spread, width or bank gives the right openings.
struct BranchOpenings {
    std::vector<TrackSideOpening> main;
    std::vector<TrackSideOpening> branch;
};

// Walks the branch from start to end and keeps two runs of consecutive touching probes, one for
// each edge of the branch. A run grows while its edge is too close and becomes an opening once the
// edge is clear. A track without curbs or walls needs no openings and returns early.
BranchOpenings branchOpenings(const LevelDef& level, const SecondaryTrackDef& lane) {
    BranchOpenings result;
    const TrackMeshSettings settings = baseSettings(level);
    if (settings.sides == TrackSides::None) {
        return result;
    }
    const SplineCurve main = mainCurve(level);
    SplineCurve branch;
    branch.build(secondaryTrackPoints(level, lane), false);
    // Both lengths are divisors further down, so a curve without length ends the search here.
    if (main.length() <= 0.0 || branch.length() <= 0.0) {
        return result;
    }
    // Multiplying by this sign makes a positive lateral mean "toward the branch's side", so one
    // set of comparisons serves left and right branches.
    const float side = lane.left ? -1.0f : 1.0f;
    const float wall = sideWidth(settings);
    // Rounding up keeps the probes at most one unit apart: a branch of 100.4 units gets 102
    // probes, about 0.99 apart. At least two are needed because q divides by probes - 1.
    const int probes = std::max(2, static_cast<int>(std::ceil(branch.length() / kOpeningProbeStep)) + 1);

    // One run of touching probes at a time: the main percents it spans and the branch percents.
    struct Run {
        double mainFrom = 1.0, mainTo = 0.0, branchFrom = 1.0, branchTo = 0.0;
        bool active = false;
    };
    Run inner; // the branch's inner edge is too close to the main track for either side to stand
    Run outer; // the branch's outer edge still lies on (or next to) the main track
    // Does nothing for an inactive run, so it can be called at every clear probe and again after
    // the loop. mainToo is set only for the inner run, because the outer edge of the branch never
    // calls for a gap in the main track's side.
    const auto close = [&](Run& run, bool mainToo, bool branchLeft) {
        if (!run.active) {
            return;
        }
        // The padding is in world units while openings are in percents, so each track divides by
        // its own length: 3 units on a 1000-unit track are 0.003. The padded ends are not clamped,
        // so an opening at the branch's start begins below 0.
        const double mainPad = kOpeningPad / main.length();
        const double branchPad = kOpeningPad / branch.length();
        if (mainToo) {
            result.main.push_back({run.mainFrom - mainPad, run.mainTo + mainPad, lane.left});
        }
        result.branch.push_back({run.branchFrom - branchPad, run.branchTo + branchPad, branchLeft});
        // Resetting lets a later stretch start a new opening, as when a branch leaves the main
        // track and touches it again at its end.
        run = Run{};
    };
    const auto extend = [](Run& run, double mainPercent, double branchPercent) {
        run.active = true;
        run.mainFrom = std::min(run.mainFrom, mainPercent);
        run.mainTo = std::max(run.mainTo, mainPercent);
        run.branchFrom = std::min(run.branchFrom, branchPercent);
        run.branchTo = std::max(run.branchTo, branchPercent);
    };
    for (int i = 0; i < probes; ++i) {
        const double q = static_cast<double>(i) / (probes - 1);
        const PathSample at = branch.evaluate(q);
        const PathSample onMain = main.project(at.position);
        // The offset from the nearest point of the main track, taken along that point's own right
        // axis, so a banked surface is measured in its own plane.
        const float lateral = side * Vec3::dot(at.position - onMain.position, onMain.right);
        const float mainHalf = onMain.size * 0.5f;
        const float branchHalf = at.size * 0.5f;
        // The space between the facing edges, negative while the surfaces overlap. With widths of
        // 14 and 12, a lateral of 16 leaves 16 - 6 - 7 = 3.
        const float gap = lateral - branchHalf - mainHalf;
        // The space must hold a side of both tracks, hence twice the width, plus the clearance.
        // With curbs 1 wide the limit is 3.5, so a gap of 3 stays open and a gap of 4 gets its
        // curbs.
        if (gap < 2.0f * wall + kSideClearance) {
            extend(inner, onMain.percent, q);
        } else {
            // The edge facing the main track is on the opposite hand to the branch itself: a
            // branch on the left has its inner edge on its right.
            close(inner, true, !lane.left);
        }
        if (lateral + branchHalf < mainHalf + wall + kSideClearance) {
            extend(outer, onMain.percent, q);
        } else {
            close(outer, false, lane.left);
        }
    }
    // A generated branch ends on the main centre line, so the last probe normally still touches
    // and its runs are still active. Without these calls the openings at the merge would be lost.
    close(inner, true, !lane.left);
    close(outer, false, lane.left);
    return result;
}

// The main path has to exist before the branches, because each branch's SplineHelper takes it as
// its parent.
void buildLevel(SceneObject& root, const LevelDef& level, const LandingLaneDef& lane) {
    Level& component = root.addComponent<Level>();

    SceneObject& main = root.scene().createObject("MainTrack", &root.node());
    addPath(main, mainTrackPoints(level), mainTrackSettings(level));
    component.trackSpline = Ref<SplinePath>(main.getComponent<SplinePath>());

    const SplineCurve curve = mainCurve(level);
    float maxY = -std::numeric_limits<float>::max();
    for (const TrackPointDef& point : level.track) {
        maxY = std::max(maxY, point.position.y);
    }
    // Keyed by name for the jump lookups, so branch names must be unique and a non-empty
    // jumpTarget must be one of them; at() throws otherwise.
    std::map<std::string, SceneObject*> branches;
    for (const SecondaryTrackDef& def : level.secondaryTracks) {
        SceneObject& branch = root.scene().createObject("Lane " + def.name, &root.node());
        addPath(branch, secondaryTrackPoints(level, def), secondaryTrackSettings(level, def));
        branch.addComponent<SplineHelper>().parentSpline = component.trackSpline;
        branches[def.name] = &branch;
    }
    // Junctions after every branch exists: a jump may land on a branch authored later.
    for (const SecondaryTrackDef& def : level.secondaryTracks) {
        if (!def.hasJunction) {
            continue;
        }
        SplinePath* jumpTarget =
            def.jumpTarget.empty() ? nullptr : branches.at(def.jumpTarget)->getComponent<SplinePath>();
        addJunction(root, *branches.at(def.name), def, curve, curve.evaluate(def.fromPercent).size,
                    jumpTarget);
    }
    addGround(root, level, lane);
    addScenery(root, level, maxY + 40.0f);
    addRailings(root, level, curve);
    buildSceneryStrip(root, *main.getComponent<SplinePath>(), 1.0f);
}

void buildFinish(SceneObject& root, const FinishDef& finish) {
    // The ramp rises from the end of the track; the finish-jump volume waits at its lip.
    const float slope = std::atan2(finish.rampHeight, finish.rampLength) * mathf::kRadToDeg;
    const float rampRun =
        std::sqrt(finish.rampLength * finish.rampLength + finish.rampHeight * finish.rampHeight);
    constexpr float kRampThickness = 0.6f;
    SceneObject& ramp = root.scene().createObject("FinishRamp", &root.node());
    ramp.setLayer(TrackMesh::kTrackLayer);
    // The centre is at half height and half length, lowered by half the thickness: y = 2.5 - 0.3 =
    // 2.2 and z = 12 for the default ramp.
    ramp.node().setLocalPosition(
        Vec3(0.0f, finish.rampHeight * 0.5f - kRampThickness * 0.5f, finish.rampLength * 0.5f));
    ramp.node().setLocalEulerAngles(Vec3(-slope, 0.0f, 0.0f));
    const Vec3 rampSize(finish.rampWidth, kRampThickness, rampRun);
    content_shapes::addSolidBox(ramp, rampSize);
    // The model's deck follows the collider's top face: y = height x z / length.
    finish_models::buildFinishRamp(root, finish.rampLength, finish.rampHeight, finish.rampWidth);

    SceneObject& jump = root.scene().createObject("FinishJump", &root.node());
    jump.setTag("FinishJump");
    // One unit before the lip, at the lip's height, so a kart meets the volume while still on the
    // ramp.
    jump.node().setLocalPosition(Vec3(0.0f, finish.rampHeight, finish.rampLength - 1.0f));
    content_shapes::addStandingTrigger(jump, Vec3(finish.rampWidth + 2.0f, 6.0f, 2.0f));
    jump.addComponent<FinishJumpTrigger>();

    finish_models::buildFinishArch(root, finish.rampWidth, finish.archColor);
}

void buildLane(SceneObject& root, const LandingLaneDef& lane, const LaneLookDef& look) {
    LandingLane& component = root.addComponent<LandingLane>();
    constexpr float kSurfaceThickness = 1.0f;
    SceneObject& surface = root.scene().createObject("LaneSurface", &root.node());
    surface.setTag("Landing");
    // Lowered by half the thickness so that the top face, not the centre, lies at -drop. The path
    // and the pads below use that same height and must move with it.
    surface.node().setLocalPosition(
        Vec3(0.0f, -lane.drop - kSurfaceThickness * 0.5f, lane.gap + lane.length * 0.5f));
    const Vec3 size(look.width, kSurfaceThickness, lane.length);
    content_shapes::addSolidBox(surface, size);
    content_shapes::addVisual(surface, "LaneLook", content_shapes::boxLook(size, look.color), Vec3());

    SceneObject& strip = root.scene().createObject("PadStrip", &root.node());
    // Runs from the near end of the lane to the far end, so percent 0 is the end closest to the
    // track.
    std::vector<SplinePoint> points = {
        SplinePoint{Vec3(0.0f, -lane.drop, lane.gap), 1.0f, Vec3::up()},
        SplinePoint{Vec3(0.0f, -lane.drop, lane.gap + lane.length), 1.0f, Vec3::up()}};
    strip.addComponent<SplinePath>().setPoints(std::move(points));
    component.m_PadSpline = Ref<SplinePath>(strip.getComponent<SplinePath>());

    SceneObject& pads = root.scene().createObject("LandingPads", &root.node());
    // Placing the parent at the start of the lane lets the pads' z be counted from there and not
    // from the track's end.
    pads.node().setLocalPosition(Vec3(0.0f, -lane.drop, lane.gap));
    component.landingPadParent = Ref<SceneObject>(&pads);

    SceneObject& target = root.scene().createObject("LandingTarget", &root.node());
    target.node().setLocalPosition(lane.centre());
    component.landingTarget = Ref<SceneObject>(&target);
}

} // namespace

std::vector<SplinePoint> mainTrackPoints(const LevelDef& level) {
    std::vector<SplinePoint> points;
    for (size_t i = 0; i < level.track.size(); ++i) {
        const TrackPointDef& def = level.track[i];
        const Vec3 forward = horizontalTangent(level.track, i);
        const Vec3 right = Vec3::cross(Vec3::up(), forward);
        const float bank = def.bankDegrees * mathf::kDegToRad;
        // Up and right are perpendicular unit vectors, so the normal keeps unit length. A bank of
        // 30 degrees gives 0.87 up and 0.5 right: the surface leans to the right and its right
        // edge sinks.
        points.push_back(
            SplinePoint{def.position, def.width, Vec3::up() * std::cos(bank) + right * std::sin(bank)});
    }
    return points;
}

std::vector<SplinePoint> secondaryTrackPoints(const LevelDef& level, const SecondaryTrackDef& lane) {
    const SplineCurve main = mainCurve(level);
    const double span = static_cast<double>(lane.toPercent - lane.fromPercent);
    // A span of 0.25 on a 1010-unit track is 252.5 units, which gives 50 + 1 = 51 points. The
    // minimum of six keeps the bow of a very short branch smooth.
    const int count = std::max(6, static_cast<int>(span * main.length() / kBranchPointSpacing) + 1);
    const float side = lane.left ? -1.0f : 1.0f;
    std::vector<SplinePoint> points;
    for (int i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(count - 1);
        const PathSample at = main.evaluate(lane.fromPercent + span * t);
        // Leaves from and runs back onto the centre line, bowing out to its spread in between. While
        // it still touches the main track it lies in the main track's (banked) plane, so a kart
        // crossing between the two meets no step; only once clear of it does it go flat and rise.
        const float lateral = lane.spread * std::sin(mathf::kPi * t);
        // The centre distance at which the edges of the two surfaces meet: 13 for widths of 14 and
        // 12.
        const float touching = (at.size + lane.width) * 0.5f;
        const float inPlane = std::min(lateral, touching);
        // Goes from 0 where the edges part to 1 at the full spread. With a spread of 20 and
        // touching at 13, a lateral of 16.5 gives 0.5. A branch that never gets clear stays at 0,
        // which also avoids dividing by zero, and so its rise has no effect.
        const float clear = lane.spread > touching ? (lateral - inPlane) / (lane.spread - touching) : 0.0f;
        // A smoothstep, level at both ends, so the climb starts and stops without a kink. Half
        // clear gives half the rise.
        const float lift = lane.rise * clear * clear * (3.0f - 2.0f * clear);
        const Vec3 flatRight = Vec3(at.right.x, 0.0f, at.right.z).normalized();
        const Vec3 position =
            at.position + (at.right * inPlane + flatRight * (lateral - inPlane)) * side + Vec3::up() * lift;
        // The normal is the main track's at the same percent along the whole branch, so the
        // surfaces share a tilt where they touch.
        points.push_back(SplinePoint{position, lane.width, at.up});
    }
    return points;
}

TrackMeshSettings mainTrackSettings(const LevelDef& level) {
    TrackMeshSettings settings = baseSettings(level);
    for (const SecondaryTrackDef& lane : level.secondaryTracks) {
        // Each branch is compared with the main track alone. Openings of different branches are
        // simply appended and may overlap.
        const BranchOpenings openings = branchOpenings(level, lane);
        settings.openings.insert(settings.openings.end(), openings.main.begin(), openings.main.end());
    }
    return settings;
}

TrackMeshSettings secondaryTrackSettings(const LevelDef& level, const SecondaryTrackDef& lane) {
    TrackMeshSettings settings = baseSettings(level);
    settings.openings = branchOpenings(level, lane).branch;
    return settings;
}

// The builders capture the shared level and a copy of the lane, so the templates stay usable after
// the caller lets go of both. level must not be null: its name is read at once.
PlayableLevel makePlayableLevel(std::shared_ptr<const LevelDef> level, const LandingLaneDef& lane) {
    PlayableLevel playable;
    playable.level = Template{"Level " + level->name,
                              [level, lane](SceneObject& root) { buildLevel(root, *level, lane); }};
    playable.finish =
        Template{"Finish " + level->name, [level](SceneObject& root) { buildFinish(root, level->finish); }};
    playable.finishLane = Template{"LandingLane " + level->name, [level, lane](SceneObject& root) {
                                       buildLane(root, lane, level->landingLane);
                                   }};
    playable.supportsGliding = level->supportsGliding;
    playable.useSkybox = level->useSkybox;
    playable.skyboxDay = level->skyboxDay;
    playable.skyboxNight = level->skyboxNight;
    playable.clearColor = level->clearColor;
    playable.fogEnabled = level->fogEnabled;
    return playable;
}

} // namespace kr
