#pragma once

#include "platform/render/Image.h"
#include "platform/render/RenderFrame.h"

namespace kr {

// The seam between the scene side of rendering and a graphics API.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    // Draws the frame and returns the number of draw calls it issued.
    virtual int draw(const RenderFrame& frame) = 0;
    // Clears to the colour when there is no camera; returns the draw calls (0).
    virtual void clear(int width, int height, Color color) = 0;
    // The last drawn frame, top row first.
    virtual Image readPixels(int width, int height) = 0;
};

} // namespace kr
