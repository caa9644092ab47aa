#include "presentation/UIUpgrade.h"

#include "core/IRaceHud.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UiCanvasHost.h"
#include "platform/ui/UiRect.h"

#include <vector>

namespace kr {
namespace {

// A rect without a picture gives no tint: the zero colour, as the panels start.
Color pictureColor(const UiRect* rect) {
    const UiImage* image = rect != nullptr ? rect->findImage() : nullptr;
    return image != nullptr ? image->color : Color();
}

} // namespace

void UIUpgrade::onBegin() {
    selector();
}

void UIUpgrade::SetUpgradeActive() {
    const UiRect* own = selector();
    const std::vector<Color> colors{pictureColor(own != nullptr ? own->parent() : nullptr),
                                    pictureColor(own)};
    if (IRaceHud* hud = IRaceHud::Instance()) {
        hud->UpdateUpgradeDisplay(upgradeType, colors);
    }
}

// A tab group may select its tab before this selector has begun, so the rect is looked up on use.
UiRect* UIUpgrade::selector() {
    if (rect == nullptr) {
        rect = UiCanvasHost::rectNamed(scene(), object().name());
    }
    return rect;
}

} // namespace kr
