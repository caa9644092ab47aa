#pragma once

#include "platform/window/GlApi.h"

#include <string>

namespace kr {

struct WindowSettings {
    std::string title = "Kart Race";
    int width = 540; // window units; the drawable may have more pixels on high-DPI screens
    int height = 960;
    bool resizable = true;
    bool highDpi = true;
    bool vsync = true;
    bool hidden = false; // for tests and screenshots
    GlApi api = GlApi::Desktop;
};

} // namespace kr
