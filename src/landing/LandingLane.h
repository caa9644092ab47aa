#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace kr {

class SceneNode;
class SceneObject;
class SplinePath;

// The strip after the finish ramp that the gliding karts come down on.
class LandingLane : public Component {
public:
    Ref<SceneObject> landingPadParent; // pads go under this object
    Ref<SplinePath> m_PadSpline;       // the pad strip, along the lane
    Ref<SceneObject> landingTarget;    // centre of the landing area, for authoring checks

    SceneNode* LandingPadParent() const;
    float GetPadSplineLength() const;
};

} // namespace kr
