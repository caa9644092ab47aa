#pragma once

#include "platform/math/Vec3.h"
#include "platform/scene/Template.h"
#include "track/ObjectEnum.h"
#include "track/ObjectGroupScriptable.h"

#include <memory>
#include <string>

namespace kr {

// How one utility kind takes part in population and how its unlock is announced.
struct ObjectData {
    std::string name;
    ObjectEnum objectLinked = ObjectEnum::Boosts;
    std::shared_ptr<const ObjectGroupScriptable> objectGroup;
    int UnlockLevel = 0;              // stage counter from which the kind races
    float utilityDistribution = 0.0f; // Mix: a count; other kinds: a share of the slots left after Mix
    bool customInstantiate = false;   // laid out by a routine of its own (coin rows)
    bool forceActive = false;
    std::string describe;
    Template previewTemplate;
    Vec3 scalePreview = Vec3::one();
    Vec3 offsetPreview;
    bool useUnlockPopup = false;
};

} // namespace kr
