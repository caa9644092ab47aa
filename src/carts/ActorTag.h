#pragma once

#include "carts/DriverNameDraw.h"
#include "platform/math/Vec3.h"
#include "platform/render/Texture.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneLookup.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace kr {

class Camera;
class CartController;

// The driver's tag over a kart: the point it rides at follows the kart, and an opponent's name and flag
// show on a plate of the race's UI there (ActorTagPlates). The player's driver
// is called by the name the player typed ("YOU" until there is one) and follows the name field while
// the player types; the player's label and flag are authored. An opponent gets a line of the
// authored names list that no other driver of the race has, and a country's flag. The standings of
// the results read actorName.
class ActorTag : public Component {
public:
    static constexpr const char* kPlayerNameKey = "playerName";
    static constexpr const char* kDefaultPlayerName = "YOU";
    static constexpr const char* kFlagsFolder = "Flags"; // the image folder of the flags
    static constexpr std::size_t kLabelLength = 15;      // characters on the tag; actorName keeps them all
    static constexpr float kTextHeight = 0.55f;          // the name's height in the world, in metres

    Ref<CartController> cart; // when not authored, the controller on the tag's parent
    Vec3 offset;              // tag position minus the kart body's, measured at onCreate
    std::string names;        // authored: one driver name per line
    // Shared by the opponents of one race so that no two share a name; null: each tag draws alone.
    std::shared_ptr<DriverNameDraw> nameDraw;
    std::string actorName;
    bool plate = false; // shows a name and flag plate (an opponent's tag); the player's tag is the HUD's
    std::string label;  // the name as the plate shows it
    TexturePtr flag;    // null: the plate shows the name alone
    bool displaysOn = true;

    void onCreate() override;
    void onBegin() override;
    void onPhysicsStep() override;

    void SetTags();
    void ToggleDisplays(bool active);

    // `value` cut to its first maxLength characters, as a reader counts them: never half a letter
    // with its accent or half a flag.
    static std::string ShortString(std::string_view value, std::size_t maxLength);
    // The stored or typed player name as the game calls the player: "YOU" when it is empty.
    static std::string PlayerNameOrDefault(std::string_view name);
    // The race camera the tags turn with and the plates project through, or null (a headless race).
    // One remembered search for every tag: each tag searching the scene anew after every change to
    // it cost more than all the tags' steps.
    static const Camera* raceCamera();

private:
    bool isPlayer() const;
    inline static SceneLookup<Camera> camera_;
};

} // namespace kr
