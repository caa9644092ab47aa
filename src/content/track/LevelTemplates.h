#pragma once

#include "content/track/TrackContent.h"
#include "core/PlayableLevel.h"
#include "platform/spline/SplinePoint.h"

#include <memory>
#include <vector>

namespace kr {

// The authored control points of a level's main track, with widths and banking turned into sizes
// and normals.
std::vector<SplinePoint> mainTrackPoints(const LevelDef& level);
// The control points of a secondary track, laid out beside the main track from the branch's
// percents; the last point lies on the main track's centre line, where the branch runs back in.
std::vector<SplinePoint> secondaryTrackPoints(const LevelDef& level, const SecondaryTrackDef& lane);

// The level, its finish and its landing lane as the race scene instantiates them.
PlayableLevel makePlayableLevel(std::shared_ptr<const LevelDef> level, const LandingLaneDef& lane);

} // namespace kr
