#pragma once

#include "content/track/TrackContent.h"
#include "platform/scene/Template.h"

#include <map>
#include <string>

namespace kr {

// One template per authored utility (boost pads, obstacles, item boxes, coin rows, mixed groups,
// jump pads, fans, collectibles). Without `items` the item boxes are scenery.
std::map<std::string, Template> makeUtilityTemplates(const UtilitiesDef& utilities,
                                                     std::shared_ptr<const ItemSet> items = nullptr);

std::string tagOf(UtilityRole role);

} // namespace kr
