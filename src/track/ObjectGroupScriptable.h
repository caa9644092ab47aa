#pragma once

#include "platform/scene/Template.h"

#include <vector>

namespace kr {

// The templates of one utility kind (several boost pads, several obstacles, ...).
struct ObjectGroupScriptable {
    std::vector<Template> templates;
};

} // namespace kr
