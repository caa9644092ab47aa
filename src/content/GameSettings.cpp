/*
 * Reads the game settings from a file or from text; both routes end in the same read(), so they
 * meet identical checks.
 */
#include "content/GameSettings.h"

#include "platform/core/ContentReader.h"

namespace kr {
namespace {

ContentResult<GameSettings> read(const ContentReader& root) {
    GameSettings settings;
    settings.mainSceneName = root.get<std::string>("mainSceneName");
    settings.noStartScreenSceneName = root.get<std::string>("noStartScreenSceneName");
    settings.preGameDelaySeconds = root.get<int>("preGameDelaySeconds", {0.0, 60.0});
    settings.opponentKillCoinAmount = root.get<int>("opponentKillCoinAmount", {0.0, 100000.0});
    // A failed check doesn't leave the function, so both names are tested even when the first is
    // empty.
    if (settings.mainSceneName.empty()) {
        root.fail("mainSceneName", "must name a scene");
    }
    if (settings.noStartScreenSceneName.empty()) {
        root.fail("noStartScreenSceneName", "must name a scene");
    }
    // This has to follow the last get and fail, since it decides whether the caller receives the
    // settings or an error.
    if (auto error = root.finish()) {
        return *error;
    }
    return settings;
}

} // namespace

ContentResult<GameSettings> GameSettings::load(const std::filesystem::path& file) {
    return read(ContentReader::openFile(file, ContentReader::assetName(file.filename())));
}

ContentResult<GameSettings> GameSettings::fromText(std::string_view text, std::string fileName) {
    return read(ContentReader::fromText(text, std::move(fileName)));
}

} // namespace kr
