#pragma once

#include <cstdint>

namespace kr {

// What the last rendered frame cost.
struct RenderStats {
    int drawCalls = 0;        // every draw command sent to the GPU, the sky included
    int overlayDrawCalls = 0; // of those, the screen-space UI's
    int64_t triangles = 0;
    int meshRenderers = 0;    // mesh renderers drawn (after culling)
    int culled = 0;           // mesh renderers (or pieces of a large one) outside the view
    int tooSmall = 0;         // mesh renderers (or pieces) too far away to cover a pixel
    int dynamicDrawables = 0; // billboards, particle effects, trails and labels with something to draw
    int skipped = 0;          // renderers with a missing or broken mesh
    uint64_t frame = 0;       // frames rendered so far
};

} // namespace kr
