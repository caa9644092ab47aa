/*
 * Turns the JSON text of one race report into the figures of a SimulateRace. The text's shape and
 * level are checked first, then the player's ranking entry and the race-wide fields are copied
 * over. Absent fields fall back to defaults, while a field of the wrong type ends the read through
 * the catch. The level has to be set beforehand, since the report is compared with it.
 */
#include "app/SimulateRace.h"

#include <nlohmann/json.hpp>

namespace kr {
namespace {

constexpr double kFrameSeconds = 1.0 / 60.0; // headless races run fixed frames

// Skips counts that are not integers; a value that is no object gives an empty map.
std::map<std::string, int> countsOf(const nlohmann::json& object) {
    std::map<std::string, int> counts;
    if (object.is_object()) {
        for (const auto& [name, count] : object.items()) {
            if (count.is_number_integer()) {
                counts[name] = count.get<int>();
            }
        }
    }
    return counts;
}

} // namespace

bool SimulateRace::readReport(const std::string& json, std::string& error) {
    // With false as the last argument, malformed text gives a discarded value instead of a throw,
    // which matters because this runs outside the try.
    const nlohmann::json root = nlohmann::json::parse(json, nullptr, false);
    if (root.is_discarded() || !root.is_object() || !root.contains("ranking") ||
        !root["ranking"].is_array()) {
        error = "the race report is not a race report's JSON";
        return false;
    }
    try {
        // A store the worker did not prepare would play another level than the one counted.
        const int played = root.value("levelIndex", -1);
        // An absent levelIndex reads as -1 and so matches no level of 0 or more.
        if (played != level) {
            error =
                "the race played level " + std::to_string(played) + ", not level " + std::to_string(level);
            return false;
        }
        const nlohmann::json& ranking = root["ranking"];
        karts = static_cast<int>(ranking.size());
        place = 0;
        for (size_t i = 0; i < ranking.size(); ++i) {
            const nlohmann::json& kart = ranking[i];
            if (!kart.value("isPlayer", false)) {
                continue;
            }
            // The place is the array position plus one, which leaves 0 free to mean that no player
            // was found.
            place = static_cast<int>(i) + 1;
            lengthSeconds = kart.value("reachedEnd", false) ? kart.value("reachedAtSeconds", -1.0) : -1.0;
            // 90 frames off the surface give 1.5 seconds.
            offTrackSeconds = kart.value("offSurfaceFrames", 0) * kFrameSeconds;
            items = countsOf(kart.value("items", nlohmann::json::object()));
        }
        if (place == 0) {
            error = "the race report ranks no player";
            return false;
        }
        landed = root.value("result", std::string()) == "won";
        timedOut = root.value("timedOut", false);
        coins = root.value("coinsThisRace", 0.0);
        airCoins = root.value("airCoins", 0.0);
        utilities = countsOf(root.value("playerUtilitiesTouched", nlohmann::json::object()));
        knockOuts = 0;
        for (const nlohmann::json& knockOut : root.value("knockOuts", nlohmann::json::array())) {
            knockOuts += knockOut.value("victim", std::string()) != "player" ? 1 : 0;
        }
    } catch (const nlohmann::json::exception& e) {
        // Fields assigned before the throw keep their new values, so the figures are complete only
        // after a return of true.
        error = std::string("the race report has a field of the wrong type: ") + e.what();
        return false;
    }
    return true;
}

const char* SimulateRace::statusName(Status status) {
    switch (status) {
    case Status::Ok:
        return "ok";
    case Status::Failed:
        return "failed";
    case Status::Crashed:
        return "crashed";
    case Status::Hung:
        return "hung";
    case Status::BadReport:
        return "bad report";
    }
    return "?";
}

} // namespace kr
