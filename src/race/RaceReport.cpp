/*
 * Serialises a race report as indented JSON text. toJson only reads the fields; it asks
 * everyKartReachedEnd and stateHashHex for the two derived values and builds each nested list
 * completely before moving it into the root object. The JSON type keeps insertion order, so the
 * order of the assignments is the order of the keys in the text.
 */
#include "race/RaceReport.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>

namespace kr {

bool RaceReport::everyKartReachedEnd() const {
    // all_of is true for an empty range, so the first test makes a report without karts return
    // false. A knocked-out kart does not hold the result back: one kart at the end and one knocked
    // out give true.
    return !ranking.empty() && std::all_of(ranking.begin(), ranking.end(),
                                           [](const Kart& k) { return k.reachedEnd || k.knockedOut; });
}

std::string RaceReport::stateHashHex() const {
    char text[19];
    // Zero padding gives every hash 16 digits, so 255 becomes "00000000000000ff"; with the
    // terminator that takes 17 of the 19 bytes. The cast matches %llx whichever type uint64_t is
    // on the platform.
    std::snprintf(text, sizeof(text), "%016llx", static_cast<unsigned long long>(stateHash));
    return text;
}

std::string RaceReport::toJson() const {
    nlohmann::ordered_json root;
    root["seed"] = seed;
    root["levelIndex"] = levelIndex;
    root["frames"] = frames;
    root["raceSeconds"] = raceSeconds;
    root["timedOut"] = timedOut;
    root["stalled"] = stalled;
    root["everyKartReachedEnd"] = everyKartReachedEnd();
    root["rankingMismatchFrames"] = rankingMismatchFrames;
    root["result"] = result;
    root["landingMultiplier"] = landingMultiplier;
    root["coinsThisRace"] = coinsThisRace;
    root["airCoins"] = airCoins;
    root["storedLevel"] = storedLevel;
    root["utilitiesTouched"] = utilitiesTouched;
    root["items"] = items;
    root["switchesOn"] = switchesOn;
    root["playerUtilitiesTouched"] = playerUtilitiesTouched;
    root["soundsPlayed"] = soundsPlayed;
    root["gameStates"] = gameStates;
    // Created as an array explicitly, since a default JSON value would print as null instead of []
    // when nobody was knocked out.
    nlohmann::ordered_json knocked = nlohmann::ordered_json::array();
    for (const KnockOut& k : knockOuts) {
        knocked.push_back({{"atSeconds", k.atSeconds}, {"victim", k.victim}});
    }
    root["knockOuts"] = std::move(knocked);
    root["feverStarts"] = feverStarts;
    nlohmann::ordered_json crown = nlohmann::ordered_json::array();
    for (const CrownHolder& c : crownHolders) {
        crown.push_back({{"fromSeconds", c.fromSeconds}, {"kart", c.kart}});
    }
    root["crownHolders"] = std::move(crown);
    nlohmann::ordered_json karts = nlohmann::ordered_json::array();
    // A kart's place is not written as a field: it is the position in this array, leader at index
    // 0.
    for (const Kart& kart : ranking) {
        nlohmann::ordered_json entry;
        entry["id"] = kart.id;
        entry["name"] = kart.name;
        entry["isPlayer"] = kart.isPlayer;
        entry["trackProgress"] = kart.trackProgress;
        entry["reachedEnd"] = kart.reachedEnd;
        entry["reachedAtSeconds"] = kart.reachedAtSeconds;
        entry["tookBranch"] = kart.tookBranch;
        entry["boostedSeconds"] = kart.boostedSeconds;
        entry["slowedSeconds"] = kart.slowedSeconds;
        entry["offSurfaceFrames"] = kart.offSurfaceFrames;
        entry["maxHeightAboveTrack"] = kart.maxHeightAboveTrack;
        entry["maxLateralOffset"] = kart.maxLateralOffset;
        entry["glides"] = kart.glides;
        entry["finishGlide"] = kart.finishGlide;
        entry["landed"] = kart.landed;
        entry["knockedOut"] = kart.knockedOut;
        entry["catchups"] = kart.catchups;
        entry["items"] = kart.items;
        // The key is left out for a kart that never lost the surface, so readers must treat it as
        // optional.
        if (kart.offSurfaceFrames > 0) {
            entry["firstOffSurface"] = {{"percent", kart.firstOffSurfacePercent},
                                        {"lateral", kart.firstOffSurfaceLateral},
                                        {"height", kart.firstOffSurfaceHeight}};
        }
        karts.push_back(std::move(entry));
    }
    root["ranking"] = std::move(karts);
    // Written as text because readers that hold numbers as doubles are exact only up to 2^53.
    root["stateHash"] = stateHashHex();
    // dump throws if a string is not valid UTF-8.
    return root.dump(2) + "\n";
}

} // namespace kr
