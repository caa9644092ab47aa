/*
 * Plays a whole run without a window: it turns the app's options into a race session, steps frames
 * of a fixed length until the app is finished, then writes the outputs that were asked for. In
 * each pass the app's frame runs first, and the sound capture, track report, session and UI trace
 * then work on its result. The exit code is 0, or 1 when a script cannot be used, a recording or
 * report fails, or the race stalls.
 */
#include "app/HeadlessRunner.h"

#include "app/GameApp.h"
#include "app/HeadlessRaceSession.h"
#include "app/UiTrace.h"
#include "content/track/TrackReport.h"
#include "platform/audio/AudioRecorder.h"
#include "platform/audio/AudioService.h"
#include "platform/core/AtomicFile.h"
#include "platform/input/InputScript.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"

#include <iostream>
#include <optional>
#include <variant>

namespace kr {

int HeadlessRunner::run(GameApp& app) {
    const AppOptions& options = app.options();
    HeadlessRaceSession::Options race;
    race.seed = options.seed.value_or(0);
    race.timeLimitSeconds = options.timeLimitSeconds;
    race.reportFile = options.report;
    if (options.inputScript) {
        const std::optional<std::string> text = readFile(*options.inputScript);
        if (!text) {
            std::cerr << "kartrace: cannot read the input script " << options.inputScript->string() << '\n';
            return 1;
        }
        auto parsed = InputScript::parse(*text, options.inputScript->string());
        if (const std::string* error = std::get_if<std::string>(&parsed)) {
            std::cerr << "kartrace: " << *error << '\n';
            return 1;
        }
        race.input = std::make_shared<InputScript>(std::get<InputScript>(std::move(parsed)));
    }
    // The options are copied, not moved, because race.stallSeconds is read again for the message
    // at the end.
    HeadlessRaceSession session(app.engine(), race);
    // Cameras and render components behave as in a window; nothing is drawn.
    app.engine().ensureService<Renderer>();

    std::optional<UiTrace> uiTrace;
    if (options.traceUi) {
        uiTrace.emplace();
    }
    std::string error;
    std::optional<AudioRecorder> recorder;
    if (options.recordAudio) {
        recorder.emplace();
        // Recording starts before the first frame, so the sound of the opening scene is part of
        // it.
        if (!recorder->start(AudioService::of(app.engine()), error)) {
            std::cerr << "kartrace: cannot record the sound: " << error << '\n';
            return 1;
        }
    }

    TrackReport trackReport;
    while (!app.finished()) {
        app.runFrame(kFrameSeconds);
        if (recorder) {
            // The capture gets the same length as the frame, so the recording follows the game's
            // time and not the machine's speed: 60 frames ask for one second, however quickly they
            // ran.
            recorder->capture(kFrameSeconds);
        }
        trackReport.poll(std::cout);
        session.afterFrame();
        if (uiTrace) {
            // No window: its coordinates are the renderer's pixels turned upside down.
            const Renderer& renderer = *app.engine().service<Renderer>();
            const Vec2 size{static_cast<float>(renderer.outputWidth()),
                            static_cast<float>(renderer.outputHeight())};
            uiTrace->afterFrame(std::cout, UiTrace::canvasesOf(app), {size, size});
        }
    }
    // A recording that cannot be written ends the run here, before the report is written.
    if (recorder && !recorder->write(*options.recordAudio, error)) {
        std::cerr << "kartrace: " << error << '\n';
        return 1;
    }
    if (!session.writeReport(error)) {
        std::cerr << "kartrace: " << error << '\n';
        return 1;
    }
    // Checked last, so that a stalled race still leaves its recording and report behind before the
    // run returns 1.
    if (session.stalled()) {
        std::cerr << "kartrace: the race made no progress for " << race.stallSeconds
                  << " s (no kart got any further" << (options.autostart ? "" : "; --autostart starts it")
                  << "), stopped it\n";
        return 1;
    }
    return 0;
}

} // namespace kr
