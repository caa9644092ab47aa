#include "app/HeadlessRunner.h"

#include "app/GameApp.h"

namespace kr {

int HeadlessRunner::run(GameApp& app) {
    while (!app.finished()) {
        app.runFrame(kFrameSeconds);
    }
    return 0;
}

} // namespace kr
