#pragma once

#include "core/ManagerInterface.h"

namespace kr {

class SceneNode;

// Where the level hangs its finish pieces: nodes that the track population owns and places at the
// end of the track. The level only asks; it may not name the population.
class IFinishParents : public ManagerInterface<IFinishParents> {
public:
    virtual ~IFinishParents() = default;

    virtual SceneNode* finishVisualsParentNode() const = 0;
    virtual SceneNode* landingLaneParentNode() const = 0;
};

} // namespace kr
