/*
 * Measures a branch against the track it joins, so that a position on the branch can be given as a
 * percent of that track.
 */
#include "track/SplineHelper.h"

#include "platform/scene/SceneObject.h"
#include "platform/spline/SplinePath.h"
#include "track/RacingUtilityController.h"

namespace kr {

void SplineHelper::onCreate() {
    spline_ = Ref<SplinePath>(object().getComponent<SplinePath>());
    RacingUtilityController* population = RacingUtilityController::Instance();
    if (population != nullptr && spline_) {
        population->RegisterSecondaryTrack(*spline_);
    }
}

void SplineHelper::onBegin() {
    SplinePath* own = spline_.get();
    SplinePath* parent = parentSpline.get();
    if (own == nullptr || parent == nullptr || own->pointCount() == 0) {
        return;
    }
    splineLength_ = own->length(0.0, 1.0);
    parentSplineLength = parent->length(0.0, 1.0);
    // The branch's last point is taken as the joint, so the spline must be authored running toward
    // its parent.
    const Vec3 joint = own->pointPosition(own->pointCount() - 1);
    parentSplineConnectionPercent = static_cast<float>(parent->project(joint, 0.0, 1.0).percent);
}

float SplineHelper::GetPercentTotal(const Vec3& position) const {
    const SplinePath* own = spline_.get();
    if (own == nullptr || parentSplineLength <= 0.0f) {
        return parentSplineConnectionPercent;
    }
    const float p = static_cast<float>(own->project(position, 0.0, 1.0).percent);
    // With the joint at 0.6, a branch of 200 units, a parent of 1000 and p at 0.25, 150 units
    // remain, which is 0.15 of the parent, giving 0.45.
    return parentSplineConnectionPercent - (splineLength_ - splineLength_ * p) / parentSplineLength;
}

} // namespace kr
