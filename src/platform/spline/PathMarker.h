#pragma once

#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace kr {

class SplinePath;

// Keeps its object at a percent of a path, facing along it. It places itself when it is created and
// whenever rebuildImmediate() is called, never on its own in between: the game turns some markers
// after placing them (the finish keeps only its yaw) and that must stick.
class PathMarker : public Component {
public:
    Ref<SplinePath> path;
    double percent = 0.0;
    // In the path's frame at the percent: x along right, y along up, z along forward.
    Vec3 offset;
    // Off: only the position follows the path and the object keeps its rotation.
    bool alignToPath = true;

    void onCreate() override { rebuildImmediate(); }
    // Places the object now. Without a path it stays where it is.
    void rebuildImmediate();
};

} // namespace kr
