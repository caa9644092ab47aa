#pragma once

#include "platform/scene/Component.h"

namespace kr {

class TextLabel;

// The pre-game screen's title: the level and the race within it, from the stage counter that the
// game state reads at its own start (it begins before this, being created first).
class LevelTitle : public Component {
public:
    TextLabel* level = nullptr; // "LEVEL 3"
    TextLabel* stage = nullptr; // "RACE 2 OF 5"

    void onBegin() override;
};

} // namespace kr
