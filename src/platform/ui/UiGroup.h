#pragma once

namespace kr {

// Fades a whole UI subtree and decides whether it takes pointer input.
struct UiGroup {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

} // namespace kr
