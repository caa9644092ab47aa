/*
 * Looks up the lane's references on each call: without a pad parent callers get null, and without
 * a pad path the length is 0.
 */
#include "landing/LandingLane.h"

#include "platform/scene/SceneObject.h"
#include "platform/spline/SplinePath.h"

namespace kr {

SceneNode* LandingLane::LandingPadParent() const {
    SceneObject* parent = landingPadParent.get();
    return parent != nullptr ? &parent->node() : nullptr;
}

float LandingLane::GetPadSplineLength() const {
    const SplinePath* path = m_PadSpline.get();
    return path != nullptr ? path->length(0.0, 1.0) : 0.0f;
}

} // namespace kr
