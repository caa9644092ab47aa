#pragma once

#include "platform/core/CallbackList.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/spline/TrackMeshData.h"
#include "platform/spline/TrackMeshSettings.h"

namespace kr {

class SplinePath;

// Generates the driving surface along a path and makes it solid: the mesh goes to a MeshCollider on
// this object, which is put on the "Track" layer that placement rays and landing checks look for.
//
// It builds at onCreate and announces the same surface once more after its first frame. Track objects
// placed by the race's set-up subscribe to onMeshBuilt while that first frame runs (after the onCreate
// build), and each of them must hear of a finished surface at least once to put itself on it. The
// second notice does not build again: the mesh and its collider are the most expensive part of
// loading a race.
class TrackMesh : public Component {
public:
    static constexpr int kTrackLayer = 10;

    TrackMeshSettings settings;
    // None: the SplinePath on this object or on its nearest ancestor that has one.
    Ref<SplinePath> path;
    bool buildOnCreate = true;
    bool announceAfterFirstFrame = true;
    // Invoked after every build, once the collider holds the new surface, and once after the first
    // frame for the subscribers that came late.
    CallbackList<> onMeshBuilt;

    void onCreate() override;
    void onAfterFrame() override;
    void onDestroyed() override { onMeshBuilt.clear(); }

    // Builds now. False (logged, nothing changed, no notice) without a path or with bad settings.
    bool build();
    // The last build, in this object's local space.
    const MeshData& mesh() const { return mesh_; }

private:
    SplinePath* resolvePath();

    MeshData mesh_;
    bool firstFrameDone_ = false;
    bool built_ = false;
};

} // namespace kr
