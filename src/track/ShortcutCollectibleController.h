#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Template.h"

namespace kr {

class IShortcutJumper;

// Lays a line of collectibles along the path the player's kart is about to glide at the top of a
// lane-switch jump toward another track; past the point where the line reaches that track's start,
// the collectibles follow the track, at the glide line's height. No per-frame work, no state.
class ShortcutCollectibleController : public Component {
public:
    Template collectibleTemplate;
    int collectibleCount = 0;
    float collectibleSpacing = 0.0f; // world units along the glide line

    void onBegin() override;
    // Lays out one line for the player's current jump; nothing when its junction has no jump target.
    void SpawnCollectibles();
    void SpawnCollectibles(const IShortcutJumper& jumper);

private:
    static IShortcutJumper* findPlayer();
};

} // namespace kr
