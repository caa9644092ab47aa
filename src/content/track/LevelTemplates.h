#pragma once

#include "content/track/TrackContent.h"
#include "core/PlayableLevel.h"
#include "platform/spline/SplinePoint.h"
#include "platform/spline/TrackMeshSettings.h"

#include <memory>
#include <vector>

namespace kr {

// The authored control points of a level's main track, with widths and banking turned into sizes
// and normals.
std::vector<SplinePoint> mainTrackPoints(const LevelDef& level);
// The control points of a secondary track, laid out from the branch's percents: its first and last
// points lie on the main track's centre line, where the branch leaves and runs back in.
std::vector<SplinePoint> secondaryTrackPoints(const LevelDef& level, const SecondaryTrackDef& lane);

// The surface settings of the main track and of a secondary track, with their curbs or walls left
// open wherever the two tracks touch, so karts can drive from one onto the other.
TrackMeshSettings mainTrackSettings(const LevelDef& level);
TrackMeshSettings secondaryTrackSettings(const LevelDef& level, const SecondaryTrackDef& lane);

// The level, its finish and its landing lane as the race scene instantiates them.
PlayableLevel makePlayableLevel(std::shared_ptr<const LevelDef> level, const LandingLaneDef& lane);

} // namespace kr
