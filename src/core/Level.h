#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace kr {

class SplinePath;

// At the root of a level's content: names the level's main track.
class Level : public Component {
public:
    Ref<SplinePath> trackSpline;
};

} // namespace kr
