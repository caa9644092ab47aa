#include "content/ui/LevelTitle.h"

#include "core/GameState.h"
#include "core/LevelController.h"
#include "platform/ui/TextLabel.h"

#include <algorithm>
#include <string>

namespace kr {

void LevelTitle::onBegin() {
    const LevelController* levels = LevelController::Instance();
    const int perLevel = std::max(levels != nullptr ? levels->stagesPerLevel : 1, 1);
    const int counter = std::max(GameState::level, 0);
    // The same numbers as the results' level bar: the level in progress and the race within it.
    if (level != nullptr) {
        level->text = "LEVEL " + std::to_string(counter / perLevel + 1);
    }
    if (stage != nullptr) {
        stage->text = "RACE " + std::to_string(counter % perLevel + 1) + " OF " + std::to_string(perLevel);
    }
}

} // namespace kr
