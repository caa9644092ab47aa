/*
 * Writes the counts of a finished track population as text, remembering which controller it last
 * described so that repeated polling stays quiet.
 */
#include "content/track/TrackReport.h"

#include "core/LevelController.h"
#include "track/RacingUtilityController.h"

namespace kr {

bool TrackReport::poll(std::ostream& out) {
    RacingUtilityController* population = RacingUtilityController::Instance();
    // The null test must come first, because the tests after it use the pointer. A different
    // controller passes the last one and is reported afresh.
    if (population == nullptr || !population->populated() || reported_.get() == population) {
        return false;
    }
    reported_ = Ref<RacingUtilityController>(population);
    out << "level: index=" << LevelController::activeLevelIndex
        << " utilities=" << population->placedUtilities().size() << '\n';
    for (const ObjectEnum kind : UtilityObject::kAllKinds) {
        out << "utility: " << UtilityObject::name(kind) << '=' << population->placedCount(kind) << '\n';
    }
    out.flush();
    return true;
}

} // namespace kr
