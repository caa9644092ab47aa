#pragma once

#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace kr {

class SplinePath;

// Sits on a secondary track (a lane-switch branch or a shortcut). It registers the track for
// population and puts a kart on the branch on the same progress scale as karts on the track the
// branch runs back into.
class SplineHelper : public Component {
public:
    Ref<SplinePath> parentSpline; // authored: the track this branch joins

    void onCreate() override;
    void onBegin() override;

    // The percent of parentSpline that `position` on the branch corresponds to: the joining percent
    // minus the branch distance still ahead, as a share of the parent's length. Valid after onBegin.
    float GetPercentTotal(const Vec3& position) const;

    SplinePath* spline() const { return spline_.get(); }
    float splineLength() const { return splineLength_; }
    float parentSplineLength = 0.0f;
    float parentSplineConnectionPercent = 0.0f;

private:
    Ref<SplinePath> spline_;
    float splineLength_ = 0.0f;
};

} // namespace kr
