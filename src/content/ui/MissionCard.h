#pragma once

namespace kr {

class UiRect;
struct ScreenContext;

// The mission card: the active mission's title and goal, its progress bar and numbers, and once
// the goal is reached the reward and the Claim button. One panel for every screen: under the name
// field before the race (the settings card opens over it), low on the screen during the race
// (where the road is already behind the kart), and over the results when a mission waits to be
// claimed.
class MissionCard {
public:
    static UiRect& build(UiRect& canvas, ScreenContext& context);

    static constexpr float kWidth = 860.0f;
    static constexpr float kHeight = 250.0f;
};

} // namespace kr
