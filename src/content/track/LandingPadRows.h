#pragma once

#include "content/track/TrackContent.h"
#include "platform/scene/Template.h"

#include <string>
#include <vector>

namespace kr {

// The authored landing-pad rows (each pad carries its own multiplier), centred on a lane of
// `laneLength` along the pad parent's z axis.
std::vector<Template> makeLandingPadRows(const LandingPadsDef& pads, float laneLength);
// The pad template of generated rows: a plane of the base size that generation scales to each pad.
Template makeGeneratedPadTemplate();
// The words on a pad: its authored text, else "x" and its multiplier.
std::string landingPadLabel(const LandingPadData& data);

} // namespace kr
