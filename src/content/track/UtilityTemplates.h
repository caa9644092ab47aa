#pragma once

#include "content/track/TrackContent.h"
#include "platform/scene/Template.h"

#include <map>
#include <string>

namespace kr {

// One template per authored utility (boost pads, obstacles, item boxes, coin rows, mixed groups,
// jump pads, fans, collectibles).
std::map<std::string, Template> makeUtilityTemplates(const UtilitiesDef& utilities);

std::string tagOf(UtilityRole role);

} // namespace kr
