#pragma once

#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/UiText.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace kr {

class CartController;

// The driver's name tag above a kart. The player's driver is called by the name the player typed
// ("YOU" until there is one) and follows the name field while the player types; an opponent gets a
// random line of the authored names list. The standings of the results read actorName.
class ActorTag : public Component {
public:
    static constexpr const char* kPlayerNameKey = "playerName";
    static constexpr const char* kDefaultPlayerName = "YOU";
    static constexpr std::size_t kLabelLength = 15; // characters on the tag; actorName keeps them all

    Ref<CartController> cart; // when not authored, the controller on the tag's parent
    Vec3 offset;              // tag position minus the kart body's, measured at onCreate
    std::string names;        // authored: one driver name per line
    std::string actorName;
    UiText actorNameText; // what the tag shows

    void onCreate() override;
    void onBegin() override;

    void SetTags();

    // `value` cut to its first maxLength characters, as a reader counts them: never half a letter
    // with its accent or half a flag.
    static std::string ShortString(std::string_view value, std::size_t maxLength);
    // The stored or typed player name as the game calls the player: "YOU" when it is empty.
    static std::string PlayerNameOrDefault(std::string_view name);

private:
    bool isPlayer() const;
};

} // namespace kr
