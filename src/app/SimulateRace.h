#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace kr {

// One race of a simulation as the balance report counts it: where it ran and, when it ran to its
// report, how the player's bot fared.
struct SimulateRace {
    enum class Status { Ok, Failed, Crashed, Hung, BadReport };

    int stage = 0; // the stored stage counter
    int level = 0; // the level index that counter plays
    uint64_t seed = 0;
    Status status = Status::Ok;
    std::string detail; // what went wrong, for a race that did not give a report

    // From the race report (Ok only).
    int place = 0;       // the player's place at the end, 1 = first; knocked-out karts rank last
    int karts = 0;       // karts in the race
    bool landed = false; // the race ended "won": the player landed on a pad
    bool timedOut = false;
    int knockOuts = 0;            // opponents the player knocked out
    double coins = 0.0;           // every coin gain of the race, the landing's included
    double airCoins = 0.0;        // picked up in the finish glide
    double lengthSeconds = -1.0;  // release to the player's end of the main track; -1 when it never got there
    double offTrackSeconds = 0.0; // the player's racing time off the track surface
    std::map<std::string, int> utilities; // touched by the player, by kind
    std::map<std::string, int> items;     // taken by the player, by kind

    // Won: first at the end, having landed.
    bool won() const { return status == Status::Ok && place == 1 && landed; }

    // Fills the report's part from the JSON a headless race writes; false (with `error`) when the text
    // is not such a report or the race played another level than `level`.
    bool readReport(const std::string& json, std::string& error);

    static const char* statusName(Status status);
};

} // namespace kr
