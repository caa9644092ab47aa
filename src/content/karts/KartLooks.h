#pragma once

#include "content/models/KartModel.h"

#include <memory>
#include <string>

namespace kr {

class ActorTag;
class DriverNameDraw;
class KartUpgradeController;
class PlayerCartController;
class SceneObject;
struct PlayerTuning;

// How the kart templates dress a built kart: its upgrade stages, its driver's skin and lean, and the
// driver's floating tag.
namespace kart_looks {

// The four stage looks of the model on `base`: paint, parts on and off, tail pipes. The player's
// kart gets the kind a Speed purchase reaches. Shows stage 0.
KartUpgradeController& addUpgradeStages(SceneObject& base, const KartModelParts& parts, const KartLook& look,
                                        bool player);
// A skin drawn at random for the driver.
void addDriverSkin(const KartModelParts& parts);
// The player's driver leans into `player`'s steering.
void addDriverLean(const KartModelParts& parts, PlayerCartController& player, const PlayerTuning& tuning);
// An opponent's tag: a plate on the race's UI with a country's flag beside its name.
void addOpponentTagDisplays(ActorTag& tag);

// The folder the "Flags" pictures come from: $KARTRACE_FLAGS_DIR, else the system's flags package.
std::string flagsFolder();

} // namespace kart_looks
} // namespace kr
