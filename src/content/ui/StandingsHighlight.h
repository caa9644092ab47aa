#pragma once

#include "platform/math/Color.h"
#include "platform/scene/Component.h"

#include <vector>

namespace kr {

class UiRect;
struct UiImage;

// Lights the player's own row of the standings when the results open, so the player finds
// themselves at a glance among names they did not choose. The row is the player's rank among the
// karts still racing, as the standings list them; a player out of the race has no row to light.
class StandingsHighlight : public Component {
public:
    UiRect* results = nullptr;  // the results screen: the rows are lit as it opens
    std::vector<UiImage*> rows; // the rows' backgrounds, top row first
    Color rowColor;             // an ordinary row
    Color playerColor;          // the player's row

    void onFrame() override;
    // Lights the player's row now and the others not; -1 lights none.
    void light(int playerRow);

private:
    bool shown_ = false;
};

} // namespace kr
