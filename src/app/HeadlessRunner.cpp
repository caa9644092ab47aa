#include "app/HeadlessRunner.h"

#include "app/GameApp.h"
#include "content/track/TrackReport.h"

#include <iostream>

namespace kr {

int HeadlessRunner::run(GameApp& app) {
    TrackReport trackReport;
    while (!app.finished()) {
        app.runFrame(kFrameSeconds);
        trackReport.poll(std::cout);
    }
    return 0;
}

} // namespace kr
