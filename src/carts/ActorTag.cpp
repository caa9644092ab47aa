#include "carts/ActorTag.h"

#include "carts/CartController.h"
#include "carts/IPlayerNameSource.h"
#include "platform/core/KeyValueStore.h"
#include "platform/core/Random.h"
#include "platform/scene/SceneNode.h"
#include "platform/scene/SceneObject.h"
#include "platform/text/Graphemes.h"

#include <vector>

namespace kr {
namespace {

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

// Names are looks, not racing: they draw from a generator of their own, so naming the drivers never
// changes how a race of a given seed runs (a draw from the game's generator here shifts every later
// one, and with them the opponents' driving). It starts from the game generator's state of the
// moment it is first needed, so a seeded run names its drivers the same way every time.
Random& namesRandom() {
    static Random generator(Random::global().state()[0]);
    return generator;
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
}

void ActorTag::onBegin() {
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
        // The player's label is authored; only the name the standings read changes.
        actorName = PlayerNameOrDefault(KeyValueStore::instance().getString(kPlayerNameKey));
        return;
    }
    if (names.empty()) {
        return;
    }
    const std::vector<std::string> lines = nameLines(names);
    if (lines.empty()) {
        return;
    }
    const std::string& line =
        lines[static_cast<size_t>(namesRandom().range(0, static_cast<int>(lines.size())))];
    actorName = line;
    actorNameText.text = ShortString(line, kLabelLength);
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
