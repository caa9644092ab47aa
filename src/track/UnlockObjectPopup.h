#pragma once

#include "platform/scene/Ref.h"
#include "platform/ui/PopupView.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiText.h"

namespace kr {

class RacingUtilityController;
class SceneObject;
struct ObjectData;

// Announces a utility kind that has just been unlocked: its name, what it does, and its model
// spinning slowly. It closes itself after `duration` seconds of real time, or on its button when
// `duration` is 0 or less. The UI draws it from these fields.
class UnlockObjectPopup : public PopupView {
public:
    static constexpr float kSpinSeconds = 15.0f; // one turn of the preview

    // The popup of the loaded scene; empty once it is gone.
    inline static Ref<UnlockObjectPopup> Instance;

    UiButton button;
    UiText title;
    UiText describe;
    Ref<SceneObject> content; // holds the preview model and spins
    float duration = 2.0f;

    void onCreate() override;
    void onBegin() override;

    void OpenObjectPopup(const ObjectData& data);
    void CloseObjectPopup();

private:
    Ref<RacingUtilityController> racingController;
};

} // namespace kr
