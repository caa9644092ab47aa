#include "carts/ActorTag.h"

#include "carts/ActorTagPlates.h"
#include "carts/CartController.h"
#include "carts/IPlayerNameSource.h"
#include "carts/LooksRandom.h"
#include "platform/core/KeyValueStore.h"
#include "platform/render/Camera.h"
#include "platform/render/ImageFolder.h"
#include "platform/scene/SceneNode.h"
#include "platform/scene/SceneObject.h"
#include "platform/text/Graphemes.h"

#include <vector>

namespace kr {
namespace {

// The scene's camera as the last tag to search found it. A crowd's tags all lose a headless race's
// missing camera at the same change of the scene's membership; the first searches, the others take
// its answer (96 searches of the whole scene after every change cost more than the rest of the frame).
struct CameraSearch {
    const Scene* scene = nullptr;
    uint64_t changes = 0;
    Ref<Camera> found;
};
CameraSearch lastCameraSearch;

// The lines of the names list. Empty lines (a trailing line feed, a blank line between names) and
// the carriage returns of a file saved with Windows line ends would give a driver no name at all.
std::vector<std::string> nameLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (!line.empty()) {
            lines.emplace_back(line);
        }
        start = end + 1;
    }
    return lines;
}

} // namespace

void ActorTag::onCreate() {
    if (!cart) {
        if (SceneObject* parent = object().parentObject()) {
            cart = Ref<CartController>(parent->getComponent<CartController>());
        }
    }
    // The controller sits on the kart body's object.
    if (CartController* controller = cart.get()) {
        offset = node().position() - controller->node().position();
    }
    SetTags();
    ToggleDisplays(true);
}

void ActorTag::onBegin() {
    if (plate && !isPlayer()) {
        ActorTagPlates::of(scene()).add(*this);
    }
    if (!isPlayer()) {
        return;
    }
    IPlayerNameSource* source = IPlayerNameSource::Instance();
    CallbackList<const std::string&>* edits = source != nullptr ? source->PlayerNameEdits() : nullptr;
    if (edits == nullptr) {
        return;
    }
    // The field lives as long as the race, like this tag; the reference keeps a tag that went early
    // from being written to.
    Ref<ActorTag> self(this);
    edits->add([self](const std::string& name) {
        if (ActorTag* tag = self.get()) {
            tag->actorName = PlayerNameOrDefault(name);
        }
    });
}

void ActorTag::SetTags() {
    if (isPlayer()) {
        // The player's label and flag are authored; only the name the standings read changes.
        actorName = PlayerNameOrDefault(KeyValueStore::instance().getString(kPlayerNameKey));
        return;
    }
    Random& random = LooksRandom::generator();
    if (!names.empty()) {
        const std::vector<std::string> lines = nameLines(names);
        if (!lines.empty()) {
            actorName = nameDraw
                            ? nameDraw->draw(lines, random)
                            : lines[static_cast<size_t>(random.range(0, static_cast<int>(lines.size())))];
            label = ShortString(actorName, kLabelLength);
        }
    }
    if (plate) {
        // Without the folder the tag shows the name alone; the folder's loader has said why.
        const std::vector<TexturePtr> flags = ImageFolder::loadAll(kFlagsFolder);
        flag = flags.empty() ? nullptr
                             : flags[static_cast<size_t>(random.range(0, static_cast<int>(flags.size())))];
    }
}

void ActorTag::ToggleDisplays(bool active) {
    displaysOn = active;
}

void ActorTag::onPhysicsStep() {
    const CartController* controller = cart.get();
    if (controller == nullptr) {
        return;
    }
    const Vec3 at = controller->node().position() + offset;
    // Turned as the camera is, not towards it: every tag on the screen then reads level and square on,
    // wherever it stands in the picture.
    // Remembered: a search of the scene every step of every kart would cost more than the tag, and a
    // headless race has no camera to find.
    const Camera* camera = camera_.find([this] {
        const uint64_t changes = Scene::membershipChanges();
        if (lastCameraSearch.scene != &scene() || lastCameraSearch.changes != changes) {
            lastCameraSearch = {&scene(), changes, Ref<Camera>(Camera::main())};
        }
        return lastCameraSearch.found;
    });
    node().setPositionAndRotation(at, camera != nullptr ? camera->node().rotation() : node().rotation());
}

std::string ActorTag::ShortString(std::string_view value, std::size_t maxLength) {
    return Graphemes::prefix(value, maxLength);
}

std::string ActorTag::PlayerNameOrDefault(std::string_view name) {
    return name.empty() ? std::string(kDefaultPlayerName) : std::string(name);
}

bool ActorTag::isPlayer() const {
    const CartController* controller = cart.get();
    return controller != nullptr && controller->IsPlayer();
}

} // namespace kr
