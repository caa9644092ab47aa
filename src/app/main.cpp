#include "app/AppOptions.h"
#include "app/GameApp.h"
#include "app/HeadlessRunner.h"
#include "app/ReplayRunner.h"
#include "app/SimulateCommand.h"
#include "app/WindowedRunner.h"
#include "content/audio/GameSounds.h"
#include "platform/core/Log.h"
#include "platform/render/LazyImage.h"

#include <iostream>
#include <string>
#include <variant>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (!arguments.empty() && arguments.front() == "simulate") {
        return kr::SimulateCommand::main({arguments.begin() + 1, arguments.end()});
    }
    auto parsed = kr::AppOptions::parse(arguments);
    if (const std::string* error = std::get_if<std::string>(&parsed)) {
        std::cerr << "kartrace: " << *error << '\n' << kr::AppOptions::usage();
        return 2;
    }
    const kr::AppOptions& options = std::get<kr::AppOptions>(parsed);
    if (options.help) {
        std::cout << kr::AppOptions::usage();
        return 0;
    }
    // A run that will hear its sounds has them made on a worker while it starts; a headless race
    // without a recording never makes them.
    if ((!options.headless && !options.screenshot) || options.recordAudio) {
        kr::GameSounds::prepareInBackground();
    }
    // Likewise the pictures of a run that draws: those of the screens shown later are painted while
    // the first is on show.
    if (!options.headless) {
        kr::LazyImage::paintAheadInBackground();
    }
    if (options.replay) {
        return kr::ReplayRunner::run(options);
    }
    if (options.headless) {
        kr::Log::setMinimumLevel(kr::LogLevel::Warning);
    }

    kr::GameApp app(options);
    std::string error;
    if (!app.start(error)) {
        std::cerr << "kartrace: " << error << '\n';
        return 1;
    }
    const int code = options.headless ? kr::HeadlessRunner::run(app) : kr::WindowedRunner::run(app);
    if (!app.shutdown()) {
        std::cerr << "kartrace: the progress could not be saved (see the warning above)\n";
        // A script must not take a run whose progress is lost for a good one.
        return code != 0 ? code : 1;
    }
    return code;
}
