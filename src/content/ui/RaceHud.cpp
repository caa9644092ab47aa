#include "content/ui/RaceHud.h"

#include "content/ui/CanvasFit.h"
#include "content/ui/HudTemplates.h"
#include "content/ui/InGameScreen.h"
#include "content/ui/MissionCard.h"
#include "content/ui/PostGameScreen.h"
#include "content/ui/PreGameScreen.h"
#include "content/ui/RevivePanel.h"
#include "content/ui/ScreenContext.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/ui/UiCanvasHost.h"
#include "presentation/UserInterfaceController.h"

namespace kr {
namespace {

void authorTuning(UserInterfaceController& ui, const HudTuning& tuning) {
    ui.countdownTransition = tuning.countdownTransition;
    ui.statsBopScale = tuning.statsBopScale;
    ui.statsBopDuration = tuning.statsBopDurationSeconds;
    ui.powerupDisplayScale = tuning.powerupDisplayScale;
    ui.powerupDisplayDuration = tuning.powerupDisplayDurationSeconds;
    ui.coinPickupRate = tuning.coinPickupRateSeconds;
    ui.killStatsHeightOffset = tuning.killStatsHeightOffset;
    ui.laneInactiveAlpha = tuning.laneInactiveAlpha;
    ui.tutorialGlidingTimeScale = tuning.tutorialGlidingTimeScale;
}

} // namespace

void RaceHud::build(Scene& scene, const HudTuning& tuning) {
    UiCanvasHost& host = scene.createObject("Canvas").addComponent<UiCanvasHost>();
    UiCanvas& canvas = host.canvas();
    // The first frame's layout (the HUD's start reads rects) is the window's, not the default's.
    if (const Renderer* renderer = scene.engine().service<Renderer>()) {
        canvas.setWindowSize(renderer->outputWidth(), renderer->outputHeight());
    }
    CanvasFit& fit = host.object().addComponent<CanvasFit>();
    fit.canvas = &canvas;
    fit.fit();

    // One build: the HUD and the screens' behaviours come alive together, after every reference is set.
    scene.build("UserInterfaceController", [&scene, &canvas, &tuning](SceneObject& owner) {
        UserInterfaceController& ui = owner.addComponent<UserInterfaceController>();
        ScreenContext context{scene, owner, ui, tuning};
        authorTuning(ui, tuning);
        HudTemplates::fill(ui, tuning);
        // Drawn in this order: the race screen under the results, the mission card over both, the
        // pre-game screen (its settings card opens over the mission card) over all of them.
        InGameScreen::build(canvas.root(), context);
        PostGameScreen::build(canvas.root(), context);
        MissionCard::build(canvas.root(), context);
        PreGameScreen::build(canvas.root(), context);
        RevivePanel::build(canvas.root(), context);
    });
}

} // namespace kr
