/*
 * Maps switch names to the boolean fields of the switch values, so that a switch can be read or
 * written by its text name. One table of names and member pointers serves the listing, the setter
 * and the getter, which keeps the three in agreement. The functions hold no switch state of their
 * own: the caller passes in the values to work on.
 */
#include "core/ABSwitchNames.h"

#include <utility>

namespace kr {
namespace {

using Member = bool ABSwitchValues::*;

// A field missing from this table cannot be reached by name. The table is built on first use, so
// it does not depend on the initialisation order of other statics.
const std::vector<std::pair<std::string_view, Member>>& table() {
    static const std::vector<std::pair<std::string_view, Member>> switches{
        {"NewEnemyBehavior", &ABSwitchValues::NewEnemyBehavior},
        {"MediumEnemyDifficulty", &ABSwitchValues::MediumEnemyDifficulty},
        {"ReducedAdFrequency", &ABSwitchValues::ReducedAdFrequency},
        {"AlteredMapOrder", &ABSwitchValues::AlteredMapOrder},
        {"NewEndLevel", &ABSwitchValues::NewEndLevel},
        {"Railing", &ABSwitchValues::Railing},
        {"ShowKillingOnBoarding", &ABSwitchValues::ShowKillingOnBoarding},
        {"ABNoStartScreen", &ABSwitchValues::ABNoStartScreen},
        {"KartGrowth", &ABSwitchValues::KartGrowth},
        {"ItemUnlockingAnimation", &ABSwitchValues::ItemUnlockingAnimation},
        {"ThreeItemUnlockingAnimation", &ABSwitchValues::ThreeItemUnlockingAnimation},
        {"CounterVersion", &ABSwitchValues::CounterVersion},
        {"NewMaps", &ABSwitchValues::NewMaps},
        {"DailyMissions", &ABSwitchValues::DailyMissions},
        {"ImprovedAI", &ABSwitchValues::ImprovedAI},
    };
    return switches;
}

} // namespace

const std::vector<std::string_view>& ABSwitchNames::settable() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> list;
        for (const auto& [name, member] : table()) {
            // The views point at string literals, which live as long as the program, so copying
            // them is enough.
            list.push_back(name);
        }
        return list;
    }();
    return names;
}

// Names must match exactly, including case. An unknown name returns false and leaves the values
// unchanged.
bool ABSwitchNames::set(ABSwitchValues& values, std::string_view name, bool on) {
    for (const auto& [known, member] : table()) {
        if (known == name) {
            values.*member = on;
            return true;
        }
    }
    return false;
}

// False has two meanings here, a switch that is off and a name that is not in the table.
bool ABSwitchNames::isOn(const ABSwitchValues& values, std::string_view name) {
    for (const auto& [known, member] : table()) {
        if (known == name) {
            return values.*member;
        }
    }
    return false;
}

} // namespace kr
